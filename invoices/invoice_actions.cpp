// The actions of the invoice tab: new invoice, client search, number search, invoice change, deletion, lines and totals.
#include "invoices/invoice_actions.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QTabWidget>
#include <string>

#include "data/data_module.h"
#include "data/dataset_routines.h"
#include "data/messages.h"
#include "data/table.h"
#include "data/text_format.h"
#include "invoices/invoice_tab.h"
#include "invoices/main_window.h"
#include "reference/clients_tab.h"
#include "widgets/date_edit.h"
#include "widgets/db_edit.h"
#include "widgets/db_grid.h"
#include "widgets/db_text.h"

namespace {

// Raises AllowLineInsert for the append and post of one line and lowers it again when the
// action leaves, also when a step of it fails: no other way may add a line meanwhile.
class LineInsertPermit {
public:
    LineInsertPermit() { AllowLineInsert = true; }
    ~LineInsertPermit() { AllowLineInsert = false; }
    LineInsertPermit(const LineInsertPermit&) = delete;
    LineInsertPermit& operator=(const LineInsertPermit&) = delete;
};

bool inEdit(const TTable& table) { return table.state() == TableState::Edit; }

// A whole-number field of the current record; 0 when the table is closed or lacks it.
std::int64_t wholeNumberOrZero(TTable& table, const char* field) {
    if (!table.active()) return 0;
    TField* f = table.findField(field);
    return f ? f->asInteger() : 0;
}

}  // namespace

void newInvoice(TForm1& form) {
    TDM& dm = form.dm();
    dm.Table5.setIndexFieldNames("КЛИЕНТ");

    TTable& header = dm.Table6;
    header.append();   // saved at once with the next ЗАКАЗ and НОМЕР_Ф, in ЗАКАЗ order
    header.edit();
    const std::string day = formatDate(form.startDate());
    header.fieldByName("ДАТА_РАЗ").setAsString(day);
    header.fieldByName("ДАТА_ОПЛ").setAsString(day);
    form.invoiceTab()->DateEdit1->setText(QString::fromStdString(day));
    header.post();

    LineInsertPermit permit;
    TTable& lines = dm.Table7;
    lines.append();
    lines.fieldByName("ЗАКАЗ").setAsInteger(header.fieldByName("ЗАКАЗ").asInteger());
    lines.fieldByName("ЕД_ИЗМ").setAsString("шт");
    lines.fieldByName("НДС").setAsString("20");
    lines.post();
}

void findClientOfInvoice(TForm1& form) {
    form.PageControl1->setCurrentWidget(form.clientsTab());
    TTable& clients = form.dm().Table5;
    clients.setIndexFieldNames("КЛИЕНТ");
    clients.first();
    clients.setKey();
    clients.fieldByName("КЛИЕНТ").setAsString(form.invoiceTab()->DBEdit8->text().toStdString());
    clients.gotoNearest();
}

void searchByNumber(TDM& dm, const QString& text, Messages& messages) {
    const std::int64_t number = parseInteger(text.toStdString());
    Goto_Key_I(dm.Table6, "НОМЕР_Ф", "НОМЕР_Ф", number, true, messages);
}

bool paidDiffersFromTotal(TTable& header) {
    return wholeNumberOrZero(header, "ОПЛАТА_С") != wholeNumberOrZero(header, "СУМ_С_НДС");
}

void invoiceChanged(TForm1& form, const QString& keyText) {
    TDM& dm = form.dm();
    dm.Table7.setIndexFieldNames("ЗАКАЗ");
    QString key = keyText;
    key.remove(QLatin1Char(' '));
    if (!key.isEmpty()) {
        dm.Table7.setFilter("[ЗАКАЗ]=" + keyText.toStdString());
        dm.Table7.setFiltered(true);
    }
    DBText* paid = form.invoiceTab()->DBText2;
    paid->setBackgroundColour(paidDiffersFromTotal(dm.Table6) ? QColor(Qt::red)
                                                              : QApplication::palette(paid).color(QPalette::Button));
}

void deleteInvoice(TDM& dm, Messages& messages) {
    if (!messages.askYesNo("Удалить фактуру ?")) return;
    TTable& header = dm.Table6;
    TTable& lines = dm.Table7;
    lines.first();
    while (!lines.isEmpty()) lines.deleteRecord();
    header.deleteRecord();
    const std::int64_t next = header.isEmpty() ? 0 : header.fieldByName("ЗАКАЗ").asInteger();
    PackTable(header, messages);
    PackTable(lines, messages);
    Goto_Key_I(header, "ЗАКАЗ", "ЗАКАЗ", next, true, messages);
}

void addLine(TDM& dm) {
    LineInsertPermit permit;
    TTable& lines = dm.Table7;
    lines.append();
    lines.fieldByName("ЗАКАЗ").setAsInteger(dm.Table6.fieldByName("ЗАКАЗ").asInteger());
    lines.fieldByName("НДС").setAsString("20");
    lines.fieldByName("ЕД_ИЗМ").setAsString("шт");
    lines.post();
}

void totalAction(TDM& dm) {
    const std::int64_t key = parseInteger(dm.Table6.fieldByName("ЗАКАЗ").asString());
    const Extended total = RecalcOrder(key);
    dm.Table6.edit();
    dm.Table6.fieldByName("СУМ_С_НДС").setAsFloat(static_cast<double>(total));
    dm.Table6.post();
}

Extended RecalcOrder(std::int64_t key) {
    TDM& dm = *DM;
    DBGrid* grid = Form1->invoiceTab()->DBGrid5;
    // What is typed in an open cell goes into the line before the grid lets go of the table.
    grid->gridDelegate()->writePending();
    grid->setDataSource(nullptr);

    TTable& lines = dm.Table7;
    if (inEdit(lines)) lines.post();
    if (inEdit(dm.Table6)) dm.Table6.post();
    OpenTable(lines, Form1->databaseDirectory(), "zakaz.dbf", "ЗАКАЗ", "[ЗАКАЗ]=" + std::to_string(key));

    Money total = 0;
    lines.first();
    while (!lines.eof()) {
        const std::int64_t quantity = lines.fieldByName("КОЛ_ВО").asInteger();
        const Money price = lines.fieldByName("ЦЕНА_Р").asFloat();
        const std::int64_t rate = lines.fieldByName("НДС").asInteger();
        const Money net = RoundFixed(price / (static_cast<Extended>(rate) * 0.01L + 1), 3);
        const Money amount = RoundFixed(price, 2) * static_cast<Extended>(quantity);
        total = total + amount;
        if (!inEdit(lines)) lines.edit();
        lines.fieldByName("ЦЕНА").setAsFloat(static_cast<double>(net.value()));
        lines.fieldByName("СУММА").setAsFloat(static_cast<double>(RoundFixed(amount, 2)));
        lines.post();
        lines.next();
    }
    const Extended result = RoundFixed(total, 2);
    grid->setDataSource(&dm.DataSource7);
    return result;
}
