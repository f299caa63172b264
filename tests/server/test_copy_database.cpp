// Copying a database between a folder and a server: the files come back value by value, a target with data is kept unless replaced, and bad values are named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "data/dbf_file.h"
#include "data/errors.h"
#include "data/pg_connection.h"
#include "data/schema.h"
#include "data/server_store.h"
#include "rules/document_tables.h"
#include "server/server_database.h"
#include "support/db_builder.h"
#include "support/temp_dir.h"
#include "tools/database_copy.h"
#include "tools/demo_data.h"

namespace {

class CopyDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        createDatabase(source.dir());
        createMissingDocumentTables(source.dir());
        fillDemoData(source.dir());
    }
    ServerDatabase server;
    const DatabaseLocation serverSide{server.conninfo()};
    TempDir source, back;
};

// The live records of each table in both folders, field by field as the files store them.
void expectSameTables(const std::string& a, const std::string& b) {
    std::vector<TableLayout> layouts = databaseLayouts();
    for (const TableLayout& l : documentTableLayouts()) layouts.push_back(l);
    for (const TableLayout& layout : layouts) {
        SCOPED_TRACE(layout.fileName);
        auto x = DbfFile::open(a + layout.fileName, OpenMode::Shared);
        auto y = DbfFile::open(b + layout.fileName, OpenMode::Shared);
        ASSERT_EQ(x->fields(), y->fields());
        EXPECT_EQ(x->languageDriver(), y->languageDriver());
        std::vector<std::string> left, right;
        for (std::uint32_t r = 0; r < x->recordCount(); ++r)
            if (!x->isDeleted(r)) left.emplace_back(x->record(r), x->recordLength());
        for (std::uint32_t r = 0; r < y->recordCount(); ++r)
            if (!y->isDeleted(r)) right.emplace_back(y->record(r), y->recordLength());
        EXPECT_EQ(left, right);
    }
}

}  // namespace

TEST_F(CopyDatabaseTest, FolderToServerToFolderGivesTheSameTables) {
    // Hostile and awkward texts go over as they are; a deleted record does not.
    fillTable(source.dir(), "client.DBF",
              {{{"КЛИЕНТ", "x'; DROP TABLE clients; --"}, {"ГОРОД", "a\\b\tc"}},
               {{"КЛИЕНТ", "ООО \"Мастер 'Хаус'\""}, {"ГОРОД", "  ведущие"}}});
    const long long rows = copyDatabase({source.dir()}, serverSide, {});
    EXPECT_GT(rows, 100);
    copyDatabase(serverSide, {back.dir()}, {});
    expectSameTables(source.dir(), back.dir());

    PgConnection db(server.conninfo());
    EXPECT_EQ(db.exec("SELECT count(*) FROM clients WHERE \"КЛИЕНТ\" = $1", {"x'; DROP TABLE clients; --"}).value(0, 0), "1");
    // Numbers and dates are the server's own types, so that it can compute with them.
    EXPECT_EQ(db.exec("SELECT pg_typeof(\"СУММА\")::text, pg_typeof(\"ЗАКАЗ\")::text FROM invoice_lines LIMIT 1").value(0, 0),
              "numeric");
    EXPECT_EQ(db.exec("SELECT pg_typeof(\"ДАТА_РАЗ\")::text FROM invoices LIMIT 1").value(0, 0), "date");
}

TEST_F(CopyDatabaseTest, ATargetThatHoldsDataIsKeptUnlessReplaced) {
    copyDatabase({source.dir()}, serverSide, {});
    try {
        copyDatabase({source.dir()}, serverSide, {});
        ADD_FAILURE() << "a server with data was overwritten";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("--replace"), std::string::npos) << e.what();
    }
    copyDatabase({source.dir()}, serverSide, {.replace = true, .progress = {}});

    copyDatabase(serverSide, {back.dir()}, {});
    EXPECT_THROW(copyDatabase(serverSide, {back.dir()}, {}), DatabaseError);
    copyDatabase(serverSide, {back.dir()}, {.replace = true, .progress = {}});
    expectSameTables(source.dir(), back.dir());
}

