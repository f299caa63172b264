// Opening the goods file in the user's spreadsheet program, without waiting for it.
#include "reference/goods_spreadsheet.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "data/messages.h"
#include "widgets/settings_store.h"

int libreOfficeCharacterSet(CodePageId codePage) {
    switch (codePage) {
    case CodePageId::Cp866: return 30;    // IBM 866, Cyrillic DOS
    case CodePageId::Cp1251: return 34;   // Windows-1251, Cyrillic
    }
    return 0;   // the system's own
}

SpreadsheetCommand spreadsheetCommand(const QString& commandLine, const QString& filePath, CodePageId codePage,
                                      const std::function<QString(const QString&)>& findProgram) {
    const QString characterSet = QString::number(libreOfficeCharacterSet(codePage));
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty()) {
        // LibreOffice Calc, told the table's character set; "localc" starts Calc by itself.
        for (const char* name : {"soffice", "libreoffice", "localc"}) {
            const QString found = findProgram(QString::fromLatin1(name));
            if (found.isEmpty()) continue;
            QStringList arguments;
            if (!found.endsWith(QLatin1String("localc"))) arguments << QStringLiteral("--calc");
            arguments << QStringLiteral("--infilter=dBase:") + characterSet << filePath;
            return {found, arguments};
        }
        return {QString(), {filePath}};
    }
    // The words are split first and filled in after, so a path with blanks or quotes stays
    // one argument.
    SpreadsheetCommand command{words.takeFirst(), {}};
    bool pathGiven = false;
    for (QString word : words) {
        if (word.contains(QLatin1String("%f"))) pathGiven = true;
        word.replace(QLatin1String("%c"), characterSet);
        word.replace(QLatin1String("%f"), filePath);
        command.arguments << word;
    }
    if (!pathGiven) command.arguments << filePath;
    return command;
}

bool openInSpreadsheet(const QString& filePath, CodePageId codePage, Messages& messages) {
    const QString setting = SettingsStore().readString(QString::fromLatin1(kSpreadsheetSettingsGroup),
                                                       QString::fromLatin1(kSpreadsheetSettingsKey));
    const SpreadsheetCommand command = spreadsheetCommand(
        setting, filePath, codePage, [](const QString& name) { return QStandardPaths::findExecutable(name); });
    if (command.program.isEmpty()) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(filePath))) return true;
        messages.showError(QStringLiteral("Не удалось открыть файл %1: в системе нет программы для него.")
                               .arg(filePath)
                               .toStdString());
        return false;
    }
    if (QProcess::startDetached(command.program, command.arguments)) return true;
    messages.showError(QStringLiteral("Не удалось запустить программу электронных таблиц «%1» для файла %2.")
                           .arg(command.program, filePath)
                           .toStdString());
    return false;
}
