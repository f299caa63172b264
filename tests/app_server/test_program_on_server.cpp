// The whole program started on a server database filled with the demo data: its caption and menu tab, an invoice and its lines, «Сумма», the print tables of its own, a second copy's writes shown within a second, the folders killed copies left, and a server that cannot be reached.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "data/data_module.h"
#include "data/pg_connection.h"
#include "data/record_store.h"
#include "data/server_store.h"
#include "documents/print_preparation.h"
#include "invoices/folder_question.h"
#include "invoices/invoice_tab.h"
#include "invoices/main_window.h"
#include "invoices/menu_tab.h"
#include "invoices/program.h"
#include "rules/classifiers.h"
#include "rules/document_requisites.h"
#include "rules/vat_rates.h"
#include "server/server_database.h"
#include "support/db_builder.h"
#include "support/recording_messages.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "widgets/db_grid.h"
#include "widgets/guard.h"
#include "widgets/settings_store.h"
#include "../widgets/gui_helpers.h"

namespace {

namespace fs = std::filesystem;

// A question that must not be asked: a connection string is not a folder to choose.
class NoQuestion final : public FolderQuestion {
public:
    Answer ask(const std::string&) override {
        ADD_FAILURE() << "the folder question was asked";
        return Answer::Quit;
    }
    std::string pickFolder() override { return {}; }
};

class ProgramOnServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string command =
            std::string(MAKE_DATABASE_EXE) + " --demo '" + demo().conninfo() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() { demoDatabase.reset(); }
    static ServerDatabase& demo() {
        if (!demoDatabase) demoDatabase = std::make_unique<ServerDatabase>();
        return *demoDatabase;
    }
    void TearDown() override {
        program.reset();
        AllowLineInsert = false;
    }
    void start() {
        const auto begin = std::chrono::steady_clock::now();
        program = std::make_unique<Program>(demo().conninfo(), &messages);
        const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::printf("the program started on the demo database on the server in %.3f s\n", took);
        form().show();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }
    TDM& dm() const { return program->dm(); }
    TForm1& form() const { return program->mainWindow(); }
    InvoiceTab& tab() const { return *form().invoiceTab(); }
    static long long count(const std::string& sql) {
        PgConnection db(demo().conninfo());
        return std::stoll(std::string(db.exec(sql).value(0, 0)));
    }

    static inline std::unique_ptr<ServerDatabase> demoDatabase;
    RecordingMessages messages;
    MessagesScope scope{messages};
    std::unique_ptr<Program> program;
};

}  // namespace

