// The program start: the data module, the main window and the hidden secondary windows, in their order.
#include "invoices/program.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStandardPaths>
#include <QTabWidget>
#include <filesystem>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/pg_connection.h"
#include "documents/todays_forms.h"
#include "documents/cash_order_report.h"
#include "invoices/font_settings_window.h"
#include "documents/invoice_report.h"
#include "documents/waybill_report.h"
#include "data/schema.h"
#include "rules/database_folder.h"
#include "rules/server_folder.h"
#include "invoices/folder_question.h"
#include "invoices/invoice_tab.h"
#include "invoices/main_window.h"
#include "invoices/menu_tab.h"
#include "invoices/payment_window.h"
#include "invoices/server_changes.h"
#include "reference/client_card.h"
#include "reference/client_chooser.h"
#include "reference/clients_tab.h"
#include "reference/goods_chooser.h"
#include "reference/sales_window.h"
#include "widgets/db_edit.h"
#include "widgets/db_grid.h"
#include "widgets/message_box.h"
#include "widgets/settings_store.h"
#include "tools/demo_data.h"

Program::Program(const std::string& database, Messages* tableMessages) {
    setApplicationTitle(QString::fromLatin1(kApplicationTitle));
    std::string databaseDirectory = database, serverDatabase;
    if (isConnectionString(database)) {
        // Copies of the program share a server's tables; a connection that fails ends the start.
        server_ = std::make_unique<ServerFolder>(database);
        databaseDirectory = server_->folder();
        serverDatabase = server_->description();
    } else {
        // One copy per database folder: another copy on these tables, or a directory whose lock
        // cannot be had, ends this start before anything opens.
        lock_.emplace(databaseDirectory);
    }

    dm_ = std::make_unique<TDM>(tableMessages);
    DM = dm_.get();
    // A pack whose new file was written on a helper thread is settled here, on the event
    // loop's thread, as soon as the writing ends: a failure is shown then.
    setPackEndedNotifier([] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { if (DM) DM->settlePacks(false); }, Qt::QueuedConnection);
    });

    // The main window is created first of all windows; its creation handler opens the tables.
    form1_ = std::make_unique<TForm1>(*dm_, databaseDirectory, nullptr, serverDatabase);
    Form1 = form1_.get();

    // The secondary windows, created hidden and reused for the whole run.
    form11_ = std::make_unique<TForm11>(*dm_, form1_->rules(), form1_.get());
    Form11 = form11_.get();
    qrmdForm_ = std::make_unique<TQRMDForm>();
    QRMDForm = qrmdForm_.get();
    qrListForm_ = std::make_unique<TQRListForm>();
    QRListForm = qrListForm_.get();
    qrmdForm1_ = std::make_unique<TQRMDForm1>();
    QRMDForm1 = qrmdForm1_.get();
    todaysForms_ = std::make_unique<TodaysFormTemplates>();
    form1_->invoiceTab()->setTodaysForms(todaysForms_.get());
    form13_ = std::make_unique<TForm13>(*dm_, form1_.get());
    Form13 = form13_.get();
    form2_ = std::make_unique<TForm2>(*dm_, form1_.get());
    TForm1* main = form1_.get();
    form2_->setShowInvoices([main] { main->PageControl1->setCurrentWidget(main->invoiceTab()); });
    Form2 = form2_.get();
    form1_->clientsTab()->setClientWindows(form13_.get(), form2_.get());
    form10_ = std::make_unique<TForm10>(*dm_, form1_->rules(), form1_.get());
    form10_->setLineGrid(form1_->invoiceTab()->DBGrid5);
    Form10 = form10_.get();
    form1_->invoiceTab()->setChoosers(form11_.get(), form10_.get());
    form3_ = std::make_unique<TForm3>(
        form1_.get(), ReportFontTargets{&qrmdForm_->QuickReport, &qrmdForm1_->QuickReport, &qrListForm_->QuickReport,
                                        todaysForms_->all()});
    Form3 = form3_.get();
    form1_->menuTab()->setFontSettings(form3_.get());
    form4_ = std::make_unique<TForm4>(*dm_, form1_.get(), form1_->invoiceTab()->DBEdit7);
    Form4 = form4_.get();
    // What the other copies on a server write shows here without a refresh by hand; a lost
    // connection is offered to be made again.
    if (server_) {
        serverChanges_ = std::make_unique<ServerChanges>(*dm_, server_->stores());
        setConnectionKeeper(serverChanges_.get());
    }
}

