// As-you-type search: the search field, its mode menu and the grid column colours of a list window.
#include "widgets/as_you_type_search.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QLineEdit>

#include "data/table.h"
#include "data/text_format.h"
#include "widgets/db_grid.h"

QAction* addSearchMode(QMenu* menu, const char* name, const QString& caption) {
    // One group of exclusive items per menu, made with its first item.
    auto* group = menu->findChild<QActionGroup*>(QStringLiteral("searchModes"), Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QActionGroup(menu);
        group->setObjectName(QStringLiteral("searchModes"));
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    auto* item = new QAction(caption, menu);
    item->setObjectName(QString::fromLatin1(name));
    item->setCheckable(true);
    group->addAction(item);
    menu->addAction(item);
    return item;
}

AsYouTypeSearch::AsYouTypeSearch(TTable& table, std::vector<SearchMode> modes, QLineEdit* edit, DBGrid* grid)
    : table_(table), modes_(std::move(modes)), edit_(edit), grid_(grid) {}

const SearchMode* AsYouTypeSearch::checkedMode() const {
    for (const SearchMode& m : modes_)
        if (m.item && m.item->isChecked()) return &m;
    return nullptr;
}

void AsYouTypeSearch::search() {
    for (const SearchMode& mode : modes_) {
        if (!mode.item || !mode.item->isChecked()) continue;
        const std::string fieldName = mode.fieldName.toStdString();
        table_.setIndexFieldNames(fieldName);
        const std::string text(trimBlanks(edit_->text().toStdString()));
        TField& field = table_.fieldByName(fieldName);
        const bool number = isNumberKind(field.kind());
        long double value = 0;
        if (number && !text.empty() && !tryParseFloat(text, value)) {
            // No key can be formed from it: the table stays where it is.
            setBackground(edit_, kSearchGrey);
            continue;
        }
        if (number && text.empty())
            table_.first();
        else
            table_.findNearest({text});
        const bool found = !table_.isEmpty() && field.asString() == text;
        setBackground(edit_, found ? kSearchMatch : kSearchGrey);
    }
}

void AsYouTypeSearch::chooseMode(QAction* item) {
    for (const SearchMode& m : modes_)
        if (m.item) m.item->setChecked(m.item == item);
    colourColumns();
    if (edit_) edit_->setFocus(Qt::OtherFocusReason);
}

void AsYouTypeSearch::colourColumns() {
    if (!grid_) return;
    for (const SearchMode& m : modes_) {
        if (m.column < 0 || m.column >= grid_->columnCount()) continue;
        grid_->column(m.column).setFontColour(m.item && m.item->isChecked() ? QColor(Qt::red) : QColor(Qt::black));
    }
}
