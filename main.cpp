// The program's main: the application with Qt's texts in Russian, the regional number format, and the program start over the program's own directory.
#include <QApplication>
#include <QLocale>
#include <clocale>

#include "data/text_format.h"
#include "invoices/main_window.h"
#include "invoices/program.h"
#include "widgets/message_box.h"
#include "widgets/qt_texts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installRussianQtTexts();
    // The table engine writes and reads numbers with the C library: keep its point.
    std::setlocale(LC_NUMERIC, "C");
    const QString point = QLocale::system().decimalPoint();
    const char separator = point.size() == 1 ? point.at(0).toLatin1() : '.';
    setDecimalSeparator(separator == ',' ? ',' : '.');
    QCoreApplication::setOrganizationName(QStringLiteral("invoices"));
    QCoreApplication::setApplicationName(QStringLiteral("invoices"));
    setAppMessages(nullptr);

    // The tables lie beside the program file. Another copy working on them: say so and end
    // before any table is opened.
    const auto program = Program::start(QCoreApplication::applicationDirPath().toStdString() + "/", appMessages());
    if (!program) return 1;
    QObject::connect(Form1, &TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    Form1->show();
    return app.exec();
}
