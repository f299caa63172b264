// FontComboBox: a drop-down list of the installed font families, sorted by name.
#pragma once

#include <QComboBox>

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
