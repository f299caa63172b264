// The user's actions on the program's windows as the window benchmarks drive and time them, each iteration's seconds returned.
#pragma once

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "data/data_module.h"
#include "invoices/main_window.h"
#include "invoices/program.h"
#include "reference/clients_tab.h"
#include "reference/goods_chooser.h"
#include "reference/goods_tab.h"
#include "reference/sales_window.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"

namespace window_drivers {

template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    if (!c) {
        std::fprintf(stderr, "no control %s\n", name);
        std::abort();
    }
    return c;
}

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Runs `step` once per iteration, timed (manual time); `untimed` goes before each step,
// outside the time. Returns the seconds of each step.
inline std::vector<double> timedSteps(benchmark::State& state, const std::function<void()>& step,
                                      const std::function<void()>& untimed = {}) {
    std::vector<double> times;
    for (auto _ : state) {
        if (untimed) untimed();
        const auto t0 = Clock::now();
        step();
        const double s = secondsSince(t0);
        times.push_back(s);
        state.SetIterationTime(s);
    }
    return times;
}

// One step of the invoice navigator per iteration, from the first invoice on: the move, the
// invoice-change handler, the line grid redrawn.
inline std::vector<double> navigatorSteps(benchmark::State& state, Program& p) {
    auto* nav = child<DBNavigator>(p.mainWindow(), "DBNavigator7");
    nav->click(DBNavigator::First);
    QApplication::processEvents();
    return timedSteps(state, [&] {
        nav->click(DBNavigator::Next);
        QApplication::processEvents();
    });
}

// "Сумма" on the last invoice by key (the one of 1,000 lines in the generated databases).
inline std::vector<double> totalsOfLastInvoice(benchmark::State& state, Program& p) {
    auto* nav = child<DBNavigator>(p.mainWindow(), "DBNavigator7");
    auto* sum = child<QPushButton>(p.mainWindow(), "Button11");
    nav->click(DBNavigator::Last);
    QApplication::processEvents();
    std::vector<double> times = timedSteps(state, [&] {
        sum->click();
        QApplication::processEvents();
    });
    state.counters["lines"] = p.dm().Table7.recordCount();
    return times;
}

// A line edited and posted, then "Сумма": the quantity of the invoice's first line typed into
// the line grid (a different one each time), the line navigator's Post, the total button,
// the window repainted. On the first invoice, or with `lastInvoice` on the last one.
inline std::vector<double> linePostsWithTotal(benchmark::State& state, Program& p, bool lastInvoice) {
    auto* nav = child<DBNavigator>(p.mainWindow(), "DBNavigator7");
    auto* lineNav = child<DBNavigator>(p.mainWindow(), "DBNavigator6");
    auto* grid = child<DBGrid>(p.mainWindow(), "DBGrid5");
    auto* sum = child<QPushButton>(p.mainWindow(), "Button11");
    nav->click(lastInvoice ? DBNavigator::Last : DBNavigator::First);
    QApplication::processEvents();
    int quantityColumn = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->column(c).fieldName() == QStringLiteral("КОЛ_ВО")) quantityColumn = c;
    if (quantityColumn < 0) {
        std::fprintf(stderr, "no column КОЛ_ВО in the line grid\n");
        std::abort();
    }
    QAbstractItemModel* model = grid->model();
    int n = 0;
    std::vector<double> times = timedSteps(state, [&] {
        model->setData(model->index(0, quantityColumn), QString::number(1 + n++ % 9), Qt::EditRole);
        lineNav->click(DBNavigator::Post);
        sum->click();
        QApplication::processEvents();
    });
    state.counters["lines"] = p.dm().Table7.recordCount();
    return times;
}

inline const std::vector<QString>& numberTexts() {
    static const std::vector<QString> texts = {
        QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("1234"),
        QStringLiteral("12345"), QStringLiteral("9"), QStringLiteral("98"), QStringLiteral("987"),
        QStringLiteral("9876"), QStringLiteral("98765")};
    return texts;
}

