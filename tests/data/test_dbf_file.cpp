// Tests of the .DBF table file: reading tables of other programs, damaged files, writing, packing, locks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/dbf_file.h"
#include "data/errors.h"
#include "support/other_program.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

unsigned byteAt(const std::string& bytes, std::size_t i) { return static_cast<unsigned char>(bytes.at(i)); }
std::uint32_t headerCount(const std::string& bytes) {
    return byteAt(bytes, 4) | byteAt(bytes, 5) << 8 | byteAt(bytes, 6) << 16 | byteAt(bytes, 7) << 24;
}
unsigned headerLength(const std::string& bytes) { return byteAt(bytes, 8) | byteAt(bytes, 9) << 8; }
void setHeaderCount(std::string& bytes, std::uint32_t n) {
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
}

const FieldDef& fieldOf(const RecordStore& store, const std::string& name) {
    for (const FieldDef& f : store.fields())
        if (upperUtf8(f.name) == upperUtf8(name)) return f;
    throw std::runtime_error("no field " + name);
}

// The field's stored text in UTF-8, trailing blanks removed (numbers also leading ones).
std::string text(const RecordStore& store, std::uint32_t rec, const std::string& name) {
    const FieldDef& f = fieldOf(store, name);
    std::string s = store.codePage().toUtf8(store.field(rec, f));
    s.erase(s.find_last_not_of(' ') + 1);
    if (f.type == 'N' || f.type == 'F') s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    return s;
}

// A record's field area from UTF-8 values, blank-padded (numbers right-aligned).
std::string recordBytes(const RecordStore& store, const std::vector<std::string>& values) {
    std::string bytes(static_cast<std::size_t>(store.recordLength()), ' ');
    for (std::size_t i = 0; i < values.size(); ++i) {
        const FieldDef& f = store.fields().at(i);
        const std::string v = store.codePage().fromUtf8(values[i]);
        const std::size_t pad = f.type == 'N' || f.type == 'F' ? f.width - v.size() : 0;
        bytes.replace(f.offset + pad, v.size(), v);
    }
    return bytes;
}

struct FieldSpec {
    const char* name;
    char type;
    int width;
    int decimals;
};

const std::vector<FieldSpec> kGoodsFields = {
    {"ТОВАР", 'N', 6, 0},  {"КОД", 'C', 3, 0},     {"АРТИКУЛ", 'C', 20, 0}, {"ОПИСАНИЕ", 'C', 60, 0},
    {"СТРАНА", 'C', 20, 0}, {"ГТД", 'C', 30, 0},    {"ЕД_ИЗМ", 'C', 6, 0},   {"НДС", 'N', 3, 0},
    {"Ц_ПОСТ", 'N', 12, 2}, {"НАЦ_ЦП", 'N', 6, 2}, {"Ц_РЕАЛ", 'N', 12, 2},
};
const std::vector<const char*> kGoodsLowerNames = {"товар", "код",    "артикул", "описание", "страна", "гтд",
                                                   "ед_изм", "ндс", "ц_пост",  "нац_цп",   "ц_реал"};

const std::vector<FieldSpec> kClientFields = {
    {"КОД_КЛ", 'N', 6, 0},   {"КЛИЕНТ", 'C', 50, 0},  {"ГОРОД", 'C', 15, 0},    {"АДРЕС", 'C', 50, 0},
    {"ТЕЛ", 'C', 10, 0},     {"БАНК", 'C', 20, 0},    {"Н_СЧЕТА", 'C', 20, 0},  {"Н_КОР", 'C', 20, 0},
    {"Н_ИНН", 'C', 20, 0},   {"БИК", 'C', 20, 0},     {"ЮР_АДРЕС", 'C', 50, 0}, {"ПАСПОРТ", 'C', 50, 0},
    {"СВИДЕТ", 'C', 50, 0},  {"ОКОНХ", 'C', 10, 0},   {"ОКПО", 'C', 10, 0},     {"Н_ДОГОВ", 'C', 20, 0},
    {"ДАТА_ДОГОВ", 'D', 8, 0},
};

void expectFields(const RecordStore& store, const std::vector<FieldSpec>& expected,
                  const std::vector<const char*>& names = {}) {
    ASSERT_EQ(store.fields().size(), expected.size());
    int offset = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const FieldDef& f = store.fields()[i];
        EXPECT_EQ(f.name, names.empty() ? expected[i].name : names[i]);
        EXPECT_EQ(f.type, expected[i].type) << f.name;
        EXPECT_EQ(f.width, expected[i].width) << f.name;
        EXPECT_EQ(f.decimals, expected[i].decimals) << f.name;
        EXPECT_EQ(f.offset, offset) << f.name;
        offset += f.width;
    }
    EXPECT_EQ(store.recordLength(), offset);
}

