// SpinEdit: a whole-number field with up and down arrows that brings a number beyond its range back to the nearest bound.
#include "widgets/spin_edit.h"

#include <algorithm>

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
