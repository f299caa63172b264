// The window "Проплата" (TForm4): adds an amount to the paid sum of the current invoice.
#pragma once

#include <QDialog>

class DBDateEdit;
class DBEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class SecondaryPlacement;
class TDM;

// Shown modally over the main window. It shows the current header's payment date (editable),
// total and paid sum, takes the amount being paid now and shows what the paid sum becomes.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    // `mainWindow` is the window it is placed against (and its parent); `keyEdit` is the main
    // window's hidden edit bound to ЗАКАЗ of the current header.
    TForm4(TDM& dm, QWidget* mainWindow, QLineEdit* keyEdit);

    QLabel* Label1;
    DBDateEdit* DBDateEdit1;
    QFrame* Bevel1;
    QLabel* Label6;
    DBEdit* DBEdit1;
    QLabel* Label2;
    DBEdit* DBEdit2;
    QLabel* Label7;
    QLineEdit* Edit1;
    QLabel* Label9;
    QLineEdit* Edit3;
    QFrame* Bevel2;
    QPushButton* Button1;
    QPushButton* Button2;

    // Each time the window is shown: top-right placement, "0" in the blank displays, the
    // typed amount and "Итого" back to "0".
    void FormActivate();
    // Each change of the typed amount: "Итого" follows.
    void Edit1Change();
    // "Установить": store the payment, reread the tables, find the invoice again, close.
    void Button1Click();
    // "Отменить": close; nothing is written.
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDM& dm_;
    QWidget* mainWindow_;
    QLineEdit* keyEdit_;
    SecondaryPlacement* placement_;   // owned by the window
};

// The one payment window of the program; set by the program start.
extern TForm4* Form4;
