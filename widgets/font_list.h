// Font lists and whole-number spin fields: the controls of a settings window.
#pragma once

#include <QComboBox>
#include <QSpinBox>

// A drop-down list of the font families installed for the screen, sorted by name. The
// choice may also be a face that is not installed (a setting made elsewhere): it is then
// listed in its place among the others, so the list shows it as it is.
class FontComboBox : public QComboBox {
    Q_OBJECT
public:
    // The longest face name the list hands out.
    static constexpr int kMaxFontNameLength = 31;

    explicit FontComboBox(QWidget* parent = nullptr);

    // The face chosen, at most kMaxFontNameLength characters.
    QString fontName() const;
    // Chooses `face`; one that is not installed is added to the list in its place by name.
    void setFontName(const QString& face);
};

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
