// Benchmarks of the invoice documents on a firm's ten years of data: "Счет-фактура" and "Накладная" from the press to laid-out pages, painting a page, the invoice to a PDF file, each beside a plain read, copy or write.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/baseline.h"
#include "bench/generate.h"
#include "bench/page_painting.h"
#include "bench/window_bench.h"
#include "data/data_module.h"
#include "data/table.h"
#include "documents/print_preparation.h"
#include "invoices/invoice_tab.h"
#include "invoices/main_window.h"
#include "invoices/program.h"
#include "documents/todays_forms.h"
#include "rules/payment_qr.h"
#include <QMenu>
#include <QToolButton>
#include "report/report_painter.h"
#include "widgets/db_navigator.h"

namespace {

// 100,000 goods, 100,000 invoices with 1,000,000 lines; the last invoice has 1,000 lines.
const GeneratedDatabase& db() {
    static const GeneratedDatabase d = generateDatabase(100000, 100000, 10, 1000);
    return d;
}

SilentMessages silent;

// What the last press put into the preview, which here shows nothing.
LaidOutReport shown;

std::unique_ptr<Program> started;

Program& program() {
    if (!started) {
        started = std::make_unique<Program>(db().directory, &silent);
        TForm1& form = started->mainWindow();
        form.show();
        form.PageControl1->setCurrentWidget(form.invoiceTab());
        form.invoiceTab()->previewDocument = [](LaidOutReport pages, const QString&, const QString&) {
            shown = std::move(pages);
        };
        form.invoiceTab()->DBNavigator7->click(DBNavigator::Last);   // the invoice of 1,000 lines
        QApplication::processEvents();
    }
    return *started;
}

// A press of the button, up to the pages handed to the preview, beside a plain copy of the
// table file named (`yardstick` is its counter).
void press(benchmark::State& state, const char* button, const char* file = "FACTURA.DBF",
           const char* yardstick = "copy_factura_ms") {
    Program& p = program();
    auto* b = p.mainWindow().findChild<QPushButton*>(button);
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        b->click();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        times.push_back(s);
        state.SetIterationTime(s);
        QApplication::processEvents();
    }
    // Yardstick: a plain copy of a table the press has just read or written.
    std::vector<double> copies;
    const std::string yardstickFile = db().directory + file;
    for (int i = 0; i < 9; ++i) copies.push_back(copyFileSeconds(yardstickFile, db().directory + "copy.bin"));
    state.counters["lines"] = p.dm().Table7.recordCount();   // of the invoice pressed for
    state.counters["pages"] = static_cast<double>(shown.pages.size());
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters[yardstick] = median(copies) * 1e3;
    state.counters["x_copy"] = median(times) / median(copies);
}

