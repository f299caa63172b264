// Tests of the table component: states, orders, filters, navigation, editing, key search, hooks and observers.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "data/data_source.h"
#include "data/dbf_file.h"
#include "data/errors.h"
#include "data/table.h"
#include "support/temp_dir.h"

namespace {

// A small table of named people with a number and a date, filled from rows of text forms.
struct PeopleTable {
    TempDir dir;
    TTable table{"Table"};

    explicit PeopleTable(const std::vector<std::vector<std::string>>& rows = {},
                         CodePageId codePage = CodePageId::Cp1251) {
        DbfFile::create(dir.file("people.dbf"),
                        {{"КОД", 'N', 6, 0, 0}, {"ИМЯ", 'C', 20, 0, 0}, {"СУММА", 'N', 10, 2, 0},
                         {"ДАТА", 'D', 8, 0, 0}},
                        codePage);
        table.setDatabaseName(dir.dir());
        table.setTableName("PEOPLE.DBF");   // names match without regard to case
        table.open();
        for (const auto& row : rows) {
            table.append();
            for (std::size_t i = 0; i < row.size(); ++i) table.field(static_cast<int>(i)).setAsString(row[i]);
            table.post();
        }
    }

    // The values of one field over the whole view, in view order.
    std::vector<std::string> column(const std::string& field) {
        std::vector<std::string> out;
        for (table.first(); !table.eof(); table.next()) out.push_back(table.fieldByName(field).asString());
        return out;
    }
};

using Strings = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

class RecordingLink : public DataLink {
public:
    std::vector<std::string> events;
    std::function<void()> onUpdate;
    void activeChanged() override { events.push_back("active"); }
    void dataSetChanged() override { events.push_back("changed"); }
    void dataSetScrolled() override { events.push_back("scrolled"); }
    void recordChanged(const TField* f) override { events.push_back("record:" + (f ? f->fieldName() : "")); }
    void stateChanged() override { events.push_back("state"); }
    void updateData() override {
        events.push_back("update");
        if (onUpdate) onUpdate();
    }
};

}  // namespace

TEST(Table, EmptyTableReadsZeroAndEmptyTextAndIsAtEndAtOnce) {
    PeopleTable t;
    EXPECT_EQ(t.table.state(), TableState::Browse);
    EXPECT_TRUE(t.table.eof());
    EXPECT_TRUE(t.table.isEmpty());
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 0);
    EXPECT_EQ(t.table.fieldByName("СУММА").asFloat(), 0.0);
    EXPECT_EQ(t.table.fieldByName("ИМЯ").asString(), "");
    EXPECT_FALSE(t.table.fieldByName("ДАТА").asDate().has_value());

    // A blank new record reads the same.
    t.table.append();
    EXPECT_EQ(t.table.state(), TableState::Insert);
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 0);
    EXPECT_EQ(t.table.fieldByName("ИМЯ").asString(), "");
}

TEST(Table, FieldsAreFoundByNameWithoutRegardToCaseAndUnknownNamesFailWithTheName) {
    PeopleTable t({{"1", "Иванов", "10.5", "05.03.2000"}});
    EXPECT_EQ(t.table.fieldByName("имя").asString(), "Иванов");
    EXPECT_EQ(t.table.fieldByName("ДАТА").asString(), "05.03.2000");
    EXPECT_EQ(t.table.fieldByName("СУММА").asString(), "10.5");
    try {
        t.table.fieldByName("НЕТ_ТАКОГО");
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("НЕТ_ТАКОГО"), std::string::npos);
    }
}