TEST_F(ProgramOnServerTest, ShowsTheServerWorksOnItsTablesAndPrintsIntoFilesOfItsOwn) {
    start();
    const PgConnection demoDb(demo().conninfo());
    const std::string server = "сервер: база " + demoDb.database() + " (" + demoDb.where() + ")";
    EXPECT_EQ(demoDb.database().rfind("test_", 0), 0u) << demoDb.database();
    EXPECT_EQ(form().windowTitle().toStdString(), mainWindowCaption().toStdString() + " — " + server);
    QLabel* shown = form().menuTab()->Label19;
    EXPECT_EQ(shown->toolTip().toStdString(), server);
    EXPECT_EQ(shown->text().toStdString(), "база " + demoDb.database());
    EXPECT_EQ(shown->accessibleName(), QStringLiteral("База данных на сервере"));

    // The master tables are the server's; the print tables are files of a private folder.
    const std::string folder = form().databaseDirectory();
    for (TTable* t : {&dm().Table1, &dm().Table5, &dm().Table6, &dm().Table7, &dm().Table12}) {
        EXPECT_TRUE(t->active()) << t->name();
        ASSERT_NE(dynamic_cast<ServerStore*>(t->store()), nullptr) << t->name();
    }
    EXPECT_EQ(dm().Table6.recordCount(), count("SELECT count(*) FROM invoices"));

    // An invoice with lines: moving to it shows its lines, «Сумма» stores their total on the server.
    form().PageControl1->setCurrentWidget(&tab());
    TTable& headers = dm().Table6;
    headers.last();
    const long long key = headers.fieldByName("ЗАКАЗ").asInteger();
    const long long lines = count("SELECT count(*) FROM invoice_lines WHERE \"ЗАКАЗ\" = " + std::to_string(key));
    ASSERT_GT(lines, 0);
    EXPECT_EQ(dm().Table7.recordCount(), lines);
    EXPECT_EQ(tab().DBGrid5->model()->rowCount(), lines);
    headers.edit();
    headers.fieldByName("СУМ_С_НДС").setAsFloat(0);
    headers.post();
    PgConnection db(demo().conninfo());
    QTest::mouseClick(tab().Button11, Qt::LeftButton);
    const std::string total = std::string(
        db.exec("SELECT \"СУМ_С_НДС\" FROM invoices WHERE \"ЗАКАЗ\" = " + std::to_string(key)).value(0, 0));
    EXPECT_GT(std::stod(total), 0);
    EXPECT_DOUBLE_EQ(std::stod(total), headers.fieldByName("СУМ_С_НДС").asFloat());

    // The print preparation fills this copy's print tables: files of its folder, none on the server.
    PrintPreparation(dm(), folder).run();
    ASSERT_TRUE(dm().Table11.active());
    EXPECT_EQ(dm().Table11.store()->fileName(), folder + "FACTURA.DBF");
    EXPECT_EQ(dm().Table11.recordCount(), lines);
    EXPECT_EQ(count("SELECT count(*) FROM print_lines"), 0);

    // The server's tables are backed up by the server: the menu's backup says so and writes nothing.
    form().PageControl1->setCurrentWidget(form().menuTab());
    QTest::mouseClick(form().menuTab()->Button23, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_NE(messages.messages()[0].find("резервные копии делает сам сервер"), std::string::npos);
    EXPECT_TRUE(messages.errors().empty());

    // The private folder goes with the program.
    program.reset();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ProgramOnServerTest, WhatAnotherCopyWritesShowsWithinASecondAndAnEditIsLeftAlone) {
    start();
    const int before = dm().Table6.recordCount();
    TDM other;
    other.setStoreFactory(std::make_shared<ServerStoreFactory>(demo().conninfo()));
    TempDir unused;
    openMasterTables(other, unused.dir());
    other.Table6.append();
    const long long key = other.Table6.fieldByName("ЗАКАЗ").asInteger();

    // No refresh by hand: the program hears of the write and reads the table again.
    const auto waitFor = [](const std::function<bool()>& shown) {
        const auto start = std::chrono::steady_clock::now();
        while (!shown() && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1000))
            QTest::qWait(20);
        return shown();
    };
    EXPECT_TRUE(waitFor([&] { return dm().Table6.recordCount() == before + 1; }));
    bool seen = false;
    for (dm().Table6.first(); !dm().Table6.eof(); dm().Table6.next())
        seen = seen || dm().Table6.fieldByName("ЗАКАЗ").asInteger() == key;
    EXPECT_TRUE(seen);

    // A client being edited here keeps what is typed while another copy writes the table;
    // the other's write shows once the edit is cancelled.
    dm().Table5.first();
    const std::string name = dm().Table5.fieldByName("КЛИЕНТ").asString();
    dm().Table5.edit();
    dm().Table5.fieldByName("КЛИЕНТ").setAsString("набирается");
    other.Table5.append();
    QTest::qWait(600);
    EXPECT_EQ(dm().Table5.state(), TableState::Edit);
    EXPECT_EQ(dm().Table5.fieldByName("КЛИЕНТ").asString(), "набирается");
    const int clients = dm().Table5.recordCount();
    dm().Table5.cancel();
    EXPECT_TRUE(waitFor([&] { return dm().Table5.recordCount() == clients + 1; }));
    EXPECT_EQ(dm().Table5.fieldByName("КЛИЕНТ").asString(), name);
}

