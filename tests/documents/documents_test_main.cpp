// The main of the document tests: an offscreen QGuiApplication (the layout measures texts), test settings, a pinned decimal separator.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStandardPaths>
#include <cstdlib>

#include "data/text_format.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    setDecimalSeparator('.');
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
