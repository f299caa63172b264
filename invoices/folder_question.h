// The question of a first start that finds no database: the standard data folder, another folder or a demo database, and the picking of a folder.
#pragma once

#include <string>

class FolderQuestion {
public:
    enum class Answer { StandardFolder, DemoDatabase, OtherFolder, Quit };
    virtual ~FolderQuestion() = default;
    // Asks where the database is to be, offering `standardFolder`.
    virtual Answer ask(const std::string& standardFolder) = 0;
    // The folder the user picks for "another folder"; "" when they give up.
    virtual std::string pickFolder() = 0;
};

// The question as a message box with a button per answer, the folder picked in the file dialog.
class BoxFolderQuestion : public FolderQuestion {
public:
    Answer ask(const std::string& standardFolder) override;
    std::string pickFolder() override;
};
