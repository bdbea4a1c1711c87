#include "app/opciones.h"

#include "database/localiza_ficheros.h"

#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace zelandra::app {

namespace {

// An option's effect on the options read so far; an error text when its value is
// not acceptable.
using Aplica = std::function<std::optional<QString>(Opciones&, const QString& valor)>;

struct DefinicionOpcion {
  QString nombre;                // "--callsign"
  QString alias;                 // "-h", or empty
  QString valor;                 // what the help calls the value; empty: no value
  std::optional<Orden> soloCon;  // the command the option belongs to, if any
  QString ayuda;                 // lines after the first are indented under it
  Aplica aplica;
};

// When several commands are given, the one that asks for less work wins.
int peso(Orden orden) {
  switch (orden) {
    case Orden::Ventana:
      return 0;
    case Orden::CreaMuestra:
      return 1;
    case Orden::Version:
      return 2;
    case Orden::Ayuda:
      return 3;
  }
  return 0;
}

Aplica pide(Orden orden) {
  return [orden](Opciones& opciones, const QString&) -> std::optional<QString> {
    if (peso(orden) > peso(opciones.orden)) opciones.orden = orden;
    return std::nullopt;
  };
}

Aplica guarda(QString database::OpcionesMuestra::*campo) {
  return [campo](Opciones& opciones, const QString& valor) -> std::optional<QString> {
    opciones.muestra.*campo = valor;
    return std::nullopt;
  };
}

const std::vector<DefinicionOpcion>& definiciones() {
  static const std::vector<DefinicionOpcion> lista{
      {QStringLiteral("--help"),
       QStringLiteral("-h"),
       {},
       std::nullopt,
       QStringLiteral("Muestra esta ayuda y termina."),
       pide(Orden::Ayuda)},
      {QStringLiteral("--version"),
       {},
       {},
       std::nullopt,
       QStringLiteral("Muestra la versión y termina."),
       pide(Orden::Version)},
      {QStringLiteral("--create-sample"),
       {},
       QStringLiteral("CARPETA"),
       std::nullopt,
       QStringLiteral("Crea en CARPETA (y la carpeta, si no existe)\n"
                      "un juego nuevo de bases de datos de prueba con\n"
                      "la forma de las de Tesmora: LibrosGuardia, la\n"
                      "base de concursos y el libro. No sobrescribe\n"
                      "ningún archivo."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         if (valor.isEmpty()) return QStringLiteral("falta la carpeta de --create-sample");
         opciones.carpetaMuestra = valor;
         return pide(Orden::CreaMuestra)(opciones, valor);
       }},
      {QStringLiteral("--callsign"),
       {},
       QStringLiteral("INDICATIVO"),
       Orden::CreaMuestra,
       QStringLiteral("Indicativo de la estación base.\nPor omisión: EA1ABC."),
       guarda(&database::OpcionesMuestra::Indicativo)},
      {QStringLiteral("--locator"),
       {},
       QStringLiteral("LOCATOR"),
       Orden::CreaMuestra,
       QStringLiteral("Locator de la estación base.\nPor omisión: IN71."),
       guarda(&database::OpcionesMuestra::Locator)},
      {QStringLiteral("--province"),
       {},
       QStringLiteral("PROVINCIA"),
       Orden::CreaMuestra,
       QStringLiteral("Provincia de la estación base.\nPor omisión: BURGOS."),
       guarda(&database::OpcionesMuestra::Provincia)},
      {QStringLiteral("--municipality"),
       {},
       QStringLiteral("CÓDIGO"),
       Orden::CreaMuestra,
       QStringLiteral("Código de municipio de la estación base.\nPor omisión: 09059."),
       guarda(&database::OpcionesMuestra::Municipio)},
      {QStringLiteral("--book"),
       {},
       QStringLiteral("NOMBRE"),
       Orden::CreaMuestra,
       QStringLiteral("Libro actual de Tesmora; las bases se llaman\n"
                      "ConcursosDeNOMBRE.Mdb y LibroDeNOMBRE.Mdb.\n"
                      "Por omisión no hay libro actual y se llaman\n"
                      "Concurso.Mdb y RadioLog.Mdb."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         if (!database::nombreLibroSeguro(valor)) {
           return QStringLiteral(
                      "nombre de libro no válido: '%1' (no puede tener barras, dos "
                      "puntos ni caracteres de control, ni ser . o ..)")
               .arg(valor);
         }
         opciones.muestra.Libro = valor;
         return std::nullopt;
       }},
      {QStringLiteral("--layout"),
       {},
       QStringLiteral("old|current"),
       Orden::CreaMuestra,
       QStringLiteral("Diseño de la base de concursos: old, el de\n"
                      "antes de las actualizaciones, o current, el\n"
                      "actual. Por omisión: old."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         if (valor == QStringLiteral("old")) {
           opciones.muestra.concursos = database::DisenoConcursos::Antiguo;
         } else if (valor == QStringLiteral("current")) {
           opciones.muestra.concursos = database::DisenoConcursos::Actual;
         } else {
           return QStringLiteral("valor no válido para --layout: '%1' (use old o current)")
               .arg(valor);
         }
         return std::nullopt;
       }},
      {QStringLiteral("--logbook"),
       {},
       QStringLiteral("old|new"),
       Orden::CreaMuestra,
       QStringLiteral("Diseño del libro: old, sin ModoUsuario5 en la\n"
                      "tabla Banda, o new. Por omisión: new."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         if (valor == QStringLiteral("old")) {
           opciones.muestra.libro = database::DisenoLibro::Antiguo;
         } else if (valor == QStringLiteral("new")) {
           opciones.muestra.libro = database::DisenoLibro::Nuevo;
         } else {
           return QStringLiteral("valor no válido para --logbook: '%1' (use old o new)").arg(valor);
         }
         return std::nullopt;
       }},
  };
  return lista;
}

const DefinicionOpcion* busca(const QString& nombre) {
  for (const DefinicionOpcion& definicion : definiciones()) {
    if (definicion.nombre == nombre ||
        (!definicion.alias.isEmpty() && definicion.alias == nombre)) {
      return &definicion;
    }
  }
  return nullptr;
}

QString nombreDeOrden(Orden orden) {
  switch (orden) {
    case Orden::Ventana:
      return {};
    case Orden::Ayuda:
      return QStringLiteral("--help");
    case Orden::Version:
      return QStringLiteral("--version");
    case Orden::CreaMuestra:
      return QStringLiteral("--create-sample");
  }
  return {};
}

}  // namespace

