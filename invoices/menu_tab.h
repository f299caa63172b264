// The tab "Меню": clearing of tables, report fonts, the database folder with its backups, the maker's web address, the picture, "Выход" and the firm's requisites.
#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class DBEdit;
class QGroupBox;
class TextFieldsPanel;
class QPushButton;
class QToolButton;
class TDM;

// A text label that can be clicked (or, with the focus, pressed with Enter or Space). It shows
// as much of its whole text as its width holds, cut at the end with "…", and asks no more width
// of its layout than the other controls give it; a cut text shows in the tooltip.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

    void setWholeText(const QString& text);
    const QString& wholeText() const { return whole_; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showFitted();
    QString whole_;
};

class MenuTab : public QWidget {
    Q_OBJECT
public:
    // What the tab needs of the main window, given by it.
    struct Host {
        std::function<void()> close;                                     // "Выход"
        std::function<std::string()> databaseDirectory;                  // the folder in use, with its separator
        std::function<void(const std::string& folder)> switchDatabase;   // "Другая база…"
        std::function<void()> reopenTables;                              // after a restore
    };

    MenuTab(TDM& dm, Host host, QWidget* parent = nullptr);
    ~MenuTab() override;

    // The window that "Настройка шрифтов" shows: the report font settings.
    void setFontSettings(QWidget* window) { fontSettings_ = window; }

    // The maker's web address: the setting "program/webAddress", or the default.
    static QString webAddress();
    static constexpr const char* kDefaultWebAddress = "https://www.example.com";

    // --- clearing and packing of tables: per row the bin icon, the clear button and "Упаковать"
    QGroupBox* GroupBox2;
    QToolButton* SpeedButton2;
    QPushButton* Button10;    // "Очистить табл. фактуры"
    QPushButton* Button18;    // "Упаковать": invoice headers and lines
    QToolButton* SpeedButton5;
    QPushButton* Button4;     // "Очистить табл. клиенты"
    QPushButton* Button19;
    QToolButton* SpeedButton12;
    QPushButton* Button13;    // "Очистить табл. реквизиты"
    QPushButton* Button20;
    QToolButton* SpeedButton18;
    QPushButton* Button15;    // "Очистить табл. товары"
    QPushButton* Button21;

    // --- the database: its folder, another folder, the backup and its restore
    QGroupBox* GroupBox3;     // " База данных "
    QLabel* Label19;          // the folder in use
    QPushButton* Button22;    // "Другая база…"
    QPushButton* Button23;    // "Резервная копия…"
    QPushButton* Button24;    // "Восстановить из копии…"
    // Shows the folder of the tables.
    void showDatabaseFolder(const std::string& directory);
    // Shows the server database the tables are on ("сервер: host … database … user …"); its
    // tables have no backup here (the server's own copies serve), so the two buttons refuse.
    void showServerDatabase(const std::string& description);
    // The file dialogs of these buttons (tests put in their own): a folder to open, given the
    // current one; the archive to write, given the one suggested; the archive to restore,
    // given the folder to start in. An empty text: the user gave up.
    std::function<QString(const QString&)> chooseFolder;
    std::function<QString(const QString&)> chooseBackupTarget;
    std::function<QString(const QString&)> chooseArchive;

    // --- report fonts
    QToolButton* SpeedButton20;
    QPushButton* Button17;    // "Настройка шрифтов"

    ClickableLabel* Label1;   // the maker's web address
    QLabel* Image1;           // the program's picture, 267 x 69
    QPushButton* Button3;     // "Выход"

    // --- the firm's requisites (Table12)
    QGroupBox* GroupBox1;
    QLabel* Label2;   DBEdit* DBEdit1;    // ПОСТАВЩИК
    QLabel* Label3;   DBEdit* DBEdit2;    // АДРЕС
    QLabel* Label4;   DBEdit* DBEdit3;    // ТЕЛ
    QLabel* Label5;   DBEdit* DBEdit4;    // РС
    QLabel* Label6;   DBEdit* DBEdit5;    // КС
    QLabel* Label7;   DBEdit* DBEdit6;    // БАНК
    QLabel* Label8;   DBEdit* DBEdit9;    // БИК
    QLabel* Label9;   DBEdit* DBEdit10;   // ИНН
    QLabel* Label10;  DBEdit* DBEdit12;   // РУКОВОДИТ
    QLabel* Label11;  DBEdit* DBEdit13;   // БУХГАЛТЕР
    QLabel* Label12;  DBEdit* DBEdit15;   // КАССИР
    TextFieldsPanel* FirmPanel;           // the further requisites: kind, tax regime, КПП, ОГРН ...
    QToolButton* SpeedButton3;
    QPushButton* Button12;    // "Новые"
    QToolButton* SpeedButton8;
    QToolButton* SpeedButton11;
    QToolButton* SpeedButton4;
    QPushButton* Button1;     // "Сохранить"

    // --- handlers
    void Button3Click();
    void Label1Click();
    void Button17Click();        // show the report font settings
    void SpeedButton20Click();

    void Button10Click();        // clear the invoices (headers and lines)
    void Button4Click();         // clear the clients
    void Button13Click();        // clear the requisites
    void Button15Click();        // clear the goods
    void SpeedButton2Click();    // the bin icons press the clear button beside them
    void SpeedButton5Click();
    void SpeedButton12Click();
    void SpeedButton18Click();
    void Button18Click();        // pack the invoices
    void Button19Click();        // pack the clients
    void Button20Click();        // pack the requisites
    void Button21Click();        // pack the goods

    void Button22Click();        // open another database folder
    void Button23Click();        // back the tables up into a .zip file
    void Button24Click();        // put the tables of a backup in place

    void Button12Click();        // new requisites record
    void SpeedButton3Click();
    void SpeedButton8Click();    // previous requisites record
    void SpeedButton11Click();   // next requisites record
    void Button1Click();         // save and reread
    void SpeedButton4Click();

private:
    void showFirmData();
    QGroupBox* buildClearing();
    QGroupBox* buildRequisites();
    QGroupBox* buildDatabase();

    TDM& dm_;
    Host host_;
    QWidget* fontSettings_ = nullptr;
    std::string serverDatabase_;   // empty for a database folder
};
