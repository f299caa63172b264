// DropDownButton: a small flat button that opens its menu at once when clicked.
#pragma once

#include <QToolButton>

class QAction;
class QMenu;

class DropDownButton : public QToolButton {
    Q_OBJECT
public:
    explicit DropDownButton(QWidget* parent = nullptr);

    // The menu opened by a click (kept by the caller; hides nothing of QToolButton::setMenu).
    void setDropDownMenu(QMenu* menu) { setMenu(menu); }
    QMenu* dropDownMenu() const { return menu(); }
    // The menu's default item: shown bold. (Hides QToolButton::setDefaultAction: the button
    // itself keeps its look and only opens the menu.)
    void setDefaultAction(QAction* action);
    QAction* defaultAction() const;
};
