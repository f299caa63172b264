// The tab "Фактуры": the header panel of the current invoice, its navigator, the line grid and its navigator.
#include "invoices/invoice_tab.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/table.h"
#include "documents/cash_order.h"
#include "documents/cash_order_report.h"
#include "documents/invoice_report.h"
#include "documents/form_data.h"
#include "documents/okpo_code.h"
#include "documents/print_preparation.h"
#include "documents/todays_forms.h"
#include "documents/waybill_report.h"
#include "invoices/document_requisites_window.h"
#include "rules/document_requisites.h"
#include "rules/invoice_rules.h"
#include "invoices/payment_window.h"
#include "rules/payments.h"
#include "widgets/colours.h"
#include "widgets/component_name.h"
#include "widgets/date_edit.h"
#include "widgets/db_edit.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/db_text.h"
#include "widgets/dropdown_button.h"
#include "widgets/control_events.h"
#include "widgets/guard.h"
#include "widgets/icons.h"
#include "widgets/message_box.h"
#include "widgets/placement.h"
#include "widgets/settings_store.h"

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = named(new QLabel(text, parent), name);
    label->setGeometry(x, y, 68, 17);
    return label;
}

// A small icon button beside a captioned button, at its place on the header panel; `hint` is
// its tool tip (may be empty) and `name` what assistive technology calls it.
QToolButton* iconButtonAt(QWidget* parent, const char* objectName, Picture picture, const QString& hint,
                          const QString& name, int x, int y) {
    QToolButton* button = makeIconButton(parent, objectName, picture, name, hint);
    button->move(x, y);
    return button;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int width) {
    auto* button = named(new QPushButton(caption, parent), name);
    button->setGeometry(x, y, width, 23);
    return button;
}

void setBold(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

}  // namespace

// --- the line grid as the rules see it

class InvoiceTab::LineGrid final : public LineGridLink {
public:
    explicit LineGrid(InvoiceTab& tab) : tab_(tab) {}
    void detach() override {
        // What is typed in an open cell goes into the line before the grid lets go of the table.
        tab_.DBGrid5->gridDelegate()->writePending();
        tab_.DBGrid5->setDataSource(nullptr);
    }
    void reattach() override { tab_.DBGrid5->setDataSource(&tab_.dm_.DataSource7); }

private:
    InvoiceTab& tab_;
};

// --- the tab

InvoiceTab::InvoiceTab(TDM& dm, Host host, QWidget* parent)
    : QWidget(parent), dm_(dm), host_(std::move(host)), lineGrid_(std::make_unique<LineGrid>(*this)) {
    buildHeader();
    buildLines();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2, 1);
    connectHandlers();
}

