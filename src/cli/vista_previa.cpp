#include "cli/vista_previa.h"

#include "cli/atrapa_errores.h"
#include "cli/claves_json.h"
#include "cli/mensajes_consola.h"
#include "configuration/arranque.h"
#include "configuration/datos_concurso.h"
#include "configuration/formulario.h"
#include "engine/engine_error.h"
#include "engine/file_kind.h"
#include "engine/file_names.h"
#include "tesmora/catalogo_tablas.h"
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
#include <map>
#include <optional>

namespace zelandra::cli {

namespace {

namespace Entrada = configuration::Entrada;
using configuration::ResultadoAceptar;

// The private folders of this user's previews in the temporary folder, and the
// lock beside them. The temporary folder may be shared by every user of the
// machine (/tmp): the names carry a mark of the user's home, so that one user's
// lock file, which another cannot open, never stops the other's preview.
QString marcaPrivada() {
  const QByteArray usuario =
      QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha256).toHex();
  return QStringLiteral("zelandra-vista-previa-%1").arg(QString::fromLatin1(usuario.left(12)));
}

// The database `nombre` of the working folder, copied into `destino`: SQLite
// through the engine, a consistent copy; an Access file byte for byte, because
// opening it would make Jet write its lock file beside it.
void copia(const tesmora::BasesDeTrabajo& bases, const QString& nombre, const QString& destino) {
  const engine::ResolvedFile fichero = engine::resolveFile(bases.carpeta, nombre);
  if (fichero.status != engine::ResolvedFile::Status::Found) return;
  const QString ruta = QDir(destino).filePath(fichero.name);
  if (engine::fileKind(fichero.path) == engine::FileKind::Access) {
    if (!QFile::copy(fichero.path, ruta)) {
      throw engine::engineFailure(fichero.name,
                                  QStringLiteral("no se pudo copiar para la vista previa"));
    }
    return;
  }
  bases.motor->OpenDatabase(nombre)->CopyTo(ruta);
}

using Disenos = std::map<QString, QStringList>;  // table -> field names in order

Disenos disenos(engine::Database& base) {
  Disenos resultado;
  for (const QString& tabla : base.TableNames()) {
    QStringList campos;
    for (const engine::FieldDef& campo : base.Fields(tabla)) campos.append(campo.Name);
    resultado[tabla] = campos;
  }
  return resultado;
}

long filasDe(engine::Database& base, const QString& tabla, const engine::Value& numero) {
  if (!base.TableNames().contains(tabla, Qt::CaseInsensitive)) return 0;
  long n = 0;
  const std::unique_ptr<engine::Recordset> filas =
      base.OpenRecordset(engine::Query{tabla, {{QStringLiteral("NumeroOrden"), numero}}});
  for (; !filas->Eof(); filas->MoveNext()) ++n;
  return n;
}

// The rows of each of the contest's tables filed under `numero`: Concursos and
// the per-contest tables.
QJsonObject filasPorTabla(engine::Database& base, const engine::Value& numero) {
  QJsonObject filas;
  for (const QString& tabla :
       QStringList{QStringLiteral("Concursos")} + tesmora::tablasPorConcurso()) {
    filas[tabla] = static_cast<qint64>(filasDe(base, tabla, numero));
  }
  return filas;
}

QJsonValue activo(engine::Database& base) {
  const std::unique_ptr<engine::Recordset> control =
      base.OpenRecordset(QStringLiteral("ControlConcursos"));
  if (control->Eof()) return QJsonValue::Null;
  const engine::Value valor = control->GetValue(QStringLiteral("ConcursoActivo"));
  std::int64_t numero = 0;
  return valor.toWholeNumber(numero) ? QJsonValue(static_cast<qint64>(numero)) : QJsonValue();
}

QJsonArray cambiosDeDiseno(const Disenos& antes, const Disenos& despues) {
  QJsonArray cambios;
  for (const auto& [tabla, campos] : despues) {
    const auto previo = antes.find(tabla);
    const QStringList tenia = previo == antes.end() ? QStringList() : previo->second;
    QJsonArray anadidos;
    QJsonArray quitados;
    for (const QString& campo : campos) {
      if (!tenia.contains(campo)) anadidos.append(campo);
    }
    for (const QString& campo : tenia) {
      if (!campos.contains(campo)) quitados.append(campo);
    }
    if (anadidos.isEmpty() && quitados.isEmpty()) continue;
    cambios.append(QJsonObject{{QStringLiteral("table"), tabla},
                               {QStringLiteral("added"), anadidos},
                               {QStringLiteral("removed"), quitados}});
  }
  return cambios;
}

// The values of "location", as --location names them.
const QString Fija = QStringLiteral("fixed");
const QString MismoDistrito = QStringLiteral("same-district");
const QString OtroDistrito = QStringLiteral("other-district");

QJsonObject concursoNuevo(engine::Database& base, const QString& numero) {
  const std::unique_ptr<engine::Recordset> fila = base.OpenRecordset(engine::Query{
      QStringLiteral("Concursos"),
      {{QStringLiteral("NumeroOrden"), engine::Value(std::int32_t(numero.toInt()))}}});
  if (fila->Eof()) return {};
  const auto texto = [&fila](int posicion) { return fila->GetValue(posicion).toText(); };
  // The row tells the three locations apart as the window writes them: only
  // another district stores a district.
  const QString ubicacion = texto(Entrada::UbicacionFija) == QLatin1String("SI") ? Fija
                            : texto(Entrada::DistritoSalida).isEmpty()           ? MismoDistrito
                                                                                 : OtroDistrito;
  return QJsonObject{
      {QStringLiteral("number"), numero.toInt()},
      {QStringLiteral("Concurso"), texto(Entrada::Concurso)},
      {QStringLiteral("Edicion"), numeroOTexto(texto(Entrada::Edicion))},
      {QStringLiteral("FechaInicio"), fechaIso(texto(Entrada::FechaInicio))},
      {QStringLiteral("FechaFin"), fechaIso(texto(Entrada::FechaFin))},
      {QStringLiteral("TipoParticipante"), numeroOTexto(texto(Entrada::TipoParticipante))},
      {QStringLiteral("CategoriaConcurso"), texto(Entrada::CategoriaConcurso)},
      {QStringLiteral("MiReferencia"), texto(Entrada::MiReferencia)},
      {QStringLiteral("LocatorConcurso"), texto(Entrada::LocatorConcurso)},
      {QStringLiteral("location"), ubicacion},
      {QStringLiteral("DistritoSalida"), texto(Entrada::DistritoSalida)},
  };
}

QString lista(const QJsonArray& nombres) {
  QStringList textos;
  for (const QJsonValue& nombre : nombres) textos.append(engine::legible(nombre.toString()));
  return textos.join(QStringLiteral(", "));
}

QString cuentas(const QJsonObject& filas) {
  QStringList textos;
  for (auto it = filas.begin(); it != filas.end(); ++it) {
    if (it.value().toInteger() > 0) {
      textos.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value().toInteger()));
    }
  }
  return textos.isEmpty() ? QStringLiteral("ninguna") : textos.join(QStringLiteral(", "));
}