// The client table's three records, as another reader sees them.
void expectClients(const RecordStore& t, std::uint32_t count) {
    ASSERT_GE(t.recordCount(), count);
    const char* names[] = {"ООО «Ромашка»", "ИП Д'Артаньян А.А.", "ЗАО \"Ёж и [К]\""};
    const char* cities[] = {"Москва", "Санкт-Петербург", "Тула"};
    for (std::uint32_t r = 0; r < count; ++r) {
        EXPECT_FALSE(t.isDeleted(r));
        EXPECT_EQ(text(t, r, "КОД_КЛ"), std::to_string(r + 1));
        EXPECT_EQ(text(t, r, "КЛИЕНТ"), names[r]);
        EXPECT_EQ(text(t, r, "ГОРОД"), cities[r]);
    }
    if (count >= 2) {
        EXPECT_EQ(text(t, 0, "ДАТА_ДОГОВ"), "20000115");
        EXPECT_EQ(text(t, 0, "АДРЕС"), "ул. Ленина, д. 1");
        EXPECT_EQ(text(t, 0, "Н_ДОГОВ"), "15/2000");
        EXPECT_EQ(text(t, 1, "ДАТА_ДОГОВ"), "");
        EXPECT_EQ(text(t, 1, "ПАСПОРТ"), "40 00 123456");
        EXPECT_EQ(text(t, 1, "ТЕЛ"), "");
    }
}

int todayYearByte() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm.tm_year;
}

}  // namespace

// ---------------------------------------------------------------- tables of other programs

struct GoodsFixture {
    const char* file;
    int headerLength;
    bool lowerNames;
};

void PrintTo(const GoodsFixture& f, std::ostream* os) { *os << f.file; }

class GoodsFixtures : public ::testing::TestWithParam<GoodsFixture> {};

TEST_P(GoodsFixtures, ReadsFieldsRecordsAndTheDeletedOne) {
    TempDir dir;
    const std::string path = copyFixture(GetParam().file, dir);
    auto t = DbfFile::open(path, OpenMode::Shared);

    EXPECT_EQ(t->codePage().id(), CodePageId::Cp866);
    EXPECT_EQ(t->languageDriver(), 0x26);
    EXPECT_EQ(t->headerLength(), GetParam().headerLength);
    EXPECT_EQ(t->repairNote(), "");
    if (GetParam().lowerNames)
        expectFields(*t, kGoodsFields, kGoodsLowerNames);
    else
        expectFields(*t, kGoodsFields);

    ASSERT_EQ(t->recordCount(), 5u);
    const char* numbers[] = {"1", "2", "3", "5", "6"};
    const char* articles[] = {"A-100", "A-101", "B-200", "B-201", "C-300"};
    for (std::uint32_t r = 0; r < 5; ++r) {
        EXPECT_EQ(t->isDeleted(r), r == 4) << r;
        EXPECT_EQ(text(*t, r, "ТОВАР"), numbers[r]);
        EXPECT_EQ(text(*t, r, "АРТИКУЛ"), articles[r]);
    }
    EXPECT_EQ(text(*t, 0, "ОПИСАНИЕ"), "Гвоздь строительный 100 мм");
    EXPECT_EQ(text(*t, 0, "ГТД"), "10130000/010101/0000001");
    EXPECT_EQ(text(*t, 0, "Ц_РЕАЛ"), "62.50");
    EXPECT_EQ(text(*t, 1, "Ц_ПОСТ"), "0.80");
    EXPECT_EQ(text(*t, 2, "ОПИСАНИЕ"), "Цемент М500 \"Ёлка\"");
    EXPECT_EQ(text(*t, 2, "ЕД_ИЗМ"), "меш");
    EXPECT_EQ(text(*t, 3, "ОПИСАНИЕ"), "Щётка-сметка (№ 3), ъыь ЭЮЯ");
    EXPECT_EQ(text(*t, 3, "СТРАНА"), "Беларусь");
    EXPECT_EQ(text(*t, 3, "ЕД_ИЗМ"), "");
    EXPECT_EQ(text(*t, 3, "НДС"), "10");
    EXPECT_EQ(text(*t, 3, "Ц_РЕАЛ"), "11.62");
    EXPECT_EQ(text(*t, 4, "ОПИСАНИЕ"), "Клей \"Момент\" 'Кристалл'");
    EXPECT_EQ(text(*t, 4, "НДС"), "0");
    EXPECT_EQ(text(*t, 4, "Ц_РЕАЛ"), "99.99");
}

