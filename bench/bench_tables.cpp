// Benchmarks of the table engine on generated tables of a firm's size: open, filter, search, post, pack.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/generate.h"
#include "data/dbf_file.h"
#include "data/table.h"

namespace fs = std::filesystem;

namespace {

const GeneratedDatabase& db() {
    static const GeneratedDatabase d = generateDatabase(100000, 100000, 10);
    return d;
}

void openLines(TTable& t) {
    t.setDatabaseName(db().directory);
    t.setTableName("zakaz.DBF");
    t.setIndexName("ЗАКАЗ");
    t.open();
}

}  // namespace

// Reading the line file once from start to end: the yardstick of the open.
static void BM_ReadLineFileOnce(benchmark::State& state) {
    const std::string path = db().directory + "zakaz.DBF";
    for (auto _ : state) {
        const double s = readWholeFileSeconds(path);
        state.SetIterationTime(s);
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_ReadLineFileOnce)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening the line table with its ЗАКАЗ order ready; the ratio of the medians to one plain read
// in the same run. The first open of a process also pays for the kernel handing it the memory
// for the first time: shown apart as first_ms.
static void BM_OpenLineTableWithOrder(benchmark::State& state) {
    const std::string path = db().directory + "zakaz.DBF";
    std::vector<double> opens, reads;
    for (auto _ : state) {
        reads.push_back(readWholeFileSeconds(path));
        const auto t0 = std::chrono::steady_clock::now();
        TTable t("Table7");
        openLines(t);
        benchmark::DoNotOptimize(t.recordCount());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        opens.push_back(s);
        state.SetIterationTime(s);
    }
    const double first = opens.front();
    std::sort(opens.begin(), opens.end());
    std::sort(reads.begin(), reads.end());
    state.counters["first_ms"] = first * 1e3;
    state.counters["median_ms"] = opens[opens.size() / 2] * 1e3;
    state.counters["read_ms"] = reads[reads.size() / 2] * 1e3;
    state.counters["x_read_once"] = opens[opens.size() / 2] / reads[reads.size() / 2];
}
BENCHMARK(BM_OpenLineTableWithOrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// The file alone, without any order: how much of the open is reading.
static void BM_OpenLineFileOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto file = DbfFile::open(db().directory + "zakaz.DBF", OpenMode::Shared);
        benchmark::DoNotOptimize(file->recordCount());
    }
}
BENCHMARK(BM_OpenLineFileOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// What one step of the invoice navigator asks of the line table: narrow it to one invoice.
static void BM_FilterLinesToOneInvoice(benchmark::State& state) {
    TTable t("Table7");
    openLines(t);
    t.setIndexFieldNames("ЗАКАЗ");
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> key(1, db().invoices);
    long lines = 0;
    for (auto _ : state) {
        t.setFilter("[ЗАКАЗ]=" + std::to_string(key(rng)));
        t.setFiltered(true);
        lines += t.recordCount();
    }
    state.counters["lines_per_invoice"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FilterLinesToOneInvoice)->Unit(benchmark::kMicrosecond);

// One keystroke of the as-you-type search on the goods names.
static void BM_NearestOnDescription(benchmark::State& state) {
    TTable t("Table1");
    t.setDatabaseName(db().directory);
    t.setTableName("TOVAR.DBF");
    t.open();
    t.setIndexFieldNames("ОПИСАНИЕ");
    const auto& words = goodsWords();
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::vector<std::string> prefixes;
    for (int i = 0; i < 1000; ++i) {
        const std::string& w = words[pick(rng)];
        prefixes.push_back(w.substr(0, std::min<std::size_t>(w.size(), 2 * (1 + i % 4))));   // UTF-8: 1-4 letters
    }
    std::size_t i = 0;
    for (auto _ : state) {
        t.findNearest({prefixes[i++ % prefixes.size()]});
        benchmark::DoNotOptimize(t.recNo());
    }
}
BENCHMARK(BM_NearestOnDescription)->Unit(benchmark::kMicrosecond);

// Posting one changed good while the ТОВАР, АРТИКУЛ and ОПИСАНИЕ orders are kept up to date.
static void BM_PostWithThreeOrders(benchmark::State& state) {
    const std::string dir = db().directory + "post/";
    fs::create_directories(dir);
    fs::copy_file(db().directory + "TOVAR.DBF", dir + "TOVAR.DBF", fs::copy_options::overwrite_existing);
    TTable t("Table1");
    t.setDatabaseName(dir);
    t.setTableName("TOVAR.DBF");
    t.open();
    t.setIndexFieldNames("ТОВАР");
    t.setIndexFieldNames("АРТИКУЛ");
    t.setIndexFieldNames("ОПИСАНИЕ");
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> row(0, t.recordCount() - 1);
    const auto& words = goodsWords();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t.moveTo(row(rng));
        state.ResumeTiming();
        t.edit();
        t.fieldByName("ОПИСАНИЕ").setAsString(words[static_cast<std::size_t>(n) % words.size()] + " " + std::to_string(n));
        t.fieldByName("АРТИКУЛ").setAsString("A-" + std::to_string(n));
        t.fieldByName("Ц_РЕАЛ").setAsFloat(10.5 + n % 100);
        t.post();
        ++n;
    }
}
BENCHMARK(BM_PostWithThreeOrders)->Unit(benchmark::kMicrosecond);

// Packing the line table with a tenth of its records deleted, against a plain copy of the file
// made just before it in the same iteration; the ratio of the medians.
static void BM_PackLinesTenthDeleted(benchmark::State& state) {
    const std::string dir = db().directory + "pack/";
    fs::create_directories(dir);
    std::vector<double> packs, copies;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(dir + "zakaz.DBF");
        const auto c0 = std::chrono::steady_clock::now();
        fs::copy_file(db().directory + "zakaz.DBF", dir + "zakaz.DBF");
        copies.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count());
        auto file = DbfFile::open(dir + "zakaz.DBF", OpenMode::Exclusive);
        for (std::uint32_t r = 0; r < file->recordCount(); r += 10) file->markDeleted(r);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        file->pack();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        packs.push_back(s);
        state.SetIterationTime(s);
    }
    std::sort(packs.begin(), packs.end());
    std::sort(copies.begin(), copies.end());
    state.counters["pack_ms"] = packs[packs.size() / 2] * 1e3;
    state.counters["copy_ms"] = copies[copies.size() / 2] * 1e3;
    state.counters["x_copy"] = packs[packs.size() / 2] / copies[copies.size() / 2];
}
BENCHMARK(BM_PackLinesTenthDeleted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