std::unique_ptr<Program> Program::start(const std::string& databaseDirectory, Messages& messages) {
    try {
        return std::make_unique<Program>(databaseDirectory, &messages);
    } catch (const DatabaseLockRefused& e) {
        messages.showMessage(e.what());
        return nullptr;
    } catch (const ServerError& e) {
        messages.showError(e.what());
        return nullptr;
    }
}

Program::~Program() {
    // A pack still being written is waited for, and a failure of it shown, while the windows stand.
    if (serverChanges_) setConnectionKeeper(nullptr);
    serverChanges_.reset();
    setPackEndedNotifier(nullptr);
    dm_->settlePacks(true);
    // The windows go before the data module whose data sources they are bound to; a window
    // that has the main window as its parent goes before it.
    auto release = [](auto*& global, auto& owned) {
        global = nullptr;
        owned.reset();
    };
    release(Form4, form4_);
    release(Form3, form3_);
    release(Form10, form10_);
    release(Form2, form2_);
    release(Form13, form13_);
    release(QRMDForm1, qrmdForm1_);
    release(QRListForm, qrListForm_);
    release(QRMDForm, qrmdForm_);
    release(Form11, form11_);
    release(Form1, form1_);
    release(DM, dm_);
}

bool Program::installedIn(const std::string& programDirectory) {
    std::error_code ec;
    const std::filesystem::path entry = std::filesystem::path(programDirectory) / ".." / "share" / "applications" /
                                        (std::string(kDesktopId) + ".desktop");
    return std::filesystem::exists(entry, ec);
}

std::string Program::chooseDatabaseFolder(const std::string& option, const std::string& programDirectory,
                                          FolderQuestion& question, Messages& messages) {
    const QString group = QStringLiteral("database"), key = QStringLiteral("folder");
    if (isConnectionString(option)) return option;
    if (option.empty()) {
        const std::string connection = SettingsStore().readString(group, QStringLiteral("connection")).toStdString();
        if (!connection.empty()) return connection;
    }
    const std::string remembered = SettingsStore().readString(group, key).toStdString();
    const std::string folder = startFolder(option, remembered, programDirectory, installedIn(programDirectory));
    if (!folder.empty()) {
        try {
            checkDatabaseFolder(folder);
            return folder;
        } catch (const DatabaseError& e) {
            messages.showError(e.what());
            if (!option.empty() || remembered.empty()) return {};
        }
    }
    const std::string standard =
        folderPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
    for (;;) {
        const FolderQuestion::Answer answer = question.ask(standard);
        std::string chosen;
        if (answer == FolderQuestion::Answer::Quit) return {};
        if (answer == FolderQuestion::Answer::OtherFolder) {
            const std::string picked = question.pickFolder();
            if (picked.empty()) continue;
            chosen = takeDatabaseFolder(picked, messages);
        } else {
            try {
                std::error_code ec;
                std::filesystem::create_directories(standard, ec);
                if (ec)
                    throw DatabaseError("Не удалось создать каталог " + standard + ": " + systemError(ec.value()));
                if (!holdsTables(standard)) {
                    createDatabase(standard);
                    if (answer == FolderQuestion::Answer::DemoDatabase) fillDemoData(standard);
                }
                checkDatabaseFolder(standard);
                chosen = standard;
            } catch (const DatabaseError& e) {
                messages.showError(e.what());
            }
        }
        if (chosen.empty()) continue;
        SettingsStore settings;
        settings.writeString(group, key, QString::fromStdString(chosen));
        settings.sync();
        return chosen;
    }
}

int Program::run(std::string databaseDirectory, Messages& messages) {
    int code = 0;
    while (!databaseDirectory.empty()) {
        auto program = start(databaseDirectory, messages);
        if (!program) return 1;
        QObject::connect(Form1, &TForm1::closed, QCoreApplication::instance(), &QCoreApplication::quit,
                         Qt::QueuedConnection);
        Form1->show();
        code = QCoreApplication::exec();
        databaseDirectory = program->mainWindow().nextDatabase();
    }
    return code;
}
