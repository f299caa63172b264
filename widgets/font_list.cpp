// FontComboBox: a drop-down list of the installed font families, sorted by name.
#include "widgets/font_list.h"

#include <QFontDatabase>
#include <algorithm>

namespace {

bool byName(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

}  // namespace

FontComboBox::FontComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    QStringList families = QFontDatabase::families();
    std::sort(families.begin(), families.end(), byName);
    families.removeDuplicates();
    addItems(families);
}

QString FontComboBox::fontName() const { return currentText().left(kMaxFontNameLength); }

void FontComboBox::setFontName(const QString& face) {
    int index = findText(face, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        index = 0;
        while (index < count() && byName(itemText(index), face)) ++index;
        insertItem(index, face);
    }
    setCurrentIndex(index);
}
