// The tab "Меню": clearing of tables, report fonts, the database folder with its backups, the maker's web address, the picture, "Выход" and the firm's requisites.
#include "invoices/menu_tab.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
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
#include "data/errors.h"
#include "invoices/program_info.h"
#include "rules/backup.h"
#include "rules/database_folder.h"
#include "rules/database_lock.h"
#include "rules/document_requisites.h"
#include "rules/housekeeping.h"
#include "rules/requisites.h"
#include "widgets/colours.h"
#include "widgets/component_name.h"
#include "widgets/db_edit.h"
#include "widgets/guard.h"
#include "widgets/icons.h"
#include "widgets/message_box.h"
#include "widgets/placement.h"
#include "widgets/settings_store.h"
#include "widgets/text_fields_panel.h"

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

// The progress of a backup or a restore in a window with "Отмена", shown when the work
// takes longer than a moment; it keeps the user out of the other windows meanwhile.
class ProgressWindow final : public BackupProgress {
public:
    ProgressWindow(QWidget* parent, const QString& text) : dialog_(text, QStringLiteral("Отмена"), 0, 1000, parent) {
        dialog_.setObjectName(QStringLiteral("BackupProgress"));
        dialog_.setWindowTitle(applicationTitle());
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setMinimumDuration(400);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        dialog_.setValue(0);
    }
    bool advance(double done) override {
        dialog_.setValue(static_cast<int>(done * 1000));
        return !dialog_.wasCanceled();
    }

private:
    QProgressDialog dialog_;
};

QString withoutSeparator(const std::string& directory) {
    QString s = QString::fromStdString(directory);
    while (s.size() > 1 && s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

// The folder of the last backup, where the next one is suggested and a restore looks first.
QString backupFolder() {
    return SettingsStore().readString(QStringLiteral("backup"), QStringLiteral("folder"), QDir::homePath());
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

MenuTab::MenuTab(TDM& dm, Host host, QWidget* parent) : QWidget(parent), dm_(dm), host_(std::move(host)) {
    GroupBox2 = buildClearing();
    GroupBox3 = buildDatabase();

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
    left->addWidget(GroupBox3);
    left->addWidget(Label1);
    left->addWidget(Image1);
    left->addStretch(1);
    left->addWidget(Button3);

    GroupBox1 = buildRequisites();
    FirmPanel->followRecord(&dm_.DataSource12, [this] { showFirmData(); });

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

    connectGuarded(Button22, &QPushButton::clicked, this, [this] { Button22Click(); });
    connectGuarded(Button23, &QPushButton::clicked, this, [this] { Button23Click(); });
    connectGuarded(Button24, &QPushButton::clicked, this, [this] { Button24Click(); });

    chooseFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Каталог базы данных"), current);
    };
    chooseBackupTarget = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Резервная копия"), suggested,
                                            QStringLiteral("Архивы zip (*.zip)"));
    };
    chooseArchive = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Восстановить из копии"), folder,
                                            QStringLiteral("Архивы zip (*.zip)"));
    };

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

QGroupBox* MenuTab::buildDatabase() {
    QGroupBox* group = tealGroup(this, "GroupBox3", QStringLiteral(" База данных "));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(3);
    Label19 = named(new QLabel(group), "Label19");
    Label19->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColour(Label19, QColor(Qt::black));
    Label19->setMinimumWidth(1);
    Label19->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Button22 = button(group, "Button22", QStringLiteral("Другая база…"));
    Button23 = button(group, "Button23", QStringLiteral("Резервная копия…"));
    Button24 = button(group, "Button24", QStringLiteral("Восстановить из копии…"));
    grid->addWidget(Label19, 0, 0);
    grid->addWidget(Button22, 0, 1);
    grid->addWidget(Button23, 1, 0);
    grid->addWidget(Button24, 1, 1);
    // The restore's caption is the longest: its column takes the width it needs.
    Button24->setMinimumWidth(Button24->fontMetrics().horizontalAdvance(Button24->text()) + 16);
    grid->setColumnStretch(0, 1);
    return group;
}

void MenuTab::showServerDatabase(const std::string& description) {
    serverDatabase_ = description;
    const QString shown = QString::fromStdString(description);
    Label19->setToolTip(shown);
    Label19->setAccessibleName(QStringLiteral("База данных на сервере"));
    // The little room there is names the database ("база firm"); the tooltip says where the
    // server is.
    QString name = shown;
    if (const qsizetype at = name.indexOf(QStringLiteral("база ")); at >= 0) {
        name = name.mid(at);
        if (const qsizetype end = name.indexOf(QStringLiteral(" (")); end > 0) name.truncate(end);
    }
    Label19->setText(Label19->fontMetrics().elidedText(name, Qt::ElideRight, 100));
}