// Keystrokes typed into `edit`, the texts in turn, one per iteration. With `painting` the time
// runs until the window is repainted; without it, until the search has moved the grid (the
// repaint then goes outside the time).
inline std::vector<double> keystrokes(benchmark::State& state, QLineEdit& edit, const std::vector<QString>& texts,
                                      bool painting) {
    std::size_t i = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        edit.setText(texts[i++ % texts.size()]);
        if (painting) QApplication::processEvents();
        const double s = secondsSince(t0);
        times.push_back(s);
        state.SetIterationTime(s);
        if (!painting) {
            state.PauseTiming();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    return times;
}

// Keystrokes in the goods chooser's search field (number mode), the chooser shown.
inline std::vector<double> goodsChooserKeystrokes(benchmark::State& state, Program& p, bool painting) {
    TForm10& chooser = p.goodsChooser();
    chooser.show();
    QApplication::processEvents();
    std::vector<double> times = keystrokes(state, *child<QLineEdit>(chooser, "Edit1"), numberTexts(), painting);
    chooser.hide();
    return times;
}

// Keystrokes in the search field of the goods list, the tab shown, in the mode `item` of its
// menu. The first keystroke of a mode also orders the goods table by its field: shown apart as
// first_ms, the others' median as median_ms.
inline std::vector<double> goodsListKeystrokes(benchmark::State& state, Program& p, QAction* GoodsTab::*item,
                                               const std::vector<QString>& texts, bool painting) {
    TForm1& form = p.mainWindow();
    GoodsTab& tab = *form.goodsTab();
    form.PageControl1->setCurrentWidget(&tab);
    (tab.*item)->trigger();
    QApplication::processEvents();
    std::vector<double> times = keystrokes(state, *tab.Edit1, texts, painting);
    state.counters["first_ms"] = times.front() * 1e3;
    state.counters["median_ms"] = median({times.begin() + 1, times.end()}) * 1e3;
    return times;
}

// The first one to four letters of every word of `words` (UTF-8).
inline std::vector<QString> prefixesOf(const std::vector<std::string>& words) {
    std::vector<QString> out;
    for (const std::string& word : words) {
        const QString w = QString::fromStdString(word);
        for (int n = 1; n <= 4 && n <= w.size(); ++n) out.push_back(w.left(n));
    }
    return out;
}

// "Анализ продаж по клиенту" for the client `client`: the header table narrowed, the sales
// window shown and painted. The window is closed between iterations, outside the time. The
// first opening also orders the header table by КЛИЕНТ: shown apart as first_ms, the others'
// median as median_ms.
inline std::vector<double> salesOfClient(benchmark::State& state, Program& p, const std::string& client) {
    TForm1& form = p.mainWindow();
    form.PageControl1->setCurrentWidget(form.clientsTab());
    TTable& clients = p.dm().Table5;
    clients.setIndexFieldNames("КЛИЕНТ");
    clients.findNearest({client});
    QApplication::processEvents();
    TForm2& sales = p.salesWindow();
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        form.clientsTab()->SpeedButton15->click();
        QApplication::processEvents();
        const double s = secondsSince(t0);
        times.push_back(s);
        state.SetIterationTime(s);
        state.PauseTiming();
        state.counters["invoices"] = p.dm().Table6.recordCount();
        sales.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = times.front() * 1e3;
    state.counters["median_ms"] = median({times.begin() + 1, times.end()}) * 1e3;
    return times;
}

// What one "Удалить фактуру" on the first invoice took.
struct Deletion {
    double seconds = 0;   // from the answer Yes to the invoice tab repainted
    double settled = 0;   // until the packs it started have settled
    bool done = false;    // the invoice is gone: the first invoice's key changed
};

// "Удалить фактуру" on the first invoice per iteration (the question answered Yes at once by
// the program's messages), from the answer to the invoice tab repainted with the invoice that
// followed. Each deletion starts with no pack under way (the previous one settled, untimed);
// `untimed` goes before each, outside the time.
inline std::vector<Deletion> deletionsOfFirstInvoice(benchmark::State& state, Program& p,
                                                     const std::function<void()>& untimed = {}) {
    auto* nav = child<DBNavigator>(p.mainWindow(), "DBNavigator7");
    auto* remove = child<QToolButton>(p.mainWindow(), "SpeedButton21");
    TTable& header = p.dm().Table6;
    std::vector<Deletion> out;
    for (auto _ : state) {
        if (untimed) untimed();
        p.dm().settlePacks(true);
        nav->click(DBNavigator::First);
        QApplication::processEvents();
        const std::string before = header.isEmpty() ? std::string() : header.fieldByName("ЗАКАЗ").asString();
        Deletion d;
        const auto t0 = Clock::now();
        remove->click();
        QApplication::processEvents();
        d.seconds = secondsSince(t0);
        state.SetIterationTime(d.seconds);
        p.dm().settlePacks(true);
        d.settled = secondsSince(t0);
        nav->click(DBNavigator::First);
        QApplication::processEvents();
        d.done = !header.isEmpty() && header.fieldByName("ЗАКАЗ").asString() != before;
        out.push_back(d);
    }
    state.counters["lines"] = p.dm().Table7.store() ? p.dm().Table7.store()->recordCount() : 0;
    return out;
}

}  // namespace window_drivers
