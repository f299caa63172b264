// The columns of a DBGrid: the field each shows, its title, width, colours and whether it is edited.
#pragma once

#include <QColor>
#include <QString>
#include <functional>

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
    // The column's own text forms of its field: `shown` turns the field's text form into what
    // the cell shows and its editor opens with; `stored` turns what the user typed into the
    // text the field is set from, or throws (ConvertError ...) to refuse it with its message.
    // Either may be empty: the field's own form.
    GridColumn& setTextForms(std::function<QString(const QString&)> shown, std::function<QString(const QString&)> stored);
    QString shownForm(const QString& fieldText) const { return shown_ ? shown_(fieldText) : fieldText; }
    QString storedForm(const QString& typed) const { return stored_ ? stored_(typed) : typed; }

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
    std::function<QString(const QString&)> shown_;
    std::function<QString(const QString&)> stored_;
};
