// A panel of captioned fields over texts that no table component holds (a side table's record): plain texts, dates and choices, in the teal look of the windows.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class TDataSource;
class QGridLayout;
class QLineEdit;

// The fields are laid out in rows of caption and control, in `columns` columns filled row by
// row. Each field is named by the field of its record; load() shows a record's texts, values()
// gives them back as typed. Nothing is written anywhere: the window that owns the panel saves
// what values() gives through its rule.
class TextFieldsPanel : public QWidget {
    Q_OBJECT
public:
    // `tealCaptions`: the captions in the teal of the smaller windows, else in the text colour.
    explicit TextFieldsPanel(QWidget* parent = nullptr, int columns = 1, bool tealCaptions = true);
    ~TextFieldsPanel() override;

    // Calls `show` whenever the table of `source` opens or closes, changes as a whole or
    // moves to another record: the owner loads the texts of the record current then.
    void followRecord(TDataSource* source, std::function<void()> show);

    // A text of at most `maxLength` characters; `span` columns wide.
    QLineEdit* addText(const std::string& field, const QString& caption, int maxLength, const char* objectName,
                       int span = 1);
    // A date typed as dd.mm.yyyy; values() refuses one that is no date, naming its caption.
    QLineEdit* addDate(const std::string& field, const QString& caption, const char* objectName);
    // One of the choices, each a stored code and the name shown; a code that is none of them
    // (a blank one) shows the first choice.
    QComboBox* addChoice(const std::string& field, const QString& caption,
                         const std::vector<std::pair<std::string, QString>>& choices, const char* objectName);

    // The room between two rows (2 unless told).
    void setRowSpacing(int spacing);

    // Shows the texts of a record; fields it lacks show blank (the first choice).
    void load(const std::map<std::string, std::string>& values);
    // The texts as they stand, blanks trimmed. A date field that holds no date throws
    // ConvertError "Поле «<caption>»: ...".
    std::map<std::string, std::string> values() const;
    // Whether the user changed a field since the last load().
    bool edited() const { return edited_; }

signals:
    // A field was left after the user changed it (a choice: as soon as it is chosen).
    void fieldLeft();

private:
    struct Entry {
        std::string field;
        QString caption;
        QLineEdit* edit = nullptr;
        QComboBox* choice = nullptr;
        bool date = false;
        std::vector<std::pair<std::string, QString>> choices;
    };
    QWidget* place(const QString& caption, QWidget* control, const char* objectName, int span);

    class RecordLink;
    std::unique_ptr<RecordLink> link_;
    QGridLayout* grid_;
    int columns_;
    bool tealCaptions_;
    int cell_ = 0;
    bool loading_ = false;
    bool edited_ = false;
    std::vector<Entry> entries_;
};
