// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/vista_previa.h"

#include "cli/atrapa_errores.h"
#include "cli/claves_json.h"
#include "cli/mensajes_consola.h"
#include "configuration/vista_previa.h"
#include "engine/engine_error.h"
#include "engine/file_copy.h"
#include "engine/file_kind.h"
#include "engine/file_names.h"
#include "engine/progress.h"
#include "tesmora/restos.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <exception>
#include <optional>

namespace zelandra::cli {

namespace {

using configuration::ResultadoAceptar;

// The private folders of this user's previews in the temporary folder, and the
// lock beside them. The temporary folder may be shared by every user of the
// machine (/tmp): the names carry a mark of the user's home, so that one user's
// lock file, which another cannot open, never stops the other's preview.
QString marcaPrivada() {
  // The same home always gives the same mark, so all previews of one user meet at one lock. Twelve
  // hexadecimal digits of the hash keep the name short and free of characters a file name can't
  // hold.
  const QByteArray usuario =
      QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha256).toHex();
  return QStringLiteral("zelandra-vista-previa-%1").arg(QString::fromLatin1(usuario.left(12)));
}

// The database `nombre` of the working folder, copied into `destino`: SQLite
// through the engine, a consistent copy; an Access file byte for byte, because
// opening it would make Jet write its lock file beside it.
void copia(const tesmora::BasesDeTrabajo& bases, const QString& nombre, const QString& destino) {
  // A database that isn't found is skipped without an error: the private folder then lacks it too,
  // and the preview sees the same gap that configure would.
  const engine::ResolvedFile fichero = engine::resolveFile(bases.carpeta, nombre);
  if (fichero.status != engine::ResolvedFile::Status::Found) return;
  const engine::ProgressStep paso(
      QStringLiteral("Copiando '%1' para la vista previa").arg(engine::legible(fichero.name)));
  // The copy takes the name found by resolveFile, not the one asked for, so the private folder
  // holds the file under its resolved name.
  const QString ruta = QDir(destino).filePath(fichero.name);
  if (engine::fileKind(fichero.path) == engine::FileKind::Access) {
    if (const platform::Failure fallo = engine::copyBytes(fichero.path, ruta); !fallo.isEmpty()) {
      throw engine::engineFailure(
          fichero.name,
          QStringLiteral("no se pudo copiar para la vista previa: %1").arg(engine::legible(fallo)));
    }
    return;
  }
  // Only what isn't an Access file gets here. CopyTo writes through the engine rather than copying
  // raw bytes.
  bases.motor->OpenDatabase(nombre)->CopyTo(ruta);
}

// A count of rows per table as the report gives it: {table: count}.
QJsonObject comoJson(const configuration::FilasPorTabla& filas) {
  QJsonObject objeto;
  for (const auto& [tabla, cuantas] : filas) objeto[tabla] = static_cast<qint64>(cuantas);
  return objeto;
}

// A missing number becomes JSON null, which keeps "no active contest" apart from a contest
// numbered 0. The cast is needed where std::int64_t is `long`: QJsonValue has no constructor for
// that type and the call would be ambiguous.
QJsonValue comoJson(const std::optional<std::int64_t>& numero) {
  return numero ? QJsonValue(static_cast<qint64>(*numero)) : QJsonValue(QJsonValue::Null);
}

// The values of "location", as --location names them.
const QString Fija = QStringLiteral("fixed");
const QString MismoDistrito = QStringLiteral("same-district");
const QString OtroDistrito = QStringLiteral("other-district");

// `number` comes from the caller and `location` is worked out here; the other keys carry the names
// of the row's own fields. With UbicacionFija "SI" the location is "fixed" whatever the district;
// with any other value, an empty DistritoSalida gives "same-district" and a filled one
// "other-district".
QJsonObject comoJson(int numero, const configuration::ConcursoNuevo& n) {
  // The row tells the three locations apart as the window writes them: only
  // another district stores a district.
  const QString ubicacion = n.UbicacionFija == QLatin1String("SI") ? Fija
                            : n.DistritoSalida.isEmpty()           ? MismoDistrito
                                                                   : OtroDistrito;
  return QJsonObject{
      {QStringLiteral("number"), numero},
      {QStringLiteral("Concurso"), n.Concurso},
      {QStringLiteral("Edicion"), numeroOTexto(n.Edicion)},
      {QStringLiteral("FechaInicio"), fechaIso(n.FechaInicio)},
      {QStringLiteral("FechaFin"), fechaIso(n.FechaFin)},
      {QStringLiteral("TipoParticipante"), numeroOTexto(n.TipoParticipante)},
      {QStringLiteral("CategoriaConcurso"), n.CategoriaConcurso},
      {QStringLiteral("MiReferencia"), n.MiReferencia},
      {QStringLiteral("LocatorConcurso"), n.LocatorConcurso},
      {QStringLiteral("location"), ubicacion},
      {QStringLiteral("DistritoSalida"), n.DistritoSalida},
  };
}

// The report as one JSON object, but for the files and the messages.
QJsonObject comoJson(const configuration::VistaPrevia& v) {
  QJsonArray cambios;
  for (const configuration::CambioDeDiseno& cambio : v.cambiosDeDiseno) {
    cambios.append(
        QJsonObject{{QStringLiteral("table"), cambio.tabla},
                    {QStringLiteral("added"), QJsonArray::fromStringList(cambio.anadidos)},
                    {QStringLiteral("removed"), QJsonArray::fromStringList(cambio.quitados)}});
  }
  // Null means there was no earlier configuration. When there was one, `replaced` tells whether it
  // would give way, and informe words the two cases differently.
  QJsonValue sustituye = QJsonValue::Null;
  if (v.anterior) {
    std::int64_t entero = 0;
    v.anterior->numero.toWholeNumber(entero);
    sustituye = QJsonObject{{QStringLiteral("number"), static_cast<qint64>(entero)},
                            {QStringLiteral("rows"), comoJson(v.anterior->filas)},
                            {QStringLiteral("replaced"), v.anterior->sustituida}};
  }
  QJsonValue nuevo = QJsonValue::Null;
  // Three outcomes: null when nothing would be configured, an empty object when it would be but
  // there is no row to show, and the full row otherwise. Null is what informe tests, so the first
  // two must not be merged.
  if (v.configurado) nuevo = v.nuevo ? comoJson(v.numeroNuevo, *v.nuevo) : QJsonObject();
  return QJsonObject{
      {QStringLiteral("layout_changes"), cambios},
      {QStringLiteral("replaces"), sustituye},
      {QStringLiteral("new_contest"), nuevo},
      {QStringLiteral("rows_added"), comoJson(v.filasAnadidas)},
      {QStringLiteral("active"), QJsonObject{{QStringLiteral("before"), comoJson(v.activoAntes)},
                                             {QStringLiteral("after"), comoJson(v.activoDespues)}}},
  };
}

QString lista(const QJsonArray& nombres) {
  QStringList textos;
  for (const QJsonValue& nombre : nombres) textos.append(engine::legible(nombre.toString()));
  return textos.join(QStringLiteral(", "));
}

// Tables with a count of zero are left out, and if none remains the text is "ninguna". For example
// {"A": 3, "B": 0, "C": 1} gives "A 3, C 1", in key order because QJsonObject keeps its keys
// sorted.
QString cuentas(const QJsonObject& filas) {
  QStringList textos;
  for (auto it = filas.begin(); it != filas.end(); ++it) {
    if (it.value().toInteger() > 0) {
      textos.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value().toInteger()));
    }
  }
  return textos.isEmpty() ? QStringLiteral("ninguna") : textos.join(QStringLiteral(", "));
}

