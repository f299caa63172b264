// The program start: the data module, the main window and the hidden secondary windows, in their order.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "rules/database_lock.h"

class FolderQuestion;
class ServerChanges;
class ServerFolder;
class Messages;
class TDM;
class TForm1;
class TForm10;
class TForm11;
class TForm13;
class TForm2;
class TForm3;
class TForm4;
class TQRListForm;
class TQRMDForm;
class TQRMDForm1;
class TodaysFormTemplates;

// Starts the whole program over the tables in `databaseDirectory` (with its trailing
// separator), or over the tables of a server database when it is a connection string
// (isConnectionString; the print tables are then files of a private folder of this copy):
// sets the application title, takes the lock of one copy per database folder (another
// copy holds it: DatabaseInUse, before any table is opened; a server is shared), creates the data module DM, the
// main window Form1
// (whose creation handler opens the tables) and then, hidden, the secondary windows and the
// report templates. The globals DM, Form1, Form11, QRMDForm, QRListForm, QRMDForm1, Form13,
// Form2, Form10, Form3 and Form4 point at them while the Program lives.
// The caller shows Form1 and runs the event loop.
class Program {
public:
    // The application title, on the message boxes; no window's caption shows it.
    static constexpr const char* kApplicationTitle = "Caption";

    // `tableMessages` receives what the tables report when they open a damaged file.
    explicit Program(const std::string& database, Messages* tableMessages = nullptr);
    // The start as the program's main runs it: the program over `databaseDirectory`, or, when
    // another copy works on that database or its lock cannot be had, or the server cannot be
    // reached (its own message and where it tried), null once `messages` has said so.
    static std::unique_ptr<Program> start(const std::string& databaseDirectory, Messages& messages);

    // The name of the installed desktop entry and of the program's AppStream data.
    static constexpr const char* kDesktopId = "com.example.invoices";
    // Whether the program file in `programDirectory` is an installed one: its desktop entry
    // lies in the share folder beside its bin folder.
    static bool installedIn(const std::string& programDirectory);
    // The database folder a start opens, with its trailing separator: the folder `option`
    // given on the command line, the remembered setting "database/folder", or the program
    // file's folder (see startFolder). A folder that does not serve is said so; for the
    // remembered one the user is then asked, as on a first start: `question` offers the
    // standard data folder (an empty database or the demo one there, made only then) or
    // another folder, and the answer is remembered. Empty when the program is to end.
    // A connection string given as `option`, or else the setting "database/connection", is
    // returned as it is: the program then opens that server database. No connection string is
    // ever written to the settings, so a password given in one stays in memory only.
    static std::string chooseDatabaseFolder(const std::string& option, const std::string& programDirectory,
                                            FolderQuestion& question, Messages& messages);
    // Runs the program over `databaseDirectory` until its main window is closed; when the
    // user opened another database from the tab "Меню", the program starts again over that
    // one. Returns the program's exit code.
    static int run(std::string databaseDirectory, Messages& messages);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TDM& dm() const { return *dm_; }
    TForm1& mainWindow() const { return *form1_; }
    TForm11& clientChooser() const { return *form11_; }
    TForm13& clientCard() const { return *form13_; }
    TForm2& salesWindow() const { return *form2_; }
    TForm10& goodsChooser() const { return *form10_; }
    TForm4& paymentWindow() const { return *form4_; }
    TQRMDForm& invoiceTemplate() const { return *qrmdForm_; }
    TQRMDForm1& waybillTemplate() const { return *qrmdForm1_; }
    TQRListForm& cashOrderTemplate() const { return *qrListForm_; }
    TForm3& fontSettings() const { return *form3_; }
    TodaysFormTemplates& todaysFormTemplates() const { return *todaysForms_; }

private:
    std::optional<DatabaseLock> lock_;   // let go last: held while any table may be open
    std::unique_ptr<ServerFolder> server_;   // goes after the tables: their stores read it
    std::unique_ptr<TDM> dm_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm11> form11_;
    std::unique_ptr<TQRMDForm> qrmdForm_;
    std::unique_ptr<TQRListForm> qrListForm_;
    std::unique_ptr<TQRMDForm1> qrmdForm1_;
    std::unique_ptr<TodaysFormTemplates> todaysForms_;
    std::unique_ptr<TForm13> form13_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm10> form10_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<ServerChanges> serverChanges_;   // goes first: it refreshes the tables
};
