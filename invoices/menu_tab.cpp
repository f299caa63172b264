// The tab "Меню": clearing of tables, report fonts, the maker's web address, the picture, "Выход" and the firm's requisites.
#include "invoices/menu_tab.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "invoices/main_window.h"
#include "reference/housekeeping.h"
#include "reference/requisites.h"
#include "widgets/colours.h"
#include "widgets/component_name.h"
#include "widgets/db_edit.h"
#include "widgets/guard.h"
#include "widgets/icons.h"
#include "widgets/message_box.h"
#include "widgets/placement.h"
#include "widgets/settings_store.h"

namespace {

// A group whose caption (and labels) are teal; its edits and buttons keep their own colours.
QGroupBox* tealGroup(QWidget* parent, const char* name, const QString& caption) {
    auto* group = named(new QGroupBox(caption, parent), name);
    QPalette palette = group->palette();
    palette.setColor(QPalette::WindowText, kTeal);
    group->setPalette(palette);
    return group;
}

QPushButton* button(QWidget* parent, const char* objectName, const QString& caption) {
    auto* b = named(new QPushButton(caption, parent), objectName);
    b->setFixedHeight(23);
    return b;
}

// The picture of the first tab: the program's name on a shaded band.
QPixmap programPicture(const QFont& base) {
    QPixmap pixmap(267, 69);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 267, 69);
    shade.setColorAt(0, QColor(0, 96, 128));
    shade.setColorAt(1, QColor(120, 200, 200));
    p.fillRect(pixmap.rect(), shade);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.drawRect(QRectF(3.5, 3.5, 259, 61));
    QFont title = base;
    title.setPixelSize(24);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 6, 267, 36), Qt::AlignCenter, QString::fromUtf8(kProgramTitle));
    QFont small = base;
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(230, 250, 250));
    p.drawText(QRect(0, 42, 267, 20), Qt::AlignCenter,
               QStringLiteral("версия %1 от %2")
                   .arg(QString::fromUtf8(kProgramVersion), QString::fromUtf8(kProgramReleaseDate)));
    p.end();
    return pixmap;
}

}  // namespace

// --- ClickableLabel

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setTextFormat(Qt::PlainText);
    // The width comes from the column; the height from the text's line.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ClickableLabel::setWholeText(const QString& text) {
    whole_ = text;
    showFitted();
}

void ClickableLabel::showFitted() {
    const QFontMetrics metrics = fontMetrics();
    const QString shown = metrics.elidedText(whole_, Qt::ElideRight, contentsRect().width());
    if (shown != text()) setText(shown);
    // The tooltip holds a cut text up to the width of the screen, its middle left out beyond that.
    const int screenWidth = screen() ? screen()->availableGeometry().width() : 1024;
    setToolTip(shown == whole_ ? QString() : metrics.elidedText(whole_, Qt::ElideMiddle, screenWidth * 9 / 10));
}

void ClickableLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showFitted();
}

void ClickableLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) showFitted();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

// --- the tab

QString MenuTab::webAddress() {
    SettingsStore settings;
    return settings.readString(QStringLiteral("program"), QStringLiteral("webAddress"),
                               QString::fromLatin1(kDefaultWebAddress));
}

