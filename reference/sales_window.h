// The sales window (TForm2): the invoices of one client, from which the user jumps to an invoice.
#pragma once

#include <QWidget>
#include <functional>

class DBGrid;
class QPushButton;
class QShowEvent;
class SecondaryPlacement;
class TDM;

// A sizeable top-level window staying on top, shown without blocking the main window. While
// it is open the header table (Table6) is narrowed to one client's invoices; closing it, by
// "Закрыть" or through its frame, lifts the narrowing and keeps the invoice chosen current.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    // The outer size the window opens with, frame included; the user may resize it.
    static constexpr int kOuterWidth = 256;
    static constexpr int kOuterHeight = 401;

    // `mainWindow` is the window it is placed against; it is not the owner.
    TForm2(TDM& dm, QWidget* mainWindow);
    ~TForm2() override;

    // The strip of the main window from which the window is opened: it stays uncovered.
    void keepClearOf(const QWidget* strip);

    // What "Перейти" does: shows the main window's "Фактуры" tab.
    void setShowInvoices(std::function<void()> showInvoices) { showInvoices_ = std::move(showInvoices); }

    // Shows the window for the invoices the header table is narrowed to, captioned with the
    // client's name. Shown already, it only takes the new caption and stays where it is.
    void showSales(const QString& clientName);

    // --- handlers
    // Each activation: top-right placement, the grid bound to the header table, the focus in it.
    void FormActivate();
    // "Перейти": the "Фактуры" tab of the main window; the window and the narrowing stay.
    void Button1Click();
    // "Закрыть": closes the window.
    void Button2Click();
    // The window closed (also through its frame): the narrowing lifted, the invoice kept.
    void FormClose();

    // --- components
    DBGrid* DBGrid1;
    QPushButton* Button1;   // "Перейти"
    QPushButton* Button2;   // "Закрыть"

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDM& dm_;
    QWidget* mainWindow_;
    SecondaryPlacement* placement_;
    std::function<void()> showInvoices_;
};

// The one sales window of the program; set by the program start.
extern TForm2* Form2;
