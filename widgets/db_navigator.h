// DBNavigator: a strip of buttons that moves through, edits and saves a table through a data source.
#pragma once

#include <QFlags>
#include <QWidget>
#include <map>
#include <memory>

#include "data/data_source.h"

class QToolButton;
class TTable;

class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        First = 0x001,
        Prior = 0x002,
        Next = 0x004,
        Last = 0x008,
        Insert = 0x010,
        Delete = 0x020,
        Edit = 0x040,
        Post = 0x080,
        Cancel = 0x100,
        Refresh = 0x200,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    static constexpr int AllButtons = 0x3ff;

    explicit DBNavigator(QWidget* parent = nullptr);
    ~DBNavigator() override;

    void setDataSource(TDataSource* source);
    TDataSource* dataSource() const;
    TTable* table() const;

    // Which buttons are shown, left to right in the order of the flags.
    void setVisibleButtons(Buttons buttons);
    Buttons visibleButtons() const { return visible_; }
    // The button (shown or not); its tool tip and accessible name are its Russian hint.
    QToolButton* button(Button which) const;
    static QString hintOf(Button which);

    // What a click on the button does, through the guard (Delete asks "Удалить запись?").
    void click(Button which);
    // Enables the buttons after the table's state and position.
    void updateButtons();

private:
    class Link;
    void run(Button which);

    std::unique_ptr<Link> link_;
    Buttons visible_ = Buttons(AllButtons);
    std::map<Button, QToolButton*> buttons_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBNavigator::Buttons)
