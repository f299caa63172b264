// What the benchmarks of the windows share: messages that wait for nobody, and the main that
// runs them on the offscreen platform (unless another is asked for).
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <functional>
#include <string>

#include "data/messages.h"
#include "widgets/message_box.h"

// Every question is answered Yes and every message goes to stderr, so that nothing waits for a
// person and nothing passes unseen.
class SilentMessages : public Messages {
public:
    bool askYesNo(const std::string&) override { return true; }
    void showMessage(const std::string& t) override { std::fprintf(stderr, "message: %s\n", t.c_str()); }
    void showError(const std::string& t) override { std::fprintf(stderr, "error: %s\n", t.c_str()); }
};

// Runs the benchmarks asked for on the command line with `messages` as the program's messages;
// `afterRuns` (the program closed, say) goes while the application still stands.
inline int runWindowBenchmarks(int argc, char** argv, Messages& messages, const std::function<void()>& afterRuns = {}) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");   // the table engine writes and reads numbers with a point
    setAppMessages(&messages);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (afterRuns) afterRuns();
    benchmark::Shutdown();
    return 0;
}
