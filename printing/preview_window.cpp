// The print preview: a laid-out report page by page, with zoom, paging, printing and saving as PDF.
#include "printing/preview_window.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "printing/report_printer.h"
#include "report/report_painter.h"
#include "widgets/message_box.h"

namespace {

constexpr int kPageMargin = 16;   // grey around the page, in pixels
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8;
const double kZoomSteps[] = {0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4, 6, 8};

// Where the PDF files of this run go: the folder of the last one saved, at first the
// user's documents.
QString& pdfFolder() {
    static QString folder = [] {
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return !docs.isEmpty() && QDir(docs).exists() ? docs : QDir::homePath();
    }();
    return folder;
}

}  // namespace

// The page as a picture with a shadow on grey.
class PreviewPageView : public QWidget {
public:
    explicit PreviewPageView(ReportPreview* preview) : QWidget(preview), preview_(preview) {
        setObjectName(QStringLiteral("pageView"));
    }
    void updateSize() {
        const QPixmap& pm = preview_->pagePixmap();
        const QSizeF logical = QSizeF(pm.size()) / pm.devicePixelRatio();
        resize(static_cast<int>(std::ceil(logical.width())) + 2 * kPageMargin,
               static_cast<int>(std::ceil(logical.height())) + 2 * kPageMargin);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPixmap& pm = preview_->pagePixmap();
        const QSizeF logical = QSizeF(pm.size()) / pm.devicePixelRatio();
        const QRectF page(kPageMargin, kPageMargin, logical.width(), logical.height());
        painter.fillRect(page.translated(3, 3), QColor(90, 90, 90));
        painter.drawPixmap(page.topLeft(), pm);
        painter.setPen(QColor(60, 60, 60));
        painter.drawRect(page.adjusted(-0.5, -0.5, 0.5, 0.5));
    }

private:
    ReportPreview* preview_;
};

