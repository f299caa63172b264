// As-you-type search: the search field, its mode menu and the grid column colours of a list window.
#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "widgets/colours.h"

class DBGrid;
class QAction;
class QLineEdit;
class QMenu;
class TTable;

// The colours of a search field: lime when the text matches the current record exactly,
// light grey otherwise (and while the field has the focus).
inline const QColor kSearchMatch{0, 255, 0};
inline const QColor kSearchGrey{230, 230, 230};

// Adds a radio item named `name` (its object name, the component's) to a search-mode menu:
// checkable, and exclusive with the menu's other search modes. The menu owns it.
QAction* addSearchMode(QMenu* menu, const char* name, const QString& caption);

struct SearchMode {
    QAction* item;        // the checkable item of the mode menu
    QString fieldName;    // the index field searched
    int column;           // the grid column shown red while the mode is chosen
};

class AsYouTypeSearch {
public:
    AsYouTypeSearch(TTable& table, std::vector<SearchMode> modes, QLineEdit* edit, DBGrid* grid);

    // For each checked mode in order: orders the table by its field, goes to the nearest
    // record for the trimmed text, and colours the field lime when that record's field text
    // equals the trimmed text exactly, light grey otherwise. In a numeric field a text that
    // is no number moves nothing and gives light grey. Throws what the table throws.
    void search();
    // Checks `item` and unchecks the other modes, colours the columns, focuses the field.
    void chooseMode(QAction* item);
    // The checked mode's column red, the other mode columns black.
    void colourColumns();

    const std::vector<SearchMode>& modes() const { return modes_; }
    // The first checked mode; null when none is checked.
    const SearchMode* checkedMode() const;

private:
    TTable& table_;
    std::vector<SearchMode> modes_;
    QLineEdit* edit_;
    DBGrid* grid_;
};
