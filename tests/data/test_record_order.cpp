// Tests of the orders: kept up to date through random posts and deletes, and built over large tables in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/codepage.h"
#include "data/dbf_file.h"
#include "data/parallel.h"
#include "data/record_order.h"
#include "data/table.h"
#include "data/value_codec.h"
#include "support/temp_dir.h"

namespace {

using Records = std::vector<std::uint32_t>;

// The physical records of the table's view, in view order.
Records viewRecords(TTable& table) {
    Records out;
    for (int i = 0; i < table.recordCount(); ++i) {
        table.moveTo(i);
        out.push_back(static_cast<std::uint32_t>(table.recordPlace() - 1));
    }
    return out;
}

// The live records of the store in file order, stably sorted by the field as a reader
// expects: numbers by value, dates by their yyyymmdd text, text by the code page's collation.
Records stablySorted(const RecordStore& store, int field) {
    const FieldDef& def = store.fields()[static_cast<std::size_t>(field)];
    Records recs;
    for (std::uint32_t r = 0; r < store.recordCount(); ++r)
        if (!store.isDeleted(r)) recs.push_back(r);
    if (isNumericType(def.type)) {
        std::vector<double> keys(store.recordCount());
        for (std::uint32_t r : recs) keys[r] = parseStoredNumber(store.field(r, def));
        std::stable_sort(recs.begin(), recs.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        return recs;
    }
    std::stable_sort(recs.begin(), recs.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::string_view ka = store.field(a, def), kb = store.field(b, def);
        return def.type == 'D' ? ka < kb : store.codePage().compare(ka, kb) < 0;
    });
    return recs;
}

}  // namespace

TEST(RecordOrder, OrdersKeptThroughRandomPostsAndDeletesMatchAStableSort) {
    TempDir dir;
    DbfFile::create(dir.file("t.dbf"), {{"КОД", 'N', 4, 0, 0}, {"ИМЯ", 'C', 6, 0, 0}, {"ДАТА", 'D', 8, 0, 0}},
                    CodePageId::Cp866);
    TTable t("T");
    t.setDatabaseName(dir.dir());
    t.setTableName("t.dbf");
    t.open();
    const std::vector<std::string> orders = {"", "КОД", "ИМЯ", "ДАТА"};
    // Few distinct keys, so that ties (kept in file order) are common; names that differ only in
    // case or in ё, which the collation takes for equal.
    const std::vector<std::string> codes = {"", "0", "1", "2", "3", "-1", "10", "2.0"};
    const std::vector<std::string> names = {"", "ель", "Ель", "ёлка", "ЕЛКА", "жук", "а", "1", "Z"};
    const std::vector<std::string> dates = {"", "01.01.2000", "31.12.1999", "15.06.2024"};
    std::mt19937 random(20240615);
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    auto setRandomFields = [&](bool all) {
        const int which = static_cast<int>(random() % 3);
        if (all || which == 0) t.fieldByName("КОД").setAsString(pick(codes));
        if (all || which == 1) t.fieldByName("ИМЯ").setAsString(pick(names));
        if (all || which == 2) t.fieldByName("ДАТА").setAsString(pick(dates));
    };
    for (const std::string& order : orders) t.setIndexFieldNames(order);   // built once, then kept

    for (int step = 1; step <= 400; ++step) {
        if (step % 37 == 0) t.setIndexFieldNames(pick(orders));
        const unsigned op = random() % 10;
        if (op < 4 || t.isEmpty()) {
            t.append();
            setRandomFields(true);
            t.post();
        } else if (op < 8) {
            t.moveTo(static_cast<int>(random() % static_cast<unsigned>(t.recordCount())));
            t.edit();
            setRandomFields(false);
            t.post();
        } else {
            t.moveTo(static_cast<int>(random() % static_cast<unsigned>(t.recordCount())));
            t.deleteRecord();
        }
        if (step % 20 != 0) continue;
        const std::string active = t.indexFieldNames();
        for (int field = 0; field < 3; ++field) {
            SCOPED_TRACE("step " + std::to_string(step) + ", order " + orders[field + 1]);
            t.setIndexFieldNames(orders[static_cast<std::size_t>(field) + 1]);
            ASSERT_EQ(viewRecords(t), stablySorted(*t.store(), field));
        }
        t.setIndexFieldNames(active);
    }
}

