// The window «Реквизиты документа» of the invoice tab: the shipment and payment documents, the advance invoices, the basis and the state contract of the current invoice, and the lines whose unit or country the classifiers do not know.
#include "invoices/document_requisites_window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/table.h"
#include "rules/classifiers.h"
#include "rules/document_requisites.h"
#include "widgets/colours.h"
#include "widgets/guard.h"
#include "widgets/ok_cancel_strip.h"
#include "widgets/text_fields_panel.h"

DocumentRequisitesWindow::DocumentRequisitesWindow(TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("DocumentRequisitesWindow"));
    setWindowTitle(QStringLiteral("Реквизиты документа"));
    setModal(true);
    if (parent) setFont(parent->font());
    Panel = new TextFieldsPanel(this, 1);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->addText("ОТГР_ДОК", QStringLiteral("Документ об отгрузке"), 60, "ShipmentDocument");
    Panel->addText("ПЛАТ_НОМ", QStringLiteral("Платёжный документ №"), 20, "PaymentNumber");
    Panel->addDate("ПЛАТ_ДАТА", QStringLiteral("от"), "PaymentDate");
    Panel->addText("АВАНС", QStringLiteral("Счета-фактуры на аванс"), 200, "AdvanceInvoices");
    Panel->addText("ДОГ_НОМ", QStringLiteral("Основание: договор №"), 30, "ContractNumber");
    Panel->addDate("ДОГ_ДАТА", QStringLiteral("от"), "ContractDate");
    Panel->addText("ГОСКОНТР", QStringLiteral("Идентификатор госконтракта"), 25, "StateContract");
    Warning = new QLabel(this);
    Warning->setObjectName(QStringLiteral("Warning"));
    Warning->setWordWrap(true);
    setTextColour(Warning, QColor(Qt::red));
    QWidget* strip = makeOkCancelStrip(this, "Panel2", Button1, Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel);
    layout->addWidget(Warning);
    layout->addWidget(strip);
    resize(520, sizeHint().height());
    connectGuarded(Button1, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void DocumentRequisitesWindow::load(std::int64_t key) {
    key_ = key;
    FieldTexts values = invoiceData(dm_, key);
    const auto blank = [&](const char* field) { return trimBlanks(values[field]).empty(); };
    if (blank("ОТГР_ДОК")) values["ОТГР_ДОК"] = kDefaultShipmentDocument;
    TTable& clients = dm_.Table5;
    TTable& header = dm_.Table6;
    if (blank("ДОГ_НОМ") && blank("ДОГ_ДАТА") && clients.active() && header.active() && !header.isEmpty()) {
        // The contract of the invoice's client, looked up without moving the client table.
        const std::int64_t code = header.fieldByName("КОД_КЛ").asInteger();
        for (int i = 0; code != 0 && i < clients.recordCount(); ++i)
            if (clients.displayText(i, clients.fieldByName("КОД_КЛ").index()) == std::to_string(code)) {
                values["ДОГ_НОМ"] = clients.displayText(i, clients.fieldByName("Н_ДОГОВ").index());
                values["ДОГ_ДАТА"] = clients.displayText(i, clients.fieldByName("ДАТА_ДОГОВ").index());
                break;
            }
    }
    Panel->load(values);
    std::string warning;
    TTable& lines = dm_.Table7;
    if (lines.active()) {
        const Bookmark where = lines.getBookmark();
        warning = unmappedLinesWarning(lines, Classifiers::load(lines.databaseName()));
        if (lines.bookmarkValid(where)) lines.gotoBookmark(where);
    }
    Warning->setText(QString::fromStdString(warning));
    Warning->setVisible(!warning.empty());
}

void DocumentRequisitesWindow::save() { saveInvoiceData(dm_, key_, Panel->values()); }
