// Painting a laid-out page as the preview does at 100 %, and its yardstick: blanking the same
// image. The report benchmarks and the documents' benchmarks time it on their own reports.
#pragma once

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "report/report_layout.h"
#include "report/report_painter.h"

// An image the size of the report's pages, to paint them on.
inline QImage blankPageImage(const LaidOutReport& report) {
    return QImage(static_cast<int>(report.width) + 1, static_cast<int>(report.height) + 1, QImage::Format_RGB32);
}

inline void paintPageRounds(benchmark::State& state, QImage& image, const ReportPage& page) {
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, page);
    }
    state.counters["primitives"] = static_cast<double>(page.primitives.size());
}

inline void blankPageRounds(benchmark::State& state, QImage& image) {
    for (auto _ : state) {
        image.fill(Qt::white);
        benchmark::DoNotOptimize(image.constBits());
    }
}
