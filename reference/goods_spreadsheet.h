// Opening the goods file in the user's spreadsheet program, without waiting for it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "data/codepage.h"

class Messages;

// What is started: a program with its arguments, never through a shell, so no file name can
// change what runs. An empty program means the desktop's own handler for the file.
struct SpreadsheetCommand {
    QString program;
    QStringList arguments;
    friend bool operator==(const SpreadsheetCommand&, const SpreadsheetCommand&) = default;
};

// Where the command lies in the settings store: group and key. The value is a command line
// whose words are split as a shell would split them (quotes group words) but never run by
// one; in each word %f stands for the file's full path and %c for the table's character set
// as LibreOffice numbers it. Without %f the path is the last argument. Empty or absent:
// LibreOffice Calc where it is installed, else the desktop's handler.
inline constexpr const char* kSpreadsheetSettingsGroup = "program";
inline constexpr const char* kSpreadsheetSettingsKey = "spreadsheetCommand";

// LibreOffice's number of the character set of a dBase file in this code page, which its
// dBase import must be told ("--infilter=dBase:<number>"): it does not read it from the file.
int libreOfficeCharacterSet(CodePageId codePage);

// The command for the file at `filePath` (a full path) in `codePage`, after the setting
// `commandLine`. `findProgram` looks a program name up on the PATH (empty: not found); it is
// asked for LibreOffice ("soffice", "libreoffice", "localc") when the setting is empty.
SpreadsheetCommand spreadsheetCommand(const QString& commandLine, const QString& filePath, CodePageId codePage,
                                      const std::function<QString(const QString&)>& findProgram);

// Starts the command of the setting in the user's settings store for the file, without
// waiting. A start that fails is told through `messages` (an error naming the program or the
// file); returns whether it started.
bool openInSpreadsheet(const QString& filePath, CodePageId codePage, Messages& messages);