void InvoiceTab::buildHeader() {
    Panel1 = named(new QWidget(this), "Panel1");
    Panel1->setFixedHeight(kHeaderHeight);
    TDataSource* header = &dm_.DataSource6;

    // Top strip: delete, the key, the total, the paid sum and the payment commands.
    SpeedButton21 = iconButtonAt(Panel1, "SpeedButton21", Picture::WasteBin, QStringLiteral("Удалить фактуру"),
                                   QStringLiteral("Удалить фактуру"), 2, 2);

    DBText1 = named(new DBText(Panel1), "DBText1");
    DBText1->setDataSource(header);
    DBText1->setDataField(QStringLiteral("ЗАКАЗ"));
    DBText1->setBackgroundColour(QColor(Qt::yellow));
    DBText1->setGeometry(30, 7, 65, 17);

    DBText3 = named(new DBText(Panel1), "DBText3");
    DBText3->setDataSource(header);
    DBText3->setDataField(QStringLiteral("СУМ_С_НДС"));
    DBText3->setHint(QStringLiteral("Сумма фактуры"));
    setTextColour(DBText3, QColor(Qt::blue));
    setBold(DBText3);
    DBText3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBText3->setGeometry(368, 7, 120, 17);

    DBText2 = named(new DBText(Panel1), "DBText2");
    DBText2->setDataSource(header);
    DBText2->setDataField(QStringLiteral("ОПЛАТА_С"));
    DBText2->setHint(QStringLiteral("Оплаченная сумма"));
    setTextColour(DBText2, QColor(Qt::black));
    setBold(DBText2);
    DBText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBText2->setBackgroundColour(QApplication::palette(DBText2).color(QPalette::Button));
    DBText2->setGeometry(495, 7, 95, 17);

    PopupMenu4 = named(new QMenu(this), "PopupMenu4");
    N8 = named(PopupMenu4->addAction(QStringLiteral("Оплачено все")), "N8");
    N9 = named(PopupMenu4->addAction(QStringLiteral("Оплачено часть")), "N9");
    RxSpeedButton6 = named(new DropDownButton(Panel1), "RxSpeedButton6");
    RxSpeedButton6->setDropDownMenu(PopupMenu4);
    RxSpeedButton6->setDefaultAction(N8);
    RxSpeedButton6->setAccessibleName(QStringLiteral("Оплата"));
    RxSpeedButton6->setGeometry(595, 5, 21, 17);

    // Row 1: number, search by number, hidden key; date of the invoice; invoice document; new invoice.
    constexpr int row1 = 30, row2 = 55, row3 = 80;
    Label13 = makeLabel(Panel1, "Label13", QStringLiteral("№"), 4, row1 + 3);
    DBEdit11 = named(new DBEdit(Panel1), "DBEdit11");
    DBEdit11->setDataSource(header);
    DBEdit11->setDataField(QStringLiteral("НОМЕР_Ф"));
    setTextColour(DBEdit11, QColor(Qt::red));
    setBold(DBEdit11);
    DBEdit11->setGeometry(48, row1, 62, 22);
    setLabelFor(Label13, DBEdit11);

    Edit2 = named(new QLineEdit(QStringLiteral("0"), Panel1), "Edit2");
    const QString searchHint = QStringLiteral("Поиск по номеру фактуры (введите номер фактуры и нажмите enter)");
    Edit2->setToolTip(searchHint);
    setControlName(Edit2, searchHint);
    Edit2->setGeometry(114, row1, 50, 22);

    DBEdit7 = named(new DBEdit(Panel1), "DBEdit7");
    DBEdit7->setDataSource(header);
    DBEdit7->setDataField(QStringLiteral("ЗАКАЗ"));
    DBEdit7->setReadOnly(true);
    DBEdit7->setAccessibleName(QStringLiteral("Код фактуры"));
    DBEdit7->setGeometry(168, row1, 40, 22);
    DBEdit7->hide();

    Label14 = makeLabel(Panel1, "Label14", QStringLiteral("Дата разм."), 222, row1 + 3);
    DBDateEdit1 = named(new DBDateEdit(Panel1), "DBDateEdit1");
    DBDateEdit1->setDataSource(header);
    DBDateEdit1->setDataField(QStringLiteral("ДАТА_РАЗ"));
    DBDateEdit1->setGeometry(290, row1, 96, 22);
    setLabelFor(Label14, DBDateEdit1);

    SpeedButton10 = iconButtonAt(Panel1, "SpeedButton10", Picture::Invoice, QString(),
                                   QStringLiteral("Счет-фактура"), 390, row1 - 1);
    Button7 = makeButton(Panel1, "Button7", QStringLiteral("Счет-фактура"), 413, row1 - 1, 100);
    SpeedButton13 = iconButtonAt(Panel1, "SpeedButton13", Picture::NewPage, QStringLiteral("< Новый заказ >"),
                                   QStringLiteral("< Новый заказ >"), 517, row1 - 1);
    Button9 = makeButton(Panel1, "Button9", QStringLiteral("Новая фактура"), 540, row1 - 1, 86);

    // Row 2: client with its menu; date of payment; waybill; total.
    Label15 = makeLabel(Panel1, "Label15", QStringLiteral("Клиент"), 4, row2 + 3);
    DBEdit8 = named(new DBEdit(Panel1), "DBEdit8");
    DBEdit8->setDataSource(header);
    DBEdit8->setDataField(QStringLiteral("КЛИЕНТ"));
    DBEdit8->setReadOnly(true);
    setTextColour(DBEdit8, QColor(Qt::blue));
    DBEdit8->setGeometry(48, row2, 150, 22);
    setLabelFor(Label15, DBEdit8);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    N1 = named(PopupMenu1->addAction(QStringLiteral("Выбрать")), "N1");
    N2 = named(PopupMenu1->addAction(QStringLiteral("Найти")), "N2");
    RxSpeedButton2 = named(new DropDownButton(Panel1), "RxSpeedButton2");
    RxSpeedButton2->setDropDownMenu(PopupMenu1);
    RxSpeedButton2->setDefaultAction(N1);
    RxSpeedButton2->setAccessibleName(QStringLiteral("Клиент фактуры"));
    RxSpeedButton2->setGeometry(200, row2, 17, 22);

    Label16 = makeLabel(Panel1, "Label16", QStringLiteral("Дата оплаты"), 222, row2 + 3);
    DBDateEdit2 = named(new DBDateEdit(Panel1), "DBDateEdit2");
    DBDateEdit2->setDataSource(header);
    DBDateEdit2->setDataField(QStringLiteral("ДАТА_ОПЛ"));
    DBDateEdit2->setGeometry(290, row2, 96, 22);
    setLabelFor(Label16, DBDateEdit2);

    SpeedButton9 = iconButtonAt(Panel1, "SpeedButton9", Picture::Waybill, QString(),
                                  QStringLiteral("Накладная"), 390, row2 - 1);
    Button6 = makeButton(Panel1, "Button6", QStringLiteral("Накладная"), 413, row2 - 1, 100);
    SpeedButton1 = iconButtonAt(Panel1, "SpeedButton1", Picture::Sum, QString(), QStringLiteral("Сумма"), 517,
                                  row2 - 1);
    Button11 = makeButton(Panel1, "Button11", QStringLiteral("Сумма"), 540, row2 - 1, 86);

    // Row 3: remark; date of the cash receipt order; cash receipt order; lines.
    Label17 = makeLabel(Panel1, "Label17", QStringLiteral("Допол."), 4, row3 + 3);
    DBEdit14 = named(new DBEdit(Panel1), "DBEdit14");
    DBEdit14->setDataSource(header);
    DBEdit14->setDataField(QStringLiteral("ДОПОЛНЕНИЕ"));
    DBEdit14->setGeometry(48, row3, 169, 22);
    setLabelFor(Label17, DBEdit14);

    Label18 = makeLabel(Panel1, "Label18", QStringLiteral("Ордер"), 222, row3 + 3);
    DateEdit1 = named(new DateEdit(Panel1), "DateEdit1");
    DateEdit1->setText(QStringLiteral("24.01.2000"));
    DateEdit1->setGeometry(290, row3, 96, 22);
    setLabelFor(Label18, DateEdit1);

    SpeedButton6 = iconButtonAt(Panel1, "SpeedButton6", Picture::CashOrder, QString(),
                                  QStringLiteral("Кассовый ордер"), 390, row3 - 1);
    Button5 = makeButton(Panel1, "Button5", QStringLiteral("Кассовый ордер"), 413, row3 - 1, 100);
    SpeedButton7 = iconButtonAt(Panel1, "SpeedButton7", Picture::NewGood, QStringLiteral("< Новый товар >"),
                                  QStringLiteral("< Новый товар >"), 517, row3 - 1);
    Button8 = makeButton(Panel1, "Button8", QStringLiteral("+ Товар"), 540, row3 - 1, 45);
    Button16 = makeButton(Panel1, "Button16", QStringLiteral("+ Стр."), 586, row3 - 1, 40);

    // Under the three document buttons: today's forms, each one click away in the menu.
    PopupMenuForms = named(new QMenu(this), "PopupMenuForms");
    for (const TodaysForm& form : todaysForms()) PopupMenuForms->addAction(QString::fromUtf8(form.name));
    ButtonForms = named(new QToolButton(Panel1), "ButtonForms");
    ButtonForms->setText(QStringLiteral("Документы"));
    ButtonForms->setToolTip(QStringLiteral("Действующие формы: счет-фактура, УПД, ТОРГ-12, счет на оплату"));
    ButtonForms->setMenu(PopupMenuForms);
    ButtonForms->setPopupMode(QToolButton::InstantPopup);
    ButtonForms->setGeometry(413, row3 + 23, 100, 22);
    // The further data of the invoice that today's documents print, in a window of its own.
    Button23 = makeButton(Panel1, "Button23", QStringLiteral("Реквизиты документа…"), 132, 103, 150);
    DocumentRequisites = new DocumentRequisitesWindow(dm_, this);

    DBNavigator7 = named(new DBNavigator(Panel1), "DBNavigator7");
    DBNavigator7->setDataSource(header);
    DBNavigator7->setVisibleButtons(DBNavigator::First | DBNavigator::Prior | DBNavigator::Next |
                                    DBNavigator::Last | DBNavigator::Post);
    DBNavigator7->setAccessibleName(QStringLiteral("Фактуры"));
    DBNavigator7->setGeometry(2, 104, 5 * 25, 22);
}

