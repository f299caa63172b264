// The main window TForm1: four tabs (menu, invoices, goods, clients) and the start-up of the tables.
#include "invoices/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QTabWidget>

#include "data/data_module.h"
#include "data/table.h"
#include "invoices/invoice_tab.h"
#include "invoices/menu_tab.h"
#include "printing/preview_window.h"
#include "reference/clients_tab.h"
#include "reference/goods_tab.h"
#include "rules/document_tables.h"
#include "rules/housekeeping.h"
#include "widgets/date_edit.h"
#include "widgets/db_grid.h"
#include "widgets/guard.h"
#include "widgets/message_box.h"
#include "widgets/placement.h"

TForm1* Form1 = nullptr;

QString mainWindowCaption() {
    return QStringLiteral("%1 %2 от %3")
        .arg(QString::fromUtf8(kProgramTitle), QString::fromUtf8(kProgramVersion),
             QString::fromUtf8(kProgramReleaseDate));
}

// --- the client grid as the print preparation sees it

class TForm1::ClientGrid final : public LineGridLink {
public:
    explicit ClientGrid(TForm1& form) : form_(form) {}
    void detach() override {
        DBGrid* grid = form_.clientsTab_->DBGrid4;
        grid->gridDelegate()->writePending();
        grid->setDataSource(nullptr);
    }
    void reattach() override { form_.clientsTab_->DBGrid4->setDataSource(&form_.dm_.DataSource5); }

private:
    TForm1& form_;
};

// --- the window

TForm1::TForm1(TDM& dm, std::string databaseDirectory, QWidget* parent, std::string serverDatabase)
    : QMainWindow(parent),
      dm_(dm),
      programDirectory_(std::move(databaseDirectory)),
      serverDatabase_(std::move(serverDatabase)),
      rules_(dm_, programDirectory_),
      clientGrid_(std::make_unique<ClientGrid>(*this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(serverDatabase_.empty() ? mainWindowCaption()
                                           : mainWindowCaption() + QStringLiteral(" — ") +
                                                 QString::fromStdString(serverDatabase_));
    // MS Sans Serif 8 pt, or the nearest sans serif of the same width that the system has.
    QFont windowFont(QStringLiteral("MS Sans Serif"), 8);
    windowFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                            QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                            QStringLiteral("Helvetica")});
    setFont(windowFont);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    menuTab_ = new MenuTab(dm_,
                           {[this] { close(); }, [this] { return this->databaseDirectory(); },
                            [this](const std::string& folder) { switchDatabase(folder); }, [this] { FormCreate(); }},
                           PageControl1);
    invoiceTab_ = new InvoiceTab(dm_,
                                 {[this]() -> InvoiceRules& { return rules_; }, clientGrid_.get(),
                                  [this] { return startDate(); }, [this] { showClientsTab(); }},
                                 PageControl1);
    goodsTab_ = new GoodsTab(dm_, *this, PageControl1);
    clientsTab_ = new ClientsTab(dm_, *this, PageControl1);
    rules_.setLineGrid(&invoiceTab_->lineGridLink());
    invoiceTab_->previewDocument = [this](LaidOutReport pages, const QString& document, const QString& number) {
        previewReport(std::move(pages), document, number, this);
    };
    menuTab_->setObjectName(QStringLiteral("TabSheet1"));
    invoiceTab_->setObjectName(QStringLiteral("TabSheet2"));
    goodsTab_->setObjectName(QStringLiteral("TabSheet3"));
    clientsTab_->setObjectName(QStringLiteral("TabSheet4"));
    PageControl1->addTab(menuTab_, QStringLiteral("Меню"));
    PageControl1->addTab(invoiceTab_, QStringLiteral("Фактуры"));
    PageControl1->addTab(goodsTab_, QStringLiteral("Список товаров"));
    PageControl1->addTab(clientsTab_, QStringLiteral("Клиенты"));
    PageControl1->setCurrentIndex(0);
    setCentralWidget(PageControl1);

    // The frame is learnt before the window is shown, so that it opens at its outer size and in
    // the middle of the screen from its first frame.
    expectedFrame_ = frameBeforeShow(this);
    fitOuterSize(expectedFrame_, QGuiApplication::primaryScreen());

    FormCreate();
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

