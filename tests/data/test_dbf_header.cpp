// Tests of the .DBF header: a layout written and read back, damaged headers, and where the records end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/codepage.h"
#include "data/dbf_header.h"
#include "data/errors.h"

TEST(DbfHeader, ALayoutWrittenReadsBackAsItWas) {
    std::vector<FieldDef> fields = {{"КОД_КЛ", 'N', 6, 0, 0},  {"КЛИЕНТ", 'C', 50, 0, 0}, {"СУММА", 'N', 12, 2, 0},
                                    {"ДАТА_ДОГОВ", 'D', 3, 0, 0}, {"ФЛАГ", 'L', 9, 0, 0}};
    const std::string bytes = newDbfHeader(fields, CodePage::get(CodePageId::Cp866), "t.dbf");
    EXPECT_EQ(bytes.size(), 32u + 5 * 32 + 1 + 1);
    EXPECT_EQ(bytes.back(), kDbfEofMark);
    const DbfHeader h = readDbfHeader(bytes.data(), bytes.size(), "t.dbf");
    EXPECT_EQ(h.codePage->id(), CodePageId::Cp866);
    EXPECT_EQ(h.languageDriver, 0x65);
    EXPECT_EQ(h.headerLength, 32 + 5 * 32 + 1);
    EXPECT_EQ(h.recordLength, 1 + 6 + 50 + 12 + 8 + 1);
    EXPECT_EQ(h.count, 0u);
    const std::vector<FieldDef> expected = {{"КОД_КЛ", 'N', 6, 0, 0},      {"КЛИЕНТ", 'C', 50, 0, 6},
                                            {"СУММА", 'N', 12, 2, 56},    {"ДАТА_ДОГОВ", 'D', 8, 0, 68},
                                            {"ФЛАГ", 'L', 1, 0, 76}};
    EXPECT_EQ(h.fields, expected);
    EXPECT_EQ(fields, expected);   // widths and offsets as the file has them

    std::string stamped = bytes;
    stamped[28] = 1;   // a production index that the engine does not keep
    stampDbfHeader(stamped.data(), 70000);
    EXPECT_EQ(readDbfHeader(stamped.data(), stamped.size(), "t.dbf").count, 70000u);
    EXPECT_EQ(stamped[28], 0);
}

TEST(DbfHeader, DamagedHeadersSayWhatIsWrong) {
    std::vector<FieldDef> fields = {{"КОД", 'N', 6, 0, 0}, {"ИМЯ", 'C', 10, 0, 0}};
    const std::string good = newDbfHeader(fields, CodePage::get(CodePageId::Cp1251), "t.dbf");
    struct Case {
        void (*damage)(std::string&);
        const char* message;
    };
    const Case cases[] = {
        {[](std::string& b) { b.clear(); }, "Таблица t.dbf повреждена: файл пуст"},
        {[](std::string& b) { b.resize(20); }, "Таблица t.dbf повреждена: заголовок короче 32 байт"},
        {[](std::string& b) { b[8] = 20; }, "Таблица t.dbf повреждена: длина заголовка 20 байт, меньше 33"},
        {[](std::string& b) { b[9] = 1; }, "Таблица t.dbf повреждена: файл (98 байт) короче своего заголовка (353 байт)"},
        {[](std::string& b) { b[10] = 0; }, "Таблица t.dbf повреждена: длина записи 0"},
        {[](std::string& b) { b[10] = 10; }, "Таблица t.dbf повреждена: поле ИМЯ выходит за пределы записи длиной 10 байт"},
        {[](std::string& b) { b[32] = 0x0D; }, "Таблица t.dbf повреждена: в заголовке нет ни одного поля"},
        {[](std::string& b) { std::memset(&b[64], ' ', 11); }, "Таблица t.dbf повреждена: у поля 2 нет имени"},
        {[](std::string& b) { b[64 + 16] = 0; }, "Таблица t.dbf повреждена: у поля ИМЯ нулевая длина"},
        {[](std::string& b) { b[32 + 17] = 6; }, "Таблица t.dbf повреждена: у поля КОД длиной 6 6 знаков после запятой"},
        {[](std::string& b) { b[64 + 11] = 'M'; }, "Таблица t.dbf: поле ИМЯ имеет неподдерживаемый тип M"},
        {[](std::string& b) { b[64 + 11] = 0x02; }, "Таблица t.dbf: поле ИМЯ имеет неподдерживаемый тип 0x02"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        SCOPED_TRACE(c.message);
        try {
            readDbfHeader(bytes.data(), bytes.size(), "t.dbf");
            ADD_FAILURE() << "read";
        } catch (const DatabaseError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Where the records end, and what the note says, on bodies of records of 10 bytes written as
// letters: R a live record, D a deleted one, E the end mark, p a byte of a broken-off record.
TEST(DbfHeader, RecordsEndAtTheCountOrWhereTheFileSaysWithoutCountingTheEndMark) {
    struct Case {
        std::uint32_t headerCount;
        const char* body;
        std::uint32_t count;
        bool eofMark;
        const char* note;
    };
    const Case cases[] = {
        {3, "RRRE", 3, true, ""},
        {0, "E", 0, true, ""},
        {3, "RRR", 3, false, ""},
        {4, "RRRE", 3, true, "в заголовке 4 записи, в файле 3 целых записи; прочитаны 3."},
        {4, "RRRpppp", 3, false, "в заголовке 4 записи, в файле 3 целых записи и обрывок записи 4 (4 из 10 байт); прочитаны 3."},
        {5, "RRREppppppppp", 3, true, "в заголовке 5 записей, в файле 3 целых записи; прочитаны 3."},
        {5, "RRREpppppppppppp", 3, true, "в заголовке 5 записей, в файле 3 целых записи; прочитаны 3."},
        {2, "RRDE", 3, true, "в заголовке 2 записи, в файле 3 целых записи; прочитаны 3."},
        {2, "RREpppppppppp", 2, true, ""},
        {1, "E", 0, true, "в заголовке 1 запись, в файле 0 целых записей; прочитаны 0."},
        {22, "RRRRRRRRRRRRRRRRRRRRRE", 21, true, "в заголовке 22 записи, в файле 21 целая запись; прочитана 21."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.headerCount) + " " + c.body);
        std::string body;
        for (const char* p = c.body; *p; ++p) {
            if (*p == 'R') body += " record...";
            if (*p == 'D') body += "*deleted..";
            if (*p == 'E') body += '\x1A';
            if (*p == 'p') body += 'p';
        }
        const RecordSpan span = findRecords(body.data(), body.size(), 10, c.headerCount, "t.dbf");
        EXPECT_EQ(span.count, c.count);
        EXPECT_EQ(span.eofMark, c.eofMark);
        EXPECT_EQ(span.note, *c.note ? std::string("Таблица t.dbf: ") + c.note : "");
    }
}