QString numeroOVacio(const QJsonValue& valor) {
  return valor.isNull() || valor.isUndefined() ? QStringLiteral("ninguno")
                                               : QString::number(valor.toInteger());
}

void informe(const QJsonObject& r, QTextStream& salida) {
  const QJsonObject ficheros = r[QStringLiteral("files")].toObject();
  salida << "Vista previa de la configuración; no se ha cambiado nada.\n"
         << "Base de datos de concursos: " << ficheros[QStringLiteral("contest")].toString() << "\n"
         << "Libro: " << ficheros[QStringLiteral("logbook")].toString() << "\n\n";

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
    const auto campo = [&n](const char* nombre) {
      const QJsonValue valor = n[QLatin1String(nombre)];
      return valor.isDouble() ? QString::number(valor.toInteger())
                              : engine::legible(valor.toString());
    };
    // The dates as the row holds them, day first.
    const auto fecha = [&campo](const char* nombre) {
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

int ejecutaVistaPrevia(const OpcionesVistaPrevia& opciones, const AbreBases& abreBases, QDate hoy,
                       QTextStream& salida, QTextStream& errores) {
  const OpcionesConfigura& configura = opciones.configura;
  if (const QString rechazo = textoRechazado(configura); !rechazo.isEmpty()) {
    diceError(errores, rechazo);
    return SalidaNoConfigurado;
  }
  return atrapaErrores(errores, [&] {
    const tesmora::BasesDeTrabajo bases = abreBasesDeTesmora(abreBases, configura.carpeta);
    if (bases.carpeta.isEmpty()) {
      throw engine::engineFailure(
          QStringLiteral("vista previa"),
          QStringLiteral("la vista previa necesita bases de datos en una carpeta del disco"));
    }
    // The private copy is a leftover once a preview is killed: every preview holds
    // the lock of the temporary folder while its copy exists, and the first to
    // find nobody holding it removes the copies of those that are gone.
    const QDir temporal(QDir::tempPath());
    const QString prefijo = marcaPrivada() + QLatin1Char('-');
    const tesmora::TrabajoEnCurso enCurso(
        temporal.filePath(marcaPrivada() + QStringLiteral(".bloqueo")),
        [&temporal, &prefijo] {
          for (const QFileInfo& vieja :
               temporal.entryInfoList({prefijo + QLatin1Char('*')},
                                      QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (vieja.isDir() && !vieja.isSymLink()) QDir(vieja.filePath()).removeRecursively();
          }
        },
        QStringLiteral("vista previa"));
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

    QJsonObject r;
    r[QStringLiteral("format")] = FormatoJson;
    r[QStringLiteral("files")] = ficherosJson(bases);

    command_line::OpcionesCarpeta enCopia = configura.carpeta;
    enCopia.carpeta = privada.path();
    QString cajas;
    QTextStream mensajesTexto(&cajas);
    MensajesConsola mensajes(mensajesTexto, configura.sustituye ? configuration::Respuesta::Si
                                                                : configuration::Respuesta::No);
    // The private copy is nobody else's: no lock to check, no leftovers, no copies.
    Disenos antes;
    configuration::Arranque arranque(
        [&] { return abreBases(enCopia); }, mensajes, hoy,
        configuration::OpcionesArranque{.compruebaCarpeta = false, .copias = false},
        [&antes](const tesmora::BasesDeTrabajo& copiadas) {
          antes = disenos(*copiadas.motor->OpenDatabase(copiadas.ficheros.FicheroConcursos));
        });
    const tesmora::BasesDeTrabajo& copiadas = arranque.bases();
    const QString& fichero = copiadas.ficheros.FicheroConcursos;
    configuration::Formulario& formulario = arranque.formulario();
    int estado = SalidaNoConfigurado;
    QJsonValue sustituye = QJsonValue::Null;
    QJsonValue activoAntes = QJsonValue::Null;
    std::optional<ResultadoAceptar> resultado;
    if (arranque.carga()) {
      {
        const std::unique_ptr<engine::Database> base = copiadas.motor->OpenDatabase(fichero);
        activoAntes = activo(*base);
        if (const std::optional<engine::Value> numero = numeroAnterior(
                copiadas, formulario.estado().Concurso, formulario.estado().Edicion)) {
          std::int64_t entero = 0;
          numero->toWholeNumber(entero);
          sustituye = QJsonObject{{QStringLiteral("number"), static_cast<qint64>(entero)},
                                  {QStringLiteral("rows"), filasPorTabla(*base, *numero)},
                                  {QStringLiteral("replaced"), false}};
        }
      }
      resultado = eligeYAcepta(formulario, configura);
      estado = salidaDeAceptar(*resultado);
    }
    const QString numeroNuevo = formulario.estado().datos[Entrada::NumeroOrden];
    formulario.Cancelar_Click();

    const std::unique_ptr<engine::Database> base = copiadas.motor->OpenDatabase(fichero);
    r[QStringLiteral("layout_changes")] = cambiosDeDiseno(antes, disenos(*base));
    const bool configurado = estado == SalidaConfigurado;
    if (configurado && sustituye.isObject()) {
      QJsonObject s = sustituye.toObject();
      s[QStringLiteral("replaced")] = true;
      sustituye = s;
    }
    r[QStringLiteral("replaces")] = sustituye;
    r[QStringLiteral("new_contest")] =
        configurado ? QJsonValue(concursoNuevo(*base, numeroNuevo)) : QJsonValue::Null;
    r[QStringLiteral("rows_added")] =
        configurado ? filasPorTabla(*base, engine::Value(std::int32_t(numeroNuevo.toInt())))
                    : QJsonObject();
    r[QStringLiteral("active")] =
        QJsonObject{{QStringLiteral("before"), activoAntes},
                    {QStringLiteral("after"), configurado ? activo(*base) : activoAntes}};
    mensajesTexto.flush();
    QJsonArray textos;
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
    if (resultado) {
      explicaResultado(*resultado, formulario, copiadas, errores);
    } else {
      explicaSinEstacionBase(bases, errores);
    }
    return estado;
  });
}

}  // namespace zelandra::cli