// The print preparation alone: how much of the press is filling the print tables.
void BM_PrintPreparationOfThousandLines(benchmark::State& state) {
    Program& p = program();
    TForm1& form = p.mainWindow();
    PrintPreparation preparation(p.dm(), form.databaseDirectory(), &form.invoiceTab()->lineGridLink(),
                                 &form.clientGridLink());
    for (auto _ : state) benchmark::DoNotOptimize(preparation.run().totalForWords.value());
}
BENCHMARK(BM_PrintPreparationOfThousandLines)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InvoiceButtonToPages(benchmark::State& state) { press(state, "Button7"); }
BENCHMARK(BM_InvoiceButtonToPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WaybillButtonToPages(benchmark::State& state) { press(state, "Button6"); }
BENCHMARK(BM_WaybillButtonToPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// "Кассовый ордер": "Сумма", the recomputation once more and the page, beside a copy of the
// line table that both recomputations reopen.
void BM_CashOrderButtonToPage(benchmark::State& state) { press(state, "Button5", "zakaz.DBF", "copy_lines_ms"); }
BENCHMARK(BM_CashOrderButtonToPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Today's forms from the menu «Документы» on the same invoice, up to the pages handed to the
// preview, beside a plain copy of the line table that the filling reads after "Сумма"; the
// Part's invoice above is the figure they are held against.
void pressForm(benchmark::State& state) {
    Program& p = program();
    QToolButton* button = p.mainWindow().findChild<QToolButton*>("ButtonForms");
    QAction* action = button->menu()->actions().at(static_cast<int>(state.range(0)));
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        action->trigger();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        times.push_back(s);
        state.SetIterationTime(s);
        QApplication::processEvents();
    }
    std::vector<double> copies;
    for (int i = 0; i < 9; ++i) copies.push_back(copyFileSeconds(db().directory + "zakaz.DBF", db().directory + "copy.bin"));
    state.SetLabel(todaysForms().at(static_cast<std::size_t>(state.range(0))).document);
    state.counters["pages"] = static_cast<double>(shown.pages.size());
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["copy_lines_ms"] = median(copies) * 1e3;
    state.counters["x_copy"] = median(times) / median(copies);
}
BENCHMARK(pressForm)->Name("BM_TodaysFormToPages")->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Each form of 1,000 lines to a PDF file.
void BM_TodaysFormToPdf(benchmark::State& state) {
    Program& p = program();
    p.mainWindow().findChild<QToolButton*>("ButtonForms")->menu()->actions().at(static_cast<int>(state.range(0)))->trigger();
    const LaidOutReport pages = shown;
    const QString path = QString::fromStdString(db().directory + "form.pdf");
    for (auto _ : state) writePdf(pages, path);
    state.SetLabel(todaysForms().at(static_cast<std::size_t>(state.range(0))).document);
    state.counters["pages"] = static_cast<double>(pages.pages.size());
}
BENCHMARK(BM_TodaysFormToPdf)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The payment QR symbol of a full payload, beside copying a text of its length.
void BM_PaymentQrSymbol(benchmark::State& state) {
    PaymentDetails d;
    d.payeeName = "ООО «Торговый дом \"Крепёж и Краски\"»";
    d.account = "40702810938000123456";
    d.bankName = "ПАО «Северный банк», г. Москва";
    d.bic = "044525225";
    d.correspondentAccount = "30101810400000000225";
    d.payeeInn = "5047123456";
    d.kpp = "504701001";
    d.kopecks = 24096166;
    d.purpose = "Оплата по счету № 1000 от 03.01.2027, в т.ч. НДС 22% 43452-11, НДС 10% 1234-56";
    const std::string payload = paymentPayload(d);
    for (auto _ : state) benchmark::DoNotOptimize(encodeQr(payload).size);
}
BENCHMARK(BM_PaymentQrSymbol)->Unit(benchmark::kMicrosecond);

// Yardstick: a copy of the same payload text.
void BM_PaymentPayloadCopyBaseline(benchmark::State& state) {
    const std::string payload(260, 'x');
    for (auto _ : state) {
        std::string copy = payload;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PaymentPayloadCopyBaseline)->Unit(benchmark::kMicrosecond);

// The laid-out invoice of 1,000 lines.
const LaidOutReport& invoice() {
    static const LaidOutReport r = [] {
        program().mainWindow().findChild<QPushButton*>("Button7")->click();
        return shown;
    }();
    return r;
}

QImage& screenPage() {
    static QImage image = blankPageImage(invoice());
    return image;
}

// Painting the second page (a full page of lines) at 100 %, as the preview does.
void BM_PaintInvoicePage(benchmark::State& state) { paintPageRounds(state, screenPage(), invoice().pages.at(1)); }
BENCHMARK(BM_PaintInvoicePage)->Unit(benchmark::kMillisecond);

// Yardstick: blanking the same image.
void BM_BlankPageBaseline(benchmark::State& state) { blankPageRounds(state, screenPage()); }
BENCHMARK(BM_BlankPageBaseline)->Unit(benchmark::kMillisecond);

QString pdfPath() { return QString::fromStdString(db().directory + "Счет-фактура.pdf"); }

// The whole invoice of 1,000 lines to a PDF file.
void BM_InvoiceToPdf(benchmark::State& state) {
    for (auto _ : state) writePdf(invoice(), pdfPath());
    state.counters["pages"] = static_cast<double>(invoice().pages.size());
    state.counters["bytes"] = static_cast<double>(QFile(pdfPath()).size());
}
BENCHMARK(BM_InvoiceToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// Yardstick: writing a file of the PDF's size.
void BM_WritePdfSizedFileBaseline(benchmark::State& state) {
    if (!QFile::exists(pdfPath())) writePdf(invoice(), pdfPath());
    const QByteArray bytes(static_cast<int>(QFile(pdfPath()).size()), 'x');
    const QString path = QString::fromStdString(db().directory + "plain.bin");
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
    }
}
BENCHMARK(BM_WritePdfSizedFileBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runWindowBenchmarks(argc, argv, silent, [] { started.reset(); });
}
