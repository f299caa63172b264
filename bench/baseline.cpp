// The yardsticks of the benchmarks: reading a file once and copying it, as plain programs do.
#include "bench/baseline.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <benchmark/benchmark.h>

double readWholeFileSeconds(const std::string& path) {
    static std::vector<char> buf(1 << 20);
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    long sum = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n <= 0) break;
        sum += buf[static_cast<std::size_t>(n) - 1];
    }
    ::close(fd);
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double copyFileSeconds(const std::string& from, const std::string& to) {
    const auto t0 = std::chrono::steady_clock::now();
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
