// dbf_ops: one table operation per process on a generated database, for timing whole processes beside cat and cp.
//
//   dbf_ops generate DIR [GOODS INVOICES]  the database of a firm's ten years (cp866), same files every time
//   dbf_ops read DIR          every field of every invoice line as text, in file order
//   dbf_ops open DIR          the invoice lines opened with their ЗАКАЗ order
//   dbf_ops seek DIR          the goods ordered by ОПИСАНИЕ, then 100,000 nearest searches
//   dbf_ops rewrite DIR       СУММА = ЦЕНА_Р × КОЛ_ВО posted on every line, the ЗАКАЗ order kept
//   dbf_ops delete-tenth DIR  marks every tenth line deleted (the input of pack)
//   dbf_ops pack DIR          packs the invoice lines
//   dbf_ops memory DIR        the lines open with the ЗАКАЗ and ТОВАР orders: memory against the file
//   dbf_ops refresh CONN      a copy's refresh of the lines after another copy added one
//
// DIR may be a server database's connection string instead ("host=… dbname=…",
// "postgresql://…"): the tables are then the server's.
//
// Each operation prints what it found (counts and a checksum of what it read), so that two
// builds of the engine can be checked to give the same results.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/generate.h"
#include "data/server_store.h"
#include "data/table.h"

namespace {

constexpr const char* kLines = "zakaz.DBF";
constexpr const char* kGoods = "TOVAR.DBF";

// Order-sensitive checksum of a sequence of texts, eight bytes a step so that it costs little
// beside what it checks.
struct Checksum {
    static constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t value = 1469598103934665603ULL;
    void add(std::string_view s) {
        std::uint64_t h = (value ^ s.size()) * kPrime;
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            h = (h ^ w) * kPrime;
        }
        std::uint64_t w = 0;
        std::memcpy(&w, s.data() + i, s.size() - i);
        value = (h ^ w) * kPrime;
    }
    void add(std::int64_t n) { value = (value ^ static_cast<std::uint64_t>(n)) * kPrime; }
};

std::shared_ptr<StoreFactory> server;   // set when DIR is a connection

void openTable(TTable& t, const std::string& dir, const char* file, const char* tag, bool exclusive = false) {
    if (server) t.setStoreFactory(server);
    t.setDatabaseName(dir);
    t.setTableName(file);
    t.setIndexName(tag);
    t.setExclusive(exclusive);
    t.open();
}

int readAll(const std::string& dir) {
    TTable t("Table7");
    openTable(t, dir, kLines, "");
    Checksum sum;
    std::int64_t lines = 0, bytes = 0;
    const int fields = t.fieldCount();
    std::vector<TField*> f;
    f.reserve(static_cast<std::size_t>(fields));
    for (int i = 0; i < fields; ++i) f.push_back(&t.field(i));
    for (t.first(); !t.eof(); t.next()) {
        for (TField* field : f) {
            const std::string_view text = field->asStringView();
            bytes += static_cast<std::int64_t>(text.size());
            sum.add(text);
        }
        ++lines;
    }
    std::printf("read: %lld lines, %d fields, %lld bytes of text, checksum %016llx\n", static_cast<long long>(lines),
                fields, static_cast<long long>(bytes), static_cast<unsigned long long>(sum.value));
    return 0;
}

int openLines(const std::string& dir) {
    TTable t("Table7");
    openTable(t, dir, kLines, "ЗАКАЗ");
    const int n = t.recordCount();
    t.first();
    const std::string first = t.fieldByName("ЗАКАЗ").asString();
    t.last();
    std::printf("open: %d lines, ЗАКАЗ %s to %s\n", n, first.c_str(), t.fieldByName("ЗАКАЗ").asString().c_str());
    return 0;
}

// The searches of the goods chooser as a user types names: prefixes of one to four letters of
// the words the names are made of, and whole names.
int seekGoods(const std::string& dir) {
    TTable t("Table1");
    openTable(t, dir, kGoods, "");
    t.setIndexFieldNames("ОПИСАНИЕ");
    const auto& words = goodsWords();
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) {
        const std::string& w = words[pick(rng)];
        if (i % 5 == 4)
            keys.push_back(w + " " + words[pick(rng)] + " " + std::to_string(i));
        else
            keys.push_back(w.substr(0, std::min<std::size_t>(w.size(), 2 * (1 + i % 4))));   // UTF-8: 1-4 letters
    }
    Checksum sum;
    for (int i = 0; i < 100000; ++i) {
        t.findNearest({keys[static_cast<std::size_t>(i) % keys.size()]});
        sum.add(static_cast<std::int64_t>(t.recNo()));
    }
    std::printf("seek: %d goods, 100000 searches, checksum %016llx\n", t.recordCount(),
                static_cast<unsigned long long>(sum.value));
    return 0;
}

int rewriteLines(const std::string& dir) {
    TTable t("Table7");
    openTable(t, dir, kLines, "ЗАКАЗ");
    TField& amount = t.fieldByName("СУММА");
    TField& price = t.fieldByName("ЦЕНА_Р");
    TField& quantity = t.fieldByName("КОЛ_ВО");
    int n = 0;
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        amount.setAsFloat(price.asFloat() * static_cast<double>(quantity.asInteger()));
        t.post();
        ++n;
    }
    std::printf("rewrite: %d lines\n", n);
    return 0;
}

