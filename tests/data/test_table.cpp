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

// Compiled once more among the server's tests with TABLE_TESTS_ON_SERVER, the table on a
// database of the tests' private server and every other opening through a connection of its own.
#ifdef TABLE_TESTS_ON_SERVER
#include "data/pg_connection.h"
#include "data/server_schema.h"
#include "data/server_store.h"
#include "server/server_database.h"
#define TABLE_SUITE TableOnServer
#else
#define TABLE_SUITE Table
#endif

namespace {

// A small table of named people with a number and a date, filled from rows of text forms.
struct PeopleTable {
    TempDir dir;
#ifdef TABLE_TESTS_ON_SERVER
    ServerDatabase server;
    std::shared_ptr<StoreFactory> copy, otherCopy;   // this program's connection, another's
#endif
    TTable table{"Table"};

    explicit PeopleTable(const std::vector<std::vector<std::string>>& rows = {},
                         CodePageId codePage = CodePageId::Cp1251) {
        const std::vector<FieldDef> layout = {
            {"КОД", 'N', 6, 0, 0}, {"ИМЯ", 'C', 20, 0, 0}, {"СУММА", 'N', 10, 2, 0}, {"ДАТА", 'D', 8, 0, 0}};
#ifdef TABLE_TESTS_ON_SERVER
        {
            PgConnection db(server.conninfo());
            createServerTable(db, {"people", "people.dbf", layout, CodePage::get(codePage).languageDriver(), {}});
        }
        copy = std::make_shared<ServerStoreFactory>(server.conninfo());
        table.setStoreFactory(copy);
#else
        DbfFile::create(dir.file("people.dbf"), layout, codePage);
#endif
        table.setDatabaseName(dir.dir());
        table.setTableName("PEOPLE.DBF");   // names match without regard to case
        table.open();
        for (const auto& row : rows) {
            table.append();
            for (std::size_t i = 0; i < row.size(); ++i) table.field(static_cast<int>(i)).setAsString(row[i]);
            table.post();
        }
    }

