// The question of a first start that finds no database: the standard data folder, another folder or a demo database, and the picking of a folder.
#include "invoices/folder_question.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "widgets/message_box.h"

FolderQuestion::Answer BoxFolderQuestion::ask(const std::string& standardFolder) {
    QMessageBox box(QMessageBox::Question, BoxMessages::title(), QStringLiteral("Где хранить базу данных программы?"));
    box.setObjectName(QStringLiteral("FolderQuestion"));
    box.setInformativeText(
        QStringLiteral("Программа не нашла своих таблиц. Стандартный каталог данных: %1\n\n"
                       "Можно создать в нём пустую базу данных или пример с товарами, клиентами и фактурами, "
                       "либо выбрать другой каталог, например на общем диске.")
            .arg(QString::fromStdString(standardFolder)));
    QPushButton* standard = box.addButton(QStringLiteral("Пустая база в стандартном каталоге"), QMessageBox::AcceptRole);
    QPushButton* demo = box.addButton(QStringLiteral("Пример базы"), QMessageBox::AcceptRole);
    QPushButton* other = box.addButton(QStringLiteral("Другой каталог…"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("Выход"), QMessageBox::RejectRole);
    standard->setObjectName(QStringLiteral("StandardFolderButton"));
    demo->setObjectName(QStringLiteral("DemoDatabaseButton"));
    other->setObjectName(QStringLiteral("OtherFolderButton"));
    quit->setObjectName(QStringLiteral("QuitButton"));
    box.setDefaultButton(standard);
    box.setEscapeButton(quit);
    box.exec();
    if (box.clickedButton() == standard) return Answer::StandardFolder;
    if (box.clickedButton() == demo) return Answer::DemoDatabase;
    if (box.clickedButton() == other) return Answer::OtherFolder;
    return Answer::Quit;
}

std::string BoxFolderQuestion::pickFolder() {
    return QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Каталог базы данных"), QDir::homePath())
        .toStdString();
}
