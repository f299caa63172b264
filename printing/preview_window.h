// The print preview: a laid-out report page by page, with zoom, paging, printing and saving as PDF.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <functional>

#include "report/report_page.h"

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

class PreviewPageView;

// A modal window that shows one page at a time. The tool bar pages (first, prior, next, last,
// and "Страница n из m"), zooms (in, out, to the width, to the whole page), prints through
// the system's print dialog and saves the whole document as a PDF under a name made from the
// document and its number. Problems go to appMessages(): no printer installed, a printer that
// does not start, a PDF that cannot be written.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // `documentName` and `number` make the title and the proposed file name
    // ("Счет-фактура", "12": "Счет-фактура 12.pdf").
    ReportPreview(LaidOutReport report, QString documentName, QString number, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const LaidOutReport& report() const { return report_; }

    int pageIndex() const { return page_; }   // from 0
    int pageCount() const { return static_cast<int>(report_.pages.size()); }
    void showPage(int index);                 // brought into range
    void firstPage() { showPage(0); }
    void priorPage() { showPage(page_ - 1); }
    void nextPage() { showPage(page_ + 1); }
    void lastPage() { showPage(pageCount() - 1); }

    enum class Fit { None, Width, Page };
    // 1 is the paper's own size on the screen.
    double zoom() const { return zoom_; }
    Fit fit() const { return fit_; }
    void setZoom(double zoom);                // between 10 % and 800 %; ends a fit
    void zoomIn();
    void zoomOut();
    void fitWidth();                          // the fits hold as the window is resized
    void fitPage();

    void print();
    void saveAsPdf();
    // "<document> <number>.pdf", with characters no file name may hold replaced.
    QString proposedFileName() const;

    // What the preview asks of the system; tests put their own in.
    std::function<bool()> printerInstalled;                 // default: the system knows a printer
    std::function<bool(QPrinter&)> choosePrinter;           // default: the print dialog; false when cancelled
    std::function<QString(const QString&)> choosePdfPath;   // default: the save dialog with the proposed path; "" when cancelled

    // The page as shown, for the page view.
    const QPixmap& pagePixmap();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolBar();
    void applyFit();
    void refresh();
    double screenScale() const;   // pixels of this screen per unit at zoom 1

    LaidOutReport report_;
    QString documentName_;
    QString number_;
    int page_ = 0;
    double zoom_ = 1;
    Fit fit_ = Fit::Width;

    QScrollArea* scroll_ = nullptr;
    PreviewPageView* view_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* status_ = nullptr;
    QAction* firstAction_ = nullptr;
    QAction* priorAction_ = nullptr;
    QAction* nextAction_ = nullptr;
    QAction* lastAction_ = nullptr;

    QPixmap pixmap_;
    int pixmapPage_ = -1;
    double pixmapScale_ = 0;
};

// Shows `report` in a modal preview and returns when the user closes it.
void previewReport(LaidOutReport report, const QString& documentName, const QString& number, QWidget* parent = nullptr);
