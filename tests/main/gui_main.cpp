// SPDX-License-Identifier: GPL-3.0-or-later
// Widget tests need a QApplication; CTest runs them on the offscreen platform.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // CTest's test discovery runs the program without the tests' environment, and on
  // a machine without a display the application could not even start to list them.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