// Writing keeps the header as the file has it (length, padding, language driver) and
// leaves the file with its end mark.
TEST_P(GoodsFixtures, WritesKeepTheHeaderAndEndTheFileWithItsMark) {
    TempDir dir;
    const std::string path = copyFixture(GetParam().file, dir);
    const std::string before = readBytes(path);
    {
        auto t = DbfFile::open(path, OpenMode::Exclusive);
        std::string rec(t->record(1), t->recordLength());
        rec.replace(fieldOf(*t, "СТРАНА").offset, 6, t->codePage().fromUtf8("Вьетнм"));
        t->writeRecord(1, rec);
        EXPECT_EQ(text(*t, 1, "СТРАНА"), "Вьетнм");
        const std::uint32_t added = t->appendRecord(recordBytes(*t, {"7", "04", "D-400", "Ёршик"}));
        EXPECT_EQ(added, 5u);
        t->pack();
        EXPECT_EQ(t->recordCount(), 5u);
        EXPECT_EQ(text(*t, 4, "ОПИСАНИЕ"), "Ёршик");
    }
    const std::string after = readBytes(path);
    EXPECT_EQ(headerLength(after), static_cast<unsigned>(GetParam().headerLength));
    EXPECT_EQ(after.substr(32, GetParam().headerLength - 32), before.substr(32, GetParam().headerLength - 32));
    EXPECT_EQ(byteAt(after, 29), 0x26u);
    EXPECT_EQ(headerCount(after), 5u);
    EXPECT_EQ(after.size(), GetParam().headerLength + 5u * 179 + 1);
    EXPECT_EQ(after.back(), '\x1A');

    auto t = DbfFile::open(path, OpenMode::Shared);
    EXPECT_EQ(t->repairNote(), "");
    EXPECT_EQ(text(*t, 1, "СТРАНА"), "Вьетнм");
    EXPECT_EQ(text(*t, 3, "ОПИСАНИЕ"), "Щётка-сметка (№ 3), ъыь ЭЮЯ");
    EXPECT_EQ(text(*t, 4, "ТОВАР"), "7");
    for (std::uint32_t r = 0; r < 5; ++r) EXPECT_FALSE(t->isDeleted(r));
}

