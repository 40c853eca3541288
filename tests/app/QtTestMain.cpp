// Test entry for window tests: one application object for the whole run, offscreen unless the
// caller chose a platform, and Qt's test locations instead of the user's own.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "app/BoxtoolApplication.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  BoxtoolApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
