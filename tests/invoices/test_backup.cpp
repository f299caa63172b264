// Tests of the backups and of the database folder without a window: a copy and its restore, tables held by another program, a full disk, a stop halfway, archives that are not a copy, folders that do not serve.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/schema.h"
#include "rules/backup.h"
#include "rules/database_folder.h"
#include "support/db_builder.h"
#include "support/file_size_limit.h"
#include "support/other_program.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Stops the work once it has got past `at`.
class StopAt : public BackupProgress {
public:
    explicit StopAt(double at) : at_(at) {}
    bool advance(double done) override {
        last = done;
        return done < at_;
    }
    double last = 0;

private:
    double at_;
};

// Writes an archive with the entries given: name and bytes.
void writeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    std::vector<std::string> kept;
    kept.reserve(entries.size());
    for (const auto& [name, bytes] : entries) {
        kept.push_back(bytes);
        zip_source_t* s = zip_source_buffer(z, kept.back().data(), kept.back().size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW), 0) << name;
    }
    ASSERT_EQ(zip_close(z), 0);
}

class BackupTest : public ::testing::Test {
protected:
    BackupTest() {
        createDatabase(db.dir());
        fillTable(db.dir(), "TOVAR.DBF", {{{"ТОВАР", "1"}, {"ОПИСАНИЕ", "Чайник"}}, {{"ТОВАР", "2"}, {"ОПИСАНИЕ", "Утюг"}}});
        fillTable(db.dir(), "zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"КОЛ_ВО", "3"}}});
        fillTable(db.dir(), "sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "7"}}});
        archive = out.file(backupFileName(Date{2027, 1, 3}));
    }
    // Every table file of the database, by name.
    std::map<std::string, std::string> tables() const {
        std::map<std::string, std::string> t;
        for (const FolderTable& f : tablesIn(db.dir())) t[f.fileName] = bytesOf(db.file(f.fileName));
        return t;
    }
    // A restore that must be refused with a message containing `what`, changing nothing.
    void expectRefused(const std::string& what) {
        const auto before = tables();
        const auto namesBefore = namesIn(db.path());
        try {
            restoreBackup(dm, db.dir(), archive, restoreKeepFolder(db.dir(), Date{2027, 1, 3}));
            ADD_FAILURE() << "restored, expected: " << what;
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
        }
        EXPECT_EQ(tables(), before) << what;
        EXPECT_EQ(namesIn(db.path()), namesBefore) << what;
    }

    TempDir db, out;
    TDM dm;
    std::string archive;
};

TEST_F(BackupTest, ABackupHoldsEveryTableAndItsRestoreBringsThemBackKeepingTheReplacedOnesAside) {
    EXPECT_EQ(backupFileName(Date{2027, 1, 3}), "invoices-2027-01-03.zip");
    openMasterTables(dm, db.dir());   // the program works on them meanwhile
    const auto before = tables();
    StopAt never(2);
    const auto written = makeBackup(dm, db.dir(), archive, &never);
    EXPECT_EQ(written.size(), 7u);
    EXPECT_DOUBLE_EQ(never.last, 1.0);
    EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{"invoices-2027-01-03.zip"});

    // The tables change after the copy: a good is added.
    appendRecord(dm.Table1, {{"ОПИСАНИЕ", "Пылесос"}});
    const auto changed = tables();
    ASSERT_NE(changed, before);

    const std::string keep = restoreKeepFolder(db.dir(), Date{2027, 1, 3});
    EXPECT_EQ(keep, db.dir() + "before-restore-2027-01-03/");
    EXPECT_NE(restoreQuestion(archive, keep).find(db.dir() + "before-restore-2027-01-03"), std::string::npos);
    EXPECT_EQ(restoreBackup(dm, db.dir(), archive, keep).size(), 7u);
    EXPECT_FALSE(dm.Table1.active()) << "the data module let go of its tables";
    EXPECT_EQ(tables(), before);
    for (const auto& [name, bytes] : changed) EXPECT_EQ(bytesOf(keep + name), bytes) << name;
    EXPECT_EQ(fileColumn(db.dir(), "TOVAR.DBF", "ОПИСАНИЕ"), (std::vector<std::string>{"Чайник", "Утюг"}));
    // Nothing else was left beside the tables; a second restore that day keeps its own folder.
    EXPECT_EQ(namesIn(db.path()).size(), 8u);
    EXPECT_EQ(restoreKeepFolder(db.dir(), Date{2027, 1, 3}), db.dir() + "before-restore-2027-01-03-2/");
}

TEST_F(BackupTest, ATableThisProgramHoldsExclusivelyIsCopiedAndOneAnotherProgramHoldsStopsTheBackup) {
    openMasterTables(dm, db.dir());
    dm.Table5.close();
    dm.Table5.setExclusive(true);
    dm.Table5.open();
    EXPECT_EQ(makeBackup(dm, db.dir(), archive).size(), 7u);
    fs::remove(archive);

    // Another program empties the print lines, which this one has not opened.
    OtherProgram other(db.file("FACTURA.DBF"), OpenMode::Exclusive);
    ASSERT_TRUE(other.holding());
    try {
        makeBackup(dm, db.dir(), archive);
        ADD_FAILURE() << "backed up a table another program holds";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Таблица FACTURA.DBF занята другой программой"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(namesIn(out.path()).empty());
}

TEST_F(BackupTest, AFullDiskOrAStopLeavesNoArchiveNorAPartOfOne) {
    {
        FileSizeLimit fullDisk(256);
        try {
            makeBackup(dm, db.dir(), archive);
            ADD_FAILURE() << "a backup past the disk's room";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("Резервная копия не записана в " + archive), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("файл слишком велик"), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(namesIn(out.path()).empty());

    for (double at : {0.1, 0.9}) {   // while writing, while reading back
        StopAt stop(at);
        EXPECT_THROW(makeBackup(dm, db.dir(), archive, &stop), BackupCancelled) << at;
        EXPECT_TRUE(namesIn(out.path()).empty()) << at;
    }

    // An existing archive of that name stays as it was when the new one fails.
    std::ofstream(archive) << "older";
    StopAt stop(0.5);
    EXPECT_THROW(makeBackup(dm, db.dir(), archive, &stop), BackupCancelled);
    EXPECT_EQ(bytesOf(archive), "older");
}

TEST_F(BackupTest, ARestoreStoppedHalfwayLeavesTheOldTables) {
    makeBackup(dm, db.dir(), archive);
    fillTable(db.dir(), "TOVAR.DBF", {{{"ТОВАР", "3"}, {"ОПИСАНИЕ", "Пылесос"}}});
    StopAt stop(0.5);
    const auto before = tables();
    const auto names = namesIn(db.path());
    EXPECT_THROW(restoreBackup(dm, db.dir(), archive, restoreKeepFolder(db.dir(), Date{2027, 1, 3}), &stop),
                 BackupCancelled);
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(namesIn(db.path()), names);
}

TEST_F(BackupTest, ARestoreWhileAnotherProgramHasATableOpenChangesNothing) {
    makeBackup(dm, db.dir(), archive);
    OtherProgram other(db.file("client.DBF"), OpenMode::Shared);
    ASSERT_TRUE(other.holding());
    expectRefused("client.DBF открыта другой программой");
}

TEST_F(BackupTest, AnArchiveThatIsNoCopyOfTheProgramsTablesIsRefusedAndNothingChanges) {
    makeBackup(dm, db.dir(), archive);
    const std::string good = bytesOf(archive);
    std::vector<std::pair<std::string, std::string>> copy;
    for (const FolderTable& t : tablesIn(db.dir())) copy.push_back({t.fileName, bytesOf(db.file(t.fileName))});
    auto with = [&](const std::string& name, const std::string& bytes) {
        auto entries = copy;
        entries.push_back({name, bytes});
        return entries;
    };
    auto without = [&](const std::string& name) {
        auto entries = copy;
        std::erase_if(entries, [&](const auto& e) { return e.first == name; });
        return entries;
    };
    auto replaced = [&](const std::string& name, const std::string& bytes) {
        auto entries = without(name);
        entries.push_back({name, bytes});
        return entries;
    };

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    const Case cases[] = {
        {"путь ../TOVAR.DBF выходит за пределы каталога", replaced("TOVAR.DBF", "x"),},
        {"файл notes.txt не является таблицей программы", with("notes.txt", "hello")},
        {"в архиве есть вложенный каталог: old/TOVAR.DBF", with("old/TOVAR.DBF", copy[0].second)},
        {"нет таблицы zakaz.DBF", without("zakaz.DBF")},
        {"таблица ZAKAZ.DBF встречается дважды", with("ZAKAZ.DBF", bytesOf(db.file("zakaz.DBF")))},
        {"таблица TOVAR.DBF: нет поля ТОВАР", replaced("TOVAR.DBF", bytesOf(db.file("client.DBF")))},
        {"таблица post_r.dbf: ", replaced("post_r.dbf", "not a table at all")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto entries = c.entries;
        if (std::string(c.what).find("../") != std::string::npos) entries.back().first = "../TOVAR.DBF";
        writeArchive(archive, entries);
        expectRefused("Архив " + archive + " не является копией таблиц программы: " + c.what);
    }

    // Damaged: a byte of the compressed lines flipped, or the archive cut short.
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x55;
    std::ofstream(archive, std::ios::binary) << flipped;
    expectRefused("повреждён");
    std::ofstream(archive, std::ios::binary) << good.substr(0, good.size() - 30);
    expectRefused("Не удалось прочитать архив");
    std::ofstream(archive, std::ios::binary) << "PK not really";
    expectRefused("это не архив zip");
    EXPECT_EQ(namesIn(db.path()).size(), 7u) << "no folder of kept tables was made";
}

TEST(DatabaseFolder, AFolderThatDoesNotServeIsNamedWithWhatIsWrongAndNothingIsCreated) {
    TempDir root;
    const std::string missing = root.file("нет такого");
    try {
        checkDatabaseFolder(missing);
        ADD_FAILURE();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "Каталог базы данных " + missing + " не существует");
    }
    EXPECT_FALSE(fs::exists(missing));

    std::ofstream(root.file("file")) << "x";
    EXPECT_THROW(checkDatabaseFolder(root.file("file")), DatabaseError);

    // A goods file of another layout: the folder and the table are named.
    TempDir other;
    createDatabase(other.dir());
    fs::remove(other.file("TOVAR.DBF"));
    fs::copy_file(other.file("client.DBF"), other.file("tovar.dbf"));
    try {
        checkDatabaseFolder(other.dir());
        ADD_FAILURE();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Таблица tovar.dbf в каталоге " + other.path().string() + " не подходит программе: нет поля ТОВАР");
    }

    if (::geteuid() != 0) {   // the superuser writes anywhere
        TempDir locked;
        fs::permissions(locked.path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(checkDatabaseFolder(locked.dir()), DatabaseError);
        fs::permissions(locked.path(), fs::perms::owner_all);
    }

    // Tables written by other programs serve, field names in lower case too.
    for (const char* goods : {"TOVAR.DBF", "tovar_lower_names.dbf", "tovar_padded_header.dbf"}) {
        TempDir fixtures;
        copyFixture(goods, fixtures, "TOVAR.DBF");
        copyFixture("client.DBF", fixtures);
        EXPECT_NO_THROW(checkDatabaseFolder(fixtures.dir())) << goods;
    }
}

TEST(DatabaseFolder, AStartTakesTheOptionThenTheRememberedFolderThenTheProgramsOwn) {
    TempDir program, empty;
    createDatabase(program.dir());
    struct Case {
        std::string option, remembered, programDirectory;
        bool installed;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/a", "/data/b", program.dir(), false, "/data/a/"},
        {"", "/data/b//", program.dir(), false, "/data/b/"},
        {"", "", program.dir(), true, program.dir()},      // its tables are there
        {"", "", empty.dir(), false, empty.dir()},         // it can be written: the build folder
        {"", "", empty.dir(), true, ""},                   // installed: the user is asked
    };
    for (const Case& c : cases)
        EXPECT_EQ(startFolder(c.option, c.remembered, c.programDirectory, c.installed), c.expected)
            << c.option << "|" << c.remembered << "|" << c.programDirectory << "|" << c.installed;
}

TEST(DatabaseFolder, TakingAChosenFolderAsksBeforeItCreatesTables) {
    TempDir chosen;
    RecordingMessages messages;
    EXPECT_EQ(takeDatabaseFolder(chosen.path().string(), messages), "");
    ASSERT_EQ(messages.questions().size(), 1u);
    EXPECT_EQ(messages.questions()[0],
              "В каталоге " + chosen.path().string() + " нет таблиц программы. Создать в нём пустую базу данных?");
    EXPECT_TRUE(namesIn(chosen.path()).empty());
    messages.answerNext(true);
    EXPECT_EQ(takeDatabaseFolder(chosen.path().string(), messages), chosen.dir());
    EXPECT_EQ(namesIn(chosen.path()).size(), 7u);
    messages.clear();
    EXPECT_EQ(takeDatabaseFolder(chosen.path().string(), messages), chosen.dir());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(takeDatabaseFolder(chosen.file("нет"), messages), "");
    EXPECT_EQ(messages.errors().size(), 1u);
}

}  // namespace
