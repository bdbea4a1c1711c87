// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a command-line program's start: a bare QtCore program that makes
// its application object, prints one line and ends, as `zelandra-cli --version` does.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication aplicacion(argc, argv);
  QTextStream(stdout) << "inicio 1.0.0\n";
  return 0;
}
