// The main window TForm1: four tabs (menu, invoices, goods, clients) and the start-up of the tables.
#pragma once

#include <QDateTime>
#include <QMargins>
#include <QMainWindow>
#include <memory>
#include <string>

#include "data/text_format.h"
#include "invoices/program_info.h"
#include "rules/invoice_rules.h"

class ClientsTab;
class GoodsTab;
class InvoiceTab;
class MenuTab;
class QCloseEvent;
class QEvent;
class QScreen;
class QTabWidget;
class TDM;

// "Счета-фактуры 1.0 от 18.12.2026"
QString mainWindowCaption();


class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Outer size of the window, frame included.
    static constexpr int kOuterWidth = 643;
    // 18 px taller than the 447 of old: the rows of the firm's further requisites and the
    // database group on the tab "Меню" need them under a real window frame.
    static constexpr int kOuterHeight = 465;

    // Builds the window and runs its creation handler over the tables in `databaseDirectory`
    // (with its trailing separator).
    // `serverDatabase` names the server database whose tables the folder stands for ("сервер:
    // host … database …"), empty for a database folder: the caption and the tab "Меню" show it.
    TForm1(TDM& dm, std::string databaseDirectory, QWidget* parent = nullptr, std::string serverDatabase = {});
    ~TForm1() override;

    TDM& dm() const { return dm_; }
    // The invoice rules over the data module, the database directory and the line grid.
    InvoiceRules& rules() { return rules_; }
    // The client grid DBGrid4 of the tab "Клиенты", as the print preparation lets go of the
    // client table and shows it again.
    LineGridLink& clientGridLink() const;
    // The directory of the tables, with its trailing separator; set by the creation handler.
    const std::string& databaseDirectory() const { return databaseDirectory_; }
    // The date and time taken once at start-up; new invoices are dated with its day. Null
    // when the creation handler stopped before it was taken.
    const QDateTime& startTime() const { return startTime_; }
    Date startDate() const;

    // --- components
    QTabWidget* PageControl1;
    MenuTab* menuTab() const { return menuTab_; }
    InvoiceTab* invoiceTab() const { return invoiceTab_; }
    GoodsTab* goodsTab() const { return goodsTab_; }
    ClientsTab* clientsTab() const { return clientsTab_; }
    void showClientsTab();

    // --- handlers
    // Points every table at the database directory and opens the master tables; the first
    // failing step is shown and ends it.
    void FormCreate();
    void FormClose();

    // Ends this run of the program so that it starts again over the tables in `directory`
    // (the user opened another database); nextDatabase() gives it, empty after a plain close.
    void switchDatabase(const std::string& directory);
    const std::string& nextDatabase() const { return nextDatabase_; }

signals:
    // The window was closed: the program ends.
    void closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class ClientGrid;
    // Resizes the window to its outer size less `frame` and centres it on `screen`.
    void fitOuterSize(const QMargins& frame, QScreen* screen);

    TDM& dm_;
    std::string programDirectory_;   // what the program start was given
    std::string serverDatabase_;
    std::string databaseDirectory_;
    std::string nextDatabase_;
    QDateTime startTime_;
    InvoiceRules rules_;
    std::unique_ptr<ClientGrid> clientGrid_;
    MenuTab* menuTab_;
    InvoiceTab* invoiceTab_;
    GoodsTab* goodsTab_;
    ClientsTab* clientsTab_;
    QMargins expectedFrame_;   // the frame as the window system told it before the first show
    bool frameSeen_ = false;   // the frame it drew has shown in the geometry
};

// The main window of the program; set while it exists.
extern TForm1* Form1;