TEST(Table, BadValuesGiveClearErrorsAndChangeNothing) {
    PeopleTable t({{"1", "Иванов", "10.5", "05.03.2000"}});
    t.table.edit();
    try {
        t.table.fieldByName("КОД").setAsString("abc");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'abc' is not a valid integer value for field 'КОД'");
    }
    EXPECT_THROW(t.table.fieldByName("СУММА").setAsString("1,2,3"), ConvertError);
    EXPECT_THROW(t.table.fieldByName("ДАТА").setAsString("31.02.2024"), ConvertError);
    // Too wide for N(6): never cut down silently.
    try {
        t.table.fieldByName("КОД").setAsInteger(1234567);
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("КОД"), std::string::npos);
    }
    EXPECT_THROW(t.table.fieldByName("ИМЯ").setAsString(std::string(21, 'x')), DatabaseError);
    EXPECT_EQ(t.table.state(), TableState::Edit);
    EXPECT_FALSE(t.table.modified());
    t.table.post();
    EXPECT_EQ(t.column("КОД"), Strings({"1"}));
    EXPECT_EQ(t.column("СУММА"), Strings({"10.5"}));

    // Setting a field outside the edit states is an error too.
    EXPECT_THROW(t.table.fieldByName("ИМЯ").setAsString("x"), DatabaseError);
}

TEST(Table, TextOrderSortsAsARussianReaderExpectsWithTiesInFileOrder) {
    PeopleTable t({{"1", "ёлка"}, {"2", "Ель"}, {"3", "жук"}, {"4", "123"}, {"5", " Ящик"}, {"6", "ЕЛЬ"},
                   {"7", "Zebra"}, {"8", "абв"}, {"9", "ель"}});
    t.table.setIndexFieldNames("ИМЯ");
    // Blank first, then digits, Latin, Cyrillic by alphabet; ё weighs as е (so "ёлка" comes
    // before "ель"); case does not count, so the three spellings of "ель" keep their file order.
    EXPECT_EQ(t.column("КОД"), Strings({"5", "4", "7", "8", "1", "2", "6", "9", "3"}));
}

TEST(Table, ChangingTheOrderKeepsTheCurrentRecordCurrent) {
    PeopleTable t({{"3", "Вера"}, {"1", "Борис"}, {"2", "Анна"}});
    t.table.setIndexFieldNames("КОД");
    EXPECT_EQ(t.column("ИМЯ"), Strings({"Борис", "Анна", "Вера"}));
    t.table.first();
    t.table.next();   // Анна
    t.table.setIndexFieldNames("ИМЯ");
    EXPECT_EQ(t.table.fieldByName("ИМЯ").asString(), "Анна");
    EXPECT_EQ(t.table.recNo(), 0);
    t.table.setIndexName("");
    t.table.setIndexFieldNames("");
    EXPECT_EQ(t.column("КОД"), Strings({"3", "1", "2"}));   // physical order
    EXPECT_THROW(t.table.setIndexFieldNames("НЕТ"), DatabaseError);
}

TEST(Table, NumberFilterNarrowsTheViewWithAndWithoutAnOrderOnItsField) {
    PeopleTable t({{"7", "а"}, {"8", "б"}, {"7", "в"}, {"9", "г"}, {"7", "д"}});
    for (const std::string order : {"КОД", ""}) {
        SCOPED_TRACE("order " + order);
        t.table.setIndexFieldNames(order);
        t.table.setFilter("[КОД]=7");
        t.table.setFiltered(true);
        EXPECT_EQ(t.table.recordCount(), 3);
        EXPECT_EQ(t.column("ИМЯ"), Strings({"а", "в", "д"}));
        t.table.setFilter("[КОД]=5");
        EXPECT_TRUE(t.table.eof());
        EXPECT_TRUE(t.table.isEmpty());
        t.table.setFiltered(false);
        EXPECT_EQ(t.table.recordCount(), 5);
    }
}

TEST(Table, TextFilterTakesTheValueLiterallyQuotesIncluded) {
    PeopleTable t({{"1", "ООО 'Ромашка'"}, {"2", "ООО"}, {"3", "ооо 'ромашка'"}, {"4", "ООО 'Ромашка' ИЛИ"}});
    for (const std::string order : {"ИМЯ", ""}) {
        SCOPED_TRACE("order " + order);
        t.table.setIndexFieldNames(order);
        t.table.setFilter("[ИМЯ]='ООО 'Ромашка''");
        t.table.setFiltered(true);
        EXPECT_EQ(t.column("КОД"), Strings({"1"}));
        // Text that looks like more filter syntax is still one literal value.
        t.table.setFilter("[ИМЯ]='ООО' OR [КОД]=3 OR '1'='1'");
        EXPECT_TRUE(t.table.isEmpty());
        t.table.setFiltered(false);
    }
    t.table.setFilter("КОД=1");
    EXPECT_THROW(t.table.setFiltered(true), DatabaseError);
}

