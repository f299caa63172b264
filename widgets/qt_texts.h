// Qt's own texts in Russian: the buttons and labels of the dialogs Qt draws itself (saving a
// file, printing, the standard buttons), so that they speak the language of the rest of the
// program whatever the system's language.
#pragma once

// Installs the Russian translation of Qt's own texts into the application (once; later calls
// do nothing). Returns false, and leaves Qt's English texts, when the translation files are
// not installed.
bool installRussianQtTexts();
