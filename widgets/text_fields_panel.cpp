// A panel of captioned fields over texts that no table component holds (a side table's record): plain texts, dates and choices, in the teal look of the windows.
#include "widgets/text_fields_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "data/data_source.h"
#include "data/errors.h"
#include "data/text_format.h"
#include "widgets/colours.h"

// Hears the moves of a table and hands them to the panel's owner.
class TextFieldsPanel::RecordLink : public DataLink {
public:
    explicit RecordLink(std::function<void()> show) : show_(std::move(show)) {}
    void activeChanged() override { show_(); }
    void dataSetChanged() override { show_(); }
    void dataSetScrolled() override { show_(); }

private:
    std::function<void()> show_;
};

TextFieldsPanel::~TextFieldsPanel() = default;

void TextFieldsPanel::followRecord(TDataSource* source, std::function<void()> show) {
    link_ = std::make_unique<RecordLink>(std::move(show));
    link_->setDataSource(source);
}

TextFieldsPanel::TextFieldsPanel(QWidget* parent, int columns, bool tealCaptions)
    : QWidget(parent), grid_(new QGridLayout(this)), columns_(columns), tealCaptions_(tealCaptions) {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(2);
}

void TextFieldsPanel::setRowSpacing(int spacing) { grid_->setVerticalSpacing(spacing); }

QWidget* TextFieldsPanel::place(const QString& caption, QWidget* control, const char* objectName, int span) {
    control->setObjectName(QString::fromLatin1(objectName));
    control->setAccessibleName(caption);
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Label"));
    if (tealCaptions_) setTextColour(label, kTeal);
    setLabelFor(label, control);
    if (cell_ % columns_ + span > columns_) cell_ += columns_ - cell_ % columns_;
    const int row = cell_ / columns_, column = cell_ % columns_;
    grid_->addWidget(label, row, 2 * column);
    grid_->addWidget(control, row, 2 * column + 1, 1, 2 * span - 1);
    cell_ += span;
    return control;
}

QLineEdit* TextFieldsPanel::addText(const std::string& field, const QString& caption, int maxLength,
                                    const char* objectName, int span) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(maxLength);
    place(caption, edit, objectName, span);
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (!loading_) edited_ = true;
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (edit->isModified()) {
            edit->setModified(false);
            emit fieldLeft();
        }
    });
    entries_.push_back({field, caption, edit, nullptr, false, {}});
    return edit;
}

QLineEdit* TextFieldsPanel::addDate(const std::string& field, const QString& caption, const char* objectName) {
    QLineEdit* edit = addText(field, caption, 10, objectName);
    edit->setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    entries_.back().date = true;
    return edit;
}

QComboBox* TextFieldsPanel::addChoice(const std::string& field, const QString& caption,
                                      const std::vector<std::pair<std::string, QString>>& choices,
                                      const char* objectName) {
    auto* box = new QComboBox(this);
    for (const auto& [code, name] : choices) box->addItem(name);
    place(caption, box, objectName, 1);
    connect(box, &QComboBox::activated, this, [this] {
        edited_ = true;
        emit fieldLeft();
    });
    entries_.push_back({field, caption, nullptr, box, false, choices});
    return box;
}

void TextFieldsPanel::load(const std::map<std::string, std::string>& values) {
    loading_ = true;
    for (Entry& e : entries_) {
        const auto it = values.find(e.field);
        const std::string text = it == values.end() ? std::string() : std::string(trimBlanks(it->second));
        if (e.edit) {
            e.edit->setText(QString::fromStdString(text));
            e.edit->setModified(false);
        } else {
            int index = 0;
            for (std::size_t i = 0; i < e.choices.size(); ++i)
                if (e.choices[i].first == text) index = static_cast<int>(i);
            e.choice->setCurrentIndex(index);
        }
    }
    loading_ = false;
    edited_ = false;
}

std::map<std::string, std::string> TextFieldsPanel::values() const {
    std::map<std::string, std::string> values;
    for (const Entry& e : entries_) {
        if (e.choice) {
            const int i = e.choice->currentIndex();
            values[e.field] = i >= 0 && i < static_cast<int>(e.choices.size()) ? e.choices[static_cast<std::size_t>(i)].first
                                                                             : std::string();
            continue;
        }
        const std::string text(trimBlanks(e.edit->text().toStdString()));
        if (e.date) {
            try {
                parseDate(text);
            } catch (const ConvertError&) {
                throw ConvertError("Поле «" + e.caption.toStdString() + "»: «" + text +
                                   "» не дата (день.месяц.год, например 16.02.2026)");
            }
        }
        values[e.field] = text;
    }
    return values;
}