TEST_F(CopyDatabaseTest, AValueThatCannotGoOverStopsTheCopyBeforeAnythingIsWritten) {
    // A damaged number in the file: the message names table, record and field.
    {
        auto goods = DbfFile::open(source.file("TOVAR.DBF"), OpenMode::Exclusive);
        std::string bytes(goods->record(0), goods->recordLength());
        for (const FieldDef& f : goods->fields())
            if (f.name == "Ц_ПОСТ") bytes.replace(f.offset, f.width, std::string(f.width - 5, ' ') + "1e999");
        goods->writeRecord(0, bytes);
    }
    try {
        copyDatabase({source.dir()}, serverSide, {});
        ADD_FAILURE();
    } catch (const DatabaseError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("TOVAR.DBF"), std::string::npos) << m;
        EXPECT_NE(m.find("запись 1"), std::string::npos) << m;
        EXPECT_NE(m.find("Ц_ПОСТ"), std::string::npos) << m;
    }
    PgConnection db(server.conninfo());
    EXPECT_EQ(db.exec("SELECT to_regclass('goods') IS NULL").value(0, 0), "t");
}

TEST_F(CopyDatabaseTest, TheServerRefusesANumberTooWideForItsField) {
    copyDatabase({source.dir()}, serverSide, {});
    PgConnection db(server.conninfo());
    // НДС is N(3): 999 fits, 1000 and -100 do not, as in the file.
    db.exec("UPDATE goods SET \"НДС\" = 999 WHERE _rec = 1");
    db.exec("UPDATE goods SET \"НДС\" = -99 WHERE _rec = 1");
    EXPECT_THROW(db.exec("UPDATE goods SET \"НДС\" = 1000 WHERE _rec = 1"), ServerError);
    EXPECT_THROW(db.exec("UPDATE goods SET \"НДС\" = -100 WHERE _rec = 1"), ServerError);
    // Ц_РЕАЛ is N(12,2): nine digits before the point.
    db.exec("UPDATE goods SET \"Ц_РЕАЛ\" = 999999999.99 WHERE _rec = 1");
    EXPECT_THROW(db.exec("UPDATE goods SET \"Ц_РЕАЛ\" = 1000000000 WHERE _rec = 1"), ServerError);
    EXPECT_THROW(db.exec("UPDATE goods SET \"ОПИСАНИЕ\" = repeat('x', 61) WHERE _rec = 1"), ServerError);
}

TEST_F(CopyDatabaseTest, NoCopyIsMadeOverADatabaseAnotherCopyOfTheProgramWorksOn) {
    copyDatabase({source.dir()}, {server.conninfo()}, {});
    auto working = std::make_unique<ServerStoreFactory>(server.conninfo());
    try {
        copyDatabase({source.dir()}, {server.conninfo()}, {.replace = true, .progress = {}});
        ADD_FAILURE() << "copied over a database in use";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("работают другие копии программы: invoices "), std::string::npos) << e.what();
    }
    working.reset();
    EXPECT_GT(copyDatabase({source.dir()}, {server.conninfo()}, {.replace = true, .progress = {}}), 0);
}

TEST(CopyDatabase, ASchemaOfAnotherReleaseIsNamed) {
    ServerDatabase server;
    PgConnection db(server.conninfo());
    db.exec("CREATE TABLE invoices_release (release integer NOT NULL)");
    db.exec("INSERT INTO invoices_release VALUES (99)");
    TempDir folder;
    createDatabase(folder.dir());
    try {
        copyDatabase({folder.dir()}, {server.conninfo()}, {});
        ADD_FAILURE();
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("99"), std::string::npos) << e.what();
    }
}

TEST(MakeDatabaseOnServer, FillsAnEmptyServerAndRefusesOneWithTables) {
    ServerDatabase server;
    const std::string command = std::string(MAKE_DATABASE_EXE) + " --demo '" + server.conninfo() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    PgConnection db(server.conninfo());
    EXPECT_GT(std::stoi(std::string(db.exec("SELECT count(*) FROM invoice_lines").value(0, 0))), 50);
    const std::string firms(db.exec("SELECT count(*) FROM requisites").value(0, 0));
    EXPECT_NE(firms, "0");
    EXPECT_EQ(db.exec("SELECT count(*) FROM vat_rates WHERE \"СТАВКА\" = 22").value(0, 0), "1");
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_EQ(db.exec("SELECT count(*) FROM requisites").value(0, 0), firms);
}