void InvoiceTab::buildLines() {
    Panel2 = named(new QWidget(this), "Panel2");
    DBGrid5 = named(new DBGrid(Panel2), "DBGrid5");
    DBGrid5->setOptions(DBGrid::Editing | DBGrid::Indicator | DBGrid::ColumnResize | DBGrid::Tabs |
                        DBGrid::AlwaysShowSelection | DBGrid::ConfirmDelete | DBGrid::CancelOnExit |
                        DBGrid::Titles);
    DBGrid5->addColumn(QStringLiteral("ТОВАР"), QStringLiteral("№"), 25);
    DBGrid5->addColumn(QStringLiteral("ОПИСАНИЕ"), QStringLiteral("Описание"), 240)
        .setBackground(QColor(Qt::white))
        .setFontColour(QColor(Qt::black));
    DBGrid5->addColumn(QStringLiteral("СТРАНА"), QStringLiteral("Страна"), 50);
    DBGrid5->addColumn(QStringLiteral("ГТД"), QString(), 50);
    DBGrid5->addColumn(QStringLiteral("ЕД_ИЗМ"), QStringLiteral("Ед. изм."), 50);
    DBGrid5->addColumn(QStringLiteral("КОЛ_ВО"), QStringLiteral("Кол-во"), 50)
        .setBackground(QColor(Qt::yellow))
        .setFontColour(QColor(Qt::blue))
        .setBold(true);
    DBGrid5->addColumn(QStringLiteral("ЦЕНА_Р"), QStringLiteral("Цена с НДС"), 70);
    // A rate typed is taken when it is in force on the invoice date for the firm's tax regime.
    DBGrid5->addColumn(QStringLiteral("НДС"), QStringLiteral("НДС %"), 40)
        .setTextForms([](const QString& text) { return QString::fromStdString(shownRate(text.toStdString())); },
                      [this](const QString& typed) { return QString::number(rules().lineRateFromText(typed.toStdString())); });
    DBGrid5->addColumn(QStringLiteral("СУММА"), QStringLiteral("Сумма"), 70).setReadOnly(true);
    DBGrid5->setAccessibleName(QStringLiteral("Строки фактуры"));
    DBGrid5->setDataSource(&dm_.DataSource7);

    DBNavigator6 = named(new DBNavigator(Panel2), "DBNavigator6");
    DBNavigator6->setDataSource(&dm_.DataSource7);
    DBNavigator6->setVisibleButtons(DBNavigator::First | DBNavigator::Prior | DBNavigator::Next |
                                    DBNavigator::Last | DBNavigator::Delete | DBNavigator::Post);
    DBNavigator6->setAccessibleName(QStringLiteral("Строки фактуры: навигатор"));
    DBNavigator6->setFixedSize(6 * 25, 22);

    auto* layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(DBGrid5, 1);
    layout->addWidget(DBNavigator6, 0, Qt::AlignLeft);
}

