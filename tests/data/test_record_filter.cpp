// Tests of the filter language: what each filter text selects, and the errors of the ones that are no filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/codepage.h"
#include "data/errors.h"
#include "data/record_filter.h"

namespace {

const std::vector<FieldDef> kFields = {
    {"КОД", 'N', 6, 0, 0}, {"ИМЯ", 'C', 20, 0, 6}, {"СУММА", 'N', 10, 2, 26}, {"ДАТА", 'D', 8, 0, 36}};

RecordFilter parse(const std::string& text, CodePageId codePage = CodePageId::Cp1251) {
    return RecordFilter::parse(
        text, kFields, CodePage::get(codePage),
        [](std::string_view name) {
            for (std::size_t i = 0; i < kFields.size(); ++i)
                if (upperUtf8(kFields[i].name) == upperUtf8(name)) return static_cast<int>(i);
            return -1;
        },
        "people.dbf");
}

}  // namespace

TEST(RecordFilter, WhatEachFilterSelects) {
    struct Case {
        const char* text;
        int field;
        bool numeric;
        double number;
        std::string bytes;   // in cp1251
        bool matchesNothing;
    };
    const CodePage& cp = CodePage::get(CodePageId::Cp1251);
    const Case cases[] = {
        {"[КОД]=7", 0, true, 7, "", false},
        {"  [ код ] =  -1.5 ", 0, true, -1.5, "", false},
        {"[КОД]='7'", 0, true, 7, "", false},
        {"[СУММА]=10.25", 2, true, 10.25, "", false},
        {"[ИМЯ]='Иванов'", 1, false, 0, cp.fromUtf8("Иванов"), false},
        {"[ИМЯ]=''", 1, false, 0, "", false},
        {"[ИМЯ]='  а  '", 1, false, 0, cp.fromUtf8("  а"), false},   // trailing blanks do not count
        // The literal runs from the first quote to the last: quotes and filter syntax inside it
        // are part of the text.
        {"[ИМЯ]='ООО 'Ромашка''", 1, false, 0, cp.fromUtf8("ООО 'Ромашка'"), false},
        {"[ИМЯ]='x' OR [КОД]=3 OR '1'='1'", 1, false, 0, cp.fromUtf8("x' OR [КОД]=3 OR '1'='1"), false},
        {"[ИМЯ]='ООО «Ромашка»'", 1, false, 0, cp.fromUtf8("ООО «Ромашка»"), false},
        {"[ИМЯ]='Знак €'", 1, false, 0, cp.fromUtf8("Знак €"), false},
        {"[ИМЯ]='ООО ☺'", 1, false, 0, cp.fromUtf8("ООО ☺"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RecordFilter f = parse(c.text);
        EXPECT_EQ(f.field, c.field);
        EXPECT_EQ(f.numeric, c.numeric);
        if (c.numeric) EXPECT_EQ(f.number, c.number);
        else EXPECT_EQ(f.bytes, c.bytes);
        EXPECT_EQ(f.matchesNothing, c.matchesNothing);
    }
    // cp866 has no «»: such a literal can match no record there.
    EXPECT_TRUE(parse("[ИМЯ]='ООО «Ромашка»'", CodePageId::Cp866).matchesNothing);
    EXPECT_FALSE(parse("[ИМЯ]='ООО Ромашка'", CodePageId::Cp866).matchesNothing);
}

TEST(RecordFilter, TextsThatAreNoFilterAreRefusedWithTheTableAndTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"КОД=1", "Неверный фильтр таблицы people.dbf: КОД=1"},
        {"[КОД]", "Неверный фильтр таблицы people.dbf: [КОД]"},
        {"[КОД]7", "Неверный фильтр таблицы people.dbf: [КОД]7"},
        {"[КОД] x =7", "Неверный фильтр таблицы people.dbf: [КОД] x =7"},
        {"[КОД=7", "Неверный фильтр таблицы people.dbf: [КОД=7"},
        {"[КОД]=", "Неверный фильтр таблицы people.dbf: [КОД]="},
        {"[КОД]=abc", "Неверный фильтр таблицы people.dbf: [КОД]=abc"},
        {"[КОД]=1 OR 1=1", "Неверный фильтр таблицы people.dbf: [КОД]=1 OR 1=1"},
        {"[ИМЯ]=7", "Неверный фильтр таблицы people.dbf: [ИМЯ]=7"},
        {"[ИМЯ]='abc", "Неверный фильтр таблицы people.dbf: [ИМЯ]='abc"},
        {"[ИМЯ]='", "Неверный фильтр таблицы people.dbf: [ИМЯ]='"},
        {"[НЕТ]=1", "Фильтр таблицы people.dbf: нет поля НЕТ"},
        {"[]=1", "Фильтр таблицы people.dbf: нет поля "},
        {"[КОД]='abc'", "Фильтр таблицы people.dbf: 'abc' не число для поля КОД"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            parse(text);
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}