ReportPreview::ReportPreview(LaidOutReport report, QString documentName, QString number, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), documentName_(std::move(documentName)), number_(std::move(number)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    const QString name = number_.isEmpty() ? documentName_ : documentName_ + QLatin1Char(' ') + number_;
    setWindowTitle(QStringLiteral("Предварительный просмотр: ") + name);
    if (report_.pages.empty()) report_.pages.emplace_back();

    printerInstalled = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Печать"));
        dialog.setMinMax(1, pageCount());
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted) return false;
        if (printer.printRange() == QPrinter::CurrentPage) printer.setFromTo(page_ + 1, page_ + 1);
        return true;
    };
    choosePdfPath = [this](const QString& proposed) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить в PDF"), proposed,
                                            QStringLiteral("Документы PDF (*.pdf)"));
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageScroll"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setWidgetResizable(false);
    view_ = new PreviewPageView(this);
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setContentsMargins(8, 3, 8, 3);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status_);

    // Wide enough for the page's width and for every command of the tool bar, within the
    // screen: a portrait page is narrower than the bar, whose last commands would otherwise
    // hide behind its overflow button.
    const QRect avail = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const int pageWidth = static_cast<int>(report_.width * screenScale()) + 2 * kPageMargin + 40;
    const int barWidth = findChild<QToolBar*>(QStringLiteral("toolBar"))->sizeHint().width() + 16;
    resize(std::min(std::max({pageWidth, barWidth, 640}), avail.width() * 9 / 10), avail.height() * 9 / 10);
    refresh();
    // The page has the keys from the start: the page number box would otherwise take
    // Ctrl+Home and Ctrl+End for its own text.
    scroll_->setFocus();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout()->addWidget(bar);
    QStyle* st = style();
    // A button shows its text beside its icon, or only its icon (the text is then its tip),
    // or only a short text.
    enum Look { TextAndIcon, IconOnly, ShortText };
    auto add = [&](const char* name, const QString& text, QStyle::StandardPixmap icon, Look look,
                   const QKeySequence& key, void (ReportPreview::*slot)()) {
        QAction* a = bar->addAction(look == ShortText ? QIcon() : st->standardIcon(icon), text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) a->setShortcut(key);
        a->setToolTip(key.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            button->setToolButtonStyle(look == IconOnly ? Qt::ToolButtonIconOnly
                                       : look == ShortText ? Qt::ToolButtonTextOnly
                                                           : Qt::ToolButtonTextBesideIcon);
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    add("printAction", QStringLiteral("Печать…"), QStyle::SP_CustomBase, ShortText, QKeySequence::Print,
        &ReportPreview::print);
    add("pdfAction", QStringLiteral("Сохранить в PDF…"), QStyle::SP_DialogSaveButton, TextAndIcon, QKeySequence::Save,
        &ReportPreview::saveAsPdf);
    bar->addSeparator();
    firstAction_ = add("firstAction", QStringLiteral("Первая страница"), QStyle::SP_MediaSkipBackward, IconOnly,
                       QKeySequence(Qt::CTRL | Qt::Key_Home), &ReportPreview::firstPage);
    priorAction_ = add("priorAction", QStringLiteral("Предыдущая страница"), QStyle::SP_MediaSeekBackward, IconOnly,
                       QKeySequence(Qt::Key_PageUp), &ReportPreview::priorPage);

    auto* pageLabel = new QLabel(QStringLiteral(" Страница "), bar);
    bar->addWidget(pageLabel);
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("pageNumber"));
    pageBox_->setRange(1, pageCount());
    pageBox_->setKeyboardTracking(false);
    bar->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(QStringLiteral(" из %1 ").arg(pageCount()), bar);
    pageCountLabel_->setObjectName(QStringLiteral("pageCount"));
    bar->addWidget(pageCountLabel_);
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int n) { showPage(n - 1); });

    nextAction_ = add("nextAction", QStringLiteral("Следующая страница"), QStyle::SP_MediaSeekForward, IconOnly,
                      QKeySequence(Qt::Key_PageDown), &ReportPreview::nextPage);
    lastAction_ = add("lastAction", QStringLiteral("Последняя страница"), QStyle::SP_MediaSkipForward, IconOnly,
                      QKeySequence(Qt::CTRL | Qt::Key_End), &ReportPreview::lastPage);
    bar->addSeparator();
    QAction* out = add("zoomOutAction", QStringLiteral("Уменьшить"), QStyle::SP_CustomBase, ShortText,
                       QKeySequence::ZoomOut, &ReportPreview::zoomOut);
    out->setIconText(QStringLiteral(" − "));
    zoomLabel_ = new QLabel(bar);
    zoomLabel_->setObjectName(QStringLiteral("zoom"));
    zoomLabel_->setMinimumWidth(zoomLabel_->fontMetrics().horizontalAdvance(QStringLiteral(" 800 % ")));
    zoomLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(zoomLabel_);
    QAction* in = add("zoomInAction", QStringLiteral("Увеличить"), QStyle::SP_CustomBase, ShortText,
                      QKeySequence::ZoomIn, &ReportPreview::zoomIn);
    in->setIconText(QStringLiteral(" + "));
    add("fitWidthAction", QStringLiteral("По ширине"), QStyle::SP_CustomBase, ShortText, QKeySequence(),
        &ReportPreview::fitWidth);
    add("fitPageAction", QStringLiteral("Страница целиком"), QStyle::SP_CustomBase, ShortText, QKeySequence(),
        &ReportPreview::fitPage);

    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    QAction* close = bar->addAction(QStringLiteral("Закрыть"));
    close->setObjectName(QStringLiteral("closeAction"));
    connect(close, &QAction::triggered, this, &QDialog::reject);
}

double ReportPreview::screenScale() const {
    return logicalDpiX() / kUnitsPerInch;
}

const QPixmap& ReportPreview::pagePixmap() {
    const double scale = zoom_ * screenScale();
    if (pixmapPage_ == page_ && pixmapScale_ == scale) return pixmap_;
    const qreal dpr = devicePixelRatioF();
    const QSize size(static_cast<int>(std::ceil(report_.width * scale * dpr)),
                     static_cast<int>(std::ceil(report_.height * scale * dpr)));
    pixmap_ = QPixmap(size);
    pixmap_.setDevicePixelRatio(dpr);
    pixmap_.fill(Qt::white);
    {
        QPainter painter(&pixmap_);
        painter.scale(scale, scale);
        paintPage(painter, report_.pages[static_cast<std::size_t>(page_)]);
    }
    pixmapPage_ = page_;
    pixmapScale_ = scale;
    return pixmap_;
}

