// Message boxes of the program: the Messages interface on QMessageBox, and the program-wide instance.
#include "widgets/message_box.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>

namespace {

QWidget* boxParent() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

Messages* current = nullptr;
QString& titleStore() {
    static QString title;
    return title;
}

}  // namespace

void setApplicationTitle(const QString& title) { titleStore() = title; }
QString applicationTitle() { return titleStore(); }

QString BoxMessages::title() {
    const QString title = applicationTitle();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

bool BoxMessages::askYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Information, title(), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, boxParent());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    return box.exec() == QMessageBox::Yes;
}

void BoxMessages::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, title(), QString::fromStdString(text), QMessageBox::Ok,
                    boxParent());
    box.exec();
}

void BoxMessages::showError(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, title(), QString::fromStdString(text), QMessageBox::Ok,
                    boxParent());
    box.exec();
}

Messages& appMessages() {
    static BoxMessages boxes;
    return current ? *current : boxes;
}

void setAppMessages(Messages* messages) { current = messages; }