MenuTab::MenuTab(TDM& dm, TForm1& form, QWidget* parent) : QWidget(parent), dm_(dm), form_(form) {
    GroupBox2 = buildClearing();

    SpeedButton20 = makeIconButton(this, "SpeedButton20", Picture::Fonts, QStringLiteral("Настройка шрифтов"));
    Button17 = button(this, "Button17", QStringLiteral("Настройка шрифтов"));
    auto* fonts = new QHBoxLayout;
    fonts->setSpacing(2);
    fonts->addWidget(SpeedButton20);
    fonts->addWidget(Button17, 1);

    Label1 = named(new ClickableLabel(this), "Label1");
    setTextColour(Label1, QColor(Qt::blue));
    QFont link = Label1->font();
    link.setUnderline(true);
    Label1->setFont(link);
    Label1->setWholeText(webAddress());
    Label1->setAccessibleDescription(QStringLiteral("Открыть сайт"));

    Image1 = named(new QLabel(this), "Image1");
    Image1->setFixedSize(267, 69);
    Image1->setPixmap(programPicture(font()));
    Image1->setAccessibleName(QString::fromUtf8(kProgramTitle));

    Button3 = button(this, "Button3", QStringLiteral("Выход"));

    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(GroupBox2);
    left->addLayout(fonts);
    left->addWidget(Label1);
    left->addWidget(Image1);
    left->addStretch(1);
    left->addWidget(Button3);

    GroupBox1 = buildRequisites();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(8);
    layout->addLayout(left);
    layout->addWidget(GroupBox1, 1, Qt::AlignTop);

    connectGuarded(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connectGuarded(Label1, &ClickableLabel::clicked, this, [this] { Label1Click(); });
    connectGuarded(Button17, &QPushButton::clicked, this, [this] { Button17Click(); });
    connectGuarded(SpeedButton20, &QToolButton::clicked, this, [this] { SpeedButton20Click(); });

    connectGuarded(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    connectGuarded(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connectGuarded(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
    connectGuarded(Button15, &QPushButton::clicked, this, [this] { Button15Click(); });
    connectGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connectGuarded(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connectGuarded(SpeedButton12, &QToolButton::clicked, this, [this] { SpeedButton12Click(); });
    connectGuarded(SpeedButton18, &QToolButton::clicked, this, [this] { SpeedButton18Click(); });
    connectGuarded(Button18, &QPushButton::clicked, this, [this] { Button18Click(); });
    connectGuarded(Button19, &QPushButton::clicked, this, [this] { Button19Click(); });
    connectGuarded(Button20, &QPushButton::clicked, this, [this] { Button20Click(); });
    connectGuarded(Button21, &QPushButton::clicked, this, [this] { Button21Click(); });

    connectGuarded(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    connectGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connectGuarded(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    connectGuarded(SpeedButton11, &QToolButton::clicked, this, [this] { SpeedButton11Click(); });
    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connectGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
}

QGroupBox* MenuTab::buildClearing() {
    QGroupBox* group = tealGroup(this, "GroupBox2", QStringLiteral(" Очистка таблиц "));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(3);
    struct ClearingRow {
        QToolButton*& icon;
        const char* iconName;
        QPushButton*& clear;
        const char* clearName;
        const char* caption;
        QPushButton*& pack;
        const char* packName;
    };
    const ClearingRow rows[] = {
        {SpeedButton2, "SpeedButton2", Button10, "Button10", "Очистить табл. фактуры", Button18, "Button18"},
        {SpeedButton5, "SpeedButton5", Button4, "Button4", "Очистить табл. клиенты", Button19, "Button19"},
        {SpeedButton12, "SpeedButton12", Button13, "Button13", "Очистить табл. реквизиты", Button20, "Button20"},
        {SpeedButton18, "SpeedButton18", Button15, "Button15", "Очистить табл. товары", Button21, "Button21"},
    };
    int r = 0;
    for (const ClearingRow& row : rows) {
        const QString caption = QString::fromUtf8(row.caption);
        row.icon = makeIconButton(group, row.iconName, Picture::WasteBin, caption);
        row.clear = button(group, row.clearName, caption);
        row.clear->setFixedWidth(145);
        row.pack = button(group, row.packName, QStringLiteral("Упаковать"));
        grid->addWidget(row.icon, r, 0);
        grid->addWidget(row.clear, r, 1);
        grid->addWidget(row.pack, r, 2);
        ++r;
    }
    return group;
}

QGroupBox* MenuTab::buildRequisites() {
    QGroupBox* group = tealGroup(this, "GroupBox1", QStringLiteral(" Реквизиты "));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    struct RequisiteField {
        QLabel*& label;
        const char* labelName;
        const char* caption;
        DBEdit*& edit;
        const char* editName;
        const char* field;
        int width;
    };
    const RequisiteField fields[] = {
        {Label2, "Label2", "Наименование", DBEdit1, "DBEdit1", "ПОСТАВЩИК", 177},
        {Label3, "Label3", "Адрес", DBEdit2, "DBEdit2", "АДРЕС", 177},
        {Label4, "Label4", "Тел.", DBEdit3, "DBEdit3", "ТЕЛ", 177},
        {Label5, "Label5", "Р/c №", DBEdit4, "DBEdit4", "РС", 177},
        {Label6, "Label6", "К/с №", DBEdit5, "DBEdit5", "КС", 177},
        {Label7, "Label7", "в банке", DBEdit6, "DBEdit6", "БАНК", 177},
        {Label8, "Label8", "БИК №", DBEdit9, "DBEdit9", "БИК", 89},
        {Label9, "Label9", "ИНН №", DBEdit10, "DBEdit10", "ИНН", 89},
        {Label10, "Label10", "Руководитель", DBEdit12, "DBEdit12", "РУКОВОДИТ", 177},
        {Label11, "Label11", "Гл.бухгалтер", DBEdit13, "DBEdit13", "БУХГАЛТЕР", 177},
        {Label12, "Label12", "Кассир", DBEdit15, "DBEdit15", "КАССИР", 177},
    };
    int r = 0;
    for (const RequisiteField& entry : fields) {
        entry.label = named(new QLabel(QString::fromUtf8(entry.caption), group), entry.labelName);
        entry.edit = named(new DBEdit(group), entry.editName);
        entry.edit->setDataSource(&dm_.DataSource12);
        entry.edit->setDataField(QString::fromUtf8(entry.field));
        entry.edit->setFixedSize(entry.width, 21);
        setTextColour(entry.edit, QColor(Qt::black));
        setLabelFor(entry.label, entry.edit);
        grid->addWidget(entry.label, r, 0);
        grid->addWidget(entry.edit, r, 1, Qt::AlignLeft);
        ++r;
    }

    SpeedButton3 = makeIconButton(group, "SpeedButton3", Picture::NewPage, QStringLiteral("Новые"));
    Button12 = button(group, "Button12", QStringLiteral("Новые"));
    SpeedButton8 = makeIconButton(group, "SpeedButton8", Picture::ArrowLeft, QStringLiteral("Предыдущие реквизиты"));
    SpeedButton11 = makeIconButton(group, "SpeedButton11", Picture::ArrowRight, QStringLiteral("Следующие реквизиты"));
    SpeedButton4 = makeIconButton(group, "SpeedButton4", Picture::Diskette, QStringLiteral("Сохранить"));
    Button1 = button(group, "Button1", QStringLiteral("Сохранить"));
    auto* strip = new QHBoxLayout;
    strip->setSpacing(2);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(Button12),
                       static_cast<QWidget*>(SpeedButton8), static_cast<QWidget*>(SpeedButton11),
                       static_cast<QWidget*>(SpeedButton4), static_cast<QWidget*>(Button1)})
        strip->addWidget(w);
    strip->addStretch(1);
    grid->addLayout(strip, r, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    return group;
}

// --- handlers

void MenuTab::Button3Click() { form_.close(); }

void MenuTab::Label1Click() {
    // An address the desktop cannot open is not reported.
    QDesktopServices::openUrl(QUrl(Label1->wholeText()));
}

// Shown again when it is open already, the window comes to the front.
void MenuTab::Button17Click() { showInFront(fontSettings_); }

void MenuTab::SpeedButton20Click() { Button17->click(); }

void MenuTab::Button10Click() { clearTables(dm_, TableSet::Invoices, appMessages()); }
void MenuTab::Button4Click() { clearTables(dm_, TableSet::Clients, appMessages()); }
void MenuTab::Button13Click() { clearTables(dm_, TableSet::Requisites, appMessages()); }
void MenuTab::Button15Click() { clearTables(dm_, TableSet::Goods, appMessages()); }
void MenuTab::SpeedButton2Click() { Button10->click(); }
void MenuTab::SpeedButton5Click() { Button4->click(); }
void MenuTab::SpeedButton12Click() { Button13->click(); }
void MenuTab::SpeedButton18Click() { Button15->click(); }
void MenuTab::Button18Click() { packTables(dm_, TableSet::Invoices, appMessages()); }
void MenuTab::Button19Click() { packTables(dm_, TableSet::Clients, appMessages()); }
void MenuTab::Button20Click() { packTables(dm_, TableSet::Requisites, appMessages()); }
void MenuTab::Button21Click() { packTables(dm_, TableSet::Goods, appMessages()); }

void MenuTab::Button12Click() { newRequisites(dm_); }
void MenuTab::SpeedButton3Click() { Button12->click(); }
void MenuTab::SpeedButton8Click() { dm_.Table12.prior(); }
void MenuTab::SpeedButton11Click() { dm_.Table12.next(); }
void MenuTab::Button1Click() { saveRequisites(dm_); }
void MenuTab::SpeedButton4Click() { Button1->click(); }
