// Benchmarks of the windows on a firm's ten years of data: start-up, navigator step, "Сумма", goods searches, "Удалить фактуру", repricing, a client's sales.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/baseline.h"
#include "bench/generate.h"
#include "bench/window_bench.h"
#include "bench/window_drivers.h"
#include "data/data_module.h"
#include "invoices/main_window.h"
#include "invoices/program.h"
#include "reference/goods_tab.h"

using namespace window_drivers;

namespace {

const GeneratedDatabase& db() {
    static const GeneratedDatabase d = generateDatabase(100000, 100000, 10, 1000, 20000);
    return d;
}

SilentMessages silent;

std::unique_ptr<Program>& program() {
    static std::unique_ptr<Program> p;
    return p;
}

Program& started() {
    if (!program()) {
        program() = std::make_unique<Program>(db().directory, &silent);
        program()->mainWindow().show();
        QApplication::processEvents();
    }
    return *program();
}

}  // namespace

// From the program start to the main window painted on the screen.
static void BM_StartUpToMainWindowShown(benchmark::State& state) {
    db();
    timedSteps(state, [] { started(); }, [] { program().reset(); });
}
BENCHMARK(BM_StartUpToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One step of the invoice navigator: the move, the invoice-change handler, the line grid redrawn.
static void BM_NavigatorStep(benchmark::State& state) { navigatorSteps(state, started()); }
BENCHMARK(BM_NavigatorStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// "Сумма" on the invoice of 1,000 lines.
static void BM_TotalOfThousandLineInvoice(benchmark::State& state) { totalsOfLastInvoice(state, started()); }
BENCHMARK(BM_TotalOfThousandLineInvoice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One keystroke in the goods chooser's search field, the grid moved to the good found and
// the window repainted.
static void BM_GoodsChooserKeystroke(benchmark::State& state) { goodsChooserKeystrokes(state, started(), true); }
BENCHMARK(BM_GoodsChooserKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The same keystroke up to the grid's move to the good found, before the window repaints:
// how much of the keystroke is the search and how much is painting.
static void BM_GoodsChooserKeystrokeWithoutPainting(benchmark::State& state) {
    goodsChooserKeystrokes(state, started(), false);
}
BENCHMARK(BM_GoodsChooserKeystrokeWithoutPainting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// "Удалить фактуру" on the first invoice, from the answer Yes to the invoice tab repainted
// with the invoice that followed: the lines marked deleted, both invoice tables packed (the
// new files written on helper threads), the header found again. Each deletion starts with
// no pack under way (the previous one settled, untimed); pack_done_ms is the time until the
// new line file has taken the old one's place, beside copy_lines_ms, a plain copy of the
// line file made in the same run.
static void BM_DeleteInvoice(benchmark::State& state) {
    std::vector<double> done, copies;
    const std::string lines = db().directory + "zakaz.DBF", copy = db().directory + "zakaz.copy";
    for (const Deletion& d : deletionsOfFirstInvoice(state, started(), [&] {
             copies.push_back(copyFileSeconds(lines, copy));
             std::remove(copy.c_str());
         }))
        done.push_back(d.settled);
    state.counters["pack_done_ms"] = median(done) * 1e3;
    state.counters["copy_lines_ms"] = median(copies) * 1e3;
}
BENCHMARK(BM_DeleteInvoice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The median of reading `fileName` of the database once, in milliseconds: the yardstick set
// beside a figure measured in the same run.
static double plainReadMs(const char* fileName) {
    std::vector<double> reads;
    reads.reserve(9);
    for (int i = 0; i < 9; ++i) reads.push_back(readWholeFileSeconds(db().directory + fileName));
    return median(reads) * 1e3;
}

// Keystrokes in the search field of the goods list (see goodsListKeystrokes), beside one
// plain read of the goods file.
static void goodsListKeystrokesBesideRead(benchmark::State& state, QAction* GoodsTab::*item,
                                          const std::vector<QString>& texts, bool painting) {
    Program& p = started();
    const double readMs = plainReadMs("TOVAR.DBF");
    goodsListKeystrokes(state, p, item, texts, painting);
    state.counters["read_goods_ms"] = readMs;
    state.counters["x_read"] = state.counters["median_ms"] / readMs;
}

// The first one to four letters of every word the names are made of.
static const std::vector<QString>& namePrefixes() {
    static const std::vector<QString> texts = prefixesOf(goodsWords());
    return texts;
}

static void BM_GoodsListKeystrokeByNumber(benchmark::State& state) {
    goodsListKeystrokesBesideRead(state, &GoodsTab::N3, numberTexts(), false);
}
BENCHMARK(BM_GoodsListKeystrokeByNumber)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_GoodsListKeystrokeByName(benchmark::State& state) {
    goodsListKeystrokesBesideRead(state, &GoodsTab::N5, namePrefixes(), false);
}
BENCHMARK(BM_GoodsListKeystrokeByName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_GoodsListKeystrokeByNumberRepainted(benchmark::State& state) {
    goodsListKeystrokesBesideRead(state, &GoodsTab::N3, numberTexts(), true);
}
BENCHMARK(BM_GoodsListKeystrokeByNumberRepainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_GoodsListKeystrokeByNameRepainted(benchmark::State& state) {
    goodsListKeystrokesBesideRead(state, &GoodsTab::N5, namePrefixes(), true);
}
BENCHMARK(BM_GoodsListKeystrokeByNameRepainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The repricing pass of the goods list over every good, the goods tab shown, against a plain
// copy of the goods file made just before it in the same iteration.
static void BM_RepricingPass(benchmark::State& state) {
    Program& p = started();
    TForm1& form = p.mainWindow();
    GoodsTab& tab = *form.goodsTab();
    form.PageControl1->setCurrentWidget(&tab);
    QApplication::processEvents();
    const std::string copy = db().directory + "TOVAR.copy";
    std::vector<double> passes, copies;
    for (auto _ : state) {
        copies.push_back(copyFileSeconds(db().directory + "TOVAR.DBF", copy));
        const auto t0 = std::chrono::steady_clock::now();
        tab.SpeedButton17->click();
        QApplication::processEvents();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        passes.push_back(s);
        state.SetIterationTime(s);
    }
    std::filesystem::remove(copy);
    state.counters["goods"] = p.dm().Table1.recordCount();
    state.counters["pass_ms"] = median(passes) * 1e3;
    state.counters["copy_ms"] = median(copies) * 1e3;
    state.counters["x_copy"] = median(passes) / median(copies);
}
BENCHMARK(BM_RepricingPass)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// "Анализ продаж по клиенту" for the client with 1,000 invoices: the header table narrowed,
// the sales window shown and painted, beside one plain read of the header file. The first
// opening also orders the header table by КЛИЕНТ: shown apart as first_ms.
static void BM_OpenSalesOfClientWithThousandInvoices(benchmark::State& state) {
    Program& p = started();
    const double readMs = plainReadMs("sv_zakaz.DBF");
    salesOfClient(state, p, db().busyClient);
    state.counters["read_headers_ms"] = readMs;
    state.counters["x_read"] = state.counters["median_ms"] / readMs;
}
BENCHMARK(BM_OpenSalesOfClientWithThousandInvoices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) {
    return runWindowBenchmarks(argc, argv, silent, [] { program().reset(); });
}
