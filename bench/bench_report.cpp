// Benchmarks of the report generator on an invoice of 1,000 lines: layout, painting one page, the whole report to a PDF file, each beside a plain read or write.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/schema.h"
#include "data/table.h"
#include "report/report_layout.h"
#include "report/report_painter.h"
#include "bench/page_painting.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 1000;

struct Column {
    double boxX, boxWidth;
    const char* title;
    const char* field;   // nullptr: an empty box
    double textX, textWidth;
};

// The columns of a VAT invoice: thirteen boxes, eleven of them with a field.
const Column kColumns[] = {
    {16, 33, "№", "ТОВАР", 20, 24},
    {48, 281, "Наименование", "ОПИСАНИЕ", 53, 268},
    {328, 57, "Страна", "СТРАНА", 331, 51},
    {384, 57, "Номер ГТД", "ГТД", 388, 51},
    {440, 57, "Ед.изм.", "ЕД_ИЗМ", 444, 49},
    {496, 65, "Кол-во", "КОЛ_ВО", 501, 41},
    {560, 73, "Цена", "ЦЕНА_РЕАЛ", 565, 63},
    {632, 73, "Акциз", nullptr, 0, 0},
    {704, 89, "Сумма", "СУМ_Б_НДС", 709, 73},
    {792, 73, "Акциз", nullptr, 0, 0},
    {864, 33, "НДС", "НДС", 870, 21},
    {896, 73, "Сумма НДС", "НДС_СУМ", 902, 61},
    {968, 89, "С НДС", "СУМ_НДС", 973, 82},
};

// A template of an invoice's size: a title of thirty texts, the column header, the lines
// and a summary with sums, in landscape.
ReportTemplate invoiceLikeTemplate() {
    const ReportFont regular = reportFont("Courier New", 12);
    ReportFont bold = regular;
    bold.bold = true;
    ReportTemplate t;
    t.name = "BenchInvoice";
    t.settings.title = "Счет фактура №";
    t.settings.orientation = Orientation::Landscape;
    t.settings.detailDataSet = "FACTURA";
    ReportBand& title = t.addBand(BandKind::Title, 289);
    title.add(systemData("Title", 16, 11, SystemValue::ReportTitle, reportFont("Courier New", 16).withBold()));
    for (int i = 0; i < 15; ++i) {
        title.add(label("Caption" + std::to_string(i), 15, 54 + 15.0 * i, "Поставщик", bold));
        title.add(label("Value" + std::to_string(i), 110, 54 + 15.0 * i, "ООО «Ромашка», г. Москва", regular));
    }
    ReportBand& header = t.addBand(BandKind::ColumnHeader, 47);
    ReportBand& detail = t.addBand(BandKind::Detail, 16);
    for (const Column& c : kColumns) {
        header.add(box("", c.boxX, 0, c.boxWidth, 33));
        header.add(label("", c.boxX + 6, 0, c.title, bold));
        header.add(box("", c.boxX, 32, c.boxWidth, 16));
        detail.add(box("", c.boxX, 0, c.boxWidth, 17));
        if (c.field) detail.add(dataField(c.field, c.textX, 1, "FACTURA", c.field, regular).sized(c.textWidth, 16));
    }
    ReportBand& summary = t.addBand(BandKind::Summary, 233);
    summary.add(sumOf("SumQty", 501, 1, "КОЛ_ВО", "0", bold).sized(53, 16).aligned(Alignment::Right));
    summary.add(sumOf("SumNet", 709, 1, "СУМ_Б_НДС", "0.00", bold).sized(77, 16).aligned(Alignment::Right));
    summary.add(sumOf("SumVat", 904, 1, "НДС_СУМ", "0.00", bold).sized(57, 16).aligned(Alignment::Right));
    summary.add(sumOf("SumGross", 972, 1, "СУМ_НДС", "0.00", bold).sized(80, 16).aligned(Alignment::Right));
    summary.add(sumOf("Total", 0, 32, "СУМ_НДС", "0.00", reportFont("Courier New", 16).withBold()).rightEdgeAt(1001));
    for (int i = 0; i < 15; ++i) summary.add(label("Sign" + std::to_string(i), 15, 60 + 10.0 * i, "Руководитель ______", regular));
    return t;
}

