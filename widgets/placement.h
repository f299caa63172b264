// Top-right placement of secondary windows against the main window.
#pragma once

class QWidget;

// Puts `window`'s top edge 22 pixels below the main window's top edge and its right edge
// flush with the main window's right edge (outer sizes, frames included).
void placeTopRight(QWidget* window, QWidget* mainWindow);
