// The main of the widget and program tests: an offscreen QApplication, test settings, a pinned decimal separator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <cstdlib>

#include "data/text_format.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    keepRuntimeDirectoryWithTheTests();
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("invoices-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("gui_tests"));
    setDecimalSeparator('.');
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
