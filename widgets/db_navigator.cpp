// DBNavigator: a strip of buttons that moves through, edits and saves a table through a data source.
#include "widgets/db_navigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "data/table.h"
#include "widgets/guard.h"
#include "widgets/message_box.h"

namespace {

constexpr DBNavigator::Button kOrder[] = {
    DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,   DBNavigator::Last,   DBNavigator::Insert,
    DBNavigator::Delete, DBNavigator::Edit, DBNavigator::Post, DBNavigator::Cancel, DBNavigator::Refresh,
};

const char* objectNameOf(DBNavigator::Button b) {
    switch (b) {
    case DBNavigator::First: return "nbFirst";
    case DBNavigator::Prior: return "nbPrior";
    case DBNavigator::Next: return "nbNext";
    case DBNavigator::Last: return "nbLast";
    case DBNavigator::Insert: return "nbInsert";
    case DBNavigator::Delete: return "nbDelete";
    case DBNavigator::Edit: return "nbEdit";
    case DBNavigator::Post: return "nbPost";
    case DBNavigator::Cancel: return "nbCancel";
    case DBNavigator::Refresh: return "nbRefresh";
    }
    return "";
}

QIcon iconOf(QStyle* style, DBNavigator::Button b) {
    switch (b) {
    case DBNavigator::First: return style->standardIcon(QStyle::SP_MediaSkipBackward);
    case DBNavigator::Prior: return style->standardIcon(QStyle::SP_MediaSeekBackward);
    case DBNavigator::Next: return style->standardIcon(QStyle::SP_MediaSeekForward);
    case DBNavigator::Last: return style->standardIcon(QStyle::SP_MediaSkipForward);
    case DBNavigator::Insert: return style->standardIcon(QStyle::SP_FileDialogNewFolder);
    case DBNavigator::Delete: return style->standardIcon(QStyle::SP_TrashIcon);
    case DBNavigator::Edit: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case DBNavigator::Post: return style->standardIcon(QStyle::SP_DialogApplyButton);
    case DBNavigator::Cancel: return style->standardIcon(QStyle::SP_DialogCancelButton);
    case DBNavigator::Refresh: return style->standardIcon(QStyle::SP_BrowserReload);
    }
    return {};
}

// A glyph for styles without icons (the offscreen platform has none for some of them).
QString glyphOf(DBNavigator::Button b) {
    switch (b) {
    case DBNavigator::First: return QStringLiteral("|◀");
    case DBNavigator::Prior: return QStringLiteral("◀");
    case DBNavigator::Next: return QStringLiteral("▶");
    case DBNavigator::Last: return QStringLiteral("▶|");
    case DBNavigator::Insert: return QStringLiteral("+");
    case DBNavigator::Delete: return QStringLiteral("−");
    case DBNavigator::Edit: return QStringLiteral("▲");
    case DBNavigator::Post: return QStringLiteral("✓");
    case DBNavigator::Cancel: return QStringLiteral("✗");
    case DBNavigator::Refresh: return QStringLiteral("↻");
    }
    return {};
}

}  // namespace

class DBNavigator::Link : public DataLink {
public:
    explicit Link(DBNavigator* navigator) : navigator_(navigator) {}
    void activeChanged() override { navigator_->updateButtons(); }
    void dataSetChanged() override { navigator_->updateButtons(); }
    void dataSetScrolled() override { navigator_->updateButtons(); }
    void stateChanged() override { navigator_->updateButtons(); }

private:
    DBNavigator* navigator_;
};

QString DBNavigator::hintOf(Button which) {
    switch (which) {
    case First: return QStringLiteral("Первая запись");
    case Prior: return QStringLiteral("Предыдущая запись");
    case Next: return QStringLiteral("Следующая запись");
    case Last: return QStringLiteral("Последняя запись");
    case Insert: return QStringLiteral("Добавить запись");
    case Delete: return QStringLiteral("Удалить запись");
    case Edit: return QStringLiteral("Изменить запись");
    case Post: return QStringLiteral("Сохранить изменения");
    case Cancel: return QStringLiteral("Отменить изменения");
    case Refresh: return QStringLiteral("Обновить данные");
    }
    return {};
}

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent), link_(std::make_unique<Link>(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (Button b : kOrder) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(objectNameOf(b)));
        const QIcon icon = iconOf(style(), b);
        if (icon.isNull())
            button->setText(glyphOf(b));
        else
            button->setIcon(icon);
        button->setToolTip(hintOf(b));
        button->setAccessibleName(hintOf(b));
        // The buttons do not take the focus from the control being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        connect(button, &QToolButton::clicked, this, [this, b] { click(b); });
        layout->addWidget(button);
        buttons_[b] = button;
    }
    setVisibleButtons(visible_);
}

DBNavigator::~DBNavigator() = default;

void DBNavigator::setDataSource(TDataSource* source) { link_->setDataSource(source); }
TDataSource* DBNavigator::dataSource() const { return link_->dataSource(); }
TTable* DBNavigator::table() const { return link_->dataSet(); }

void DBNavigator::setVisibleButtons(Buttons buttons) {
    visible_ = buttons;
    for (auto& [b, button] : buttons_) button->setVisible(visible_.testFlag(b));
    updateButtons();
}

QToolButton* DBNavigator::button(Button which) const {
    auto it = buttons_.find(which);
    return it == buttons_.end() ? nullptr : it->second;
}

void DBNavigator::updateButtons() {
    TTable* t = table();
    const bool active = t && t->active();
    const TableState state = active ? t->state() : TableState::Inactive;
    const bool editing = state == TableState::Edit || state == TableState::Insert;
    const int count = active ? t->recordCount() : 0;
    const int pos = active ? t->recNo() : -1;
    // The record being inserted stands after the last record of the view.
    const bool up = active && (state == TableState::Insert ? count > 0 : pos > 0);
    const bool down = active && state != TableState::Insert && pos >= 0 && pos < count - 1;
    const bool hasRecord = active && (count > 0 || state == TableState::Insert);
    const bool canModify = active && state != TableState::SetKey;
    buttons_[First]->setEnabled(up);
    buttons_[Prior]->setEnabled(up);
    buttons_[Next]->setEnabled(down);
    buttons_[Last]->setEnabled(down);
    buttons_[Insert]->setEnabled(canModify);
    buttons_[Delete]->setEnabled(canModify && hasRecord);
    buttons_[Edit]->setEnabled(canModify && !editing && count > 0);
    buttons_[Post]->setEnabled(canModify && editing);
    buttons_[Cancel]->setEnabled(canModify && editing);
    buttons_[Refresh]->setEnabled(active);
}

void DBNavigator::click(Button which) {
    guard([this, which] { run(which); });
    updateButtons();
}

void DBNavigator::run(Button which) {
    TTable* t = table();
    if (!t || !t->active()) return;
    switch (which) {
    case First: t->first(); break;
    case Prior: t->prior(); break;
    case Next: t->next(); break;
    case Last: t->last(); break;
    case Insert: t->insert(); break;
    case Delete:
        if (t->state() != TableState::Insert && t->isEmpty()) return;
        if (!appMessages().askYesNo("Удалить запись?")) return;
        if (t->state() == TableState::Insert)
            t->cancel();
        else
            t->deleteRecord();
        break;
    case Edit: t->edit(); break;
    case Post: t->post(); break;
    case Cancel: t->cancel(); break;
    case Refresh: t->refresh(); break;
    }
}
