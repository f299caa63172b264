// Naming a control after its component: its Qt object name is the component's name, so that tests and inspectors find it.
#pragma once

#include <QString>

// Gives `widget` (a control, a menu item) the object name `name` and returns it, so that a
// control is made and named in one expression: Button9 = named(new QPushButton(...), "Button9").
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
