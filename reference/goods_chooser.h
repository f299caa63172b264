// The goods chooser "Выбор товара": finds a good as the user types and copies it into the current invoice line.
#pragma once

#include <QWidget>
#include <memory>

class AsYouTypeSearch;
class DBGrid;
class DropDownButton;
class InvoiceRules;
class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPushButton;
class SecondaryPlacement;
class TDM;

// A top-level window of fixed outer size without system menu, staying on top, shown without
// blocking the main window (show()). It works on two current records: the good of the goods
// table (Table1) and the line of the line table (Table7). The search mode (the checked item of
// PopupMenu1) and the window state are kept per user between runs.
class TForm10 : public QWidget {
    Q_OBJECT
public:
    // `rules` copies the good into the line; `mainWindow` is the window it is placed
    // against; it is not the owner.
    TForm10(TDM& dm, InvoiceRules& rules, QWidget* mainWindow);
    ~TForm10() override;

    // The invoice line grid of the main window: it gets the focus after "OK" and "Отмена".
    void setLineGrid(QWidget* grid);
    QWidget* lineGrid() const { return lineGrid_; }

    // The outer size the window keeps, frame included: once the window system has framed
    // the window its client area is this size less the frame; where it draws no frame the
    // client area is the whole size.
    static constexpr int kOuterWidth = 374;
    static constexpr int kOuterHeight = 370;
    // Where the settings lie in the settings store.
    static const char* const kSettingsGroup;

    // --- handlers
    void FormActivate();
    void N1Click();
    void N2Click();
    void N3Click();
    void Edit1Change();
    void Edit1Enter();
    void Edit1Exit();
    void Edit1KeyPress(QKeyEvent* event);
    void Button1Click();
    void Button2Click();
    void FormClose();

    // --- components
    DropDownButton* RxSpeedButton1;
    QLineEdit* Edit1;
    DBGrid* RxDBGrid1;
    QPushButton* Button1;   // "OK"
    QPushButton* Button2;   // "Отмена"
    QMenu* PopupMenu1;
    QAction* N1;            // "По номеру"
    QAction* N2;            // "По артикулу"
    QAction* N3;            // "По наименованию"

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The settings of the window: the mode items' check states and the window state.
    void restoreSettings();
    void saveSettings();
    void leaveToLineGrid();

    TDM& dm_;
    InvoiceRules& rules_;
    QWidget* mainWindow_;
    QWidget* lineGrid_ = nullptr;
    SecondaryPlacement* placement_;   // owned by the window
    std::unique_ptr<AsYouTypeSearch> search_;
};

// The one goods chooser of the program; set by the program start.
extern TForm10* Form10;