    // Another component on the same table, as another program opens it.
    void placeOther(TTable& other, const std::string& fileName = "people.dbf") {
        other.setDatabaseName(dir.dir());
        other.setTableName(fileName);
#ifdef TABLE_TESTS_ON_SERVER
        if (!otherCopy) otherCopy = std::make_shared<ServerStoreFactory>(server.conninfo());
        other.setStoreFactory(otherCopy);
#endif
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

TEST(TABLE_SUITE, EmptyTableReadsZeroAndEmptyTextAndIsAtEndAtOnce) {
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

TEST(TABLE_SUITE, FieldsAreFoundByNameWithoutRegardToCaseAndUnknownNamesFailWithTheName) {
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

TEST(TABLE_SUITE, BadValuesGiveClearErrorsAndChangeNothing) {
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

TEST(TABLE_SUITE, TextOrderSortsAsARussianReaderExpectsWithTiesInFileOrder) {
    PeopleTable t({{"1", "ёлка"}, {"2", "Ель"}, {"3", "жук"}, {"4", "123"}, {"5", " Ящик"}, {"6", "ЕЛЬ"},
                   {"7", "Zebra"}, {"8", "абв"}, {"9", "ель"}});
    t.table.setIndexFieldNames("ИМЯ");
    // Blank first, then digits, Latin, Cyrillic by alphabet; ё weighs as е (so "ёлка" comes
    // before "ель"); case does not count, so the three spellings of "ель" keep their file order.
    EXPECT_EQ(t.column("КОД"), Strings({"5", "4", "7", "8", "1", "2", "6", "9", "3"}));
}

TEST(TABLE_SUITE, ChangingTheOrderKeepsTheCurrentRecordCurrent) {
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

TEST(TABLE_SUITE, NumberFilterNarrowsTheViewWithAndWithoutAnOrderOnItsField) {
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

TEST(TABLE_SUITE, TextFilterTakesTheValueLiterallyQuotesIncluded) {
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

TEST(TABLE_SUITE, TextFilterWithACharacterTheCodePageLacksMatchesNoRecord) {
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

TEST(TABLE_SUITE, SettingTheFilterTextWhileFilteringIsOffDoesNotMove) {
    PeopleTable t({{"1", "а"}, {"2", "б"}});
    t.table.last();
    t.table.setFilter("[КОД]=1");
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 2);
    t.table.setFiltered(true);
    EXPECT_EQ(t.table.fieldByName("КОД").asInteger(), 1);
}

TEST(TABLE_SUITE, MovingAwayPostsAChangeAndDropsAnUntouchedNewRecord) {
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
    t.placeOther(other);
    other.open();
    EXPECT_EQ(other.recordCount(), 3);
    EXPECT_EQ(other.fieldByName("ИМЯ").asString(), "изменено");
}

TEST(TABLE_SUITE, PostPutsTheRecordInItsPlaceAndAFilteredOutRecordLeavesTheView) {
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

TEST(TABLE_SUITE, AppendRunsTheHooksInOrderAndANewRecordHookMayCancel) {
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

TEST(TABLE_SUITE, DeleteMakesTheFollowingRecordCurrentOrThePreviousAtTheEnd) {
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

TEST(TABLE_SUITE, ExactAndNearestKeySearch) {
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

TEST(TABLE_SUITE, BookmarksSurviveOrdersAndFilters) {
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

TEST(TABLE_SUITE, PackKeepsTheLiveRecordsInTheirOrderAndNeedsExclusiveAccess) {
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

TEST(TABLE_SUITE, OrdersBuiltBeforeAPackStayRightAfterItAndAfterTheNextChanges) {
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

TEST(TABLE_SUITE, AnExclusiveOpeningKeepsEveryOtherOpeningOut) {
    PeopleTable t(Rows{{"1", "а"}});
    t.table.close();
    t.table.setExclusive(true);
    t.table.open();
    TTable other("Other");
    t.placeOther(other);
    EXPECT_THROW(other.open(), DatabaseError);
    EXPECT_FALSE(other.active());
    t.table.close();
    other.open();
    EXPECT_TRUE(other.active());
}

TEST(TABLE_SUITE, MissingFileFailsWithItsName) {
    PeopleTable people;
    TTable t("T");
    people.placeOther(t, "nothere.dbf");
    try {
        t.open();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("nothere.dbf"), std::string::npos);
    }
    EXPECT_FALSE(t.active());
}

TEST(TABLE_SUITE, DataSourcesHearMovesEditsAndAreAskedForPendingTextBeforeAPost) {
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

TEST(TABLE_SUITE, DisplayTextReadsAnyRowWithoutMovingAndShowsTheRecordBeingInserted) {
    PeopleTable t({{"1", "а"}, {"2", "б"}});
    t.table.first();
    EXPECT_EQ(t.table.displayText(1, 1), "б");
    EXPECT_EQ(t.table.recNo(), 0);
    t.table.append();
    t.table.fieldByName("ИМЯ").setAsString("новая");
    EXPECT_EQ(t.table.recNo(), 2);
    EXPECT_EQ(t.table.displayText(2, 1), "новая");
}

TEST(TABLE_SUITE, AnAppendAfterAnotherProgramAppendedGoesAfterItsRecords) {
    PeopleTable t(Rows{{"1", "а"}});
    TTable other("Other");
    t.placeOther(other);
    other.open();
    TField& name = t.table.fieldByName("ИМЯ");

    other.append();
    other.fieldByName("КОД").setAsInteger(2);
    other.post();
    t.table.append();
    t.table.fieldByName("КОД").setAsInteger(3);
    t.table.post();

#ifdef TABLE_TESTS_ON_SERVER
    // On a server an append writes over no row whatever others appended: their rows are read
    // with the next refresh, after the ones this component holds (whose places, and so
    // bookmarks, stay); a fresh opening has them in the order they were added.
    EXPECT_EQ(t.column("КОД"), Strings({"1", "3"}));
    t.table.refresh();
    EXPECT_EQ(t.column("КОД"), Strings({"1", "3", "2"}));
    TTable fresh("Fresh");
    t.placeOther(fresh);
    fresh.open();
    EXPECT_EQ(fresh.recordCount(), 3);
    fresh.first();
    fresh.next();
    EXPECT_EQ(fresh.fieldByName("КОД").asInteger(), 2);
#else
    EXPECT_EQ(t.column("КОД"), Strings({"1", "2", "3"}));
#endif
    other.refresh();
    EXPECT_EQ(other.recordCount(), 3);
    // Reading the file again keeps the field objects that callers hold.
    t.table.first();
    EXPECT_EQ(name.asString(), "а");
}

TEST(TABLE_SUITE, MoveToClampsToTheViewInEveryOrderFilteredOrNot) {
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