namespace {

// A table written straight into the file, bytes the engine would not write included (NUL
// in text): record i is recordBytes(i), its deletion mark first.
void writeTable(const std::string& path, const std::vector<FieldDef>& fields, std::uint32_t n,
                const std::function<std::string(std::uint32_t)>& recordBytes) {
    std::remove(path.c_str());
    DbfFile::create(path, fields, CodePageId::Cp866);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bytes.pop_back();   // the end mark goes after the records
    for (std::uint32_t i = 0; i < n; ++i) bytes += recordBytes(i);
    bytes.push_back('\x1A');
    for (int b = 0; b < 4; ++b) bytes[4 + b] = static_cast<char>((n >> (8 * b)) & 0xFF);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A table of one numeric field: record i holds key(i) and is deleted when deleted(i).
void writeNumberTable(const std::string& path, std::uint32_t n, const std::function<long(std::uint32_t)>& key,
                      const std::function<bool(std::uint32_t)>& deleted) {
    writeTable(path, {{"КОД", 'N', 8, 0, 0}}, n, [&](std::uint32_t i) {
        std::string r(9, ' ');
        if (deleted(i)) r[0] = '*';
        long k = key(i);
        const bool negative = k < 0;
        if (negative) k = -k;
        std::size_t d = 8;
        do r[d--] = static_cast<char>('0' + k % 10);
        while ((k /= 10) > 0);
        if (negative) r[d] = '-';
        return r;
    });
}

// True when `order` holds each live record once, by key and ties in file order: what a stable
// sort of the live records by key gives.
bool isStableOrder(const LargeVector<std::uint32_t>& order, const LargeVector<std::uint32_t>& live,
                   const std::function<long(std::uint32_t)>& key) {
    if (order.size() != live.size()) return false;
    std::vector<char> seen(live.empty() ? 0 : live.back() + 1, 0);
    for (std::uint32_t r : live) seen[r] = 1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t r = order[i];
        if (r >= seen.size() || seen[r] != 1) return false;
        seen[r] = 2;
        if (i > 0) {
            const std::uint32_t p = order[i - 1];
            if (key(p) > key(r) || (key(p) == key(r) && p > r)) return false;
        }
    }
    return true;
}

}  // namespace

// A large table is read in pieces at once; the pieces' live records are joined in file order,
// and the order is taken as it stands only when every piece is in key order and no piece
// starts below the last live key of the piece before it.
TEST(RecordOrder, LargeOrdersBuiltInPiecesMatchAStableSortWhereverThePiecesMeet) {
    constexpr std::uint32_t n = 100000;   // five pieces on five processors or more
    const std::size_t pieces = piecesFor(n);
    const std::uint32_t step = static_cast<std::uint32_t>((n + pieces - 1) / pieces);
    auto none = [](std::uint32_t) { return false; };
    struct Case {
        std::string name;
        std::function<long(std::uint32_t)> key;
        std::function<bool(std::uint32_t)> deleted;
        bool inOrder;
    };
    std::vector<Case> cases = {{"ascending", [](std::uint32_t i) { return 2L * i; }, none, true}};
    // Where the first two pieces meet, and a drop where the last two do.
    for (const std::uint32_t b : std::vector<std::uint32_t>{step, static_cast<std::uint32_t>((pieces - 1) * step)}) {
        if (b == 0 || b >= n) continue;   // one piece only: nothing meets
        const std::string at = " at " + std::to_string(b);
        cases.push_back({"a drop where two pieces meet" + at, [b](std::uint32_t i) { return i == b ? 2L * b - 3 : 2L * i; },
                         none, false});
        if (b != step) continue;
        cases.push_back({"equal keys where two pieces meet" + at, [b](std::uint32_t i) { return i == b ? 2L * b - 2 : 2L * i; },
                         none, true});
        cases.push_back({"the drop is a deleted record" + at, [b](std::uint32_t i) { return i == b ? 0L : 2L * i; },
                         [b](std::uint32_t i) { return i == b; }, true});
        cases.push_back({"the piece ends in a deleted record" + at,
                         [b](std::uint32_t i) { return i == b ? 2L * b - 3 : 2L * i; },
                         [b](std::uint32_t i) { return i == b - 1; }, true});
    }
    if (pieces >= 3) {
        // The second piece holds only deleted records: the third is held against the first.
        for (const long start : {2L * step - 3, 2L * step - 1})
            cases.push_back({"a piece without live records, next key " + std::to_string(start),
                             [step, start](std::uint32_t i) { return i == 2 * step ? start : 2L * i; },
                             [step](std::uint32_t i) { return i >= step && i < 2 * step; }, start > 2L * step - 2});
    }

    TempDir dir;
    const std::string path = dir.file("big.dbf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " (" + std::to_string(pieces) + " pieces)");
        writeNumberTable(path, n, c.key, c.deleted);
        auto store = DbfFile::open(path, OpenMode::Shared);
        LargeVector<double> keys(n);
        LargeVector<std::uint32_t> live;
        EXPECT_EQ(scanRecords(*store, &store->fields()[0], keys.data(), &live), c.inOrder);
        bool liveInFileOrder = live.size() <= n;
        for (std::uint32_t i = 0, j = 0; liveInFileOrder && i < n; ++i)
            if (!c.deleted(i)) liveInFileOrder = j < live.size() && live[j++] == i;
        EXPECT_TRUE(liveInFileOrder);
        EXPECT_TRUE(isStableOrder(RecordOrder(*store, 0, live).records(), live, c.key));
    }

    // The open builds its order in the same pass over the records: the record with the drop
    // goes before the one that stands in the file before it.
    if (pieces < 2) return;
    writeNumberTable(path, n, cases[1].key, none);
    TTable t("T");
    t.setDatabaseName(dir.dir());
    t.setTableName("big.dbf");
    t.setIndexFieldNames("КОД");
    t.open();
    ASSERT_EQ(t.recordCount(), static_cast<int>(n));
    t.moveTo(static_cast<int>(step) - 1);
    EXPECT_EQ(t.recordPlace() - 1, step);
    t.next();
    EXPECT_EQ(t.recordPlace() - 1, step - 1);
    t.last();
    EXPECT_EQ(t.recordPlace() - 1, n - 1);
}

