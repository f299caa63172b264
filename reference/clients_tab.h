// The tab "Клиенты": the client grid and its navigator, under a strip of commands.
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

class ClientsTab : public QWidget {
    Q_OBJECT
public:
    ClientsTab(TDM& dm, TForm1& form, QWidget* parent = nullptr);

    // --- the strip (its commands are not wired yet: inactive)
    QWidget* Panel4;
    QToolButton* SpeedButton23;     // "<Новый клиент>"
    QPushButton* Button2;           // "Новый клиент"
    DropDownButton* RxSpeedButton3; // search mode
    QLineEdit* Edit5;               // search
    QToolButton* SpeedButton15;     // "Анализ продаж по клиенту"
    QToolButton* SpeedButton14;     // "Карточка клиента"

    DBGrid* DBGrid4;                // the client table
    DBNavigator* DBNavigator5;

private:
    TDM& dm_;
    TForm1& form_;
};