INSTANTIATE_TEST_SUITE_P(Dbf, GoodsFixtures,
                         ::testing::Values(GoodsFixture{"TOVAR.DBF", 385, false},
                                           GoodsFixture{"tovar_lower_names.dbf", 385, true},
                                           GoodsFixture{"tovar_no_eof.dbf", 385, false},
                                           GoodsFixture{"tovar_padded_header.dbf", 386, false}),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

TEST(DbfFile, ReadsTheClientTableInCp1251) {
    TempDir dir;
    auto t = DbfFile::open(copyFixture("client.DBF", dir), OpenMode::Shared);
    EXPECT_EQ(t->codePage().id(), CodePageId::Cp1251);
    EXPECT_EQ(t->languageDriver(), 0xC9);
    EXPECT_EQ(t->repairNote(), "");
    expectFields(*t, kClientFields);
    EXPECT_EQ(t->recordCount(), 3u);
    expectClients(*t, 3);
}

// ---------------------------------------------------------------- damaged files

TEST(DbfFile, CountShortOfTheRecordsReadsThemAllAndPutsTheCountRight) {
    TempDir dir;
    const std::string path = copyFixture("client_count_short.dbf", dir);
    {
        auto t = DbfFile::open(path, OpenMode::Shared);
        EXPECT_EQ(t->recordCount(), 3u);
        expectClients(*t, 3);
        EXPECT_EQ(t->repairNote(),
                  "Таблица client_count_short.dbf: в заголовке 2 записи, в файле 3 целых записи; прочитаны 3.");
        t->markDeleted(0);   // the first write mends the count
        EXPECT_EQ(headerCount(readBytes(path)), 3u);
        t->appendRecord(recordBytes(*t, {"4", "ООО \"Новый\""}));
        EXPECT_EQ(headerCount(readBytes(path)), 4u);
    }
    auto t = DbfFile::open(path, OpenMode::Shared);
    EXPECT_EQ(t->repairNote(), "");
    ASSERT_EQ(t->recordCount(), 4u);
    EXPECT_TRUE(t->isDeleted(0));
    EXPECT_EQ(text(*t, 2, "КЛИЕНТ"), "ЗАО \"Ёж и [К]\"");
    EXPECT_EQ(text(*t, 3, "КЛИЕНТ"), "ООО \"Новый\"");
}

TEST(DbfFile, FileEndingInsideARecordKeepsTheWholeOnes) {
    TempDir dir;
    const std::string path = copyFixture("client_truncated.dbf", dir);
    {
        auto t = DbfFile::open(path, OpenMode::Shared);
        EXPECT_EQ(t->recordCount(), 2u);
        expectClients(*t, 2);
        const std::string& note = t->repairNote();
        EXPECT_NE(note.find("client_truncated.dbf"), std::string::npos) << note;
        EXPECT_NE(note.find("в заголовке 3 записи"), std::string::npos) << note;
        EXPECT_NE(note.find("в файле 2 целых записи"), std::string::npos) << note;
        EXPECT_NE(note.find("прочитаны 2"), std::string::npos) << note;
        // The append takes the place of the broken record.
        EXPECT_EQ(t->appendRecord(recordBytes(*t, {"3", "Замена"})), 2u);
    }
    const std::string bytes = readBytes(path);
    EXPECT_EQ(headerCount(bytes), 3u);
    EXPECT_EQ(bytes.size(), 577u + 3 * 430 + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    auto t = DbfFile::open(path, OpenMode::Shared);
    EXPECT_EQ(t->repairNote(), "");
    EXPECT_EQ(text(*t, 2, "КЛИЕНТ"), "Замена");
    expectClients(*t, 2);
}

// A count past the end mark, with leftovers behind the mark as long as a record.
TEST(DbfFile, CountPastTheEndMarkStopsAtTheMark) {
    TempDir dir;
    const std::string path = copyFixture("client.DBF", dir);
    std::string bytes = readBytes(path) + std::string(429, 'x');
    setHeaderCount(bytes, 5);
    writeBytes(path, bytes);
    auto t = DbfFile::open(path, OpenMode::Shared);
    EXPECT_EQ(t->recordCount(), 3u);
    expectClients(*t, 3);
    EXPECT_EQ(t->repairNote(), "Таблица client.DBF: в заголовке 5 записей, в файле 3 целых записи; прочитаны 3.");
}

TEST(DbfFile, FirstWriteOfATruncatedFileCountsOnlyWholeRecords) {
    TempDir dir;
    const std::string path = copyFixture("client_truncated.dbf", dir);
    {
        auto t = DbfFile::open(path, OpenMode::Shared);
        std::string rec(t->record(1), t->recordLength());
        t->writeRecord(1, rec);
    }
    const std::string bytes = readBytes(path);
    EXPECT_EQ(headerCount(bytes), 2u);
    EXPECT_EQ(byteAt(bytes, 577 + 2 * 430), 0x1Au) << "the broken record is cut off by an end mark";
    auto t = DbfFile::open(path, OpenMode::Shared);
    EXPECT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->repairNote(), "");
}

// An append that wrote its record and end mark but stopped before the new count.
TEST(DbfFile, InterruptedAppendIsRecoveredOnTheNextOpening) {
    TempDir dir;
    const std::string path = copyFixture("TOVAR.DBF", dir);
    std::string extra;
    {
        auto t = DbfFile::open(path, OpenMode::Shared);
        extra = " " + recordBytes(*t, {"8", "05", "E-500", "Скоба №8"}) + "\x1A";
    }
    std::string bytes = readBytes(path);
    bytes.replace(385 + 5 * 179, std::string::npos, extra);
    writeBytes(path, bytes);

    {
        auto t = DbfFile::open(path, OpenMode::Shared);
        EXPECT_EQ(t->repairNote(), "Таблица TOVAR.DBF: в заголовке 5 записей, в файле 6 целых записей; прочитаны 6.");
        ASSERT_EQ(t->recordCount(), 6u);
        EXPECT_EQ(text(*t, 5, "ОПИСАНИЕ"), "Скоба №8");
        EXPECT_TRUE(t->isDeleted(4));
        t->appendRecord(recordBytes(*t, {"9"}));
    }
    EXPECT_EQ(headerCount(readBytes(path)), 7u);
    auto t = DbfFile::open(path, OpenMode::Shared);
    EXPECT_EQ(t->recordCount(), 7u);
    EXPECT_EQ(text(*t, 6, "ТОВАР"), "9");
}

TEST(DbfFile, ToleratesBytesAfterTheEndMarkAndWideRecords) {
    TempDir dir;
    const std::string path = copyFixture("TOVAR.DBF", dir);
    writeBytes(path, readBytes(path) + std::string(179 * 2, ' ') + "garbage");
    {
        auto t = DbfFile::open(path, OpenMode::Shared);
        EXPECT_EQ(t->recordCount(), 5u);
        EXPECT_EQ(t->repairNote(), "");
    }

    // A record length of 4 bytes more than the fields need: records are that far apart.
    const std::string wide = dir.file("wide.dbf");
    DbfFile::create(wide, {{"ИМЯ", 'C', 5, 0, 0}, {"N", 'N', 3, 0, 0}}, CodePageId::Cp866);
    std::string bytes = readBytes(wide);
    bytes[10] = 13;   // 1 + 5 + 3 + 4
    bytes.pop_back();
    const CodePage& cp = CodePage::get(CodePageId::Cp866);
    bytes += cp.fromUtf8(" Ёжик   1pad!*Рыба  22pad?\x1A");
    setHeaderCount(bytes, 2);
    writeBytes(wide, bytes);
    auto t = DbfFile::open(wide, OpenMode::Shared);
    EXPECT_EQ(t->recordLength(), 12);
    ASSERT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->repairNote(), "");
    EXPECT_EQ(text(*t, 0, "имя"), "Ёжик");
    EXPECT_EQ(text(*t, 0, "N"), "1");
    EXPECT_FALSE(t->isDeleted(0));
    EXPECT_TRUE(t->isDeleted(1));
    EXPECT_EQ(text(*t, 1, "ИМЯ"), "Рыба");
    EXPECT_EQ(text(*t, 1, "N"), "22");
    EXPECT_EQ(std::string(t->record(1) + 8, 4), "pad?");
}

