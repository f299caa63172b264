// A text order on the server is the table engine's order, record for record: every letter of both code pages, ё, blanks and mixed case, sorted by the collation key column.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "data/codepage.h"
#include "data/pg_connection.h"
#include "server/server_database.h"

namespace {

// Texts in the code page's bytes: every single byte but NUL, each after a blank and before
// one, pairs of mixed case, ё against е and Ё, digits against letters, trailing blanks.
std::vector<std::string> texts() {
    std::vector<std::string> t;
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        t.push_back(one);
        t.push_back(" " + one);
        t.push_back(one + "  ");
        t.push_back(one + "a");
    }
    for (const char* s : {"", " ", "  ", "АБВ", "абв", "аБв", "Абв ", "ёлка", "елка", "Ёлка", "ЕЛКА", "ёлки", "ель",
                          "1abc", "abc1", "ABC", "abc", "Abc", "z", "я", "Я", "a b", "ab", "a  b", "Мастер Хаус",
                          "мастер хаус", "МАСТЕР ХАУС1"})
        t.push_back(s);
    return t;
}

}  // namespace

TEST(ServerOrder, TheCollationKeyColumnSortsAsTheEngineDoesInBothCodePages) {
    ServerDatabase server;
    PgConnection db(server.conninfo());
    for (CodePageId id : {CodePageId::Cp866, CodePageId::Cp1251}) {
        const CodePage& cp = CodePage::get(id);
        SCOPED_TRACE(cp.name());
        std::vector<std::string> bytes = texts();
        // Every byte of this code page as the text a user typed: UTF-8, and back.
        std::vector<std::string> utf8;
        for (const std::string& b : bytes) utf8.push_back(cp.toUtf8(b));
        for (std::string& b : bytes) b = cp.fromUtf8(cp.toUtf8(b));

        std::vector<int> engine(bytes.size());
        std::iota(engine.begin(), engine.end(), 0);
        std::stable_sort(engine.begin(), engine.end(), [&](int a, int b) { return cp.compare(bytes[a], bytes[b]) < 0; });

        db.exec("DROP TABLE IF EXISTS ordered");
        db.exec("CREATE TABLE ordered (id integer PRIMARY KEY, name text, sort_key bytea)");
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            db.exec("INSERT INTO ordered VALUES ($1, $2, $3)", {std::to_string(i), utf8[i], PgConnection::byteaText(cp.sortKey(utf8[i]))});
        }
        const PgResult r = db.exec("SELECT id FROM ordered ORDER BY sort_key, id");
        ASSERT_EQ(r.rows(), static_cast<int>(engine.size()));
        std::vector<int> server;
        for (int i = 0; i < r.rows(); ++i) server.push_back(std::stoi(std::string(r.value(i, 0))));
        EXPECT_EQ(server, engine);
        db.exec("DROP TABLE ordered");
    }
}
