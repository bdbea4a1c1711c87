// SPDX-License-Identifier: GPL-3.0-or-later
// Test programs of the core run inside a QCoreApplication, as the program does:
// Qt's SQL drivers are plugins and look for their application object.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
