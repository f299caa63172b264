// DropDownButton: a small flat button that opens its menu at once when clicked.
#include "widgets/dropdown_button.h"

#include <QMenu>

DropDownButton::DropDownButton(QWidget* parent) : QToolButton(parent) {
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setArrowType(Qt::DownArrow);
    setFocusPolicy(Qt::NoFocus);
}

void DropDownButton::setDefaultAction(QAction* action) {
    if (QMenu* m = menu()) m->setDefaultAction(action);
}

QAction* DropDownButton::defaultAction() const { return menu() ? menu()->defaultAction() : nullptr; }
