// SpinEdit: a whole-number field with up and down arrows that brings a number beyond its range back to the nearest bound.
#pragma once

#include <QSpinBox>

// A whole-number field with up and down arrows. A number typed outside the range is brought
// back to the nearest bound, and an empty field reads as 0 brought into the range, once the
// text is taken (on leaving the field, on Enter, or by valueNow()).
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    // Takes what is typed, as leaving the field would, and returns the value.
    int valueNow();

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
};
