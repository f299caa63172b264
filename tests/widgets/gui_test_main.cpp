// The main of the widget and program tests: an offscreen QApplication, settings of the process's own, the tests' cache folder, a pinned decimal separator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "data/text_format.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    keepRuntimeDirectoryWithTheTests();
    QStandardPaths::setTestModeEnabled(true);
    // Each test process keeps its settings to itself: tests run side by side, and one that
    // remembers a folder or a search mode must not hand it to another.
    const std::string settings = (testTempRoot() / ("settings-" + std::to_string(::getpid()))).string();
    // What a copy on a server keeps of its tables stays with the tests too.
    setenv("XDG_CACHE_HOME", (testTempRoot() / "cache").c_str(), 1);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(settings));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("invoices-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("gui_tests"));
    setDecimalSeparator('.');
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
