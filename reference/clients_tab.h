// The tab "Клиенты": the client grid and its navigator, under a strip of commands.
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
class TForm13;
class TForm2;

// The client table (Table5) in an editable grid: new clients, the as-you-type search with its
// mode menu (not kept between runs: every start searches by name), the client card and the
// sales of the current client.
class ClientsTab : public QWidget {
    Q_OBJECT
public:
    ClientsTab(TDM& dm, TForm1& form, QWidget* parent = nullptr);
    ~ClientsTab() override;

    // The client card and the sales window that the strip's icon buttons and the grid open;
    // set by the program start once they exist.
    void setClientWindows(TForm13* card, TForm2* sales);

    // --- the strip
    QWidget* Panel4;
    QToolButton* SpeedButton23;     // "<Новый клиент>": presses "Новый клиент"
    QPushButton* Button2;           // "Новый клиент"
    DropDownButton* RxSpeedButton3; // opens the search-mode menu
    QMenu* PopupMenu3;
    QAction* N6;                    // "По коду клиента"
    QAction* N7;                    // "По названию клиента"
    QLineEdit* Edit5;               // search
    QToolButton* SpeedButton15;     // "Анализ продаж по клиенту"
    QToolButton* SpeedButton14;     // "Карточка клиента"

    DBGrid* DBGrid4;                // the client table
    DBNavigator* DBNavigator5;

    // --- handlers
    void Button2Click();
    void SpeedButton23Click();
    void N6Click();
    void N7Click();
    void Edit5Change();
    void DBGrid4DblClick();
    void SpeedButton14Click();
    void SpeedButton15Click();

private:
    void buildStrip();
    void buildGrid();
    void connectHandlers();

    TDM& dm_;
    TForm13* card_ = nullptr;
    TForm2* sales_ = nullptr;
    std::unique_ptr<AsYouTypeSearch> search_;
};
