// The folder of the database: whether a folder can serve as one, which folder a start opens without asking, and taking a folder the user chose.
#pragma once

#include <string>
#include <vector>

class Messages;

// The tables of the program that lie in `directory` (names as the folder has them, matched
// to the program's own without regard to case), in the program's order of its tables.
struct FolderTable {
    std::string programName;   // "zakaz.DBF"
    std::string fileName;      // as the folder spells it: "ZAKAZ.DBF"
};
std::vector<FolderTable> tablesIn(const std::string& directory);

// Whether the folder holds at least one table of the program.
bool holdsTables(const std::string& directory);

// The folder with one trailing separator, made absolute against the working directory.
std::string folderPath(const std::string& directory);

// What keeps the table file `path` from serving as the program's table `programName`, or ""
// when nothing does: every field of the program's layout must be there with a kind of the
// same family (text, number, date, logical). "нет поля ОПИСАНИЕ", or what is damaged.
std::string layoutMismatch(const std::string& path, const std::string& programName);
// The same as a DatabaseError naming the folder and the table.
void checkTableLayout(const std::string& path, const std::string& programName);

// A folder the program can work in: it exists, is a folder, can be written, and every table
// of the program in it has the program's layout. Throws DatabaseError with the message the
// user sees, which names the folder (and the table). Nothing is created.
void checkDatabaseFolder(const std::string& directory);

// The folder a start opens without asking anybody, with its trailing separator: the folder
// given on the command line, else the remembered one, else the program file's own folder when
// its tables are there or (for a program not installed in the system's folders) when it can
// be written. Empty when none of these serves and the user is to be asked.
std::string startFolder(const std::string& option, const std::string& remembered, const std::string& programDirectory,
                        bool installed);

// Takes a folder the user chose as the database: checks it (a failure is shown and gives
// ""), and when it holds no table of the program, asks whether to create an empty database
// there and creates it on Yes (No gives ""). Returns the folder with its trailing separator.
std::string takeDatabaseFolder(const std::string& directory, Messages& messages);
