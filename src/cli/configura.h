// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/atrapa_errores.h"
#include "cli/linea_de_ordenes.h"
#include "configuration/formulario.h"
#include "configuration/vista_previa.h"
#include "tesmora/localiza_ficheros.h"

#include <QDate>
#include <QJsonObject>
#include <QTextStream>

#include <functional>
#include <optional>

namespace zelandra::cli {

// Exit statuses of configure (besides SalidaErrorBase and SalidaUsoIncorrecto).
inline constexpr int SalidaConfigurado = 0;    // "El concurso ha sido configurado"
inline constexpr int SalidaNoConfigurado = 1;  // the window's own checks stopped it
inline constexpr int SalidaYaConfigurado = 3;  // configured before, and no --replace

// Opens the working folder's databases: the engine and the names it located.
// May throw an engine error.
using AbreBases = std::function<tesmora::BasesDeTrabajo(const command_line::OpcionesCarpeta&)>;

// The pieces of configure that preview runs too.

// The working folder's databases, opened through `abreBases`; a folder on disk
// where Tesmora never worked is refused first (tesmora::compruebaBasesDeTesmora),
// naming it.
tesmora::BasesDeTrabajo abreBasesDeTesmora(const AbreBases& abreBases,
                                           const command_line::OpcionesCarpeta& carpeta);

// A text the user gives (--reference, --district) that a box or a field of the
// window could not hold as it is (configuration::textoNoAdmitido: a control
// character, more characters than the box or more positions than the field) is
// refused before anything is opened: the box would drop the keys beyond its
// length and accept a code the user did not mean, and the database would refuse
// it only after the copy. The refusal, in Spanish, or empty when none.
QString textoRechazado(const OpcionesConfigura& opciones);

// The choices of the window that `opciones` give.
configuration::Eleccion eleccionDe(const OpcionesConfigura& opciones);

// The exit status of a click's result.
int salidaDeAceptar(configuration::ResultadoAceptar resultado);

// What a user or a script reads on standard error when the command line got no
// configuration: for every result but Configurado, one line (diceError) that says
// what stopped it and what to do; an earlier configuration of `concurso` of
// `edicion` is named by its number `anterior`, when known.
void explicaResultado(configuration::ResultadoAceptar resultado, const QString& concurso,
                      const QString& edicion, const std::optional<engine::Value>& anterior,
                      QTextStream& errores);

// The refusal of a start-up that found no base station, naming the log book.
void explicaSinEstacionBase(const tesmora::BasesDeTrabajo& bases, QTextStream& errores);

// The number under which `concurso` of `edicion` is already configured in the
// contest database of `bases`, read from it now; nothing when it is not.
std::optional<engine::Value> numeroAnterior(const tesmora::BasesDeTrabajo& bases,
                                            const QString& concurso, const QString& edicion);

// A database of `bases` as the command line names it: its full path when the
// folder is on disk, control characters escaped.
QString rutaParaMostrar(const tesmora::BasesDeTrabajo& bases, const QString& nombre);

// {"contest": the contest database, "logbook": the log book}, their full paths as
// they are (JSON escapes what it must), for a script to open.
QJsonObject ficherosJson(const tesmora::BasesDeTrabajo& bases);

// The window's start-up and its click on "Aceptar y CONFIGURAR" without a screen,
// on the databases that `abreBases` opens, `hoy` being the date the program
// started on. In between it chooses the participant and the location, types
// --district into Distrito and --reference into Referencia, emptied first, key by
// key as a user would.
//
// Unless --no-backup, a copy of the contest database is kept in "Copias de
// seguridad" of the working folder before the run's first change to it
// (copias_seguridad.h); a warning about it goes to `errores`.
//
// Every box of the window goes to `salida` as a line (MensajesConsola); questions
// are answered Yes with --replace, else No. Whatever stops it ends with one line
// on `errores` (explicaResultado, diceError). With --json, standard output is one
// JSON object instead (claves_json.h): the files, whether it configured, the new
// number and the one it replaced, the boxes' texts and the status; a database
// error prints none. An error's text goes to `errores`:
// this is the one place of the command where errors are caught, those of opening
// the databases included. A reference or a district that textoRechazado refuses
// is refused on `errores` before anything is opened. Before the run works on the
// folder, what interrupted runs left there is removed (limpiaRestos). Returns one
// of the statuses above.
int ejecutaConfigura(const OpcionesConfigura& opciones, const AbreBases& abreBases, QDate hoy,
                     QTextStream& salida, QTextStream& errores);

}  // namespace zelandra::cli
