// Benchmarks of the documents: the amount in words per call, beside the plain fixed-point text of the same amount; the breakdown by rate of an invoice of 1,000 lines at six rates beside two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/generate.h"
#include "data/data_module.h"
#include "data/table.h"
#include "rules/amount_in_words.h"
#include "documents/print_preparation.h"
#include "rules/document_tables.h"

namespace {

// Invoice totals of a firm: from kopecks to millions, two decimals.
const std::vector<double>& amounts() {
    static const std::vector<double> a = [] {
        std::mt19937 rng(8);
        std::uniform_int_distribution<long long> kopecks(0, 1'000'000'000LL);
        std::vector<double> v(4096);
        for (double& x : v) x = static_cast<double>(kopecks(rng)) / 100.0;
        return v;
    }();
    return a;
}

void BM_SumToWords(benchmark::State& state) {
    const auto& a = amounts();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string words = SumToWords(a[i++ & 4095]);
        benchmark::DoNotOptimize(words);
    }
}
BENCHMARK(BM_SumToWords);

// Baseline: the amount as a fixed-point text with two decimals, as printf writes it.
void BM_FixedTextBaseline(benchmark::State& state) {
    const auto& a = amounts();
    std::size_t i = 0;
    char buf[64];
    for (auto _ : state) {
        std::snprintf(buf, sizeof buf, "%.2f", a[i++ & 4095]);
        std::string text(buf);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FixedTextBaseline);

// The breakdown by rate of an invoice of 1,000 lines: the print preparation with its lines at
// two rates (20 and 10 %, what the print tables have fields for) and at six (22, 20, 10, 7, 5
// and 0 %), on the same invoice of a small database, pressed in turn.
struct Breakdown {
    GeneratedDatabase db = generateDatabase(1000, 20, 5, 1000);
    TDM dm;
    PrintPreparation preparation{dm, db.directory};

    Breakdown() {
        createMissingDocumentTables(db.directory);
        for (TTable* t : {&dm.Table1, &dm.Table5, &dm.Table6, &dm.Table7, &dm.Table12, &dm.Table11, &dm.Table14}) {
            t->setDatabaseName(db.directory);
            if (t != &dm.Table11 && t != &dm.Table14) t->open();
        }
        dm.Table6.setIndexName("ЗАКАЗ");
        dm.Table6.last();   // the invoice of 1,000 lines
    }
    // Gives the lines of the last invoice the rates in turn.
    void setRates(const std::vector<int>& rates) {
        TTable& lines = dm.Table7;
        const std::int64_t key = dm.Table6.fieldByName("ЗАКАЗ").asInteger();
        lines.setFilter("[ЗАКАЗ]=" + std::to_string(key));
        lines.setFiltered(true);
        std::size_t i = 0;
        for (lines.first(); !lines.eof(); lines.next()) {
            lines.edit();
            lines.fieldByName("НДС").setAsInteger(rates[i++ % rates.size()]);
            lines.post();
        }
    }
};

Breakdown& breakdown() {
    static Breakdown b;
    return b;
}

void preparationAt(benchmark::State& state, const std::vector<int>& rates) {
    Breakdown& b = breakdown();
    b.setRates(rates);
    std::size_t shares = 0;
    for (auto _ : state) shares = b.preparation.run().shares.size();
    state.counters["rates"] = static_cast<double>(shares);
    state.counters["lines"] = b.dm.Table11.recordCount();
}

void BM_PreparationAtTwoRates(benchmark::State& state) { preparationAt(state, {20, 10}); }
BENCHMARK(BM_PreparationAtTwoRates)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_PreparationAtSixRates(benchmark::State& state) { preparationAt(state, {22, 20, 10, 7, 5, 0}); }
BENCHMARK(BM_PreparationAtSixRates)->Unit(benchmark::kMillisecond)->Iterations(30);

// The two again, after each other, so that a drift of the machine shows as a difference
// between the rounds.
BENCHMARK(BM_PreparationAtTwoRates)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PreparationAtSixRates)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