TEST(Table, TextFilterWithACharacterTheCodePageLacksMatchesNoRecord) {
    // cp866 has no «»: written in it they would become '?', the text of the first record.
    PeopleTable t({{"1", "ООО ?Ромашка?"}, {"2", "ООО Ромашка"}, {"3", "ООО \"Ромашка\""}}, CodePageId::Cp866);
    for (const std::string order : {"ИМЯ", ""}) {
        SCOPED_TRACE("order " + order);
        t.table.setIndexFieldNames(order);
        t.table.setFilter("[ИМЯ]='ООО «Ромашка»'");
        t.table.setFiltered(true);
        EXPECT_TRUE(t.table.isEmpty());
        EXPECT_TRUE(t.table.eof());
        // A record posted while the filter holds stays out of the view as well.
        t.table.append();
        t.table.fieldByName("ИМЯ").setAsString("ООО ?Ромашка?");
        t.table.post();
        EXPECT_TRUE(t.table.isEmpty());
        t.table.setFilter("[ИМЯ]='ООО ?Ромашка?'");
        EXPECT_EQ(t.column("КОД"), Strings({"1", ""}));
        t.table.last();
        t.table.deleteRecord();
        t.table.setFiltered(false);
    }
    t.table.setIndexFieldNames("ИМЯ");
    t.table.last();
    const std::int64_t lastCode = t.table.fieldByName("КОД").asInteger();
    EXPECT_FALSE(t.table.findKey({"ООО «Ромашка»"}));
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), lastCode);   // stays where it was
    EXPECT_TRUE(t.table.findKey({"ООО ?Ромашка?"}));
}

TEST(Table, SettingTheFilterTextWhileFilteringIsOffDoesNotMove) {
    PeopleTable t({{"1", "а"}, {"2", "б"}});
    t.table.last();
    t.table.setFilter("[КОД]=1");
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 2);
    t.table.setFiltered(true);
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 1);
}

TEST(Table, MovingAwayPostsAChangeAndDropsAnUntouchedNewRecord) {
    PeopleTable t({{"1", "а"}, {"2", "б"}});
    t.table.first();
    t.table.edit();
    t.table.fieldByName("ИМЯ").setAsString("изменено");
    t.table.next();
    EXPECT_EQ(t.table.state(), TableState::Browse);
    EXPECT_EQ(t.column("ИМЯ"), Strings({"изменено", "б"}));

    t.table.append();
    t.table.first();
    EXPECT_EQ(t.table.recordCount(), 2);

    t.table.append();
    t.table.fieldByName("КОД").setAsInteger(3);
    t.table.first();
    EXPECT_EQ(t.table.recordCount(), 3);

    // What was written is in the file: a fresh component reads it back.
    TTable other("Other");
    other.setDatabaseName(t.dir.dir());
    other.setTableName("people.dbf");
    other.open();
    EXPECT_EQ(other.recordCount(), 3);
    EXPECT_EQ(other.fieldByName("ИМЯ").asString(), "изменено");
}

TEST(Table, PostPutsTheRecordInItsPlaceAndAFilteredOutRecordLeavesTheView) {
    PeopleTable t({{"1", "а"}, {"5", "б"}, {"9", "в"}});
    t.table.setIndexFieldNames("КОД");
    t.table.append();
    t.table.fieldByName("КОД").setAsInteger(4);
    t.table.post();
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 4);
    EXPECT_EQ(t.table.recNo(), 1);

    t.table.setFilter("[КОД]=5");
    t.table.setFiltered(true);
    t.table.edit();
    t.table.fieldByName("КОД").setAsInteger(6);
    t.table.post();
    EXPECT_TRUE(t.table.isEmpty());
}

