// Benchmarks of the documents: the amount in words per call, beside the plain fixed-point text of the same amount.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "rules/amount_in_words.h"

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

}  // namespace

BENCHMARK_MAIN();