void ReportPreview::refresh() {
    const int n = pageCount();
    {
        const QSignalBlocker block(pageBox_);
        pageBox_->setValue(page_ + 1);
    }
    firstAction_->setEnabled(page_ > 0);
    priorAction_->setEnabled(page_ > 0);
    nextAction_->setEnabled(page_ < n - 1);
    lastAction_->setEnabled(page_ < n - 1);
    zoomLabel_->setText(QStringLiteral("%1 %").arg(std::lround(zoom_ * 100)));
    view_->updateSize();
}

void ReportPreview::showPage(int index) {
    const int clamped = std::clamp(index, 0, pageCount() - 1);
    if (clamped == page_) return;
    page_ = clamped;
    refresh();
    scroll_->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double zoom) {
    fit_ = Fit::None;
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    refresh();
}

void ReportPreview::zoomIn() {
    for (const double step : kZoomSteps)
        if (step > zoom_ + 1e-6) return setZoom(step);
    setZoom(kMaxZoom);
}

void ReportPreview::zoomOut() {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < zoom_ - 1e-6) return setZoom(*it);
    setZoom(kMinZoom);
}

void ReportPreview::fitWidth() {
    fit_ = Fit::Width;
    applyFit();
}

void ReportPreview::fitPage() {
    fit_ = Fit::Page;
    applyFit();
}

void ReportPreview::applyFit() {
    if (fit_ == Fit::None) return;
    const QSize area = scroll_->viewport()->size();
    const double scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double pageWidth = report_.width * screenScale();
    const double pageHeight = report_.height * screenScale();
    // Fitting the width leaves room for the vertical scroll bar the taller page will need.
    const double byWidth = (area.width() - 2 * kPageMargin - (fit_ == Fit::Width ? scrollBar : 0)) / pageWidth;
    const double byHeight = (area.height() - 2 * kPageMargin) / pageHeight;
    const double z = fit_ == Fit::Width ? byWidth : std::min(byWidth, byHeight);
    zoom_ = std::clamp(z, kMinZoom, kMaxZoom);
    refresh();
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applyFit();
}

void ReportPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    applyFit();
}

QString ReportPreview::proposedFileName() const {
    QString name = documentName_.trimmed();
    if (name.isEmpty()) name = QString::fromStdString(report_.title).trimmed();
    if (name.isEmpty()) name = QStringLiteral("Документ");
    if (!number_.trimmed().isEmpty()) name += QLatin1Char(' ') + number_.trimmed();
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32) c = QLatin1Char('_');
    return name + QStringLiteral(".pdf");
}

void ReportPreview::print() {
    if (!printerInstalled()) {
        appMessages().showError(
            "Принтер не установлен, поэтому напечатать документ нельзя. Установите принтер в системе или "
            "сохраните документ в PDF кнопкой «Сохранить в PDF…».");
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(report_, printer);
    printer.setDocName(QFileInfo(proposedFileName()).completeBaseName());
    if (!choosePrinter(printer)) return;
    try {
        printReport(report_, printer);
        status_->setText(QStringLiteral("Отправлено на печать: %1").arg(printer.printerName()));
    } catch (const ReportError& e) {
        appMessages().showError(e.what());
    }
}

void ReportPreview::saveAsPdf() {
    QString path = choosePdfPath(QDir(pdfFolder()).filePath(proposedFileName()));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    try {
        writePdf(report_, path);
        pdfFolder() = QFileInfo(path).absolutePath();
        status_->setText(QStringLiteral("Сохранено: %1").arg(QDir::toNativeSeparators(path)));
    } catch (const ReportError& e) {
        appMessages().showError(e.what());
    }
}

void previewReport(LaidOutReport report, const QString& documentName, const QString& number, QWidget* parent) {
    ReportPreview preview(std::move(report), documentName, number, parent);
    preview.exec();
}
