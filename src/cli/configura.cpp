// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/configura.h"

#include "cli/atrapa_errores.h"
#include "cli/claves_json.h"
#include "cli/mensajes_consola.h"
#include "configuration/arranque.h"
#include "configuration/formulario.h"
#include "engine/engine_error.h"
#include "engine/file_names.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <exception>
#include <optional>
#include <utility>

namespace zelandra::cli {

using configuration::ResultadoAceptar;

// Carries out configure: the options become choices for the configuration form, the form is
// accepted, and the outcome becomes an exit status, an explanation on errores and, with --json, a
// document. Arranque opens the databases and owns the form, which is used only after carga
// succeeds. salidaDeAceptar and explicaResultado switch over the same outcomes, so a new outcome
// needs a case in both. The helpers that open the databases and show their paths also serve check
// and repair.
int salidaDeAceptar(ResultadoAceptar resultado) {
  switch (resultado) {
    case ResultadoAceptar::Configurado:
      return SalidaConfigurado;
    case ResultadoAceptar::FaltaDistrito:
    case ResultadoAceptar::FaltaReferencia:
    case ResultadoAceptar::TextoNoAdmitido:
      return SalidaNoConfigurado;
    case ResultadoAceptar::NoSustituido:
    case ResultadoAceptar::NoConfirmado:
      return SalidaYaConfigurado;
    case ResultadoAceptar::CambioEntretanto:
      // Only a window waits between the questions; nothing was changed.
      return SalidaErrorBase;
  }
  // Reached only by a value outside the enumeration. With no default above, a compiler can warn
  // when an outcome lacks its case.
  return SalidaNoConfigurado;
}

// Returns the first refusal, the reference's before the district's, or an empty text when neither
// is refused. The pairs hold references to the options, so nothing is copied.
QString textoRechazado(const OpcionesConfigura& opciones) {
  const std::pair<const std::optional<QString>&, configuration::Caja> textos[] = {
      {opciones.referencia, configuration::Caja::Referencia},
      {opciones.distrito, configuration::Caja::Distrito},
  };
  for (const auto& [texto, caja] : textos) {
    // An option that was not given is skipped, while one given as an empty text is still put to
    // textoNoAdmitido.
    if (!texto) continue;
    if (QString rechazo = configuration::textoNoAdmitido(caja, *texto); !rechazo.isEmpty()) {
      return rechazo;
    }
  }
  return {};
}

// Every command here opens its databases through this function, so the folder is checked before
// any work starts. A refusal can only arrive as an exception, since no result is looked at.
// Databases that come without a folder are returned unchecked.
tesmora::BasesDeTrabajo abreBasesDeTesmora(const AbreBases& abreBases,
                                           const command_line::OpcionesCarpeta& carpeta) {
  tesmora::BasesDeTrabajo bases = abreBases(carpeta);
  if (!bases.carpeta.isEmpty()) tesmora::compruebaBasesDeTesmora(bases.carpeta);
  return bases;
}

// Opens the contest database for this one question and lets go of it on return. The answer depends
// on the moment: once an accepted form has replaced the old contest, its number can no longer be
// found, so a caller that wants it must ask before.
std::optional<engine::Value> numeroAnterior(const tesmora::BasesDeTrabajo& bases,
                                            const QString& concurso, const QString& edicion) {
  const std::unique_ptr<engine::Database> base =
      bases.motor->OpenDatabase(bases.ficheros.FicheroConcursos);
  return configuration::numeroDelDuplicado(*base, concurso, edicion);
}

void explicaSinEstacionBase(const tesmora::BasesDeTrabajo& bases, QTextStream& errores) {
  diceError(errores, QStringLiteral("no hay estación base en el libro '%1': defínala en el Módulo "
                                    "Estación Base de Tesmora")
                         .arg(rutaParaMostrar(bases, bases.ficheros.FicheroLibro)));
}

// Writes one line for every outcome except success. `anterior` matters only when the contest was
// already configured; without it the message leaves out the number.
void explicaResultado(ResultadoAceptar resultado, const QString& concurso, const QString& edicion,
                      const std::optional<engine::Value>& anterior, QTextStream& errores) {
  switch (resultado) {
    case ResultadoAceptar::Configurado:
      return;
    case ResultadoAceptar::FaltaDistrito:
      diceError(errores, QStringLiteral("falta el distrito desde donde se sale: con --location "
                                        "other-district, dígalo con --district"));
      return;
    case ResultadoAceptar::FaltaReferencia:
      diceError(errores, QStringLiteral("falta la referencia: dígala con --reference"));
      return;
    case ResultadoAceptar::TextoNoAdmitido:
      diceError(errores, QStringLiteral("la referencia o el distrito no caben en su casilla"));
      return;
    case ResultadoAceptar::NoSustituido:
    case ResultadoAceptar::NoConfirmado:
      // The three texts go in through a single arg call, which fills the places in one pass: a
      // "%1" inside the contest's name is not taken for a place to fill, as it could be with
      // chained calls.
      diceError(errores,
                QStringLiteral("el concurso %1, edición %2, ya está configurado%3; --replace lo "
                               "sustituye por esta configuración")
                    .arg(engine::legible(concurso), engine::legible(edicion),
                         anterior ? QStringLiteral(" con el número %1").arg(anterior->toText())
                                  : QString()));
      return;
    case ResultadoAceptar::CambioEntretanto:
      diceError(errores, QStringLiteral("otro programa ha cambiado la base de concursos mientras "
                                        "se configuraba; no se ha cambiado nada"));
      return;
  }
}

namespace {

// The path of the database `nombre` as the system writes it, unescaped: what a
// script reading the JSON opens.
QString rutaReal(const tesmora::BasesDeTrabajo& bases, const QString& nombre) {
  // Without a folder there is nothing to resolve the name against, so it is given back unchanged.
  if (bases.carpeta.isEmpty()) return nombre;
  return QDir::toNativeSeparators(engine::resolveFile(bases.carpeta, nombre).path);
}

}  // namespace

// Uses the plain path, not the one from rutaParaMostrar, because legible may alter characters and
// a script could then fail to open the file.
QJsonObject ficherosJson(const tesmora::BasesDeTrabajo& bases) {
  return QJsonObject{{QStringLiteral("contest"), rutaReal(bases, bases.ficheros.FicheroConcursos)},
                     {QStringLiteral("logbook"), rutaReal(bases, bases.ficheros.FicheroLibro)}};
}

QString rutaParaMostrar(const tesmora::BasesDeTrabajo& bases, const QString& nombre) {
  return engine::legible(rutaReal(bases, nombre));
}

// The values are matched by position, so their order has to follow the members of Eleccion.
// District and reference are both optional texts, and swapping them could compile unnoticed.
configuration::Eleccion eleccionDe(const OpcionesConfigura& opciones) {
  return {opciones.participante, opciones.ubicacion, opciones.distrito, opciones.referencia};
}

int ejecutaConfigura(const OpcionesConfigura& opciones, const AbreBases& abreBases, QDate hoy,
                     QTextStream& salida, QTextStream& errores) {
  // Done before any database is opened, so a refused text costs nothing. This return also comes
  // before the JSON part: the reason goes to errores and no document is written.
  if (const QString rechazo = textoRechazado(opciones); !rechazo.isEmpty()) {
    diceError(errores, rechazo);
    return SalidaNoConfigurado;
  }

  // With --json the boxes are kept for the document rather than printed.
  QString cajas;
  // Writes into cajas, so it is declared after it and destroyed before it; mensajes, which refers
  // to one of the two streams, comes last for the same reason.
  QTextStream cajasTexto(&cajas);
  // The answer is fixed beforehand from --replace, so the command never waits for a user: without
  // the option, the answer is No.
  MensajesConsola mensajes(opciones.json ? cajasTexto : salida, opciones.sustituye
                                                                    ? configuration::Respuesta::Si
                                                                    : configuration::Respuesta::No);
  return atrapaErrores(errores, [&] {
    configuration::Arranque arranque(
        [&] { return abreBasesDeTesmora(abreBases, opciones.carpeta); }, mensajes, hoy,
        configuration::OpcionesArranque{.compruebaCarpeta = true,
                                        .copias = !opciones.sinCopia,
                                        .bloqueo = configuration::Bloqueo::DesdeLaBusqueda},
        [&salida, &opciones](const tesmora::BasesDeTrabajo& bases) {
          // With --json, salida must hold nothing but the document, which carries the same paths
          // under files.
          if (opciones.json) return;
          salida << "Base de datos de concursos: "
                 << rutaParaMostrar(bases, bases.ficheros.FicheroConcursos) << "\n"
                 << "Libro: " << rutaParaMostrar(bases, bases.ficheros.FicheroLibro) << Qt::endl;
        });
    const tesmora::BasesDeTrabajo& bases = arranque.bases();
    // Starts as the document of a failed attempt, with every key present, so the branches below
    // only overwrite what they learn. A missing base station, for instance, leaves configured
    // false and both numbers null.
    QJsonObject r{{QStringLiteral("format"), FormatoJson},
                  {QStringLiteral("files"), ficherosJson(bases)},
                  {QStringLiteral("configured"), false},
                  {QStringLiteral("number"), QJsonValue::Null},
                  {QStringLiteral("replaced"), QJsonValue::Null}};
    int estado = SalidaNoConfigurado;
    if (!arranque.carga()) {
      explicaSinEstacionBase(bases, errores);
    } else {
      configuration::Formulario& formulario = arranque.formulario();
      std::optional<engine::Value> anterior;
      // Asked before accepting, because a replacement removes the old contest. Only the document
      // needs it at this point, so the plain output saves the extra opening.
      if (opciones.json) {
        anterior = numeroAnterior(bases, formulario.estado().Concurso, formulario.estado().Edicion);
      }
      const ResultadoAceptar resultado =
          configuration::eligeYAcepta(formulario, eleccionDe(opciones));
      estado = salidaDeAceptar(resultado);
      if (resultado == ResultadoAceptar::Configurado) {
        r[QStringLiteral("configured")] = true;
        r[QStringLiteral("number")] =
            numeroOTexto(formulario.estado().datos[configuration::Entrada::NumeroOrden]);
        // With no earlier contest, replaced keeps its null.
        if (anterior) r[QStringLiteral("replaced")] = numeroOTexto(anterior->toText());
      }
      // Nothing was replaced, so the old contest is still there to be found. It is read here also
      // for plain output, which skipped the reading above, and the number goes only into the
      // message.
      if (resultado == ResultadoAceptar::NoSustituido ||
          resultado == ResultadoAceptar::NoConfirmado) {
        anterior = numeroAnterior(bases, formulario.estado().Concurso, formulario.estado().Edicion);
      }
      explicaResultado(resultado, formulario.estado().Concurso, formulario.estado().Edicion,
                       anterior, errores);
    }
    // A refusal prints its document too, with its status. An exception skips this part:
    // atrapaErrores writes its line to errores and salida gets no document.
    if (opciones.json) {
      // The stream buffers what it is given; without this flush, cajas could still lack some or
      // all of the messages when it is split.
      cajasTexto.flush();
      r[QStringLiteral("status")] = estado;
      // Each line becomes one text, and empty ones are dropped: "a\nb\n" gives two entries, not
      // three.
      r[QStringLiteral("messages")] =
          QJsonArray::fromStringList(cajas.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
      salida << QJsonDocument(r).toJson(QJsonDocument::Indented);
      salida.flush();
    }
    return estado;
  });
}

}  // namespace zelandra::cli