// Text keys longer than the prefix an order keeps of them, many alike in their first 16
// bytes or more: through appends, edits of the key and of other fields, deletes and packs
// the order is a stable sort of the decoded keys, and a nearest search lands where a search
// of that sort does. An edit that leaves the key alone leaves the record where it stands.
TEST(RecordOrder, LongTextKeysAlikeInTheirStartStaySortedThroughPostsDeletesAndPacks) {
    TempDir dir;
    DbfFile::create(dir.file("t.dbf"), {{"ИМЯ", 'C', 40, 0, 0}, {"КОД", 'N', 6, 0, 0}}, CodePageId::Cp866);
    TTable t("T");
    t.setDatabaseName(dir.dir());
    t.setTableName("t.dbf");
    t.setExclusive(true);
    t.open();
    t.setIndexFieldNames("ИМЯ");
    const std::string start = "Гвоздь оцинкованный строительный ";
    const std::vector<std::string> ends = {"", "1", "2", "а", "А", "ё", "е", "Ж", "ж 10", "10", " x"};
    std::vector<std::string> names = {"", "Гвоздь", "Гвоздь оцинкован", "Гвоздь оцинкованн"};
    for (const std::string& e : ends) {
        names.push_back(start + e);
        names.push_back("Гвоздь оцинкованн" + e);
        names.push_back("Гвоздь оцинкован " + e);
    }
    std::mt19937 random(7);
    auto pick = [&] { return names[random() % names.size()]; };
    const CodePage& cp = t.store()->codePage();

    for (int step = 1; step <= 300; ++step) {
        const unsigned op = random() % 10;
        if (op < 4 || t.isEmpty()) {
            t.append();
            t.fieldByName("ИМЯ").setAsString(pick());
            t.fieldByName("КОД").setAsInteger(step);
            t.post();
        } else if (op < 6) {
            t.moveTo(static_cast<int>(random() % static_cast<unsigned>(t.recordCount())));
            t.edit();
            t.fieldByName("ИМЯ").setAsString(pick());
            t.post();
        } else if (op < 8) {
            t.moveTo(static_cast<int>(random() % static_cast<unsigned>(t.recordCount())));
            const int place = t.recNo();
            const Bookmark at = t.getBookmark();
            t.edit();
            t.fieldByName("КОД").setAsInteger(-step);
            t.post();
            ASSERT_EQ(t.recNo(), place);
            ASSERT_TRUE(t.getBookmark() == at);
        } else if (op < 9) {
            t.moveTo(static_cast<int>(random() % static_cast<unsigned>(t.recordCount())));
            t.deleteRecord();
        } else {
            t.packTable();
        }
        if (step % 15 != 0) continue;
        SCOPED_TRACE("step " + std::to_string(step));
        const Records sorted = stablySorted(*t.store(), 0);
        ASSERT_EQ(viewRecords(t), sorted);
        const FieldDef& def = t.store()->fields()[0];
        for (const std::string& key : {pick(), pick().substr(0, 20), std::string("Гвоздь оцинкованн")}) {
            const std::string bytes = cp.fromUtf8(key);
            std::size_t expected = 0;
            while (expected < sorted.size() && cp.compare(t.store()->field(sorted[expected], def), bytes) < 0) ++expected;
            t.findNearest({key});
            const int last = static_cast<int>(sorted.size()) - 1;   // past every key, the last record
            ASSERT_EQ(t.recNo(), std::min(static_cast<int>(expected), last)) << key;
        }
    }
}