// Undefined, which is what a missing key reads as, is shown like null; without that test it would
// print as 0.
QString numeroOVacio(const QJsonValue& valor) {
  return valor.isNull() || valor.isUndefined() ? QStringLiteral("ninguno")
                                               : QString::number(valor.toInteger());
}

// Writes the text report from the same JSON object that --json prints, so both forms rest on the
// same values. It expects `files` and `messages` too, which comoJson doesn't fill in and
// ejecutaVistaPrevia adds. A key renamed there must be renamed here as well, since a missing one
// reads as empty and raises no error.
void informe(const QJsonObject& r, QTextStream& salida) {
  const QJsonObject ficheros = r[QStringLiteral("files")].toObject();
  salida << "Vista previa de la configuración; no se ha cambiado nada.\n"
         << "Base de datos de concursos: "
         << engine::legible(ficheros[QStringLiteral("contest")].toString()) << "\n"
         << "Libro: " << engine::legible(ficheros[QStringLiteral("logbook")].toString()) << "\n\n";

  salida << "Cambios del diseño de las tablas al arrancar:";
  const QJsonArray cambios = r[QStringLiteral("layout_changes")].toArray();
  if (cambios.isEmpty()) salida << " ninguno";
  salida << "\n";
  for (const QJsonValue& cambio : cambios) {
    const QJsonObject c = cambio.toObject();
    salida << "  " << c[QStringLiteral("table")].toString() << ":";
    const QJsonArray anadidos = c[QStringLiteral("added")].toArray();
    const QJsonArray quitados = c[QStringLiteral("removed")].toArray();
    if (!quitados.isEmpty()) salida << " se quitan " << lista(quitados) << ";";
    if (!anadidos.isEmpty()) salida << " se añaden " << lista(anadidos);
    salida << "\n";
  }

  const QJsonValue sustituye = r[QStringLiteral("replaces")];
  salida << "Configuración anterior del concurso: ";
  if (sustituye.isNull()) {
    salida << "ninguna\n";
  } else {
    const QJsonObject s = sustituye.toObject();
    salida << "número " << s[QStringLiteral("number")].toInteger();
    if (s[QStringLiteral("replaced")].toBool()) {
      salida << "; se borrarían sus filas: " << cuentas(s[QStringLiteral("rows")].toObject())
             << "\n";
    } else {
      salida << "; no se sustituiría porque falta --replace\n";
    }
  }

  const QJsonValue nuevo = r[QStringLiteral("new_contest")];
  if (nuevo.isNull()) {
    salida << "Concurso nuevo: ninguno, no se configuraría\n";
  } else {
    const QJsonObject n = nuevo.toObject();
    // A field may hold a number or text. toString() on a number would give an empty string, so the
    // type is tested first.
    const auto campo = [&n](const char* nombre) {
      const QJsonValue valor = n[QLatin1String(nombre)];
      return valor.isDouble() ? QString::number(valor.toInteger())
                              : engine::legible(valor.toString());
    };
    // The dates as the row holds them, day first.
    const auto fecha = [&campo](const char* nombre) {
      // The JSON holds ISO dates: "2024-03-09" is printed as "09/03/2024". Text that isn't a valid
      // date is shown as it stands instead of vanishing.
      const QDate dia = QDate::fromString(campo(nombre), Qt::ISODate);
      return dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : campo(nombre);
    };
    salida << "Concurso nuevo: número " << n[QStringLiteral("number")].toInteger() << "\n"
           << "  Concurso: " << campo("Concurso") << "\n"
           << "  Edición: " << campo("Edicion") << "\n"
           << "  Periodo: del " << fecha("FechaInicio") << " al " << fecha("FechaFin") << "\n"
           << "  Tipo de participante: " << campo("TipoParticipante") << "\n"
           << "  Categoría: " << campo("CategoriaConcurso") << "\n"
           << "  Referencia: " << campo("MiReferencia") << "\n"
           << "  Ubicación: "
           << (n[QStringLiteral("location")] == Fija ? QStringLiteral("fija")
                                                     : QStringLiteral("transportable"));
    // Both "same-district" and "other-district" print as "transportable"; the district added here
    // is what tells them apart.
    if (!n[QStringLiteral("DistritoSalida")].toString().isEmpty()) {
      salida << ", desde el distrito " << campo("DistritoSalida");
    }
    salida << "\n"
           << "  Locator: " << campo("LocatorConcurso") << "\n";
  }
  salida << "Filas que se añadirían: " << cuentas(r[QStringLiteral("rows_added")].toObject())
         << "\n";
  const QJsonObject activos = r[QStringLiteral("active")].toObject();
  salida << "Concurso activo: " << numeroOVacio(activos[QStringLiteral("before")]) << " -> "
         << numeroOVacio(activos[QStringLiteral("after")]) << "\n";
  const QJsonArray mensajes = r[QStringLiteral("messages")].toArray();
  if (!mensajes.isEmpty()) {
    salida << "Mensajes de la ventana:\n";
    for (const QJsonValue& m : mensajes) salida << "  " << m.toString() << "\n";
  }
  salida.flush();
}

}  // namespace

