// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>

namespace zelandra::window {

// The name the desktop knows the window program by: its executable, its desktop
// entry ("zelandra.desktop") and its icon.
inline const QString NombreEscritorio = QStringLiteral("zelandra");

// The program's emblem (data/zelandra.svg, built into the window library; the
// Windows build carries it drawn at each size, for its Qt reads no SVG): the icon
// of the window, of its message boxes and of every dialog of the program. Null
// where Qt cannot read SVG (without Debian's libqt6svg6).
QIcon iconoZelandra();

// Names the application as the desktop groups its windows (application name and
// desktop entry NombreEscritorio, the organisation) and gives every window of it
// the program's icon. Needs the QApplication to exist.
void presentaAplicacion();

// Qt's own translations (the print dialog and its warnings, the standard buttons
// of the message boxes) installed into the application for as long as the result
// lives: those of `idioma` when Qt has them, else the Spanish ones, the language
// the program speaks. They are Qt's files in QLibraryInfo::TranslationsPath
// (Debian's qt6-translations-l10n), or the Spanish ones built into the Windows
// program. Null, and nothing installed, when neither is
// there: Qt's dialogs then speak English, and the message boxes set their own
// Spanish buttons (MensajesQt).
std::unique_ptr<QTranslator> instalaTraduccionesDeQt(const QLocale& idioma = QLocale::system());

// True when Qt's standard buttons come translated: Qt's translations for some
// language are installed, not just its built-in English.
bool botonesDeQtTraducidos();

}  // namespace zelandra::window
