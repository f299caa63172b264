// Benchmarks of the invoice windows on a firm's ten years of data: start-up, navigator step, "Сумма", goods search keystroke, "Удалить фактуру".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <memory>

#include "bench/generate.h"
#include "data/data_module.h"
#include "data/text_format.h"
#include "invoices/main_window.h"
#include "invoices/program.h"
#include "reference/goods_chooser.h"
#include "widgets/db_navigator.h"
#include "widgets/message_box.h"

namespace {

const GeneratedDatabase& db() {
    static const GeneratedDatabase d = generateDatabase(100000, 100000, 10, 1000);
    return d;
}

// Questions are answered Yes and messages are counted, so nothing waits for a person.
class SilentMessages : public Messages {
public:
    bool askYesNo(const std::string&) override { return true; }
    void showMessage(const std::string& t) override { std::fprintf(stderr, "message: %s\n", t.c_str()); }
    void showError(const std::string& t) override { std::fprintf(stderr, "error: %s\n", t.c_str()); }
};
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
// line table of 1,000,000 records written anew), the header found again.
static void BM_DeleteInvoice(benchmark::State& state) {
    Program& p = started();
    auto* nav = child<DBNavigator>(p.mainWindow(), "DBNavigator7");
    auto* remove = child<QToolButton>(p.mainWindow(), "SpeedButton21");
    for (auto _ : state) {
        nav->click(DBNavigator::First);
        QApplication::processEvents();
        const auto t0 = std::chrono::steady_clock::now();
        remove->click();   // the question is answered Yes at once
        QApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["lines"] = p.dm().Table7.store() ? p.dm().Table7.store()->recordCount() : 0;
}
BENCHMARK(BM_DeleteInvoice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    setAppMessages(&silent);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    program().reset();
    benchmark::Shutdown();
    return 0;
}
