// Benchmark of "Упаковать" for the invoices on the tab "Меню": a firm's ten years of headers and lines with a tenth deleted, against a plain copy of the two files.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/generate.h"
#include "bench/window_bench.h"
#include "data/dbf_file.h"
#include "invoices/main_window.h"
#include "invoices/menu_tab.h"
#include "invoices/program.h"
#include "widgets/message_box.h"

namespace fs = std::filesystem;

namespace {

const GeneratedDatabase& db() {
    static const GeneratedDatabase d = generateDatabase(100000, 100000, 10);
    return d;
}

// Questions are answered Yes; a message or an error spoils the figure and is counted.
class CountingMessages : public Messages {
public:
    int shown = 0;
    bool askYesNo(const std::string&) override { return true; }
    void showMessage(const std::string& t) override { report(t); }
    void showError(const std::string& t) override { report(t); }

private:
    void report(const std::string& t) {
        ++shown;
        std::fprintf(stderr, "shown: %s\n", t.c_str());
    }
};
CountingMessages counting;

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Marks deleted, in the file, every record whose ЗАКАЗ ends in 0: a tenth of the invoices
// and, with them, their lines.
std::uint32_t deleteEveryTenthInvoice(const std::string& path) {
    auto file = DbfFile::open(path, OpenMode::Exclusive);
    const FieldDef* key = nullptr;
    for (const FieldDef& f : file->fields())
        if (f.name == "ЗАКАЗ") key = &f;
    if (!key) std::abort();
    std::uint32_t deleted = 0;
    for (std::uint32_t r = 0; r < file->recordCount(); ++r) {
        const std::string_view text = file->field(r, *key);
        const std::size_t last = text.find_last_not_of(' ');
        if (last != std::string_view::npos && text[last] == '0') {
            file->markDeleted(r);
            ++deleted;
        }
    }
    return deleted;
}

std::uint32_t recordsIn(const std::string& path) { return DbfFile::open(path, OpenMode::Shared)->recordCount(); }

}  // namespace

// Each iteration copies the generated database, marks a tenth of the invoices deleted with
// their lines and starts the program on the copy. Then, one right after the other, it times a
// plain copy of the two files about to be packed (the yardstick) and the click on "Упаковать"
// of the invoice row: both tables packed and opened again shared, the invoice tab showing the
// first invoice. x_copy is the median of the ratios of the pairs, so that a machine whose speed
// drifts between iterations still compares like with like.
static void BM_PackInvoicesTenthDeleted(benchmark::State& state) {
    const std::string dir = db().directory + "housekeeping/";
    const std::string yardstick = db().directory + "housekeeping-copy/";
    std::vector<double> packs, copies, ratios;
    double headers = 0, lines = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::remove_all(yardstick);
        fs::create_directories(dir);
        fs::create_directories(yardstick);
        for (const auto& entry : fs::directory_iterator(db().directory))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), dir + entry.path().filename().string());
        const std::uint32_t deletedHeaders = deleteEveryTenthInvoice(dir + "sv_zakaz.DBF");
        const std::uint32_t deletedLines = deleteEveryTenthInvoice(dir + "zakaz.DBF");
        const std::uint32_t headersBefore = recordsIn(dir + "sv_zakaz.DBF");
        const std::uint32_t linesBefore = recordsIn(dir + "zakaz.DBF");

        auto program = std::make_unique<Program>(dir, &counting);
        program->mainWindow().show();
        QApplication::processEvents();
        QPushButton* pack = program->mainWindow().menuTab()->Button18;

        const auto c0 = std::chrono::steady_clock::now();
        fs::copy_file(dir + "sv_zakaz.DBF", yardstick + "sv_zakaz.DBF");
        fs::copy_file(dir + "zakaz.DBF", yardstick + "zakaz.DBF");
        const double c = secondsSince(c0);

        const auto t0 = std::chrono::steady_clock::now();
        pack->click();
        QApplication::processEvents();
        const double s = secondsSince(t0);
        state.SetIterationTime(s);
        packs.push_back(s);
        copies.push_back(c);
        ratios.push_back(s / c);

        program.reset();
        if (recordsIn(dir + "sv_zakaz.DBF") != headersBefore - deletedHeaders ||
            recordsIn(dir + "zakaz.DBF") != linesBefore - deletedLines) {
            state.SkipWithError("the pack left deleted records in the files");
            break;
        }
        headers = headersBefore;
        lines = linesBefore;
    }
    fs::remove_all(dir);
    fs::remove_all(yardstick);
    if (packs.empty()) return;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["headers"] = headers;
    state.counters["lines"] = lines;
    state.counters["pack_ms"] = median(packs) * 1e3;
    state.counters["copy_ms"] = median(copies) * 1e3;
    state.counters["x_copy"] = median(ratios);
    state.counters["messages"] = counting.shown;
}
BENCHMARK(BM_PackInvoicesTenthDeleted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv, counting); }