LineGridLink& TForm1::clientGridLink() const { return *clientGrid_; }

Date TForm1::startDate() const {
    const QDate d = startTime_.date();
    if (!d.isValid()) return Date{};
    return Date{d.year(), d.month(), d.day()};
}

void TForm1::FormCreate() {
    guard([this] {
        // Dates are shown, typed and written as dd.mm.yyyy by the program's text forms.
        databaseDirectory_ = programDirectory_;
        // The tables today's documents need beside the seven, made when a database of an
        // older release lacks them; the seven keep their layout.
        createMissingDocumentTables(databaseDirectory_);
        if (serverDatabase_.empty())
            menuTab_->showDatabaseFolder(databaseDirectory_);
        else
            menuTab_->showServerDatabase(serverDatabase_);
        invoiceTab_->DBGrid5->setDataSource(nullptr);
        clientsTab_->DBGrid4->setDataSource(nullptr);

        auto reopen = [this](TTable& table) {
            table.close();
            table.setDatabaseName(databaseDirectory_);
            table.open();
        };
        reopen(dm_.Table1);
        // The print tables only get their directory; the print preparation opens them.
        for (TTable* table : {&dm_.Table11, &dm_.Table14}) {
            table->close();
            table->setDatabaseName(databaseDirectory_);
        }
        // Opening the header table runs the invoice change, which narrows the line table
        // (still closed) to the first invoice before it opens.
        reopen(dm_.Table5);
        reopen(dm_.Table6);
        reopen(dm_.Table7);
        reopen(dm_.Table12);
        // What a deletion or a clearing cut short by a kill left is finished before anything
        // shows the invoices; a failure to do so is told and the start goes on.
        guard([this] { finishCutShortClearing(dm_, appMessages()); });
        guard([this] { rules_.mendCutShortDeletions(); });

        startTime_ = QDateTime::currentDateTime();
        // The cash receipt order is dated the day the program started until the user picks
        // another day: never a day of long ago.
        invoiceTab_->DateEdit1->setText(QString::fromStdString(formatDate(startDate())));
        AllowLineInsert = false;

        invoiceTab_->DBGrid5->setDataSource(&dm_.DataSource7);
        clientsTab_->DBGrid4->setDataSource(&dm_.DataSource5);
    });
}

void TForm1::switchDatabase(const std::string& directory) {
    nextDatabase_ = directory;
    close();
}

void TForm1::showClientsTab() { PageControl1->setCurrentWidget(clientsTab_); }

void TForm1::FormClose() {}

bool TForm1::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // Where the window system did not tell the frame in advance, or told another than it drew,
    // the frame shows in the geometry once the window is up (after a move, a resize or the
    // activation): the window is fitted to it then, once. Where it told it right, nothing
    // changes; what the user does to the window later stays.
    const QEvent::Type type = event->type();
    if (!frameSeen_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
        isVisible() && windowState() == Qt::WindowNoState) {
        const QRect outer = frameGeometry(), inner = geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        // No frame yet is the state before the window system framed the window.
        if (!frame.isNull()) {
            frameSeen_ = true;
            if (frame != expectedFrame_) fitOuterSize(frame, screen());
        }
    }
    return handled;
}

void TForm1::fitOuterSize(const QMargins& frame, QScreen* screen) {
    const QSize inner(kOuterWidth - frame.left() - frame.right(), kOuterHeight - frame.top() - frame.bottom());
    if (size() != inner) resize(inner);
    if (screen) {
        QRect outer(QPoint(0, 0), QSize(kOuterWidth, kOuterHeight));
        outer.moveCenter(screen->availableGeometry().center());
        // move() places the frame as far as the window knows it, which before the first show
        // may be less than the window system will draw: the inside goes where the frame puts it.
        const QPoint inside = outer.topLeft() + QPoint(frame.left(), frame.top());
        const QPoint knownFrame = geometry().topLeft() - pos();
        if (geometry().topLeft() != inside) move(inside - knownFrame);
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) emit closed();
}
