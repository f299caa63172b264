// Benchmark of the backups: a copy of the million-line database into one .zip file against `zip -1` of the same files, and bringing it back against a plain copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/generate.h"
#include "data/data_module.h"
#include "rules/backup.h"
#include "rules/database_folder.h"

namespace fs = std::filesystem;

namespace {

const GeneratedDatabase& db() {
    static const GeneratedDatabase d = generateDatabase(100000, 100000, 10);
    return d;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::uint64_t tableBytes() {
    std::uint64_t total = 0;
    for (const FolderTable& t : tablesIn(db().directory)) total += fs::file_size(db().directory + t.fileName);
    return total;
}

// `zip -1` of the program's tables in the folder, as an administrator would copy them.
double zipSeconds(const std::string& archive) {
    std::string command = "cd '" + db().directory + "' && zip -q -1 '" + archive + "'";
    for (const FolderTable& t : tablesIn(db().directory)) command += " '" + t.fileName + "'";
    fs::remove(archive);
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return secondsSince(t0);
}

}  // namespace

// Each iteration runs, one right after the other, `zip -1` of the tables (the yardstick) and
// the backup: every table written with the quickest deflate, then read back and checked.
// x_zip1 is the median of the ratios of the pairs.
static void BM_BackupOfTheMillionLines(benchmark::State& state) {
    const std::string archive = db().directory + "../bench-backup.zip";
    const std::string yardstick = db().directory + "../bench-zip1.zip";
    TDM dm;
    std::vector<double> backups, zips, ratios;
    for (auto _ : state) {
        const double z = zipSeconds(yardstick);
        if (z < 0) {
            state.SkipWithError("zip is not installed");
            break;
        }
        fs::remove(archive);
        const auto t0 = std::chrono::steady_clock::now();
        makeBackup(dm, db().directory, archive);
        const double s = secondsSince(t0);
        state.SetIterationTime(s);
        backups.push_back(s);
        zips.push_back(z);
        ratios.push_back(s / z);
    }
    if (backups.empty()) return;
    state.counters["table_MB"] = static_cast<double>(tableBytes()) / 1e6;
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive)) / 1e6;
    state.counters["zip1_MB"] = static_cast<double>(fs::file_size(yardstick)) / 1e6;
    state.counters["backup_s"] = median(backups);
    state.counters["zip1_s"] = median(zips);
    state.counters["x_zip1"] = median(ratios);
    fs::remove(yardstick);
}
BENCHMARK(BM_BackupOfTheMillionLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration brings the backup back into a copy of the database (the current tables kept
// aside first, then every table replaced), against a plain copy of the table files.
static void BM_RestoreOfTheMillionLines(benchmark::State& state) {
    const std::string archive = db().directory + "../bench-backup.zip";
    const std::string target = db().directory + "../bench-restore/";
    const std::string copyDir = db().directory + "../bench-restore-copy/";
    TDM dm;
    if (!fs::exists(archive)) makeBackup(dm, db().directory, archive);
    std::vector<double> restores, copies, ratios;
    for (auto _ : state) {
        fs::remove_all(target);
        fs::remove_all(copyDir);
        fs::create_directories(target);
        fs::create_directories(copyDir);
        for (const FolderTable& t : tablesIn(db().directory))
            fs::copy_file(db().directory + t.fileName, target + t.fileName);
        const auto c0 = std::chrono::steady_clock::now();
        for (const FolderTable& t : tablesIn(db().directory))
            fs::copy_file(db().directory + t.fileName, copyDir + t.fileName);
        const double c = secondsSince(c0);
        const auto t0 = std::chrono::steady_clock::now();
        restoreBackup(dm, target, archive, restoreKeepFolder(target, Date{2027, 1, 3}));
        const double s = secondsSince(t0);
        state.SetIterationTime(s);
        restores.push_back(s);
        copies.push_back(c);
        ratios.push_back(s / c);
    }
    fs::remove_all(target);
    fs::remove_all(copyDir);
    fs::remove(archive);
    if (restores.empty()) return;
    state.counters["restore_s"] = median(restores);
    state.counters["copy_s"] = median(copies);
    state.counters["x_copy"] = median(ratios);
}
BENCHMARK(BM_RestoreOfTheMillionLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