void MenuTab::showDatabaseFolder(const std::string& directory) {
    serverDatabase_.clear();
    const QString folder = withoutSeparator(directory);
    Label19->setToolTip(folder);
    Label19->setAccessibleName(QStringLiteral("Каталог базы данных"));
    Label19->setText(Label19->fontMetrics().elidedText(folder, Qt::ElideMiddle, 100));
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
    // The further requisites today's documents need, kept beside the requisites table.
    FirmPanel = new TextFieldsPanel(group, 2, false);
    FirmPanel->setObjectName(QStringLiteral("FirmPanel"));
    FirmPanel->addChoice("ВИД", QStringLiteral("Вид"),
                         {{"О", QStringLiteral("организация")}, {"И", QStringLiteral("предприниматель")}},
                         "FirmKind");
    std::vector<std::pair<std::string, QString>> regimes;
    for (TaxRegime regime : kAllRegimes)
        regimes.emplace_back(std::string(regimeCode(regime)), QString::fromStdString(std::string(regimeShortName(regime))));
    FirmPanel->addChoice("РЕЖИМ", QStringLiteral("Налоги"), regimes, "FirmRegime");
    FirmPanel->addText("КПП", QStringLiteral("КПП"), 9, "FirmKpp");
    FirmPanel->addText("ОКПО", QStringLiteral("ОКПО"), 10, "FirmOkpo");
    FirmPanel->addText("ОГРН", QStringLiteral("ОГРН(ИП)"), 15, "FirmOgrn");
    FirmPanel->addDate("ДАТА_ОГРН", QStringLiteral("от"), "FirmOgrnDate");
    FirmPanel->addText("ЮР_АДРЕС", QStringLiteral("Адрес ЕГРЮЛ"), 200, "FirmLegalAddress", 2);
    // As small as the requisites' own edits, so that the tab keeps the window's size.
    for (QWidget* w : FirmPanel->findChildren<QWidget*>()) {
        if (w->objectName().endsWith(QStringLiteral("Label"))) continue;
        w->setFixedHeight(20);
        if (w->objectName() != QStringLiteral("FirmLegalAddress")) w->setFixedWidth(84);
    }
    FirmPanel->setRowSpacing(1);
    grid->addWidget(FirmPanel, r, 0, 1, 3);
    ++r;
    // An ИНН typed is checked; one stored already shows as it is.
    DBEdit10->setEntryCheck([](const QString& typed) { requireValidInn(typed.toStdString(), "ИНН"); });

    grid->addLayout(strip, r, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    return group;
}

MenuTab::~MenuTab() = default;

void MenuTab::showFirmData() { guard([this] { FirmPanel->load(firmData(dm_)); }); }

// --- handlers

void MenuTab::Button3Click() { host_.close(); }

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
void MenuTab::Button1Click() {
    const FieldTexts firm = FirmPanel->values();
    saveRequisites(dm_, &firm);
}
void MenuTab::SpeedButton4Click() { Button1->click(); }

void MenuTab::Button22Click() {
    const QString picked = chooseFolder(withoutSeparator(host_.databaseDirectory()));
    if (picked.isEmpty()) return;
    const std::string folder = takeDatabaseFolder(picked.toStdString(), appMessages());
    if (folder.empty() || folder == folderPath(host_.databaseDirectory())) return;
    // Another copy of the program on that folder: said here, and this one goes on.
    { DatabaseLock probe(folder); }
    SettingsStore settings;
    settings.writeString(QStringLiteral("database"), QStringLiteral("folder"), QString::fromStdString(folder));
    // The folder chosen here is opened next time, not a server remembered before.
    if (settings.contains(QStringLiteral("database"), QStringLiteral("connection")))
        settings.writeString(QStringLiteral("database"), QStringLiteral("connection"), QString());
    settings.sync();
    host_.switchDatabase(folder);
}

void MenuTab::Button23Click() {
    if (!serverDatabase_.empty()) {
        appMessages().showMessage("Таблицы на сервере базы данных (" + serverDatabase_ +
                                  ") программа не копирует и не восстанавливает: резервные копии делает сам сервер.");
        return;
    }
    const QString suggested = backupFolder() + QLatin1Char('/') + QString::fromStdString(backupFileName(today()));
    const QString target = chooseBackupTarget(suggested);
    if (target.isEmpty()) return;
    std::vector<std::string> tables;
    try {
        ProgressWindow progress(this, QStringLiteral("Резервная копия таблиц…"));
        tables = makeBackup(dm_, host_.databaseDirectory(), target.toStdString(), &progress);
    } catch (const BackupCancelled&) {
        appMessages().showMessage("Резервная копия прервана; файл " + target.toStdString() + " не записан.");
        return;
    }
    SettingsStore().writeString(QStringLiteral("backup"), QStringLiteral("folder"), QFileInfo(target).absolutePath());
    appMessages().showMessage("Резервная копия записана и проверена: " + target.toStdString() + " (таблиц: " +
                              std::to_string(tables.size()) + ").");
}

void MenuTab::Button24Click() {
    if (!serverDatabase_.empty()) {
        appMessages().showMessage("Таблицы на сервере базы данных (" + serverDatabase_ +
                                  ") программа не копирует и не восстанавливает: резервные копии делает сам сервер.");
        return;
    }
    const QString archive = chooseArchive(backupFolder());
    if (archive.isEmpty()) return;
    const std::string keep = restoreKeepFolder(host_.databaseDirectory(), today());
    if (!appMessages().askYesNo(restoreQuestion(archive.toStdString(), keep))) return;
    std::vector<std::string> tables;
    try {
        ProgressWindow progress(this, QStringLiteral("Восстановление таблиц из копии…"));
        tables = restoreBackup(dm_, host_.databaseDirectory(), archive.toStdString(), keep, &progress);
    } catch (const BackupCancelled& e) {
        host_.reopenTables();
        appMessages().showMessage(e.what());
        return;
    } catch (...) {
        // Whatever stopped it, the tables (old or new) are opened again.
        host_.reopenTables();
        throw;
    }
    host_.reopenTables();
    appMessages().showMessage("Таблицы восстановлены из копии " + archive.toStdString() + " (таблиц: " +
                              std::to_string(tables.size()) + "). Прежние таблицы сохранены в " +
                              withoutSeparator(keep).toStdString() + ".");
}
