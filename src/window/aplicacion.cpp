#include "window/aplicacion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>

namespace zelandra {

QIcon iconoZelandra() {
  return QIcon(QStringLiteral(":/zelandra/zelandra.svg"));
}

void presentaAplicacion() {
  QCoreApplication::setApplicationName(NombreEscritorio);
  QCoreApplication::setOrganizationName(QStringLiteral("ORVALIS"));
  QGuiApplication::setDesktopFileName(NombreEscritorio);
  // The display name is left alone: Qt would append it to the window's caption.
  QApplication::setWindowIcon(iconoZelandra());
}

std::unique_ptr<QTranslator> instalaTraduccionesDeQt(const QLocale& idioma) {
  const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto traducciones = std::make_unique<QTranslator>();
  // Only qtbase: the program uses no other Qt module with texts of its own.
  if (!traducciones->load(idioma, QStringLiteral("qtbase"), QStringLiteral("_"), carpeta) &&
      !traducciones->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"),
                          QStringLiteral("_"), carpeta)) {
    return nullptr;
  }
  QCoreApplication::installTranslator(traducciones.get());
  return traducciones;
}

bool botonesDeQtTraducidos() {
  // The one text every translation of Qt changes: English's own file (qtbase_en)
  // carries plural forms only.
  return QCoreApplication::translate("QPlatformTheme", "&Yes") != QLatin1String("&Yes");
}

}  // namespace zelandra
