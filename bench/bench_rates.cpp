// Benchmarks of the VAT rates by date: the standard rate of a shipment date and the rate a copied good gets, beside a plain read of a number from memory.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "rules/vat_rates.h"

namespace {

// Shipment dates from 2015 to 2030 and the firm's regimes, drawn once.
struct Query {
    Date day;
    TaxRegime regime;
    int goodRate;
};

const std::vector<Query>& queries() {
    static const std::vector<Query> q = [] {
        std::mt19937 rng(14);
        std::uniform_int_distribution<int> year(2015, 2030), month(1, 12), day(1, 28), regime(0, 3), rate(0, 5);
        const int rates[] = {22, 20, 18, 10, 0, kWithoutVat};
        std::vector<Query> v(4096);
        for (Query& x : v)
            x = {{year(rng), month(rng), day(rng)}, kAllRegimes[regime(rng)], rates[rate(rng)]};
        return v;
    }();
    return q;
}

const VatRateTable& table() {
    static const VatRateTable t = VatRateTable::shipped();
    return t;
}

void BM_StandardRateOnADate(benchmark::State& state) {
    const auto& q = queries();
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& x = q[i++ & 4095];
        benchmark::DoNotOptimize(table().standardRate(x.day, x.regime));
    }
}
BENCHMARK(BM_StandardRateOnADate);

void BM_RateOfACopiedGood(benchmark::State& state) {
    const auto& q = queries();
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& x = q[i++ & 4095];
        benchmark::DoNotOptimize(table().rateForLine(x.goodRate, x.day, x.regime));
    }
}
BENCHMARK(BM_RateOfACopiedGood);

// Baseline: the query's stored rate read from memory, the least a lookup does.
void BM_PlainReadBaseline(benchmark::State& state) {
    const auto& q = queries();
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& x = q[i++ & 4095];
        benchmark::DoNotOptimize(x.goodRate + x.day.year);
    }
}
BENCHMARK(BM_PlainReadBaseline);

}  // namespace

BENCHMARK_MAIN();