// FACTURA.DBF with 1,000 lines in a temporary directory, open.
struct Lines {
    fs::path dir;
    TTable table{"Table11"};
    Lines() {
        char pattern[] = "/tmp/bench-report-XXXXXX";
        dir = mkdtemp(pattern);
        createDatabase(dir.string() + "/");
        table.setDatabaseName(dir.string() + "/");
        table.setTableName("factura.dbf");
        table.open();
        for (int i = 1; i <= kLines; ++i) {
            table.append();
            table.fieldByName("ОПИСАНИЕ").setAsString("Саморез по дереву 4,2x75 оцинкованный, " + std::to_string(i));
            table.fieldByName("ТОВАР").setAsInteger(i);
            table.fieldByName("СТРАНА").setAsString("Россия");
            table.fieldByName("ГТД").setAsString("10702070/010224/0001");
            table.fieldByName("ЕД_ИЗМ").setAsString("шт");
            table.fieldByName("НДС").setAsInteger(20);
            table.fieldByName("КОЛ_ВО").setAsInteger(i % 50 + 1);
            table.fieldByName("ЦЕНА_РЕАЛ").setAsFloat(8.333);
            table.fieldByName("СУМ_Б_НДС").setAsFloat(8.333 * (i % 50 + 1));
            table.fieldByName("СУМ_НДС").setAsFloat(10.0 * (i % 50 + 1));
            table.fieldByName("НДС_СУМ").setAsFloat(10.0 * (i % 50 + 1) - 8.333 * (i % 50 + 1));
            table.post();
        }
        table.first();
    }
    ~Lines() {
        table.close();
        fs::remove_all(dir);
    }
};

Lines& lines() {
    static Lines l;
    return l;
}

const ReportTemplate& invoiceTemplate() {
    static const ReportTemplate t = invoiceLikeTemplate();
    return t;
}

LaidOutReport layOut() {
    TableCursor cursor(lines().table);
    ReportData data;
    data.add("FACTURA", cursor);
    return layoutReport(invoiceTemplate(), data);
}

const LaidOutReport& laidOut() {
    static const LaidOutReport r = layOut();
    return r;
}

// Laying the invoice out over its 1,000 lines.
void BM_LayoutInvoice(benchmark::State& state) {
    for (auto _ : state) {
        LaidOutReport r = layOut();
        benchmark::DoNotOptimize(r.pages.data());
    }
    state.counters["pages"] = static_cast<double>(laidOut().pages.size());
}
BENCHMARK(BM_LayoutInvoice)->Unit(benchmark::kMillisecond);

// Baseline: reading the text of every printed field of the 1,000 lines through the cursor.
void BM_ReadLinesBaseline(benchmark::State& state) {
    TableCursor cursor(lines().table);
    std::vector<int> fields;
    for (const Column& c : kColumns)
        if (c.field) fields.push_back(cursor.fieldIndex(c.field));
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (cursor.first(); !cursor.atEnd(); cursor.next())
            for (const int f : fields) bytes += cursor.text(f).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadLinesBaseline)->Unit(benchmark::kMillisecond);

QImage& screenPage() {
    static QImage image = blankPageImage(laidOut());
    return image;
}

// Painting one page full of lines, as the preview does at 100 %.
void BM_PaintPage(benchmark::State& state) { paintPageRounds(state, screenPage(), laidOut().pages[1]); }
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);

// Baseline: blanking the same image.
void BM_BlankPageBaseline(benchmark::State& state) { blankPageRounds(state, screenPage()); }
BENCHMARK(BM_BlankPageBaseline)->Unit(benchmark::kMillisecond);

// The whole invoice to a PDF file.
void BM_WritePdf(benchmark::State& state) {
    const QString path = QString::fromStdString((lines().dir / "invoice.pdf").string());
    for (auto _ : state) writePdf(laidOut(), path);
    state.counters["bytes"] = static_cast<double>(QFile(path).size());
}
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond);

// Baseline: writing a file of the PDF's size.
void BM_WriteFileBaseline(benchmark::State& state) {
    const QString pdf = QString::fromStdString((lines().dir / "invoice.pdf").string());
    if (!QFile::exists(pdf)) writePdf(laidOut(), pdf);
    const QByteArray bytes(static_cast<int>(QFile(pdf).size()), 'x');
    const QString path = QString::fromStdString((lines().dir / "plain.bin").string());
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
    }
}
BENCHMARK(BM_WriteFileBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