void InvoiceTab::connectHandlers() {
    connectGuarded(SpeedButton21, &QToolButton::clicked, this, [this] { SpeedButton21Click(); });
    connectGuarded(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connectGuarded(SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
    connectGuarded(N1, &QAction::triggered, this, [this] { N1Click(); });
    connectGuarded(N2, &QAction::triggered, this, [this] { N2Click(); });
    auto* keys = new ControlEvents(Edit2);
    connectGuarded(keys, &ControlEvents::keyPressed, this, [this](QKeyEvent* event) { Edit2KeyPress(event->key()); });
    connectGuarded(DBEdit7, &QLineEdit::textChanged, this, [this](const QString& text) { DBEdit7Change(text); });
    connectGuarded(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connectGuarded(SpeedButton10, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });
    connectGuarded(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connectGuarded(SpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
    connectGuarded(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connectGuarded(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    const QList<QAction*> forms = PopupMenuForms->actions();
    for (qsizetype i = 0; i < forms.size(); ++i)
        connectGuarded(forms[i], &QAction::triggered, this, [this, i] { printTodaysForm(static_cast<std::size_t>(i)); });
    connectGuarded(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connectGuarded(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connectGuarded(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    connectGuarded(Button16, &QPushButton::clicked, this, [this] { Button16Click(); });
    connectGuarded(Button23, &QPushButton::clicked, this, [this] { Button23Click(); });
    connectGuarded(N8, &QAction::triggered, this, [this] { N8Click(); });
    connectGuarded(N9, &QAction::triggered, this, [this] { N9Click(); });
}

InvoiceTab::~InvoiceTab() = default;

LineGridLink& InvoiceTab::lineGridLink() const { return *lineGrid_; }

void InvoiceTab::setChoosers(QWidget* clientChooser, QWidget* goodsChooser) {
    clientChooser_ = clientChooser;
    goodsChooser_ = goodsChooser;
}

InvoiceRules& InvoiceTab::rules() const { return host_.rules(); }

QString InvoiceTab::okpoCode(Messages& messages) const {
    // The firm's own ОКПО among its further requisites comes first; the setting serves a
    // firm that has none there.
    const std::string firm(trimBlanks(firmData(dm_)["ОКПО"]));
    if (!firm.empty() && okpoProblem(firm).empty()) return QString::fromStdString(firm);
    SettingsStore settings;
    const QString code =
        settings.readString(QStringLiteral("documents"), QStringLiteral("okpo"), QString::fromLatin1(kDefaultOkpo));
    const std::string problem = okpoProblem(code.toStdString());
    if (problem.empty()) return code.trimmed();
    messages.showError("Настройка documents/okpo (файл " + settings.fileName().toStdString() + "): код ОКПО " + problem +
                       ". На кассовом ордере код не печатается.");
    return {};
}

PrintPreparation InvoiceTab::printPreparation() const {
    return PrintPreparation(dm_, rules().databaseDirectory(), lineGrid_.get(), host_.clientGrid);
}

// --- handlers

void InvoiceTab::SpeedButton21Click() { rules().deleteInvoice(appMessages()); }

void InvoiceTab::Button9Click() {
    rules().newInvoice(host_.startDate(),
                       [this](const std::string& day) { DateEdit1->setText(QString::fromStdString(day)); });
}
void InvoiceTab::SpeedButton13Click() { Button9->click(); }

// Shown again when it is open already, a chooser comes to the front with the focus.
void InvoiceTab::N1Click() { showInFront(clientChooser_); }

void InvoiceTab::N2Click() {
    host_.showClientsTab();
    rules().findClient(DBEdit8->text().toStdString());
}

void InvoiceTab::Edit2KeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) rules().searchByNumber(Edit2->text().toStdString(), appMessages());
}

void InvoiceTab::DBEdit7Change(const QString& text) {
    rules().narrowLinesToInvoice(text.toStdString());
    DBText2->setBackgroundColour(rules().paidDiffersFromTotal() ? QColor(Qt::red)
                                                                : QApplication::palette(DBText2).color(QPalette::Button));
}

void InvoiceTab::Button7Click() {
    if (!QRMDForm || !previewDocument) return;
    PrintPreparation preparation = printPreparation();
    if (auto pages = invoiceDocument(preparation, *QRMDForm, appMessages()))
        previewDocument(std::move(*pages), QStringLiteral("Счет-фактура"), QString::fromStdString(QRMDForm->QRLabel51.text));
}
void InvoiceTab::SpeedButton10Click() { Button7->click(); }

void InvoiceTab::Button6Click() {
    if (!QRMDForm1 || !previewDocument) return;
    PrintPreparation preparation = printPreparation();
    LaidOutReport pages = waybillDocument(preparation, *QRMDForm1);
    previewDocument(std::move(pages), QStringLiteral("Накладная"), QString::fromStdString(QRMDForm1->QRLabel51.text));
}
void InvoiceTab::SpeedButton9Click() { Button6->click(); }
void InvoiceTab::Button5Click() {
    if (!QRListForm || !previewDocument) return;
    const CashOrderRequest request{DateEdit1->text().toStdString(), okpoCode(appMessages()).toStdString()};
    LaidOutReport pages = cashOrderDocument(rules(), *QRListForm, request);
    previewDocument(std::move(pages), QStringLiteral("Кассовый ордер"),
                    QString::fromStdString(dm_.Table6.fieldByName("НОМЕР_Ф").asString()));
}
void InvoiceTab::SpeedButton6Click() { Button5->click(); }

void InvoiceTab::printTodaysForm(std::size_t form) {
    if (!todaysForms_ || !previewDocument) return;
    const FormData data = currentInvoiceFormData(rules(), host_.clientGrid);
    const std::string missing = missingLineData(data);
    if (!missing.empty()) appMessages().showMessage(missing);
    previewDocument(todaysForms_->layOut(form, data), QString::fromUtf8(todaysForms().at(form).document),
                    QString::fromStdString(data.number));
}

void InvoiceTab::Button11Click() { rules().totalAction(); }
void InvoiceTab::SpeedButton1Click() { Button11->click(); }

void InvoiceTab::Button8Click() {
    rules().addLine();
    showInFront(goodsChooser_);
}

void InvoiceTab::SpeedButton7Click() { Button8->click(); }
void InvoiceTab::Button16Click() { rules().addLine(); }

void InvoiceTab::Button23Click() {
    TTable& header = dm_.Table6;
    if (!header.active() || header.isEmpty()) return;
    if (header.state() == TableState::Edit || header.state() == TableState::Insert) header.post();
    DocumentRequisites->load(header.fieldByName("ЗАКАЗ").asInteger());
    DocumentRequisites->exec();
}

void InvoiceTab::N8Click() { payInFull(dm_, appMessages()); }

void InvoiceTab::N9Click() {
    if (Form4) Form4->exec();
}