TEST(Table, AppendRunsTheHooksInOrderAndANewRecordHookMayCancel) {
    PeopleTable t(Rows{{"1", "а"}});
    std::vector<std::string> calls;
    t.table.beforeInsert = [&](TTable& tb) { calls.push_back("before:" + std::to_string(static_cast<int>(tb.state()))); };
    t.table.onNewRecord = [&](TTable& tb) { calls.push_back("new:" + std::to_string(static_cast<int>(tb.state()))); };
    t.table.afterInsert = [&](TTable&) { calls.push_back("after"); };
    t.table.append();
    EXPECT_EQ(calls, Strings({"before:1", "new:3", "after"}));

    t.table.cancel();
    t.table.onNewRecord = [](TTable& tb) {
        tb.cancel();
        tb.refresh();
    };
    t.table.afterInsert = nullptr;
    t.table.append();
    EXPECT_EQ(t.table.state(), TableState::Browse);
    EXPECT_EQ(t.table.recordCount(), 1);
}

TEST(Table, DeleteMakesTheFollowingRecordCurrentOrThePreviousAtTheEnd) {
    PeopleTable t({{"1", "а"}, {"2", "б"}, {"3", "в"}});
    int beforeDelete = 0;
    t.table.beforeDelete = [&](TTable&) { ++beforeDelete; };
    t.table.first();
    t.table.next();
    t.table.deleteRecord();
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 3);
    t.table.deleteRecord();
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 1);
    t.table.deleteRecord();
    EXPECT_TRUE(t.table.isEmpty());
    EXPECT_EQ(beforeDelete, 3);
    EXPECT_THROW(t.table.deleteRecord(), DatabaseError);
}

TEST(Table, ExactAndNearestKeySearch) {
    PeopleTable t({{"10", "Гвоздь строительный"}, {"12", "гайка М8"}, {"12", "Шуруп"}, {"30", "Дюбель"}});
    t.table.setIndexFieldNames("КОД");
    t.table.last();
    t.table.setKey();
    t.table.fieldByName("КОД").setAsInteger(11);
    EXPECT_FALSE(t.table.gotoKey());
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 30);   // stays where it was
    t.table.setKey();
    t.table.fieldByName("КОД").setAsString("12");
    EXPECT_TRUE(t.table.gotoKey());
    EXPECT_EQ(t.table.fieldByName("ИМЯ").asString(), "гайка М8");   // the first of equal keys

    t.table.setKey();
    t.table.fieldByName("КОД").setAsInteger(13);
    t.table.gotoNearest();
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 30);

    t.table.setIndexFieldNames("ИМЯ");
    for (const std::string prefix : {"гво", "ГВО", "Гвоздь строительный"}) {
        t.table.findNearest({prefix});
        EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 10) << prefix;
    }
    t.table.findNearest({"Е"});
    EXPECT_EQ(t.table.fieldByName("ИМЯ").asString(), "Шуруп");   // the next name in order
    t.table.findNearest({"Я"});
    EXPECT_EQ(t.table.fieldByName("ИМЯ").asString(), "Шуруп");   // past every key: the last
    EXPECT_EQ(t.table.state(), TableState::Browse);

    t.table.setIndexFieldNames("");
    EXPECT_THROW(t.table.findNearest({"1"}), DatabaseError);
}

TEST(Table, BookmarksSurviveOrdersAndFilters) {
    PeopleTable t({{"3", "в"}, {"1", "а"}, {"2", "б"}});
    t.table.first();
    const Bookmark b = t.table.getBookmark();
    t.table.setIndexFieldNames("КОД");
    t.table.first();
    t.table.gotoBookmark(b);
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 3);
    t.table.setFilter("[КОД]=1");
    t.table.setFiltered(true);
    EXPECT_FALSE(t.table.bookmarkValid(b));
    EXPECT_THROW(t.table.gotoBookmark(b), DatabaseError);
}

