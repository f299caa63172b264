// The connection to a database server: values that stay values, COPY, transactions, and failures that say where the program tried.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/pg_connection.h"
#include "server/server_database.h"

namespace {

class PgConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("DROP TABLE IF EXISTS names");
        db.exec("CREATE TABLE names (id integer PRIMARY KEY, name text)");
    }
    ServerDatabase server;
    PgConnection db{server.conninfo()};
};

// Texts that would change what a statement does if they were pasted into it.
const std::vector<std::string> kHostileNames = {
    "O'Brien", "Мастер 'Хаус'", "a\\'b", "x'; DROP TABLE names; --", "\\", "''", "-- комментарий", "; ;", "\"quoted\"",
    "$1", "100%", "_", "ёлка Ё",
};

}  // namespace

TEST_F(PgConnectionTest, HostileTextsAreStoredAndFoundAsTheyAre) {
    int id = 0;
    for (const std::string& name : kHostileNames)
        db.exec("INSERT INTO names (id, name) VALUES ($1, $2)", {std::to_string(++id), name});
    id = 0;
    for (const std::string& name : kHostileNames) {
        SCOPED_TRACE(name);
        const PgResult r = db.exec("SELECT id FROM names WHERE name = $1", {name});
        ASSERT_EQ(r.rows(), 1);
        EXPECT_EQ(r.value(0, 0), std::to_string(++id));
    }
    EXPECT_EQ(db.exec("SELECT count(*) FROM names").value(0, 0), std::to_string(kHostileNames.size()));
}

TEST_F(PgConnectionTest, NullsAndAffectedRows) {
    db.exec("INSERT INTO names (id, name) VALUES ($1, $2), ($3, $4)", {"1", std::nullopt, "2", "Б"});
    const PgResult r = db.exec("SELECT name FROM names ORDER BY id");
    ASSERT_EQ(r.rows(), 2);
    EXPECT_TRUE(r.isNull(0, 0));
    EXPECT_FALSE(r.isNull(1, 0));
    EXPECT_EQ(r.value(1, 0), "Б");
    EXPECT_EQ(db.exec("UPDATE names SET name = $1", {"В"}).affected(), 2);
}

TEST_F(PgConnectionTest, CopyBringsInEveryRow) {
    std::string data;
    for (int i = 1; i <= 10000; ++i) data += std::to_string(i) + "\tТовар " + std::to_string(i) + "\n";
    EXPECT_EQ(db.copyIn("COPY names (id, name) FROM STDIN", data), 10000);
    EXPECT_EQ(db.exec("SELECT name FROM names WHERE id = $1", {"9999"}).value(0, 0), "Товар 9999");
    // A copy the server refuses says so, and the connection goes on.
    try {
        db.copyIn("COPY names (id, name) FROM STDIN", "1\tсноваон\n");
        ADD_FAILURE() << "a duplicate key was copied in";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.sqlState(), "23505") << e.what();
    }
    EXPECT_EQ(db.exec("SELECT count(*) FROM names").value(0, 0), "10000");
}

TEST_F(PgConnectionTest, AFailedTransactionLeavesNothingAndTheConnectionGoesOn) {
    EXPECT_THROW(db.transaction([&] {
        db.exec("INSERT INTO names (id, name) VALUES ($1, $2)", {"1", "А"});
        db.exec("INSERT INTO names (id, name) VALUES ($1, $2)", {"1", "Б"});
    }),
                 ServerError);
    EXPECT_EQ(db.exec("SELECT count(*) FROM names").value(0, 0), "0");
    db.transaction([&] { db.exec("INSERT INTO names (id, name) VALUES ($1, $2)", {"1", "А"}); });
    EXPECT_EQ(db.exec("SELECT name FROM names").value(0, 0), "А");
}

TEST_F(PgConnectionTest, AStatementTheServerRefusesGivesItsMessage) {
    try {
        db.exec("SELECT * FROM no_such_table");
        ADD_FAILURE();
    } catch (const ServerError& e) {
        EXPECT_EQ(e.sqlState(), "42P01");
        EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos) << e.what();
    }
}

TEST(PgConnect, AFailedConnectionSaysWhereItTriedAndWhatTheServerSaid) {
    try {
        PgConnection db(std::string(TEST_PG_CONNINFO) + " dbname=no_such_database");
        ADD_FAILURE();
    } catch (const ServerError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("no_such_database"), std::string::npos) << m;   // where, and the server's word
        EXPECT_NE(m.find("host "), std::string::npos) << m;
        EXPECT_NE(m.find("Не удалось подключиться"), std::string::npos) << m;
    }
    try {
        PgConnection db("host=/nonexistent/socket/dir dbname=firm connect_timeout=2");
        ADD_FAILURE();
    } catch (const ServerError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/socket/dir"), std::string::npos) << e.what();
    }
}

TEST(PgConnect, APasswordInTheConnectionIsNeverShown) {
    for (const std::string conninfo : {std::string("postgresql://anna:s3cr3tW0rd@/firm?host=/nonexistent/socket/dir"),
                                       std::string("host=/nonexistent/socket/dir dbname=firm password=s3cr3tW0rd"),
                                       std::string("host=/nonexistent password=s3cr3tW0rd broken")}) {
        try {
            PgConnection db(conninfo);
            ADD_FAILURE() << "connected";
        } catch (const ServerError& e) {
            EXPECT_EQ(std::string(e.what()).find("s3cr3tW0rd"), std::string::npos) << e.what();
        }
    }
}
