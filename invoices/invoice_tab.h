// The tab "Фактуры": the header panel of the current invoice, its navigator, the line grid and its navigator.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/text_format.h"
#include "report/report_page.h"
#include "rules/invoice_rules.h"

class DBDateEdit;
class DBEdit;
class DBGrid;
class DBNavigator;
class DBText;
class DateEdit;
class DropDownButton;
class InvoiceRules;
class LineGridLink;
class Messages;
class PrintPreparation;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TDM;
class TodaysFormTemplates;

class DocumentRequisitesWindow;
class InvoiceTab : public QWidget {
    Q_OBJECT
public:
    // Height of the header panel.
    static constexpr int kHeaderHeight = 128;

    // What the tab needs of the window it sits in, given by that window.
    struct Host {
        // The invoice rules of the program, with this tab's line grid.
        std::function<InvoiceRules&()> rules;
        // The client grid that the print preparation lets go of the client table for.
        LineGridLink* clientGrid = nullptr;
        // The day new invoices are dated with.
        std::function<Date()> startDate;
        // Brings the tab "Клиенты" to the front.
        std::function<void()> showClientsTab;
    };

    InvoiceTab(TDM& dm, Host host, QWidget* parent = nullptr);
    ~InvoiceTab() override;

    // The line grid as the invoice rules detach and reattach it.
    LineGridLink& lineGridLink() const;
    // The windows that "Выбрать" and "+ Товар" show: the client and the goods chooser.
    void setChoosers(QWidget* clientChooser, QWidget* goodsChooser);

    // Shows a laid-out document ("Счет-фактура", "Накладная", "Кассовый ордер") with its invoice number in the
    // modal print preview and returns when it is closed; the main window gives it the report
    // preview, benchmarks put their own in.
    std::function<void(LaidOutReport, const QString& document, const QString& number)> previewDocument;

    // The templates of the menu «Документы» (today's forms); without them the menu does nothing.
    void setTodaysForms(TodaysFormTemplates* forms) { todaysForms_ = forms; }

    // The organisation's OKPO code that the cash receipt order prints: the firm's own among its
    // further requisites when it has a valid one, else the setting "documents/okpo", or the
    // default. A stored value that is no OKPO code is told through
    // `messages`, naming the setting and the value's problem, and not printed (empty).
    QString okpoCode(Messages& messages) const;
    static constexpr const char* kDefaultOkpo = "00000000";

    // --- header panel
    QWidget* Panel1;                 // the header panel
    QToolButton* SpeedButton21;      // "Удалить фактуру"
    DBText* DBText1;                 // ЗАКАЗ
    DBText* DBText3;                 // СУМ_С_НДС
    DBText* DBText2;                 // ОПЛАТА_С
    DropDownButton* RxSpeedButton6;  // payments
    QMenu* PopupMenu4;
    QAction* N8;                     // "Оплачено все"
    QAction* N9;                     // "Оплачено часть"

    QLabel* Label13;                 // "№"
    DBEdit* DBEdit11;                // НОМЕР_Ф
    QLineEdit* Edit2;                // search by number
    DBEdit* DBEdit7;                 // ЗАКАЗ, never visible: its changes drive DBEdit7Change
    QLabel* Label14;                 // "Дата разм."
    DBDateEdit* DBDateEdit1;         // ДАТА_РАЗ
    QToolButton* SpeedButton10;
    QPushButton* Button7;            // "Счет-фактура"
    QToolButton* SpeedButton13;
    QPushButton* Button9;            // "Новая фактура"

    QLabel* Label15;                 // "Клиент"
    DBEdit* DBEdit8;                 // КЛИЕНТ
    DropDownButton* RxSpeedButton2;  // the client of the invoice
    QMenu* PopupMenu1;
    QAction* N1;                     // "Выбрать"
    QAction* N2;                     // "Найти"
    QLabel* Label16;                 // "Дата оплаты"
    DBDateEdit* DBDateEdit2;         // ДАТА_ОПЛ
    QToolButton* SpeedButton9;
    QPushButton* Button6;            // "Накладная"
    QToolButton* SpeedButton1;
    QPushButton* Button11;           // "Сумма"

    QLabel* Label17;                 // "Допол."
    DBEdit* DBEdit14;                // ДОПОЛНЕНИЕ
    QLabel* Label18;                 // "Ордер"
    DateEdit* DateEdit1;             // the date of the cash receipt order
    QToolButton* SpeedButton6;
    QPushButton* Button5;            // "Кассовый ордер"
    QToolButton* SpeedButton7;
    QPushButton* Button8;            // "+ Товар"
    QPushButton* Button16;           // "+ Стр."
    QToolButton* ButtonForms;        // "Документы": today's forms, one action each
    QMenu* PopupMenuForms;
    QPushButton* Button23;           // "Реквизиты документа…"
    DocumentRequisitesWindow* DocumentRequisites;   // its window

    DBNavigator* DBNavigator7;       // the invoices

    // --- line area
    QWidget* Panel2;
    DBGrid* DBGrid5;                 // the lines of the current invoice
    DBNavigator* DBNavigator6;       // the lines

    // --- handlers
    void SpeedButton21Click();
    void Button9Click();
    void SpeedButton13Click();
    void N1Click();
    void N2Click();
    void Edit2KeyPress(int key);
    void DBEdit7Change(const QString& text);
    void Button7Click();
    void SpeedButton10Click();
    void Button6Click();
    void SpeedButton9Click();
    void Button5Click();
    void SpeedButton6Click();
    void Button11Click();
    void SpeedButton1Click();
    void Button8Click();
    void SpeedButton7Click();
    void Button16Click();
    void Button23Click();
    void N8Click();
    void N9Click();
    // The form of the list of today's forms, of the current invoice, in the preview; the
    // lines that will print a dash for a missing unit or country are told first.
    void printTodaysForm(std::size_t form);

private:
    class LineGrid;

    void buildHeader();
    void buildLines();
    void connectHandlers();
    InvoiceRules& rules() const;
    // The print preparation over the current invoice, with the line and the client grid.
    PrintPreparation printPreparation() const;

    TDM& dm_;
    Host host_;
    std::unique_ptr<LineGrid> lineGrid_;
    QWidget* clientChooser_ = nullptr;
    QWidget* goodsChooser_ = nullptr;
    TodaysFormTemplates* todaysForms_ = nullptr;
};
