// The window «Реквизиты документа» of the invoice tab: the shipment and payment documents, the advance invoices, the basis and the state contract of the current invoice, and the lines whose unit or country the classifiers do not know.
#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;
class TDM;
class TextFieldsPanel;

class DocumentRequisitesWindow : public QDialog {
    Q_OBJECT
public:
    DocumentRequisitesWindow(TDM& dm, QWidget* parent);

    TextFieldsPanel* Panel;
    QLabel* Warning;        // the lines a new form would print with a dash
    QPushButton* Button1;   // "OK": saves and closes
    QPushButton* Button2;   // "Отмена"

    // Shows the invoice of `key` (its lines are the line table's view): its stored texts, and
    // where it has none yet the shipment document «Универсальный передаточный документ» and
    // the contract of its client.
    void load(std::int64_t key);
    // Saves what the fields hold for the invoice shown (a date that is no date is refused).
    void save();

private:
    TDM& dm_;
    std::int64_t key_ = 0;
};
