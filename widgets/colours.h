// Colours and accessible names of controls: one way to set a background and to read it back.
#pragma once

#include <QColor>

class QFrame;
class QLabel;
class QWidget;

// The teal of the labels and captions of the smaller windows (payments, the client card, the
// clearing rows, the font settings).
inline constexpr QColor kTeal(0, 128, 128);

// Sets the background of a control: the palette's Base (edits, grids) and Window (labels,
// panels) roles, with autoFillBackground so that plain widgets paint it too. Children that
// do not set their own colour (the line edit inside a date editor) follow.
void setBackground(QWidget* widget, const QColor& colour);
// The background last set with setBackground(), or else the palette's Base colour for
// text-entry controls and Window colour for the others.
QColor backgroundOf(const QWidget* widget);

// Sets the text colour (palette Text and WindowText).
void setTextColour(QWidget* widget, const QColor& colour);
QColor textColourOf(const QWidget* widget);

// Makes `label` the label of `control`: its buddy (the label's shortcut focuses the control)
// and the control's accessible name (the label text without '&' and a trailing colon).
// For a date editor the inner line edit gets the name too.
void setLabelFor(QLabel* label, QWidget* control);
// Sets a control's accessible name, also on the inner line edit of a date editor.
void setControlName(QWidget* control, const QString& name);

// A sunken horizontal rule between groups of fields, named `name`, at (left, top), `width` long.
QFrame* makeRule(QWidget* parent, const char* name, int left, int top, int width);