TEST_F(ProgramOnServerTest, TheRatesClassifiersAndFurtherRequisitesAreTheServers) {
    PgConnection db(demo().conninfo());
    db.exec("UPDATE vat_rates SET \"НАДПИСЬ\" = 'десять' WHERE \"СТАВКА\" = 10");
    db.exec("DELETE FROM units WHERE _rec = (SELECT min(_rec) FROM units)");
    start();
    const std::string folder = form().databaseDirectory();

    bool relabelled = false;
    const VatRateTable rates = VatRateTable::load(folder);
    for (const VatRate& rate : rates.rates()) relabelled = relabelled || rate.label == "десять";
    EXPECT_TRUE(relabelled);
    EXPECT_EQ(static_cast<long long>(Classifiers::load(folder).units.size()), count("SELECT count(*) FROM units"));
    EXPECT_LT(Classifiers::load(folder).units.size(), Classifiers::shipped().units.size());

    // The firm's further requisites are read from the server and written back there.
    FieldTexts firm = firmData(dm());
    ASSERT_FALSE(firm.empty());
    const std::string key = firm.at("ЗАПИСЬ");
    firm["ОКПО"] = "87654321";
    saveFirmData(dm(), firm);
    EXPECT_EQ(std::string(db.exec("SELECT \"ОКПО\" FROM firm_details WHERE \"ЗАПИСЬ\" = " + key).value(0, 0)),
              "87654321");
    EXPECT_EQ(firmData(dm()).at("ОКПО"), "87654321");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProgramOnServerTest, AConnectionStringIsOpenedAsGivenAndNeverRemembered) {
    NoQuestion question;
    for (const std::string& given : {std::string("postgresql://anna:secret@db.example/firm"),
                                    std::string("host=/run/db dbname=firm password=secret")}) {
        EXPECT_EQ(Program::chooseDatabaseFolder(given, "/nowhere/", question, messages), given);
        EXPECT_FALSE(SettingsStore().contains(QStringLiteral("database"), QStringLiteral("connection")));
        EXPECT_FALSE(SettingsStore().contains(QStringLiteral("database"), QStringLiteral("folder")));
    }
    // The remembered connection opens when no database is given.
    SettingsStore settings;
    settings.writeString(QStringLiteral("database"), QStringLiteral("connection"),
                         QString::fromStdString(demo().conninfo()));
    settings.sync();
    EXPECT_EQ(Program::chooseDatabaseFolder("", "/nowhere/", question, messages), demo().conninfo());
    settings.writeString(QStringLiteral("database"), QStringLiteral("connection"), QString());
    settings.sync();
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProgramOnServerTest, AServerThatCannotBeReachedIsToldAndNothingIsLeft) {
    TempDir socketDir;   // no server listens there
    // The system's temporary folder is one of this test's own, so that other tests' copies
    // running meanwhile leave nothing in it.
    TempDir temp;
    ScopedEnv tempFolder("TMPDIR", temp.dir());
    const auto privateFolders = [&] {
        int n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(temp.dir(), ec))
            n += e.path().filename().string().rfind("invoices-server-", 0) == 0;
        return n;
    };
    const int folders = privateFolders();
    const std::string conninfo = "host=" + socketDir.path().string() + " dbname=firm user=anna";
    EXPECT_EQ(Program::start(conninfo, messages), nullptr);
    ASSERT_EQ(messages.errors().size(), 1u);
    const std::string said = messages.errors()[0];
    EXPECT_EQ(said.rfind("Не удалось подключиться к серверу базы данных (host " + socketDir.path().string(), 0), 0u)
        << said;
    EXPECT_NE(said.find("database firm user anna"), std::string::npos) << said;
    EXPECT_EQ(DM, nullptr);
    EXPECT_EQ(privateFolders(), folders);
    EXPECT_TRUE(fs::is_empty(socketDir.path()));
}

