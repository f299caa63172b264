// Benchmarks of the windows on a firm's ten years of data: start-up, navigator step, "Сумма", goods searches, "Удалить фактуру", repricing, a client's sales.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/baseline.h"
#include "bench/generate.h"
#include "bench/window_bench.h"
#include "data/data_module.h"
#include "data/text_format.h"
#include "invoices/main_window.h"
#include "invoices/program.h"
#include "reference/clients_tab.h"
#include "reference/goods_chooser.h"
#include "reference/goods_tab.h"
#include "reference/sales_window.h"
#include "widgets/db_navigator.h"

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

template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    if (!c) {
        std::fprintf(stderr, "no control %s\n", name);
        std::abort();
    }
    return c;
}

}  // namespace

// From the program start to the main window painted on the screen.
static void BM_StartUpToMainWindowShown(benchmark::State& state) {
    db();
    for (auto _ : state) {
        program().reset();
        const auto t0 = std::chrono::steady_clock::now();
        started();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_StartUpToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One step of the invoice navigator: the move, the invoice-change handler, the line grid redrawn.
static void BM_NavigatorStep(benchmark::State& state) {
    Program& p = started();
    auto* nav = child<DBNavigator>(p.mainWindow(), "DBNavigator7");
    nav->click(DBNavigator::First);
    QApplication::processEvents();
    for (auto _ : state) {
        nav->click(DBNavigator::Next);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_NavigatorStep)->Unit(benchmark::kMillisecond)->Iterations(200);

// "Сумма" on the invoice of 1,000 lines.
static void BM_TotalOfThousandLineInvoice(benchmark::State& state) {
    Program& p = started();
    auto* nav = child<DBNavigator>(p.mainWindow(), "DBNavigator7");
    auto* sum = child<QPushButton>(p.mainWindow(), "Button11");
    nav->click(DBNavigator::Last);   // the last invoice by key carries the 1,000 lines
    QApplication::processEvents();
    for (auto _ : state) {
        sum->click();
        QApplication::processEvents();
    }
    state.counters["lines"] = p.dm().Table7.recordCount();
}
BENCHMARK(BM_TotalOfThousandLineInvoice)->Unit(benchmark::kMillisecond)->Iterations(20);

// Keystrokes in the goods chooser's search field (number mode), the chooser shown; with
// `painting` off, the repaint after each keystroke is left out of the time.
static void goodsKeystrokes(benchmark::State& state, bool painting) {
    Program& p = started();
    TForm10& chooser = p.goodsChooser();
    chooser.show();
    QApplication::processEvents();
    auto* edit = child<QLineEdit>(chooser, "Edit1");
    const char* numbers[] = {"1", "12", "123", "1234", "12345", "9", "98", "987", "9876", "98765"};
    int i = 0;
    for (auto _ : state) {
        edit->setText(QString::fromLatin1(numbers[i++ % 10]));
        if (!painting) state.PauseTiming();
        QApplication::processEvents();
        if (!painting) state.ResumeTiming();
    }
    chooser.hide();
}

// One keystroke in the goods chooser's search field, the grid moved to the good found and
// the window repainted.
static void BM_GoodsChooserKeystroke(benchmark::State& state) { goodsKeystrokes(state, true); }
BENCHMARK(BM_GoodsChooserKeystroke)->Unit(benchmark::kMillisecond)->Iterations(200);

// The same keystroke up to the grid's move to the good found, before the window repaints:
// how much of the keystroke is the search and how much is painting.
static void BM_GoodsChooserKeystrokeWithoutPainting(benchmark::State& state) { goodsKeystrokes(state, false); }
BENCHMARK(BM_GoodsChooserKeystrokeWithoutPainting)->Unit(benchmark::kMillisecond)->Iterations(200);

// "Удалить фактуру" on the first invoice, from the answer Yes to the invoice tab repainted
// with the invoice that followed: the lines marked deleted, both invoice tables packed (the
// new files written on helper threads), the header found again. Each deletion starts with
// no pack under way (the previous one settled, untimed); pack_done_ms is the time until the
// new line file has taken the old one's place, beside copy_lines_ms, a plain copy of the
// line file made in the same run.
static void BM_DeleteInvoice(benchmark::State& state) {
    Program& p = started();
    auto* nav = child<DBNavigator>(p.mainWindow(), "DBNavigator7");
    auto* remove = child<QToolButton>(p.mainWindow(), "SpeedButton21");
    std::vector<double> done, copies;
    const std::string lines = db().directory + "zakaz.DBF", copy = db().directory + "zakaz.copy";
    for (auto _ : state) {
        copies.push_back(copyFileSeconds(lines, copy));
        std::remove(copy.c_str());
        p.dm().settlePacks(true);
        nav->click(DBNavigator::First);
        QApplication::processEvents();
        const auto t0 = std::chrono::steady_clock::now();
        remove->click();   // the question is answered Yes at once
        QApplication::processEvents();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        p.dm().settlePacks(true);
        done.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["lines"] = p.dm().Table7.store() ? p.dm().Table7.store()->recordCount() : 0;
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

// Keystrokes in the search field of the goods list, the tab shown, in the mode `item` of its
// menu. With `painting` the time runs until the window is repainted; without it, until the
// grid's current row has moved to the good found. The first keystroke of a mode also orders
// the goods table by its field: shown apart as first_ms.
static void goodsListKeystrokes(benchmark::State& state, QAction* GoodsTab::*item, const std::vector<QString>& texts,
                                bool painting) {
    Program& p = started();
    TForm1& form = p.mainWindow();
    GoodsTab& tab = *form.goodsTab();
    form.PageControl1->setCurrentWidget(&tab);
    (tab.*item)->trigger();
    QApplication::processEvents();
    const double readMs = plainReadMs("TOVAR.DBF");
    std::size_t i = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        tab.Edit1->setText(texts[i++ % texts.size()]);
        if (painting) QApplication::processEvents();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        times.push_back(s);
        state.SetIterationTime(s);
        if (!painting) {
            state.PauseTiming();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    state.counters["first_ms"] = times.front() * 1e3;
    times.erase(times.begin());
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["read_goods_ms"] = readMs;
    state.counters["x_read"] = median(times) * 1e3 / readMs;
}

static const std::vector<QString>& numberTexts() {
    static const std::vector<QString> texts = {
        QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("1234"),
        QStringLiteral("12345"), QStringLiteral("9"), QStringLiteral("98"), QStringLiteral("987"),
        QStringLiteral("9876"), QStringLiteral("98765")};
    return texts;
}

// The first one to four letters of every word the names are made of.
static const std::vector<QString>& namePrefixes() {
    static const std::vector<QString> texts = [] {
        std::vector<QString> out;
        for (const std::string& word : goodsWords()) {
            const QString w = QString::fromStdString(word);
            for (int n = 1; n <= 4 && n <= w.size(); ++n) out.push_back(w.left(n));
        }
        return out;
    }();
    return texts;
}

static void BM_GoodsListKeystrokeByNumber(benchmark::State& state) {
    goodsListKeystrokes(state, &GoodsTab::N3, numberTexts(), false);
}
BENCHMARK(BM_GoodsListKeystrokeByNumber)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_GoodsListKeystrokeByName(benchmark::State& state) {
    goodsListKeystrokes(state, &GoodsTab::N5, namePrefixes(), false);
}
BENCHMARK(BM_GoodsListKeystrokeByName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_GoodsListKeystrokeByNumberRepainted(benchmark::State& state) {
    goodsListKeystrokes(state, &GoodsTab::N3, numberTexts(), true);
}
BENCHMARK(BM_GoodsListKeystrokeByNumberRepainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_GoodsListKeystrokeByNameRepainted(benchmark::State& state) {
    goodsListKeystrokes(state, &GoodsTab::N5, namePrefixes(), true);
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
// the sales window shown and painted. The window is closed between iterations, outside the
// time. The first opening also orders the header table by КЛИЕНТ: shown apart as first_ms.
static void BM_OpenSalesOfClientWithThousandInvoices(benchmark::State& state) {
    Program& p = started();
    TForm1& form = p.mainWindow();
    form.PageControl1->setCurrentWidget(form.clientsTab());
    TTable& clients = p.dm().Table5;
    clients.setIndexFieldNames("КЛИЕНТ");
    clients.findNearest({db().busyClient});
    QApplication::processEvents();
    const double readMs = plainReadMs("sv_zakaz.DBF");
    TForm2& sales = p.salesWindow();
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        form.clientsTab()->SpeedButton15->click();
        QApplication::processEvents();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        times.push_back(s);
        state.SetIterationTime(s);
        state.PauseTiming();
        state.counters["invoices"] = p.dm().Table6.recordCount();
        sales.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = times.front() * 1e3;
    times.erase(times.begin());
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["read_headers_ms"] = readMs;
    state.counters["x_read"] = median(times) * 1e3 / readMs;
}
BENCHMARK(BM_OpenSalesOfClientWithThousandInvoices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) {
    return runWindowBenchmarks(argc, argv, silent, [] { program().reset(); });
}
