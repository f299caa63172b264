// The program's main: the command line, the application with Qt's texts in Russian, the regional number format, the database folder and the program over it.
#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/text_format.h"
#include "invoices/folder_question.h"
#include "invoices/main_window.h"
#include "invoices/program.h"
#include "widgets/message_box.h"
#include "widgets/qt_texts.h"

namespace {

// --help and --version only print: they need no display, so a plain application serves them.
bool onlyPrints(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* o : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], o) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    if (onlyPrints(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    installRussianQtTexts();
    QCoreApplication::setOrganizationName(QStringLiteral("invoices"));
    QCoreApplication::setApplicationName(QStringLiteral("invoices"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kProgramVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("%1: счета-фактуры, накладные и кассовые ордера небольшой торговой фирмы.")
            .arg(QString::fromUtf8(kProgramTitle)));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption database(QStringList{QStringLiteral("d"), QStringLiteral("database")},
                                      QStringLiteral("Открыть базу данных в КАТАЛОГЕ или на сервере PostgreSQL по строке "
                                                     "подключения (postgresql://пользователь@сервер/база или "
                                                     "«host=… dbname=…»; пароль — из PGPASSWORD или ~/.pgpass). "
                                                     "Без этого параметра — база, выбранная в прошлый раз."),
                                      QStringLiteral("БАЗА"));
    parser.addOption(database);
    parser.process(*app);   // --help and --version print and end here; an unknown option too
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "invoices: лишний аргумент %s\n", qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    // The table engine writes and reads numbers with the C library: keep its point.
    std::setlocale(LC_NUMERIC, "C");
    const QString point = QLocale::system().decimalPoint();
    const char separator = point.size() == 1 ? point.at(0).toLatin1() : '.';
    setDecimalSeparator(separator == ',' ? ',' : '.');
    setAppMessages(nullptr);
    setApplicationTitle(QString::fromLatin1(Program::kApplicationTitle));

    // The folder given, the remembered one, the program's own; on a first start the user is
    // asked. Another copy working on the tables: say so and end before any table is opened.
    BoxFolderQuestion question;
    const std::string folder = Program::chooseDatabaseFolder(parser.value(database).toStdString(),
                                                             QCoreApplication::applicationDirPath().toStdString() + "/",
                                                             question, appMessages());
    if (folder.empty()) return 1;
    return Program::run(folder, appMessages());
}
