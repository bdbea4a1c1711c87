// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace zelandra::window {

// The program's arguments split in two: the options Qt's QApplication takes for
// itself (-style Fusion, -platform offscreen, -reverse, -qwindowgeometry 800x600,
// -qwindowtitle, -stylesheet=fichero.qss, ..., with one dash or two, the value
// after a space or, where Qt allows it, after '='), and the rest, in their order,
// for the program's own command line. A Qt option that wants a value and is the
// last argument is Qt's too, as Qt takes it. Qt reads its options from argv
// itself: the program only has to leave them alone.
struct ArgumentosSeparados {
  QStringList propios;
  QStringList deQt;
};
ArgumentosSeparados apartaOpcionesDeQt(const QStringList& argumentos);

}  // namespace zelandra::window
