// The columns of a DBGrid: the field each shows, its title, width, colours and whether it is edited.
#pragma once

#include <QColor>
#include <QString>

class DBGrid;

// One column of a grid: the field it shows and how.
class GridColumn {
public:
    const QString& fieldName() const { return fieldName_; }
    // The title; the field name when none was given.
    QString title() const { return title_.isEmpty() ? fieldName_ : title_; }
    int width() const { return width_; }
    bool readOnly() const { return readOnly_; }
    QColor background() const { return background_; }   // invalid: the grid's own
    QColor fontColour() const { return fontColour_; }   // invalid: the grid's own
    bool bold() const { return bold_; }

    GridColumn& setTitle(const QString& title);
    GridColumn& setWidth(int width);
    GridColumn& setReadOnly(bool readOnly);
    GridColumn& setBackground(const QColor& colour);
    GridColumn& setFontColour(const QColor& colour);
    GridColumn& setBold(bool bold);

private:
    friend class DBGrid;
    GridColumn(DBGrid* grid, QString fieldName, QString title, int width)
        : grid_(grid), fieldName_(std::move(fieldName)), title_(std::move(title)), width_(width) {}
    void changed();

    DBGrid* grid_;
    QString fieldName_;
    QString title_;
    int width_;
    bool readOnly_ = false;
    QColor background_;
    QColor fontColour_;
    bool bold_ = false;
};