TEST_F(ProgramOnServerTest, ALostConnectionIsSaidKeepsWhatIsTypedAndIsMadeAgainOnRequest) {
    start();
    TTable& clients = dm().Table5;
    clients.first();
    clients.edit();
    clients.fieldByName("КЛИЕНТ").setAsString("ООО «Набрано до обрыва»");
    // The server ends this copy's connection (as a restart of the server or a cut network would).
    PgConnection admin(demo().conninfo());
    admin.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name LIKE 'invoices %' AND "
               "application_name LIKE $1",
               {"% " + std::to_string(::getpid())});

    messages.answerNext(true);
    EXPECT_FALSE(guard([&] { clients.post(); }));
    ASSERT_EQ(messages.questions().size(), 1u);
    EXPECT_NE(messages.questions()[0].find("связь с сервером базы данных потеряна"), std::string::npos)
        << messages.questions()[0];
    EXPECT_NE(messages.questions()[0].find("Подключиться к серверу снова?"), std::string::npos);
    ASSERT_EQ(messages.messages().size(), 1u) << (messages.errors().empty() ? "" : messages.errors()[0]);
    EXPECT_NE(messages.messages()[0].find("восстановлено"), std::string::npos);
    EXPECT_EQ(clients.state(), TableState::Edit);
    EXPECT_EQ(clients.fieldByName("КЛИЕНТ").asString(), "ООО «Набрано до обрыва»");

    EXPECT_TRUE(guard([&] { clients.post(); }));
    EXPECT_EQ(count("SELECT count(*) FROM clients WHERE \"КЛИЕНТ\" = 'ООО «Набрано до обрыва»'"), 1);
    // The copy holds its tables again: clearing them from elsewhere is still refused.
    TTable clearing("Clearing");
    clearing.setStoreFactory(std::make_shared<ServerStoreFactory>(demo().conninfo()));
    clearing.setTableName("client.DBF");
    clearing.setExclusive(true);
    EXPECT_THROW(clearing.open(), DatabaseError);
}

TEST_F(ProgramOnServerTest, TheFolderOfAKilledCopyGoesAtTheNextStartAndThatOfARunningOneStays) {
    TempDir temp;
    ScopedEnv tempFolder("TMPDIR", temp.dir());
    const fs::path killed = temp.path() / "invoices-server-killed", running = temp.path() / "invoices-server-running";
    for (const fs::path& f : {killed, running}) {
        fs::create_directories(f);
        std::ofstream(f / ".owner").put('\n');
        std::ofstream(f / "FACTURA.DBF").put('\n');
    }
    // A copy that still runs holds its owner file locked.
    const int held = ::open((running / ".owner").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    start();
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(running / "FACTURA.DBF"));
    const fs::path own = form().databaseDirectory();
    EXPECT_EQ(own.parent_path().parent_path(), temp.path());
    ::close(held);
    program.reset();
    EXPECT_FALSE(fs::exists(own));
}

TEST_F(ProgramOnServerTest, APostAnotherCopyOvertookKeepsWhatIsTypedOrShowsTheRecordAsItIsNow) {
    start();
    TDM other;
    other.setStoreFactory(std::make_shared<ServerStoreFactory>(demo().conninfo()));
    TempDir unused;
    openMasterTables(other, unused.dir());
    TTable& mine = dm().Table6;
    mine.last();
    const long long key = mine.fieldByName("ЗАКАЗ").asInteger();
    other.Table6.setIndexFieldNames("ЗАКАЗ");
    other.Table6.last();
    ASSERT_EQ(other.Table6.fieldByName("ЗАКАЗ").asInteger(), key);

    mine.edit();
    mine.fieldByName("ГОР_ПОЛ").setAsString("Здесь");
    other.Table6.edit();
    other.Table6.fieldByName("ГОР_ПОЛ").setAsString("Там");
    other.Table6.post();

    // Kept: the edit goes on with what was typed.
    messages.answerNext(false);
    EXPECT_FALSE(guard([&] { mine.post(); }));
    ASSERT_EQ(messages.questions().size(), 1u);
    EXPECT_EQ(messages.questions()[0].rfind("Запись изменена другим пользователем", 0), 0u) << messages.questions()[0];
    EXPECT_NE(messages.questions()[0].find("Показать запись такой, какая она теперь?"), std::string::npos);
    EXPECT_EQ(mine.state(), TableState::Edit);
    EXPECT_EQ(mine.fieldByName("ГОР_ПОЛ").asString(), "Здесь");

    // Shown as it is now: the other copy's value, the same invoice current.
    messages.answerNext(true);
    EXPECT_FALSE(guard([&] { mine.post(); }));
    EXPECT_EQ(mine.state(), TableState::Browse);
    EXPECT_EQ(mine.fieldByName("ЗАКАЗ").asInteger(), key);
    EXPECT_EQ(mine.fieldByName("ГОР_ПОЛ").asString(), "Там");
    EXPECT_TRUE(messages.errors().empty());
}
