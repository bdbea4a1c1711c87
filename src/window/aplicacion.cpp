// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/aplicacion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>

namespace zelandra::window {

QIcon iconoZelandra() {
  const QString svg = QStringLiteral(":/zelandra/zelandra.svg");
  if (QFile::exists(svg)) return QIcon(svg);
  // The Windows build carries the emblem drawn at each size instead.
  QIcon icono;
  const QDir dibujos(QStringLiteral(":/zelandra"));
  for (const QString& fichero : dibujos.entryList({QStringLiteral("*.png")}, QDir::Files)) {
    icono.addFile(dibujos.filePath(fichero));
  }
  return icono;
}

void presentaAplicacion() {
  QCoreApplication::setApplicationName(NombreEscritorio);
  QCoreApplication::setOrganizationName(QStringLiteral("ORVALIS"));
  QGuiApplication::setDesktopFileName(NombreEscritorio);
  // The display name is left alone: Qt would append it to the window's caption.
  QApplication::setWindowIcon(iconoZelandra());
}

std::unique_ptr<QTranslator> instalaTraduccionesDeQt(const QLocale& idioma) {
  // Qt's own folder first; then the Spanish catalogue the Windows build carries
  // inside, for its Qt's folder is on the machine that built it.
  const QStringList carpetas{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                             QStringLiteral(":/traducciones")};
  auto traducciones = std::make_unique<QTranslator>();
  for (const QLocale& cual : {idioma, QLocale(QLocale::Spanish, QLocale::Spain)}) {
    for (const QString& carpeta : carpetas) {
      // Only qtbase: the program uses no other Qt module with texts of its own.
      if (traducciones->load(cual, QStringLiteral("qtbase"), QStringLiteral("_"), carpeta)) {
        QCoreApplication::installTranslator(traducciones.get());
        return traducciones;
      }
    }
  }
  return nullptr;
}

bool botonesDeQtTraducidos() {
  // The one text every translation of Qt changes: English's own file (qtbase_en)
  // carries plural forms only.
  return QCoreApplication::translate("QPlatformTheme", "&Yes") != QLatin1String("&Yes");
}

}  // namespace zelandra::window
