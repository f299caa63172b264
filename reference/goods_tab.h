// The tab "Список товаров": the goods grid and its navigator, under a strip of commands.
#pragma once

#include <QWidget>

class DBGrid;
class DBNavigator;
class DropDownButton;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDM;
class TForm1;

class GoodsTab : public QWidget {
    Q_OBJECT
public:
    GoodsTab(TDM& dm, TForm1& form, QWidget* parent = nullptr);

    // --- the strip (its commands are not wired yet: inactive)
    QWidget* Panel3;
    QToolButton* SpeedButton16;
    QPushButton* Button14;          // "Новый товар"
    DropDownButton* RxSpeedButton1; // search mode
    QLineEdit* Edit1;               // search
    QToolButton* SpeedButton19;     // the goods file in a spreadsheet program
    QToolButton* SpeedButton17;     // recompute the sale prices

    DBGrid* DBGrid1;                // the goods table
    DBNavigator* DBNavigator1;

private:
    TDM& dm_;
    TForm1& form_;
};