// Runs the configuration on a private copy of the databases and reports what it did there. The
// order is: refuse bad text, open the real databases, take the lock, copy, calculate on the copy,
// then report. The report goes to `salida` and the explanation to `errores`; the value returned is
// the exit status, also stored in the report as `status`.
int ejecutaVistaPrevia(const OpcionesVistaPrevia& opciones, const AbreBases& abreBases, QDate hoy,
                       QTextStream& salida, QTextStream& errores) {
  const OpcionesConfigura& configura = opciones.configura;
  // Tested before any database is opened or copied, so a refused text costs nothing and leaves no
  // folder behind.
  if (const QString rechazo = textoRechazado(configura); !rechazo.isEmpty()) {
    diceError(errores, rechazo);
    return SalidaNoConfigurado;
  }
  return atrapaErrores(errores, [&] {
    const tesmora::BasesDeTrabajo bases = abreBasesDeTesmora(abreBases, configura.carpeta);
    // The copies are made from files in a folder, so databases without one can't be previewed.
    if (bases.carpeta.isEmpty()) {
      throw engine::engineFailure(
          QStringLiteral("vista previa"),
          QStringLiteral("la vista previa necesita bases de datos en una carpeta del disco"));
    }
    // The private copy is a leftover once a preview is killed: every preview holds
    // the lock of the temporary folder while its copy exists, and the first to
    // find nobody holding it removes the copies of those that are gone.
    const QDir temporal(QDir::tempPath());
    // The dash closes the mark: the pattern below matches the private folders but not the lock
    // file, whose name goes on with ".bloqueo".
    const QString prefijo = marcaPrivada() + QLatin1Char('-');
    // Must be declared before `privada`. Locals are destroyed in reverse order, so the private
    // folder is deleted while the lock is still held; the other way round, another preview could
    // clear the folder while it is still in use.
    const tesmora::TrabajoEnCurso enCurso(
        temporal.filePath(marcaPrivada() + QStringLiteral(".bloqueo")),
        [&temporal, &prefijo] {
          for (const QFileInfo& vieja :
               temporal.entryInfoList({prefijo + QLatin1Char('*')},
                                      QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            // Symbolic links are passed over, so the recursive removal starts only from real
            // folders.
            if (vieja.isDir() && !vieja.isSymLink()) QDir(vieja.filePath()).removeRecursively();
          }
        },
        QStringLiteral("vista previa"));
    // QTemporaryDir replaces the XXXXXX with random characters, so simultaneous previews get
    // separate folders, and deletes the folder with its contents when the lambda ends, by return
    // or by exception.
    QTemporaryDir privada(temporal.filePath(prefijo + QStringLiteral("XXXXXX")));
    if (!privada.isValid()) {
      throw engine::engineFailure(
          QStringLiteral("vista previa"),
          QStringLiteral("no se pudo crear una carpeta temporal para la copia privada"));
    }
    for (const QString& nombre :
         {tesmora::LibrosGuardia, bases.ficheros.FicheroConcursos, bases.ficheros.FicheroLibro}) {
      copia(bases, nombre, privada.path());
    }

    // Only the folder changes; the engine and the other folder options stay as given, so the copy
    // is opened the same way as the original.
    command_line::OpcionesCarpeta enCopia = configura.carpeta;
    enCopia.carpeta = privada.path();
    QString cajas;
    QTextStream mensajesTexto(&cajas);
    // The boxes write into a string instead of the console, because their text belongs inside the
    // report. Questions are answered Yes only with --replace, as configure would answer them.
    MensajesConsola mensajes(mensajesTexto, configura.sustituye ? configuration::Respuesta::Si
                                                                : configuration::Respuesta::No);
    const configuration::VistaPrevia vista = configuration::calculaVistaPrevia(
        [&] { return abreBases(enCopia); }, mensajes, hoy, eleccionDe(configura));
    // Without a result the calculation never got as far as an answer to "Aceptar", and the status
    // is that of nothing configured.
    const int estado = vista.resultado ? salidaDeAceptar(*vista.resultado) : SalidaNoConfigurado;

    QJsonObject r = comoJson(vista);
    r[QStringLiteral("format")] = FormatoJson;
    // Taken from `bases`, the real folder, so that the report names the user's files and not the
    // temporary copies.
    r[QStringLiteral("files")] = ficherosJson(bases);
    mensajesTexto.flush();
    QJsonArray textos;
    // Each box ends in a line break, so the split gives one entry per box. A text with line breaks
    // of its own gives one entry per line, and blank lines are dropped.
    for (const QString& linea : cajas.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      textos.append(linea);
    }
    r[QStringLiteral("messages")] = textos;
    r[QStringLiteral("status")] = estado;

    if (opciones.json) {
      salida << QJsonDocument(r).toJson(QJsonDocument::Indented);
      salida.flush();
    } else {
      informe(r, salida);
    }
    // Comes after the report has been flushed, so on a shared terminal the explanation appears
    // below it. With --json it still goes to `errores`, which keeps `salida` a single JSON object.
    if (vista.resultado) {
      explicaResultado(*vista.resultado, vista.Concurso, vista.Edicion,
                       vista.anterior ? std::optional(vista.anterior->numero) : std::nullopt,
                       errores);
    } else {
      explicaSinEstacionBase(bases, errores);
    }
    return estado;
  });
}

}  // namespace zelandra::cli
