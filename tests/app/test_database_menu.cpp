// Tests of the database on the tab "Меню" and at start-up: the folder shown, another folder opened and remembered, a backup and a restore through the buttons, the first start's question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app_fixture.h"
#include "data/schema.h"
#include "rules/backup.h"
#include "rules/database_folder.h"
#include "invoices/folder_question.h"
#include "invoices/menu_tab.h"
#include "reference/goods_tab.h"
#include "widgets/db_grid.h"
#include "widgets/settings_store.h"

namespace fs = std::filesystem;

namespace {

const QString kGroup = QStringLiteral("database");
const QString kKey = QStringLiteral("folder");

std::string remembered() { return SettingsStore().readString(kGroup, kKey).toStdString(); }

class DatabaseMenuTest : public AppFixture {
protected:
    ~DatabaseMenuTest() override {
        SettingsStore().removeGroup(kGroup);
        SettingsStore().removeGroup(QStringLiteral("backup"));
    }
    MenuTab& menu() const { return *form().menuTab(); }
    TempDir out;
};

TEST_F(DatabaseMenuTest, TheMenuShowsTheFolderInUseBesideTheButtonsOfTheDatabase) {
    start();
    EXPECT_EQ(find<QGroupBox>("GroupBox3")->title(), QStringLiteral(" База данных "));
    EXPECT_EQ(menu().Label19->toolTip().toStdString(), dir.path().string());
    EXPECT_EQ(menu().Button22->text(), QStringLiteral("Другая база…"));
    EXPECT_EQ(menu().Button23->text(), QStringLiteral("Резервная копия…"));
    EXPECT_EQ(menu().Button24->text(), QStringLiteral("Восстановить из копии…"));
}

TEST_F(DatabaseMenuTest, ABackupAndARestoreThroughTheButtonsBringTheTablesBackAndOpenThemAgain) {
    put("TOVAR.DBF", {{{"ТОВАР", "1"}, {"ОПИСАНИЕ", "Чайник"}}});
    start();
    QString suggested;
    const QString archive = QString::fromStdString(out.file("copy.zip"));
    menu().chooseBackupTarget = [&](const QString& s) {
        suggested = s;
        return archive;
    };
    menu().Button23->click();
    EXPECT_TRUE(suggested.endsWith(QString::fromStdString(backupFileName(today())))) << suggested.toStdString();
    ASSERT_EQ(messages.messages().size(), 1u) << (messages.empty() ? "" : messages.log[0].text);
    EXPECT_EQ(messages.messages()[0], "Резервная копия записана и проверена: " + archive.toStdString() + " (таблиц: 7).");
    EXPECT_TRUE(fs::exists(archive.toStdString()));

    appendRecord(dm().Table1, {{"ОПИСАНИЕ", "Утюг"}});
    EXPECT_EQ(column("TOVAR.DBF", "ОПИСАНИЕ").size(), 2u);

    QString startedIn;
    menu().chooseArchive = [&](const QString& folder) {
        startedIn = folder;
        return archive;
    };
    // No to the question changes nothing.
    messages.clear();
    messages.answerNext(false);
    menu().Button24->click();
    ASSERT_EQ(messages.questions().size(), 1u);
    EXPECT_EQ(messages.questions()[0], restoreQuestion(archive.toStdString(), dir.dir() + "before-restore-" +
                                                                               backupFileName(today()).substr(9, 10) + "/"));
    EXPECT_EQ(startedIn.toStdString(), out.path().string()) << "a restore looks where the last backup went";
    EXPECT_EQ(column("TOVAR.DBF", "ОПИСАНИЕ").size(), 2u);

    messages.clear();
    messages.answerNext(true);
    menu().Button24->click();
    ASSERT_EQ(messages.messages().size(), 1u) << (messages.errors().empty() ? "" : messages.errors()[0]);
    EXPECT_NE(messages.messages()[0].find("Таблицы восстановлены из копии"), std::string::npos);
    EXPECT_EQ(column("TOVAR.DBF", "ОПИСАНИЕ"), std::vector<std::string>{"Чайник"});
    // The program works on the restored tables at once.
    for (TTable* t : {&dm().Table1, &dm().Table5, &dm().Table6, &dm().Table7, &dm().Table12})
        EXPECT_TRUE(t->active()) << t->name();
    EXPECT_EQ(form().goodsTab()->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(tab().DBGrid5->dataSource(), &dm().DataSource7);

    // A damaged archive: the message names it and the tables stay open as they were.
    std::ofstream(archive.toStdString(), std::ios::binary) << "PK damaged";
    messages.clear();
    messages.answerNext(true);
    menu().Button24->click();
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.errors()[0].find(archive.toStdString()), std::string::npos);
    EXPECT_TRUE(dm().Table1.active());
}

TEST_F(DatabaseMenuTest, AnotherFolderIsTakenRememberedAndTheProgramStartsAgainOverIt) {
    start();
    TempDir other;
    menu().chooseFolder = [&](const QString& current) {
        EXPECT_EQ(current.toStdString(), dir.path().string());
        return QString::fromStdString(other.path().string());
    };
    QSignalSpy closed(&form(), &TForm1::closed);
    messages.answerNext(false);   // no empty database there: nothing happens
    menu().Button22->click();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(remembered(), "");
    EXPECT_FALSE(holdsTables(other.dir()));

    messages.answerNext(true);
    menu().Button22->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(form().nextDatabase(), other.dir());
    EXPECT_EQ(remembered(), other.dir());
    EXPECT_TRUE(holdsTables(other.dir()));
}

TEST_F(DatabaseMenuTest, TheRunStartsAgainOverTheFolderOpenedFromTheMenu) {
    TempDir other;
    createDatabase(other.dir());
    std::string secondFolder;
    bool switched = false;
    // Watches the runs: in the first, opens the other folder; in the next, closes the window.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Form1 || !Form1->isVisible()) return;
        if (!switched) {
            switched = true;
            Form1->menuTab()->chooseFolder = [&](const QString&) { return QString::fromStdString(other.path().string()); };
            Form1->menuTab()->Button22->click();
        } else if (Form1->databaseDirectory() != dir.dir()) {
            secondFolder = Form1->databaseDirectory();
            Form1->close();
        }
    });
    watch.start();
    EXPECT_EQ(Program::run(dir.dir(), messages), 0);
    EXPECT_EQ(secondFolder, other.dir());
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
}

