// The client card "Карточка клиента" (TForm13): every field of the current client and its further requisites, shown modally.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>

class DBEdit;
class DBNavigator;
class DBText;
class QFrame;
class QLabel;
class QPushButton;
class QHideEvent;
class QShowEvent;
class SecondaryPlacement;
class TDM;
class TextFieldsPanel;

// A modal dialog staying on top, every control bound to the client table's current record
// (Table5). Typing starts editing the client; the navigator's post button, or a move with it,
// saves. "Закрыть" only hides the card: a change typed and not saved stays pending on the
// client table, and the next move there saves it.
class TForm13 : public QDialog {
    Q_OBJECT
public:
    // Outer size, frame included.
    static constexpr int kOuterWidth = 469;
    static constexpr int kOuterHeight = 385;

    // `mainWindow` is the window it is placed against (and its parent).
    TForm13(TDM& dm, QWidget* mainWindow);
    ~TForm13() override;

    // --- components, by column
    QLabel* Label1;    DBText* DBText1;    // "Код " КОД_КЛ, red, not editable
    QLabel* Label2;    DBEdit* DBEdit1;    // "Клиент " КЛИЕНТ, across the card
    QLabel* Label3;    DBEdit* DBEdit2;    // "Город " ГОРОД
    QLabel* Label4;    DBEdit* DBEdit3;    // "Адрес " АДРЕС
    QLabel* Label5;    DBEdit* DBEdit4;    // "Тел" ТЕЛ
    QFrame* Bevel1;
    QLabel* Label6;    DBEdit* DBEdit5;    // "Банк" БАНК
    QLabel* Label7;    DBEdit* DBEdit6;    // "р/с" Н_СЧЕТА
    QLabel* Label8;    DBEdit* DBEdit7;    // "к/с" Н_КОР
    QLabel* Label9;    DBEdit* DBEdit8;    // "ИНН" Н_ИНН
    QLabel* Label10;   DBEdit* DBEdit9;    // "БИК" БИК
    QLabel* Label11;   DBEdit* DBEdit10;   // "Юр.адрес" ЮР_АДРЕС
    QLabel* Label12;   DBEdit* DBEdit11;   // "Паспорт" ПАСПОРТ
    QLabel* Label13;   DBEdit* DBEdit12;   // "Св-во" СВИДЕТ
    QFrame* Bevel2;
    QLabel* Label14;   DBEdit* DBEdit13;   // "ОКОНХ" ОКОНХ
    QLabel* Label15;   DBEdit* DBEdit14;   // "ОКПО" ОКПО
    QFrame* Bevel3;
    QLabel* Label16;   DBEdit* DBEdit15;   // "№ догов" Н_ДОГОВ
    QLabel* Label17;   DBEdit* DBEdit16;   // "Дата" ДАТА_ДОГОВ
    // The further requisites kept beside the client table: КПП, the address as registered,
    // the consignee and its address; each change is saved when its field is left.
    TextFieldsPanel* ClientPanel;
    DBNavigator* DBNavigator1;
    QPushButton* Button1;                  // "Закрыть"

    // --- handlers
    // Each time the card is shown: top-right placement.
    void FormActivate();
    // "Закрыть": hides the card, neither saving nor dropping a pending change.
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    // However the card goes (its button, Esc, the frame), what was typed into an edit goes
    // into the client's field: the change stays pending on the client table, where the grid
    // shows it and the next move saves it.
    void hideEvent(QHideEvent* event) override;

private:
    void showClientData();
    void saveClientPanel();
    std::int64_t currentClient() const;

    TDM& dm_;
    QWidget* mainWindow_;
    SecondaryPlacement* placement_;
};

// The one client card of the program; set by the program start.
extern TForm13* Form13;