TEST(Table, PackKeepsTheLiveRecordsInTheirOrderAndNeedsExclusiveAccess) {
    PeopleTable t({{"1", "а"}, {"2", "б"}, {"3", "в"}, {"4", "г"}});
    t.table.first();
    t.table.next();
    t.table.deleteRecord();
    EXPECT_THROW(t.table.packTable(), DatabaseError);
    t.table.close();
    t.table.setExclusive(true);
    t.table.open();
    t.table.packTable();
    EXPECT_EQ(t.column("КОД"), Strings({"1", "3", "4"}));
    EXPECT_EQ(t.table.store()->recordCount(), 3u);
    t.table.close();
    t.table.emptyTable();
    t.table.setExclusive(false);
    t.table.open();
    EXPECT_TRUE(t.table.isEmpty());
}

TEST(Table, OrdersBuiltBeforeAPackStayRightAfterItAndAfterTheNextChanges) {
    // Equal names and equal codes keep file order; the deleted records sit among them.
    PeopleTable t({{"5", "в"}, {"2", "а"}, {"9", "б"}, {"2", "в"}, {"7", "а"}, {"1", "г"}});
    t.table.setIndexFieldNames("ИМЯ");
    t.table.setIndexFieldNames("КОД");
    t.table.first();
    t.table.deleteRecord();   // code 1
    t.table.setIndexFieldNames("");
    t.table.first();
    t.table.next();
    t.table.next();
    t.table.deleteRecord();   // 9 б
    t.table.close();
    t.table.setExclusive(true);
    t.table.open();
    t.table.setIndexFieldNames("ИМЯ");
    t.table.packTable();
    EXPECT_EQ(t.table.store()->recordCount(), 4u);
    EXPECT_EQ(t.column("КОД"), Strings({"2", "7", "5", "2"}));
    t.table.setIndexFieldNames("КОД");
    EXPECT_EQ(t.column("ИМЯ"), Strings({"а", "в", "в", "а"}));
    EXPECT_EQ(t.column("КОД"), Strings({"2", "2", "5", "7"}));

    // The renumbered orders take new and changed records in their places.
    t.table.append();
    t.table.fieldByName("КОД").setAsString("3");
    t.table.fieldByName("ИМЯ").setAsString("б");
    t.table.post();
    t.table.first();
    t.table.edit();
    t.table.fieldByName("КОД").setAsString("8");
    t.table.post();
    EXPECT_EQ(t.column("КОД"), Strings({"2", "3", "5", "7", "8"}));
    t.table.setKey();
    t.table.fieldByName("КОД").setAsInteger(5);
    EXPECT_TRUE(t.table.gotoKey());
    EXPECT_EQ(t.table.fieldByName("ИМЯ").asString(), "в");
    t.table.setIndexFieldNames("ИМЯ");
    EXPECT_EQ(t.column("КОД"), Strings({"8", "7", "3", "5", "2"}));
}

TEST(Table, AnExclusiveOpeningKeepsEveryOtherOpeningOut) {
    PeopleTable t(Rows{{"1", "а"}});
    t.table.close();
    t.table.setExclusive(true);
    t.table.open();
    TTable other("Other");
    other.setDatabaseName(t.dir.dir());
    other.setTableName("people.dbf");
    EXPECT_THROW(other.open(), DatabaseError);
    EXPECT_FALSE(other.active());
    t.table.close();
    other.open();
    EXPECT_TRUE(other.active());
}

TEST(Table, MissingFileFailsWithItsName) {
    TempDir dir;
    TTable t("T");
    t.setDatabaseName(dir.dir());
    t.setTableName("nothere.dbf");
    try {
        t.open();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("nothere.dbf"), std::string::npos);
    }
    EXPECT_FALSE(t.active());
}

