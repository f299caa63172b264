// Benchmarks of the windows on a PostgreSQL server beside the same on the dBase folder: start-up, invoice change, a line posted, goods searches, sales, deletion.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/generate.h"
#include "bench/window_bench.h"
#include "bench/window_drivers.h"
#include "data/data_module.h"
#include "invoices/main_window.h"
#include "invoices/program.h"
#include "reference/goods_tab.h"
#include "tools/database_copy.h"

using namespace window_drivers;

namespace {

// The environment variable that names the server database (a libpq connection string); its
// tables are replaced by the generated ones.
constexpr const char* kServerVariable = "INVOICES_BENCH_SERVER";

enum class Place { Folder, Server };

const GeneratedDatabase& db() {
    static const GeneratedDatabase d = generateDatabase(100000, 100000, 10, 1000, 20000);
    return d;
}

// The server database, holding a copy of the generated folder made once per run.
const std::string& server() {
    static const std::string conninfo = [] {
        const char* c = std::getenv(kServerVariable);
        if (!c || !*c) {
            std::fprintf(stderr, "%s names no server database: run bench/run_ui_server_bench.sh\n", kServerVariable);
            std::exit(2);
        }
        CopyOptions options;
        options.replace = true;
        const auto t0 = Clock::now();
        const long long rows = copyDatabase({db().directory}, {c}, options);
        std::fprintf(stderr, "copied %lld rows of the folder to the server in %.1f s\n", rows, secondsSince(t0));
        return std::string(c);
    }();
    return conninfo;
}

// Messages that answer Yes and also keep the last error told, for a figure that did not come.
class RecordingMessages : public SilentMessages {
public:
    void showError(const std::string& t) override {
        lastError = t;
        SilentMessages::showError(t);
    }
    std::string lastError;
};
RecordingMessages messages;

struct Running {
    std::unique_ptr<Program> program;
    Place place = Place::Folder;
};
Running& running() {
    static Running r;
    return r;
}

Program& started(Place place) {
    Running& r = running();
    if (r.program && r.place == place) return *r.program;
    r.program.reset();
    r.place = place;
    r.program = std::make_unique<Program>(place == Place::Folder ? db().directory : server(), &messages);
    r.program->mainWindow().show();
    QApplication::processEvents();
    return *r.program;
}

// One line of the table printed at the end: an action's median on both sides.
struct Figure {
    std::string action;
    double targetMs = 0;
    double folderMs = -1, serverMs = -1;
    std::string note;   // what the server's side adds (a failure, its first time)
};
std::vector<Figure>& figures() {
    static std::vector<Figure> f;
    return f;
}
Figure& figure(const std::string& action, double targetMs) {
    for (Figure& f : figures())
        if (f.action == action) return f;
    figures().push_back({action, targetMs, -1, -1, {}});
    return figures().back();
}

// Records the median of `times` as the figure of `action` on `place`; the server's side is set
// beside the folder's measured just before it, with its target.
void record(benchmark::State& state, const std::string& action, double targetMs, Place place,
            const std::vector<double>& times) {
    if (times.empty()) return;
    Figure& f = figure(action, targetMs);
    const double ms = median(times) * 1e3;
    (place == Place::Folder ? f.folderMs : f.serverMs) = ms;
    state.counters["median_ms"] = ms;
    if (place == Place::Server) {
        state.counters["target_ms"] = targetMs;
        if (f.folderMs > 0) {
            state.counters["folder_ms"] = f.folderMs;
            state.counters["x_folder"] = ms / f.folderMs;
        }
    }
}

// Registers the benchmark `bm` on the folder and then on the server, `n` iterations each, timed
// by hand, so that the two figures of an action come one after the other.
#define ON_BOTH_SIDES(bm, n)                                                                                \
    BENCHMARK_CAPTURE(bm, folder, Place::Folder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(n); \
    BENCHMARK_CAPTURE(bm, server, Place::Server)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(n)

const char* placeName(Place p) { return p == Place::Folder ? "folder" : "server"; }

// The same for an action whose first time differs (an order built, a table read anew): the
// first is told in the figure's note, the median is of the others.
void recordAfterFirst(benchmark::State& state, const std::string& action, double targetMs, Place place,
                      std::vector<double> times) {
    if (times.empty()) return;
    Figure& f = figure(action, targetMs);
    char first[64];
    std::snprintf(first, sizeof first, "first %s %.1f ms", placeName(place), times.front() * 1e3);
    f.note += (f.note.empty() ? "" : ", ") + std::string(first);
    times.erase(times.begin());
    record(state, action, targetMs, place, times);
}

}  // namespace

// From the program start to the main window painted on the screen: a new Program each time,
// which opens every table (on the server: connects and reads them).
static void BM_StartUpToMainWindowShown(benchmark::State& state, Place place) {
    db();
    if (place == Place::Server) server();
    const std::vector<double> times =
        timedSteps(state, [&] { started(place); }, [] { running().program.reset(); });
    record(state, "start-up to the main window shown", 300, place, times);
}
ON_BOTH_SIDES(BM_StartUpToMainWindowShown, 3);

// The change of invoice: one step of the invoice navigator, its lines shown.
static void BM_InvoiceChange(benchmark::State& state, Place place) {
    record(state, "change of invoice (its lines shown)", 5, place, navigatorSteps(state, started(place)));
}
ON_BOTH_SIDES(BM_InvoiceChange, 200);

// A line's quantity typed and posted, then "Сумма", on the first invoice (about ten lines); the
// first time, the first "Сумма" since the start, is told apart.
static void BM_LinePostWithTotal(benchmark::State& state, Place place) {
    recordAfterFirst(state, "post of a line + «Сумма», invoice of ~10 lines", 5, place,
                     linePostsWithTotal(state, started(place), false));
}
ON_BOTH_SIDES(BM_LinePostWithTotal, 50);

// The same on the invoice of 1,000 lines, whose "Сумма" rewrites each line.
static void BM_LinePostWithTotalOfThousandLines(benchmark::State& state, Place place) {
    recordAfterFirst(state, "post of a line + «Сумма», invoice of 1,000 lines", 5, place,
                     linePostsWithTotal(state, started(place), true));
}
ON_BOTH_SIDES(BM_LinePostWithTotalOfThousandLines, 10);

// One keystroke in the goods chooser's search field (by number), the window repainted.
static void BM_GoodsChooserKeystroke(benchmark::State& state, Place place) {
    record(state, "goods chooser, a keystroke (by number)", 5, place,
           goodsChooserKeystrokes(state, started(place), true));
}
ON_BOTH_SIDES(BM_GoodsChooserKeystroke, 200);

// One keystroke in the goods tab's search field, the window repainted; the first keystroke of
// the mode, which orders the goods, is told apart.
static void goodsTabKeystrokes(benchmark::State& state, Place place, const char* action, QAction* GoodsTab::*item,
                               const std::vector<QString>& texts) {
    recordAfterFirst(state, action, 5, place, goodsListKeystrokes(state, started(place), item, texts, true));
}

static void BM_GoodsTabKeystrokeByNumber(benchmark::State& state, Place place) {
    goodsTabKeystrokes(state, place, "goods tab, a keystroke (by number)", &GoodsTab::N3, numberTexts());
}
ON_BOTH_SIDES(BM_GoodsTabKeystrokeByNumber, 200);

static void BM_GoodsTabKeystrokeByName(benchmark::State& state, Place place) {
    static const std::vector<QString> prefixes = prefixesOf(goodsWords());
    goodsTabKeystrokes(state, place, "goods tab, a keystroke (by name)", &GoodsTab::N5, prefixes);
}
ON_BOTH_SIDES(BM_GoodsTabKeystrokeByName, 200);

// "Анализ продаж по клиенту" for the client with 1,000 invoices, the sales window painted; the
// first opening, which orders the headers by КЛИЕНТ, is told apart.
static void BM_SalesOfClientWithThousandInvoices(benchmark::State& state, Place place) {
    recordAfterFirst(state, "sales of a client with 1,000 invoices", 20, place,
                     salesOfClient(state, started(place), db().busyClient));
}
ON_BOTH_SIDES(BM_SalesOfClientWithThousandInvoices, 30);

// "Удалить фактуру" on the first invoice, from the answer Yes back to the window. A deletion
// that did not happen fails the benchmark with the message the user was given.
static void BM_DeleteInvoice(benchmark::State& state, Place place) {
    const char* action = "«Удалить фактуру» (back to the window)";
    messages.lastError.clear();
    std::vector<double> times;
    int failed = 0;
    for (const Deletion& d : deletionsOfFirstInvoice(state, started(place))) {
        if (d.done) times.push_back(d.seconds);
        else ++failed;
    }
    record(state, action, 50, place, times);
    if (failed > 0) {
        const std::string why = std::to_string(failed) + " of the deletions on the " + placeName(place) +
                                " failed: " + (messages.lastError.empty() ? "no message" : messages.lastError);
        Figure& f = figure(action, 50);
        f.note += (f.note.empty() ? "" : "; ") + why;
        state.SkipWithError(why.c_str());
    }
}
ON_BOTH_SIDES(BM_DeleteInvoice, 5);

// `v` with `decimals` figures after the point; "-" for a figure not measured (negative).
static std::string fixed(double v, int decimals) {
    if (v < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// The table of the figures measured: each action's median on the folder and on the server,
// their ratio and the server's target.
static void printFigures() {
    if (figures().empty()) return;
    std::printf("\n%-50s %10s %10s %14s %10s\n", "action (medians)", "folder ms", "server ms", "server/folder",
                "target ms");
    for (const Figure& f : figures()) {
        const double ratio = f.folderMs > 0 && f.serverMs >= 0 ? f.serverMs / f.folderMs : -1;
        const char* verdict = f.serverMs < 0 ? "" : f.serverMs <= f.targetMs ? "  met" : "  not met";
        // Padded by characters, not bytes: the action names hold Cyrillic letters.
        const std::string action = QString::fromStdString(f.action).leftJustified(50).toStdString();
        std::printf("%s %10s %10s %14s %10s%s\n", action.c_str(), fixed(f.folderMs, 2).c_str(),
                    fixed(f.serverMs, 2).c_str(), fixed(ratio, 1).c_str(), fixed(f.targetMs, 0).c_str(), verdict);
        if (!f.note.empty()) std::printf("    %s\n", f.note.c_str());
    }
    std::fflush(stdout);
}

int main(int argc, char** argv) {
    return runWindowBenchmarks(argc, argv, messages, [] {
        running().program.reset();
        printFigures();
    });
}
