// The bottom strip of a chooser window: "OK" and "Отмена" at its right.
#pragma once

class QPushButton;
class QWidget;

// Makes the strip (named `panelName`) with the buttons Button1 "OK" and Button2 "Отмена";
// Enter on the focused button presses it.
QWidget* makeOkCancelStrip(QWidget* parent, const char* panelName, QPushButton*& ok, QPushButton*& cancel);
