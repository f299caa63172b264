// Font lists and whole-number spin fields: the controls of a settings window.
#include "widgets/font_list.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <algorithm>

namespace {

bool byName(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

}  // namespace

// --- FontComboBox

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

// --- SpinEdit

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) { setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue); }

int SpinEdit::valueNow() {
    interpretText();
    return value();
}

QValidator::State SpinEdit::validate(QString& text, int& pos) const {
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Invalid) return state;
    // A whole number beyond a bound may be typed; fixup() brings it back.
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok ? QValidator::Intermediate : QValidator::Invalid;
}

void SpinEdit::fixup(QString& text) const {
    bool ok = false;
    const int typed = text.trimmed().toInt(&ok);
    if (ok) text = QString::number(std::clamp(typed, minimum(), maximum()));
}
