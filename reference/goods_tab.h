// The tab "Список товаров": the goods grid and its navigator, under a strip of commands.
#pragma once

#include <QWidget>
#include <memory>

class AsYouTypeSearch;
class DBGrid;
class DBNavigator;
class DropDownButton;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TDM;
class TForm1;

// The goods table (Table1) in an editable grid: new goods, the as-you-type search with its
// mode menu (not kept between runs: every start searches by number), the repricing pass and
// the goods file in the user's spreadsheet program.
class GoodsTab : public QWidget {
    Q_OBJECT
public:
    GoodsTab(TDM& dm, TForm1& form, QWidget* parent = nullptr);
    ~GoodsTab() override;

    // --- the strip
    QWidget* Panel3;
    QToolButton* SpeedButton16;     // presses "Новый товар"
    QPushButton* Button14;          // "Новый товар"
    DropDownButton* RxSpeedButton1; // opens the search-mode menu
    QMenu* PopupMenu2;
    QAction* N3;                    // "По номеру"
    QAction* N4;                    // "По артикулу"
    QAction* N5;                    // "По наименованию"
    QLineEdit* Edit1;               // search
    QToolButton* SpeedButton19;     // the goods file in the spreadsheet program
    QToolButton* SpeedButton17;     // recompute the sale prices
    QPushButton* Button22;          // "Ставка НДС": the goods at a former standard rate to the one in force

    DBGrid* DBGrid1;                // the goods table
    DBNavigator* DBNavigator1;

    // --- handlers
    void Button14Click();
    void SpeedButton16Click();
    void N3Click();
    void N4Click();
    void N5Click();
    void Edit1Change();
    void Edit1Enter();
    void Edit1Exit();
    void SpeedButton17Click();
    void SpeedButton19Click();
    void Button22Click();

private:
    void buildStrip();
    void buildGrid();
    void connectHandlers();

    TDM& dm_;
    std::unique_ptr<AsYouTypeSearch> search_;
};
