// The report font settings "Настройка": one face and size change for the invoice and the waybill, another for the cash receipt order.
#pragma once

#include <QWidget>
#include <vector>

class FontComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class SecondaryPlacement;
class SpinEdit;
struct ReportTemplate;

// The templates the window changes; any may be null (the button then leaves it out). They
// are the program's, and live while the window does.
struct ReportFontTargets {
    ReportTemplate* invoice = nullptr;     // QRMDForm
    ReportTemplate* waybill = nullptr;     // QRMDForm1
    ReportTemplate* cashOrder = nullptr;   // QRListForm
    std::vector<ReportTemplate*> todaysForms;   // the forms of the menu «Документы», with the invoice
};

// A small window of fixed outer size staying on top, shown without blocking the main window,
// placed at the top right of the main window each time it becomes active. What it applies
// changes the templates in memory for the rest of the run; nothing is saved, and the
// controls keep what the user left in them until the program ends.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` is the window it is placed against (and takes its font from); it is not
    // the owner.
    TForm3(QWidget* mainWindow, ReportFontTargets targets);
    ~TForm3() override;

    static constexpr int kOuterWidth = 256;
    static constexpr int kOuterHeight = 280;

    const ReportFontTargets& targets() const { return targets_; }
    void setTargets(ReportFontTargets targets) { targets_ = targets; }

    // --- handlers
    void FormActivate();
    void Button1Click();   // "Установить для счет-фактуры": the invoice, the waybill, today's forms
    void Button2Click();   // "Установить для кассового ордера"
    void Button3Click();   // "Закрыть"

    // --- components
    QGroupBox* GroupBox1;         // " Шрифты для отчетов "
    FontComboBox* FontComboBox1;  // face for the invoice and the waybill
    QLabel* Label3;
    SpinEdit* RxSpinEdit1;        // size change in points for the invoice and the waybill
    QPushButton* Button1;
    FontComboBox* FontComboBox2;  // face for the cash receipt order
    QLabel* Label1;
    SpinEdit* RxSpinEdit2;        // size change in points for the cash receipt order
    QPushButton* Button2;
    QPushButton* Button3;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* mainWindow_;
    ReportFontTargets targets_;
    SecondaryPlacement* placement_;
};

// The one font settings window of the program; set by the program start.
extern TForm3* Form3;