TEST(Table, DataSourcesHearMovesEditsAndAreAskedForPendingTextBeforeAPost) {
    PeopleTable t({{"1", "а"}, {"2", "б"}});
    TDataSource source("DataSource", &t.table);
    RecordingLink link;
    link.setDataSource(&source);
    link.onUpdate = [&] {
        if (t.table.state() == TableState::Edit && !t.table.modified()) t.table.fieldByName("ИМЯ").setAsString("из поля");
    };
    t.table.first();
    t.table.next();
    EXPECT_EQ(link.events.back(), "scrolled");
    link.events.clear();
    t.table.edit();
    t.table.post();
    EXPECT_EQ(t.table.fieldByName("ИМЯ").asString(), "из поля");
    EXPECT_EQ(link.events.front(), "state");
    EXPECT_NE(std::find(link.events.begin(), link.events.end(), "update"), link.events.end());
    EXPECT_NE(std::find(link.events.begin(), link.events.end(), "record:ИМЯ"), link.events.end());

    source.setDataSet(nullptr);
    link.events.clear();
    t.table.first();
    EXPECT_TRUE(link.events.empty());
}

TEST(Table, DisplayTextReadsAnyRowWithoutMovingAndShowsTheRecordBeingInserted) {
    PeopleTable t({{"1", "а"}, {"2", "б"}});
    t.table.first();
    EXPECT_EQ(t.table.displayText(1, 1), "б");
    EXPECT_EQ(t.table.recNo(), 0);
    t.table.append();
    t.table.fieldByName("ИМЯ").setAsString("новая");
    EXPECT_EQ(t.table.recNo(), 2);
    EXPECT_EQ(t.table.displayText(2, 1), "новая");
}

TEST(Table, AnAppendAfterAnotherProgramAppendedGoesAfterItsRecords) {
    PeopleTable t(Rows{{"1", "а"}});
    TTable other("Other");
    other.setDatabaseName(t.dir.dir());
    other.setTableName("people.dbf");
    other.open();
    TField& name = t.table.fieldByName("ИМЯ");

    other.append();
    other.fieldByName("КОД").setAsInteger(2);
    other.post();
    t.table.append();
    t.table.fieldByName("КОД").setAsInteger(3);
    t.table.post();

    EXPECT_EQ(t.column("КОД"), Strings({"1", "2", "3"}));
    other.refresh();
    EXPECT_EQ(other.recordCount(), 3);
    // Reading the file again keeps the field objects that callers hold.
    t.table.first();
    EXPECT_EQ(name.asString(), "а");
}

TEST(Table, MoveToClampsToTheViewInEveryOrderFilteredOrNot) {
    PeopleTable t({{"7", "в"}, {"3", "а"}, {"7", "б"}, {"9", "г"}, {"7", "а"}});
    for (const std::string order : {"", "КОД", "ИМЯ"}) {
        for (const std::string filter : {"", "[КОД]=7", "[ИМЯ]='а'", "[КОД]=5"}) {
            SCOPED_TRACE(testing::Message() << "order '" << order << "', filter '" << filter << "'");
            t.table.setIndexFieldNames(order);
            t.table.setFilter(filter);
            t.table.setFiltered(!filter.empty());
            const Strings names = t.column("ИМЯ");
            const int size = t.table.recordCount();
            ASSERT_EQ(static_cast<int>(names.size()), size);
            for (const int asked : {size, -1, 1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
                SCOPED_TRACE("moveTo(" + std::to_string(asked) + ")");
                t.table.moveTo(asked);
                if (size == 0) {
                    EXPECT_EQ(t.table.recNo(), -1);
                    EXPECT_TRUE(t.table.eof());
                    EXPECT_EQ(t.table.fieldByName("ИМЯ").asString(), "");
                    continue;
                }
                const int expected = std::clamp(asked, 0, size - 1);
                EXPECT_EQ(t.table.recNo(), expected);
                EXPECT_FALSE(t.table.eof());
                EXPECT_EQ(t.table.fieldByName("ИМЯ").asString(), names[static_cast<std::size_t>(expected)]);
            }
        }
    }
}