// Answers the first start's question from a script.
class ScriptedQuestion : public FolderQuestion {
public:
    std::vector<Answer> answers;
    std::string picked;
    std::vector<std::string> asked;
    Answer ask(const std::string& standardFolder) override {
        asked.push_back(standardFolder);
        if (answers.empty()) return Answer::Quit;
        const Answer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::string pickFolder() override { return picked; }
};

TEST_F(DatabaseMenuTest, AnInstalledProgramAsksOnItsFirstStartAndRemembersTheAnswer) {
    // An installed program: its desktop entry lies beside, in share/applications.
    TempDir prefix;
    fs::create_directories(prefix.path() / "bin");
    fs::create_directories(prefix.path() / "share/applications");
    std::ofstream(prefix.path() / "share/applications" / (std::string(Program::kDesktopId) + ".desktop")) << "";
    const std::string bin = (prefix.path() / "bin").string() + "/";
    EXPECT_TRUE(Program::installedIn(bin));
    EXPECT_FALSE(Program::installedIn(dir.dir()));

    const std::string standard =
        folderPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
    fs::remove_all(standard);
    ScriptedQuestion question;
    // "Выход" ends the start and creates nothing.
    EXPECT_EQ(Program::chooseDatabaseFolder("", bin, question, messages), "");
    EXPECT_EQ(question.asked, std::vector<std::string>{standard});
    EXPECT_FALSE(fs::exists(standard));

    // Another folder that the user gives up on, then the demo database in the standard folder.
    question.answers = {FolderQuestion::Answer::OtherFolder, FolderQuestion::Answer::DemoDatabase};
    EXPECT_EQ(Program::chooseDatabaseFolder("", bin, question, messages), standard);
    EXPECT_EQ(remembered(), standard);
    EXPECT_GT(fileColumn(standard, "TOVAR.DBF", "ОПИСАНИЕ").size(), 10u);
    EXPECT_FALSE(holdsTables(bin));

    // The next start opens the remembered folder without asking.
    question.asked.clear();
    EXPECT_EQ(Program::chooseDatabaseFolder("", bin, question, messages), standard);
    EXPECT_TRUE(question.asked.empty());
    EXPECT_TRUE(messages.empty());
    fs::remove_all(standard);
}

TEST_F(DatabaseMenuTest, AFolderOnTheCommandLineThatDoesNotServeIsNamedAndNothingIsCreated) {
    ScriptedQuestion question;
    const std::string missing = out.file("нет");
    EXPECT_EQ(Program::chooseDatabaseFolder(missing, dir.dir(), question, messages), "");
    EXPECT_EQ(messages.errors(), std::vector<std::string>{"Каталог базы данных " + missing + " не существует"});
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(question.asked.empty());
    messages.clear();
    EXPECT_EQ(Program::chooseDatabaseFolder(out.path().string(), dir.dir(), question, messages), out.dir());
    EXPECT_EQ(Program::chooseDatabaseFolder("", dir.dir(), question, messages), dir.dir()) << "the program's own";
    EXPECT_EQ(remembered(), "") << "a folder on the command line is not remembered";
}

}  // namespace