TEST(DbfFile, DamagedHeadersAreReportedWithTheFileName) {
    struct Case {
        const char* what;
        void (*damage)(std::string&);
    };
    const Case cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }},
        {"header cut short", [](std::string& b) { b.resize(20); }},
        {"header length 20", [](std::string& b) { b[8] = 20; b[9] = 0; }},
        {"header longer than the file", [](std::string& b) { b[8] = 0; b[9] = 0x40; b.resize(200); }},
        {"record length 0", [](std::string& b) { b[10] = 0; b[11] = 0; }},
        {"record shorter than its fields", [](std::string& b) { b[10] = 100; b[11] = 0; }},
        {"field reaching past the record", [](std::string& b) { b[32 + 16] = static_cast<char>(250); }},
        {"no fields", [](std::string& b) { b[32] = 0x0D; }},
        {"field without a name", [](std::string& b) { std::memset(&b[64], 0, 11); }},
        {"field of width 0", [](std::string& b) { b[64 + 16] = 0; }},
    };
    TempDir dir;
    const std::string original = readBytes(std::string(FIXTURES_DIR) + "/TOVAR.DBF");
    for (const Case& c : cases) {
        std::string bytes = original;
        c.damage(bytes);
        const std::string path = dir.file("broken.dbf");
        writeBytes(path, bytes);
        try {
            DbfFile::open(path, OpenMode::Shared);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("broken.dbf"), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(DbfFile, UnsupportedFieldTypeNamesTheField) {
    TempDir dir;
    const std::string path = copyFixture("TOVAR.DBF", dir);
    std::string bytes = readBytes(path);
    bytes[32 * 4 + 11] = 'M';   // the fourth field, ОПИСАНИЕ, as a memo
    writeBytes(path, bytes);
    try {
        DbfFile::open(path, OpenMode::Shared);
        FAIL() << "opened";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Таблица TOVAR.DBF: поле ОПИСАНИЕ имеет неподдерживаемый тип M");
    }
}

TEST(DbfFile, MissingFileIsNamed) {
    TempDir dir;
    const std::string path = dir.file("нет.dbf");
    try {
        DbfFile::open(path, OpenMode::Shared);
        FAIL() << "opened";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "Таблица не найдена: " + path);
    }
}

// Random damage, byte by byte and by cutting and lengthening: every opening either works
// and yields records within the file, or fails with a DatabaseError naming the file.
TEST(DbfFile, RandomlyDamagedFilesOpenOrFailCleanly) {
    TempDir dir;
    std::mt19937 random(20240229);
    int opened = 0, refused = 0;
    for (const char* fixture : {"TOVAR.DBF", "client.DBF"}) {
        const std::string original = readBytes(std::string(FIXTURES_DIR) + "/" + fixture);
        const std::size_t headerLength = ::headerLength(original);
        for (int round = 0; round < 1500; ++round) {
            std::string bytes = original;
            const int mutations = 1 + static_cast<int>(random() % 4);
            for (int m = 0; m < mutations; ++m) {
                switch (random() % 6) {
                case 0:   // cut anywhere
                    bytes.resize(random() % (bytes.size() + 1));
                    break;
                case 1:   // lengthen with random bytes
                    for (int k = static_cast<int>(random() % 600); k > 0; --k) bytes.push_back(static_cast<char>(random()));
                    break;
                case 2:   // a count, header length or record length field
                    if (bytes.size() >= 12) bytes[4 + random() % 8] = static_cast<char>(random());
                    break;
                default:   // any byte, mostly in the header
                    if (bytes.empty()) break;
                    const std::size_t limit = random() % 3 ? std::min(bytes.size(), headerLength + 1) : bytes.size();
                    bytes[random() % limit] = static_cast<char>(random());
                }
            }
            const std::string path = dir.file("fuzz.dbf");
            writeBytes(path, bytes);
            try {
                auto t = DbfFile::open(path, OpenMode::Exclusive);
                ++opened;
                const std::uint64_t stride = t->recordLength() + 1;
                ASSERT_LE(t->headerLength() + t->recordCount() * stride, bytes.size());
                std::size_t blanks = 0;
                for (std::uint32_t r = 0; r < t->recordCount(); ++r) {
                    t->isDeleted(r);
                    for (const FieldDef& f : t->fields()) {
                        ASSERT_LE(f.offset + f.width, t->recordLength());
                        const auto v = t->field(r, f);
                        blanks += std::count(v.begin(), v.end(), ' ');
                        t->codePage().toUtf8(v);
                    }
                }
                (void)blanks;
                if (round % 10 == 0) {   // the repaired file takes an append and reads back right
                    const std::uint32_t before = t->recordCount();
                    t->appendRecord(std::string(t->recordLength(), 'x'));
                    t.reset();
                    auto again = DbfFile::open(path, OpenMode::Shared);
                    ASSERT_EQ(again->recordCount(), before + 1) << fixture << " round " << round;
                    EXPECT_EQ(again->repairNote(), "");
                    EXPECT_EQ(std::string(again->record(before), again->recordLength()),
                              std::string(again->recordLength(), 'x'));
                }
            } catch (const DatabaseError& e) {
                ++refused;
                EXPECT_NE(std::string(e.what()).find("fuzz.dbf"), std::string::npos) << e.what();
            }
        }
    }
    // Both outcomes occur: the damage is neither always harmless nor always fatal.
    EXPECT_GT(opened, 300);
    EXPECT_GT(refused, 300);
}

// ---------------------------------------------------------------- creating and writing

TEST(DbfFile, CreateWritesTheHeaderOfAnEmptyTable) {
    for (CodePageId id : {CodePageId::Cp1251, CodePageId::Cp866}) {
        TempDir dir;
        const std::string path = dir.file("sv_zakaz.DBF");
        DbfFile::create(path,
                        {{"ЗАКАЗ", 'N', 8, 0, 0}, {"КЛИЕНТ", 'C', 50, 0, 0}, {"ДАТА_РАЗ", 'D', 0, 0, 0},
                         {"СУМ_С_НДС", 'N', 14, 2, 0}, {"ОПЛАЧЕН", 'L', 0, 0, 0}, {"КУРС", 'F', 10, 4, 0}},
                        id);
        const std::string bytes = readBytes(path);
        const unsigned hl = 32 + 6 * 32 + 1;
        ASSERT_EQ(bytes.size(), hl + 1);
        EXPECT_EQ(byteAt(bytes, 0), 0x03u);
        EXPECT_EQ(static_cast<int>(byteAt(bytes, 1)), todayYearByte());
        EXPECT_EQ(headerCount(bytes), 0u);
        EXPECT_EQ(headerLength(bytes), hl);
        EXPECT_EQ(byteAt(bytes, 10) | byteAt(bytes, 11) << 8, 1u + 8 + 50 + 8 + 14 + 1 + 10);
        EXPECT_EQ(byteAt(bytes, 29), id == CodePageId::Cp1251 ? 0xC9u : 0x65u);
        EXPECT_EQ(byteAt(bytes, hl - 1), 0x0Du);
        EXPECT_EQ(byteAt(bytes, hl), 0x1Au);
        EXPECT_EQ(bytes.substr(32, 11), CodePage::get(id).fromUtf8("ЗАКАЗ") + std::string(6, '\0'));

        auto t = DbfFile::open(path, OpenMode::Shared);
        EXPECT_EQ(t->codePage().id(), id);
        EXPECT_EQ(t->recordCount(), 0u);
        expectFields(*t, {{"ЗАКАЗ", 'N', 8, 0}, {"КЛИЕНТ", 'C', 50, 0}, {"ДАТА_РАЗ", 'D', 8, 0},
                          {"СУМ_С_НДС", 'N', 14, 2}, {"ОПЛАЧЕН", 'L', 1, 0}, {"КУРС", 'F', 10, 4}});
    }
}

TEST(DbfFile, CreateRefusesWhatItCannotWrite) {
    struct Case {
        const char* what;
        std::vector<FieldDef> fields;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"long name", {{"НАИМЕНОВАНИЕ", 'C', 10, 0, 0}}, "длиннее 10"},
        {"memo field", {{"ЗАМЕТКА", 'M', 10, 0, 0}}, "неподдерживаемый тип M"},
        {"twice the same name", {{"ИМЯ", 'C', 10, 0, 0}, {"имя", 'C', 5, 0, 0}}, "дважды"},
        {"no fields", {}, "нет ни одного поля"},
        {"name outside the code page", {{"漢", 'C', 10, 0, 0}}, "кодировке"},
        {"character field too wide", {{"ТЕКСТ", 'C', 300, 0, 0}}, "длина"},
        {"decimals as wide as the number", {{"СУММА", 'N', 4, 4, 0}}, "после запятой"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file("t.dbf");
        try {
            DbfFile::create(path, c.fields, CodePageId::Cp1251);
            ADD_FAILURE() << c.what << ": created";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_FALSE(fs::exists(path)) << c.what;
    }
    // A ten-byte Cyrillic name fits; an existing file is never overwritten.
    const std::string path = dir.file("client.DBF");
    DbfFile::create(path, {{"ДАТА_ДОГОВ", 'D', 8, 0, 0}}, CodePageId::Cp1251);
    const std::string before = readBytes(path);
    EXPECT_THROW(DbfFile::create(path, {{"A", 'C', 1, 0, 0}}, CodePageId::Cp1251), DatabaseError);
    EXPECT_EQ(readBytes(path), before);
}

TEST(DbfFile, AppendWriteDeletePackEmptyAndReopen) {
    TempDir dir;
    const std::string path = dir.file("zakaz.DBF");
    DbfFile::create(path, {{"ЗАКАЗ", 'N', 6, 0, 0}, {"ОПИСАНИЕ", 'C', 20, 0, 0}, {"ДАТА", 'D', 8, 0, 0}},
                    CodePageId::Cp1251);
    const unsigned hl = 32 + 3 * 32 + 1;
    const unsigned rl = 1 + 6 + 20 + 8;
    {
        auto t = DbfFile::open(path, OpenMode::Exclusive);
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(t->appendRecord(recordBytes(*t, {std::to_string(i), "Строка " + std::to_string(i), "20240131"})),
                      static_cast<std::uint32_t>(i - 1));
        const std::string bytes = readBytes(path);
        EXPECT_EQ(headerCount(bytes), 5u);
        EXPECT_EQ(bytes.size(), hl + 5 * rl + 1);
        EXPECT_EQ(bytes.back(), '\x1A');

        t->writeRecord(2, recordBytes(*t, {"30", "Ёмкость «Б»", "19991231"}));
        t->markDeleted(0);
        t->markDeleted(3);
        EXPECT_TRUE(t->isDeleted(0));
        EXPECT_EQ(byteAt(readBytes(path), hl + 3 * rl), static_cast<unsigned>('*'));
    }
    {
        auto t = DbfFile::open(path, OpenMode::Exclusive);
        ASSERT_EQ(t->recordCount(), 5u);
        EXPECT_TRUE(t->isDeleted(0));
        EXPECT_FALSE(t->isDeleted(1));
        EXPECT_TRUE(t->isDeleted(3));
        EXPECT_EQ(text(*t, 2, "ОПИСАНИЕ"), "Ёмкость «Б»");
        EXPECT_EQ(text(*t, 2, "ДАТА"), "19991231");

        t->pack();   // the live records keep their order
        ASSERT_EQ(t->recordCount(), 3u);
        EXPECT_EQ(text(*t, 0, "ЗАКАЗ"), "2");
        EXPECT_EQ(text(*t, 1, "ЗАКАЗ"), "30");
        EXPECT_EQ(text(*t, 2, "ЗАКАЗ"), "5");
        const std::string bytes = readBytes(path);
        EXPECT_EQ(bytes.size(), hl + 3 * rl + 1);
        EXPECT_EQ(headerCount(bytes), 3u);
        EXPECT_EQ(headerLength(bytes), hl);
        EXPECT_EQ(byteAt(bytes, 29), 0xC9u);
        EXPECT_EQ(static_cast<int>(byteAt(bytes, 1)), todayYearByte());
        // Nothing is left beside the table.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

        t->appendRecord(recordBytes(*t, {"6", "После упаковки"}));   // writes go to the new file
        EXPECT_EQ(headerCount(readBytes(path)), 4u);
    }
    {
        auto t = DbfFile::open(path, OpenMode::Exclusive);
        ASSERT_EQ(t->recordCount(), 4u);
        EXPECT_EQ(text(*t, 3, "ОПИСАНИЕ"), "После упаковки");
        t->empty();
        EXPECT_EQ(t->recordCount(), 0u);
        t->appendRecord(recordBytes(*t, {"1", "Снова"}));
    }
    const std::string bytes = readBytes(path);
    EXPECT_EQ(bytes.size(), hl + rl + 1);
    EXPECT_EQ(headerLength(bytes), hl);
    auto t = DbfFile::open(path, OpenMode::Shared);
    ASSERT_EQ(t->recordCount(), 1u);
    EXPECT_EQ(text(*t, 0, "ОПИСАНИЕ"), "Снова");
    expectFields(*t, {{"ЗАКАЗ", 'N', 6, 0}, {"ОПИСАНИЕ", 'C', 20, 0}, {"ДАТА", 'D', 8, 0}});
}

// The first write dates the file today (year - 1900 in one byte, also past 1999) and
// drops the production-index mark; an index file beside the table stays where it is.
TEST(DbfFile, FirstWriteDatesTheFileAndDropsTheIndexMark) {
    TempDir dir;
    const std::string path = copyFixture("TOVAR.DBF", dir);
    const std::string mdx = dir.file("TOVAR.MDX");
    writeBytes(mdx, "index");
    std::string bytes = readBytes(path);
    bytes[1] = 95;   // 1995-06-30
    bytes[2] = 6;
    bytes[3] = 30;
    bytes[28] = 1;
    writeBytes(path, bytes);
    {
        auto t = DbfFile::open(path, OpenMode::Shared);
        EXPECT_EQ(byteAt(readBytes(path), 28), 1u);   // reading changes nothing
        t->markDeleted(0);
    }
    const std::string after = readBytes(path);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    EXPECT_EQ(static_cast<int>(byteAt(after, 1)), tm.tm_year);
    EXPECT_GE(byteAt(after, 1), 100u);
    EXPECT_EQ(static_cast<int>(byteAt(after, 2)), tm.tm_mon + 1);
    EXPECT_EQ(static_cast<int>(byteAt(after, 3)), tm.tm_mday);
    EXPECT_EQ(byteAt(after, 28), 0u);
    EXPECT_EQ(byteAt(after, 29), 0x26u);
    EXPECT_EQ(headerCount(after), 5u);
    EXPECT_EQ(after.size(), bytes.size());
    EXPECT_EQ(readBytes(mdx), "index");
}

TEST(DbfFile, WrongRecordNumbersAndLengthsAreRefused) {
    TempDir dir;
    auto t = DbfFile::open(copyFixture("TOVAR.DBF", dir), OpenMode::Shared);
    const std::string rec(t->record(0), t->recordLength());
    EXPECT_THROW(t->record(5), DatabaseError);
    EXPECT_THROW(t->isDeleted(5), DatabaseError);
    EXPECT_THROW(t->writeRecord(5, rec), DatabaseError);
    EXPECT_THROW(t->markDeleted(7), DatabaseError);
    EXPECT_THROW(t->writeRecord(0, rec.substr(1)), DatabaseError);
    EXPECT_THROW(t->appendRecord(rec + " "), DatabaseError);
    EXPECT_EQ(t->recordCount(), 5u);
}

namespace {

// Keeps files from growing past `limit` bytes while it lives: writes beyond fail with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit l = saved_;
        l.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_{};
};

}  // namespace

TEST(DbfFile, FailedWritesLeaveTheTableAsItWas) {
    TempDir dir;
    const std::string path = copyFixture("TOVAR.DBF", dir);
    auto t = DbfFile::open(path, OpenMode::Exclusive);
    t->markDeleted(1);
    const std::string before = readBytes(path);
    const FieldDef* layout = t->fields().data();   // the table component's fields point here
    // Only outcomes are taken while the limit holds; the checks come after it.
    std::string appendError;
    bool packFailed = false, emptyFailed = false;
    {
        FileSizeLimit limit(before.size());
        try {
            t->appendRecord(recordBytes(*t, {"9"}));
        } catch (const DatabaseError& e) {
            appendError = e.what();
        }
    }
    {
        FileSizeLimit limit(100);   // the new file cannot be written whole
        try {
            t->pack();
        } catch (const DatabaseError&) {
            packFailed = true;
        }
        try {
            t->empty();
        } catch (const DatabaseError&) {
            emptyFailed = true;
        }
    }
    EXPECT_NE(appendError.find("Не удалось записать в таблицу TOVAR.DBF"), std::string::npos) << appendError;
    EXPECT_TRUE(packFailed);
    EXPECT_TRUE(emptyFailed);
    EXPECT_EQ(t->recordCount(), 5u);
    EXPECT_TRUE(t->isDeleted(1));
    EXPECT_TRUE(t->isDeleted(4));
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
    EXPECT_EQ(t->fields().data(), layout);
    EXPECT_EQ(text(*t, 3, "ОПИСАНИЕ"), "Щётка-сметка (№ 3), ъыь ЭЮЯ");
    // The table goes on working, and its layout stays where it was.
    t->pack();
    EXPECT_EQ(t->recordCount(), 3u);
    t->reload();
    t->empty();
    EXPECT_EQ(t->fields().data(), layout);
}

TEST(DbfFile, ReloadSeesChangesOfAnotherOpeningAndAFileReplacedByAPack) {
    TempDir dir;
    const std::string path = copyFixture("TOVAR.DBF", dir);
    auto reader = DbfFile::open(path, OpenMode::Shared);
    auto writer = DbfFile::open(path, OpenMode::Shared);
    writer->appendRecord(recordBytes(*writer, {"10"}));
    EXPECT_EQ(reader->recordCount(), 5u);
    reader->reload();
    ASSERT_EQ(reader->recordCount(), 6u);
    EXPECT_EQ(text(*reader, 5, "ТОВАР"), "10");

    writer->pack();   // a new file takes the old one's name
    reader->reload();
    ASSERT_EQ(reader->recordCount(), 5u);
    EXPECT_EQ(text(*reader, 4, "ТОВАР"), "10");
    writer->markDeleted(0);
    reader->reload();
    EXPECT_TRUE(reader->isDeleted(0));
}

// ---------------------------------------------------------------- locks

namespace {

std::string lockError(const std::string& path, OpenMode mode) {
    try {
        DbfFile::open(path, mode);
    } catch (const DatabaseError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(DbfFile, ExclusiveOpeningKeepsOthersOutInThisProcessToo) {
    TempDir dir;
    const std::string path = copyFixture("TOVAR.DBF", dir);
    {
        auto exclusive = DbfFile::open(path, OpenMode::Exclusive);
        EXPECT_EQ(lockError(path, OpenMode::Shared), "Таблица TOVAR.DBF открыта другой программой монопольно");
        EXPECT_EQ(lockError(path, OpenMode::Exclusive), "Таблица TOVAR.DBF занята другой программой");
    }
    {
        auto shared = DbfFile::open(path, OpenMode::Shared);
        EXPECT_EQ(lockError(path, OpenMode::Shared), "");
        EXPECT_EQ(lockError(path, OpenMode::Exclusive), "Таблица TOVAR.DBF занята другой программой");
    }
    EXPECT_EQ(lockError(path, OpenMode::Exclusive), "");   // closing lets go
}

TEST(DbfFile, LocksHoldAgainstAnotherProcessAndSurviveAPack) {
    TempDir dir;
    const std::string path = copyFixture("TOVAR.DBF", dir);
    {
        auto shared = DbfFile::open(path, OpenMode::Shared);
        EXPECT_EQ(openInOtherProgram(path, OpenMode::Shared), 0);
        EXPECT_EQ(openInOtherProgram(path, OpenMode::Exclusive), 1);
        shared->pack();
        EXPECT_EQ(openInOtherProgram(path, OpenMode::Exclusive), 1);
        EXPECT_EQ(openInOtherProgram(path, OpenMode::Shared), 0);
    }
    {
        auto exclusive = DbfFile::open(path, OpenMode::Exclusive);
        EXPECT_EQ(openInOtherProgram(path, OpenMode::Shared), 1);
        exclusive->empty();
        EXPECT_EQ(openInOtherProgram(path, OpenMode::Shared), 1);
        EXPECT_EQ(openInOtherProgram(path, OpenMode::Exclusive), 1);
    }
    EXPECT_EQ(openInOtherProgram(path, OpenMode::Exclusive), 0);
}