int deleteTenth(const std::string& dir) {
    TTable t("Table7");
    openTable(t, dir, kLines, "");
    const int n = t.recordCount();
    int deleted = 0;
    // Deleting moves to the following record: every tenth record of the file is the first of
    // each step of nine moves.
    t.first();
    while (!t.eof()) {
        t.deleteRecord();
        ++deleted;
        for (int i = 0; i < 9 && !t.eof(); ++i) t.next();
    }
    std::printf("delete-tenth: %d of %d lines deleted\n", deleted, n);
    return 0;
}

int packLines(const std::string& dir) {
    TTable t("Table7");
    openTable(t, dir, kLines, "ЗАКАЗ", true);
    const int before = t.recordCount();
    t.packTable();
    std::printf("pack: %d lines kept\n", before);
    return 0;
}

// The largest and the present resident memory of this process, in bytes.
void residentMemory(long& peak, long& now) {
    peak = now = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::atol(line + 6) * 1024;
            if (std::strncmp(line, "VmRSS:", 6) == 0) now = std::atol(line + 6) * 1024;
        }
        std::fclose(f);
    }
}

int memoryOfLines(const std::string& dir) {
    long peak0 = 0, before = 0;
    residentMemory(peak0, before);
    TTable t("Table7");
    openTable(t, dir, kLines, "ЗАКАЗ");
    t.setIndexFieldNames("ТОВАР");
    long peak = 0, after = 0;
    residentMemory(peak, after);
    const double file = static_cast<double>(std::filesystem::file_size(t.filePath()));
    std::printf("memory: %d lines, file %.1f MB, table %.1f MB (%.3f x file), peak of the process %.1f MB (%.3f x file)\n",
                t.recordCount(), file / 1e6, static_cast<double>(after - before) / 1e6,
                static_cast<double>(after - before) / file, static_cast<double>(peak) / 1e6,
                static_cast<double>(peak) / file);
    return 0;
}

int generate(const std::string& dir, int goods, int invoices) {
    const GeneratedDatabase db = generateDatabaseIn(dir, goods, invoices, 10);
    std::printf("generate: %d goods, %d invoices, %d lines in %s\n", db.goods, db.invoices, db.lines,
                db.directory.c_str());
    return 0;
}

// What a copy on a server spends when another copy adds a line: the lines open with their ЗАКАЗ
// order and narrowed to one invoice (as the invoice tab has them), another connection adds a
// line, and the first copy refreshes. Also the refresh when nothing changed.
int refreshLines(const std::string& dir) {
    if (!server) {
        std::fputs("dbf_ops refresh: a connection is needed\n", stderr);
        return 2;
    }
    TTable t("Table7");
    openTable(t, dir, kLines, "ЗАКАЗ");
    t.setFilter("[ЗАКАЗ]=500");
    t.setFiltered(true);
    TTable other("Other");
    other.setStoreFactory(std::make_shared<ServerStoreFactory>(dir));
    other.setTableName(kLines);
    other.open();
    const auto ms = [](auto since) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
    };
    std::vector<double> unchanged, changed;
    for (int i = 0; i < 7; ++i) {
        auto start = std::chrono::steady_clock::now();
        t.refresh();
        unchanged.push_back(ms(start));
        other.append();
        other.fieldByName("ЗАКАЗ").setAsInteger(500);
        other.fieldByName("КОЛ_ВО").setAsInteger(i + 1);
        other.post();
        start = std::chrono::steady_clock::now();
        t.refresh();
        changed.push_back(ms(start));
    }
    std::sort(unchanged.begin(), unchanged.end());
    std::sort(changed.begin(), changed.end());
    std::printf("refresh of %d lines (%d shown): nothing new %.2f ms, one line added by another copy %.2f ms (medians of 7)\n",
                static_cast<int>(t.store()->recordCount()), t.recordCount(), unchanged[3], changed[3]);
    return 0;
}

int usage() {
    std::fputs("usage: dbf_ops generate DIR [GOODS INVOICES] | read|open|seek|rewrite|delete-tenth|pack|memory DIR | refresh CONNECTION\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string op = argv[1];
    std::string dir = argv[2];
    const bool connection = dir.rfind("postgresql://", 0) == 0 || dir.find('=') != std::string::npos;
    if (!connection && dir.back() != '/') dir += '/';
    try {
        if (connection) server = std::make_shared<ServerStoreFactory>(dir);
        if (op == "generate") {
            const int goods = argc > 3 ? std::atoi(argv[3]) : 100000;
            const int invoices = argc > 4 ? std::atoi(argv[4]) : 100000;
            return generate(dir, goods, invoices);
        }
        if (op == "read") return readAll(dir);
        if (op == "open") return openLines(dir);
        if (op == "seek") return seekGoods(dir);
        if (op == "rewrite") return rewriteLines(dir);
        if (op == "delete-tenth") return deleteTenth(dir);
        if (op == "pack") return packLines(dir);
        if (op == "memory") return memoryOfLines(dir);
        if (op == "refresh") return refreshLines(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dbf_ops %s: %s\n", op.c_str(), e.what());
        return 1;
    }
    return usage();
}
