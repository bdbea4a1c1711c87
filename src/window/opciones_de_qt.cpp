// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/opciones_de_qt.h"

#include <QLatin1StringView>

#include <algorithm>
#include <iterator>

namespace zelandra::window {

namespace {

// Qt 6's options, as QCoreApplication, QGuiApplication, QApplication and the X11
// platform take them out of argv: those followed by a value, and those alone.
constexpr QLatin1StringView ConValor[] = {
    QLatin1StringView("platform"),
    QLatin1StringView("platformpluginpath"),
    QLatin1StringView("platformtheme"),
    QLatin1StringView("plugin"),
    QLatin1StringView("qwindowgeometry"),
    QLatin1StringView("qwindowtitle"),
    QLatin1StringView("qwindowicon"),
    QLatin1StringView("style"),
    QLatin1StringView("stylesheet"),
    QLatin1StringView("session"),
    QLatin1StringView("qmljsdebugger"),
    QLatin1StringView("display"),
    QLatin1StringView("geometry"),
    QLatin1StringView("title"),
    QLatin1StringView("icon"),
    QLatin1StringView("name"),
    QLatin1StringView("visual"),
};
constexpr QLatin1StringView Solas[] = {
    QLatin1StringView("reverse"),     QLatin1StringView("widgetcount"),
    QLatin1StringView("testability"), QLatin1StringView("nograb"),
    QLatin1StringView("dograb"),      QLatin1StringView("sync"),
};
// Those of ConValor that also take their value after '='.
constexpr QLatin1StringView ConIgual[] = {
    QLatin1StringView("style"),
    QLatin1StringView("stylesheet"),
    QLatin1StringView("session"),
    QLatin1StringView("qmljsdebugger"),
};

// The comparison is exact and case-sensitive on the whole name, so "Style" or "styles" does not
// match "style". N is deduced from the table, so entries can be added without touching a count.
template <std::size_t N>
bool esUna(const QLatin1StringView (&nombres)[N], QStringView nombre) {
  return std::find(std::begin(nombres), std::end(nombres), nombre) != std::end(nombres);
}

}  // namespace

ArgumentosSeparados apartaOpcionesDeQt(const QStringList& argumentos) {
  ArgumentosSeparados separados;
  for (qsizetype i = 0; i < argumentos.size(); ++i) {
    const QString& argumento = argumentos[i];
    QStringView nombre(argumento);
    // Two dashes are tested first because "--style" also starts with one: stripping only one would
    // leave "-style", which is in no table.
    if (nombre.startsWith(u"--")) {
      nombre = nombre.mid(2);
    } else if (nombre.startsWith(u'-')) {
      nombre = nombre.mid(1);
    } else {
      separados.propios.append(argumento);
      continue;
    }
    const qsizetype igual = nombre.indexOf(u'=');
    // With "-style=Fusion", igual is 5, the name before it is "style", and the argument goes whole
    // to deQt. "-platform=offscreen" stays in propios, since "platform" is not in ConIgual. igual
    // is -1 without '='.
    if (esUna(Solas, nombre) || (igual > 0 && esUna(ConIgual, nombre.left(igual)))) {
      separados.deQt.append(argumento);
    } else if (esUna(ConValor, nombre)) {
      separados.deQt.append(argumento);
      // Advancing i takes the value along unexamined, even if it begins with a dash: in "-title
      // -reverse", "-reverse" is the title. The bounds check lets a last option go alone.
      if (i + 1 < argumentos.size()) separados.deQt.append(argumentos[++i]);
    } else {
      // Unknown options land here with their dashes intact, as do a bare "-" or "--", whose name
      // is empty.
      separados.propios.append(argumento);
    }
  }
  return separados;
}

}  // namespace zelandra::window