// An order built over a filled table, as at every open: text keys of several widths, many
// alike in their first 16 or 32 bytes and differing in case, in ё and е, in blanks against NUL
// (which collate alike) or only at their very end; dates beside them, blank ones too, and
// deleted records. Each order is a stable sort of the keys, and a nearest search of a key
// alike in its start with many lands where a search of that sort does.
TEST(RecordOrder, OrdersBuiltOverFilledTablesMatchAStableSortOfLongKeysAlikeInTheirStart) {
    TempDir dir;
    const CodePage& cp = CodePage::get(CodePageId::Cp866);
    const std::string start16 = cp.fromUtf8("Гвоздь строитель");   // 16 bytes
    const std::string start32 = start16 + cp.fromUtf8("ный оцинкованны");
    const std::vector<std::string> starts = {"", start16, start16, start32, start32, start32, cp.fromUtf8("гвоздь СТРОИТЕЛЬ")};
    const std::vector<std::string> tails = {"", " ", std::string(1, '\0'), std::string(" \0 ", 3), "1", "2", "10",
                                            cp.fromUtf8("е"), cp.fromUtf8("Ё"), cp.fromUtf8("я"), std::string("a\0b", 3),
                                            std::string("a b"), "Z"};
    const std::vector<std::string> dates = {"        ", "20240615", "19991231", "20000101", std::string(8, '\0')};
    std::mt19937 random(16);
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    // The last table is large enough to be ordered in pieces at once.
    for (const auto& size : std::vector<std::pair<int, std::uint32_t>>{{10, 3000}, {16, 3000}, {33, 3000}, {60, 3000}, {40, 60000}}) {
        const int width = size.first;
        const std::uint32_t records = size.second;
        SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(records) + " records");
        std::vector<std::string> keys;   // what the searches look for: keys and their starts
        writeTable(dir.file("t.dbf"), {{"ИМЯ", 'C', width, 0, 0}, {"ДАТА", 'D', 8, 0, 0}}, records, [&](std::uint32_t) {
            std::string key = pick(starts);
            for (int t = static_cast<int>(random() % 4); t > 0; --t) key += pick(tails);
            const std::size_t end = static_cast<std::size_t>(width) - random() % 3;   // the last byte or two differ
            if (random() % 4 == 0 && key.size() < end) key.resize(end, ' '), key += pick(tails);
            key.resize(static_cast<std::size_t>(width), random() % 8 == 0 ? '\0' : ' ');
            if (keys.size() < 80) keys.push_back(random() % 2 ? key : key.substr(0, random() % (key.size() + 1)));
            return std::string(1, random() % 10 == 0 ? '*' : ' ') + key + pick(dates);
        });
        TTable t("T");
        t.setDatabaseName(dir.dir());
        t.setTableName("t.dbf");
        t.setIndexFieldNames("ДАТА");
        t.open();
        ASSERT_EQ(viewRecords(t), stablySorted(*t.store(), 1));
        t.setIndexFieldNames("ИМЯ");
        const Records sorted = stablySorted(*t.store(), 0);
        ASSERT_EQ(viewRecords(t), sorted);
        const FieldDef& def = t.store()->fields()[0];
        for (const std::string& key : keys) {
            std::size_t expected = 0;
            while (expected < sorted.size() && cp.compare(t.store()->field(sorted[expected], def), key) < 0) ++expected;
            t.findNearest({cp.toUtf8(key)});
            ASSERT_EQ(t.recNo(), static_cast<int>(std::min(expected, sorted.size() - 1))) << cp.toUtf8(key);
        }
    }
}