std::variant<Opciones, ErrorUso> analizaArgumentos(const QStringList& argumentos) {
  Opciones opciones;
  QSet<QString> vistas;
  std::vector<const DefinicionOpcion*> dadas;

  for (qsizetype i = 0; i < argumentos.size(); ++i) {
    const QString& argumento = argumentos[i];
    if (!argumento.startsWith(u'-') || argumento == QStringLiteral("-")) {
      return ErrorUso{QStringLiteral("argumento inesperado: '%1'").arg(argumento)};
    }
    QString nombre = argumento;
    std::optional<QString> valorPegado;
    const qsizetype igual = argumento.indexOf(u'=');
    if (argumento.startsWith(QStringLiteral("--")) && igual > 0) {
      nombre = argumento.left(igual);
      valorPegado = argumento.mid(igual + 1);
    }

    const DefinicionOpcion* definicion = busca(nombre);
    if (definicion == nullptr)
      return ErrorUso{QStringLiteral("opción desconocida: '%1'").arg(nombre)};

    QString valor;
    if (definicion->valor.isEmpty()) {
      if (valorPegado) return ErrorUso{QStringLiteral("%1 no lleva valor").arg(definicion->nombre)};
    } else if (valorPegado) {
      valor = *valorPegado;
    } else if (i + 1 < argumentos.size() && !argumentos[i + 1].startsWith(QStringLiteral("--"))) {
      valor = argumentos[++i];
    } else {
      return ErrorUso{QStringLiteral("falta el valor de %1").arg(definicion->nombre)};
    }

    if (vistas.contains(definicion->nombre)) {
      return ErrorUso{QStringLiteral("%1 aparece más de una vez").arg(definicion->nombre)};
    }
    vistas.insert(definicion->nombre);
    dadas.push_back(definicion);
    if (std::optional<QString> error = definicion->aplica(opciones, valor)) return ErrorUso{*error};
  }

  if (opciones.orden == Orden::Ayuda || opciones.orden == Orden::Version) return opciones;
  for (const DefinicionOpcion* definicion : dadas) {
    if (definicion->soloCon && *definicion->soloCon != opciones.orden) {
      return ErrorUso{QStringLiteral("%1 solo vale junto con %2")
                          .arg(definicion->nombre, nombreDeOrden(*definicion->soloCon))};
    }
  }
  return opciones;
}

QString textoUso() {
  return QStringLiteral(
      "Uso: zelandra [--help | --version | --create-sample CARPETA [opciones de la muestra]]\n"
      "Escriba «zelandra --help» para ver todas las opciones.\n");
}

QString textoAyuda() {
  constexpr int anchoNombre = 30;
  QString texto = QStringLiteral(
      "Uso: zelandra [opciones]\n"
      "\n"
      "Instala el concurso ZELANDRA de la ORVALIS en las bases de datos de Tesmora.\n"
      "Sin opciones abre la ventana de configuración sobre las bases de datos de la\n"
      "carpeta actual, que debe ser la carpeta de trabajo de Tesmora.\n"
      "\n"
      "Opciones:\n");
  for (const DefinicionOpcion& definicion : definiciones()) {
    QString cabeza = QStringLiteral("  ");
    if (!definicion.alias.isEmpty()) cabeza += definicion.alias + QStringLiteral(", ");
    cabeza += definicion.nombre;
    if (!definicion.valor.isEmpty()) cabeza += QLatin1Char(' ') + definicion.valor;
    const QStringList lineas = definicion.ayuda.split(u'\n');
    for (qsizetype i = 0; i < lineas.size(); ++i) {
      if (i == 0 && cabeza.size() < anchoNombre) {
        texto += cabeza.leftJustified(anchoNombre) + lineas[i] + QLatin1Char('\n');
        continue;
      }
      if (i == 0) texto += cabeza + QLatin1Char('\n');
      texto += QString(anchoNombre, u' ') + lineas[i] + QLatin1Char('\n');
    }
  }
  texto += QStringLiteral(
      "\n"
      "Las opciones --callsign, --locator, --province, --municipality, --book, --layout\n"
      "y --logbook solo valen junto con --create-sample.\n");
  return texto;
}

}  // namespace zelandra::app
