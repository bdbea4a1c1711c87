// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/comprobacion.h"

#include "configuration/datos_concurso.h"
#include "configuration/especiales.h"
#include "engine/engine_error.h"
#include "engine/progress.h"
#include "tesmora/actualizaciones.h"
#include "tesmora/catalogo_tablas.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace zelandra::check {

namespace {

using configuration::Especial;
using configuration::especiales;
using configuration::NombreConcurso;
using engine::Database;
using engine::Value;

// Finds inconsistencies in the contest database and mends those with one certain remedy. Comprueba
// only reads; Repara makes the same findings while holding the database, applies the changes and
// sorts the findings into mended and left. Both go from the engine's own check to the table layout
// and then to the rows, and stop at the first if the file is damaged. Each finding is a Problema
// whose tipo decides which of its fields are filled, whether it is reparable and which sentence
// describes it.
const QString Concursos = QStringLiteral("Concursos");
const QString ControlConcursos = QStringLiteral("ControlConcursos");
const QString NumeroOrden = QStringLiteral("NumeroOrden");

// A null number becomes the word Nulo, so that a message about a row without a number still names
// something instead of leaving a gap.
QString numeroComoTexto(const Value& numero) {
  return numero.isNull() ? QStringLiteral("Nulo") : numero.toText();
}

// Turns the success flag of toWholeNumber into an optional, so callers must decide what a value
// that is no whole number means: ultimoAtrasado takes 0 for UltimoConcurso but gives up for the
// maximum.
std::optional<std::int64_t> entero(const Value& valor) {
  std::int64_t n = 0;
  if (valor.toWholeNumber(n)) return n;
  return std::nullopt;
}

// Each row of a query, field by field, as the caller reads it.
template <typename Visita>
void recorre(Database& base, const engine::Query& consulta, Visita visita) {
  // The recordset lives only as long as this call, so nothing read from it may be kept by
  // reference. The visitor must not move it, since the loop does so after every visit.
  const std::unique_ptr<engine::Recordset> filas = base.OpenRecordset(consulta);
  for (; !filas->Eof(); filas->MoveNext()) visita(*filas);
}

// The groups of fields the start-up's upgrades bring into a table: `nuevos` all
// present, `retirados` gone once the first of `nuevos` is.
struct Grupo {
  QString tabla;
  std::vector<engine::FieldDef> nuevos;
  QStringList retirados;
};

// Concursos gets a second group when the new modes are in use, so a table can occur twice in the
// list. The conditions here have to match the upgrades Repara runs: the modes group belongs with
// ActualizaConcursosModos, which has the same guard.
std::vector<Grupo> grupos(bool modosNuevos) {
  std::vector<Grupo> lista = {
      {QStringLiteral("ListaEspeciales"), tesmora::camposEspecialesNuevos(), {}},
      {Concursos, tesmora::camposLiterales(), {}},
  };
  if (modosNuevos) {
    lista.push_back({Concursos, tesmora::camposModosNuevos(), tesmora::camposModosAntiguos()});
  }
  return lista;
}

// Compares the fields each table has with those its groups expect and gives at most one problem
// per table. The result comes in the order of the table names, because the map is keyed by them.
std::vector<Problema> disenoAntiguo(Database& base, bool modosNuevos) {
  std::map<QString, Problema> porTabla;
  for (const Grupo& grupo : grupos(modosNuevos)) {
    const std::vector<engine::FieldDef> campos = base.Fields(grupo.tabla);
    const auto tiene = [&campos](const QString& nombre) {
      return std::any_of(campos.begin(), campos.end(),
                         [&](const engine::FieldDef& c) { return c.Name == nombre; });
    };
    // try_emplace returns the problem already there when the table was seen before, so both groups
    // of Concursos add to one list of missing fields. With two literal fields and one mode field
    // missing, the user reads one message with three names, not two messages.
    Problema& p =
        porTabla.try_emplace(grupo.tabla, Problema(Problema::Tipo::DisenoAntiguo)).first->second;
    p.tabla = grupo.tabla;
    for (const engine::FieldDef& campo : grupo.nuevos) {
      if (!tiene(campo.Name)) p.faltan.append(campo.Name);
    }
    // Old fields count as surplus only while the first new field is missing, which marks the table
    // as not yet upgraded. Once that field is there, old ones that remain are not reported. A
    // problem with surplus fields therefore has at least one missing field too.
    if (!tiene(grupo.nuevos.front().Name)) {
      for (const QString& viejo : grupo.retirados) {
        if (tiene(viejo)) p.sobran.append(viejo);
      }
    }
  }
  std::vector<Problema> problemas;
  // Every table examined has an entry by now, also those in order; only entries with something to
  // say are passed on.
  for (auto& [tabla, p] : porTabla) {
    if (!p.faltan.isEmpty() || !p.sobran.isEmpty()) problemas.push_back(std::move(p));
  }
  return problemas;
}

// The rows a configuration writes under a ZELANDRA contest that `numero` lacks.
QStringList filasQueFaltan(Database& base, const Value& numero) {
  // Expected rows and flags share their index. One pass over the contest's rows ticks off what is
  // found; rows that match no expected one are ignored, and a duplicate just sets its flag again.
  const std::span<const Especial> esperadas = especiales();
  std::vector<bool> halladas(esperadas.size(), false);
  recorre(
      base, engine::Query{QStringLiteral("ListaEspeciales"), {{NumeroOrden, numero}}},
      [&](engine::Recordset& fila) {
        for (std::size_t i = 0; i < esperadas.size(); ++i) {
          const Especial& e = esperadas[i];
          // The three fields are compared as text, since the expected values are UTF-8 strings
          // whatever type the columns have. All three must agree: a station with the right name
          // but other points counts as missing.
          if (fila.GetValue(QStringLiteral("Estacion")).toText() == QString::fromUtf8(e.Estacion) &&
              fila.GetValue(QStringLiteral("Provincia")).toText() ==
                  QString::fromUtf8(e.Provincia) &&
              fila.GetValue(QStringLiteral("Puntos")).toText() == QString::fromUtf8(e.Puntos)) {
            halladas[i] = true;
          }
        }
      });
  QStringList faltan;
  for (std::size_t i = 0; i < esperadas.size(); ++i) {
    // A missing row is named by its station, or by its province when the station is just an
    // asterisk, which would not tell the user which row is meant. The QByteArray makes the test
    // compare characters; two plain char pointers would compare addresses.
    if (halladas[i]) continue;
    const Especial& e = esperadas[i];
    faltan.append(
        QStringLiteral("ListaEspeciales %1")
            .arg(QString::fromUtf8(QByteArray(e.Estacion) == "*" ? e.Provincia : e.Estacion)));
  }
  // One summary row is enough, and its contents are not examined.
  if (base.Count(engine::Query{QStringLiteral("ResumenCabrillo"), {{NumeroOrden, numero}}}) == 0) {
    faltan.append(QStringLiteral("ResumenCabrillo"));
  }
  return faltan;
}

// The stages of a check, as its progress counts them: the engine's own check,
// one for each list table's orphans, and the rest together.
qint64 etapas() {
  // With 4 list tables there are 6 stages: 0 is the engine's check, 1 to 4 are the tables and 5 is
  // the rest. Comprueba, huerfanas and problemasDeFilas report by this numbering and must change
  // together.
  return static_cast<qint64>(tesmora::tablasPorConcurso().size()) + 2;
}

// The rows of each per-contest table under numbers no contest has: one problem
// per table, its first numbers named.
std::vector<Problema> huerfanas(Database& base) {
  std::vector<Problema> problemas;
  qint64 etapa = 1;
  for (const QString& tabla : tesmora::tablasPorConcurso()) {
    // Reported before the query, so the display shows the table being searched. Counting starts at
    // 1 because stage 0 belongs to the caller.
    engine::reportProgress(etapa++, etapas());
    engine::UnmatchedValues halladas =
        base.Unmatched(tabla, NumeroOrden, Concursos, NumeroOrden, HuerfanasDetalladas);
    // The counts are read before the whole result is moved into the problem, which keeps it for
    // the message to name the numbers.
    if (halladas.values == 0) continue;
    Problema p(Problema::Tipo::FilasHuerfanas);
    p.tabla = tabla;
    p.filas = halladas.rows;
    p.huerfanas = std::move(halladas);
    problemas.push_back(std::move(p));
  }
  return problemas;
}

// ControlConcursos as the checks read it: how many rows, and the first one's.
struct Control {
  long filas = 0;
  Value ultimo;
  Value activo;
};

// UltimoConcurso is a Long, as Jet has it: a contest number above its range is
// one to report, never to store there cut to 32 bits.
bool cabeEnUltimoConcurso(std::int64_t numero) {
  // The largest number that fits is 2147483647; 2147483648 would turn into -2147483648 when cast
  // to 32 bits.
  return numero >= std::numeric_limits<std::int32_t>::min() &&
         numero <= std::numeric_limits<std::int32_t>::max();
}

Control control(Database& base) {
  Control c;
  recorre(base, engine::Query{ControlConcursos, {}}, [&c](engine::Recordset& fila) {
    // All rows are counted but only the first is kept. When filas stays 0, ultimo and activo were
    // never read, so callers test filas before they rely on either.
    if (c.filas++ == 0) {
      c.ultimo = fila.GetValue(QStringLiteral("UltimoConcurso"));
      c.activo = fila.GetValue(QStringLiteral("ConcursoActivo"));
    }
  });
  return c;
}

// UltimoConcurso behind the highest number in use, when ControlConcursos has a row.
std::optional<Problema> ultimoAtrasado(Database& base, const Control& c) {
  const std::optional<std::int64_t> mayor = entero(base.Maximum(Concursos, NumeroOrden));
  // An UltimoConcurso that is no whole number counts as 0. With contests up to 12, a value of 9 or
  // an unreadable one is behind, while 12 or 15 is accepted: being ahead does no harm to the
  // check. No row to correct, or no whole number as maximum, gives no problem.
  if (c.filas < 1 || !mayor || entero(c.ultimo).value_or(0) >= *mayor) return std::nullopt;
  Problema p(Problema::Tipo::UltimoAtrasado);
  p.ultimo = entero(c.ultimo).value_or(0);
  p.mayor = *mayor;
  return p;
}

// Collects everything that depends on rows, orphans first. It changes nothing, so Repara can use
// the same findings as Comprueba, but reads them inside its transaction.
std::vector<Problema> problemasDeFilas(Database& base) {
  std::vector<Problema> problemas = huerfanas(base);
  engine::reportProgress(etapas() - 1, etapas());

  const Control c = control(base);
  if (c.filas != 1) {
    Problema p(Problema::Tipo::FilasDeControl);
    p.filas = c.filas;
    problemas.push_back(p);
  }
  if (std::optional<Problema> p = ultimoAtrasado(base, c)) problemas.push_back(std::move(*p));
  // No active contest is a valid state, so a null is passed over. The row count is tested first
  // because activo has no meaning without a row.
  if (c.filas >= 1 && !c.activo.isNull()) {
    if (base.Count(engine::Query{Concursos, {{NumeroOrden, c.activo}}}) == 0) {
      Problema p(Problema::Tipo::ActivoInexistente);
      p.activo = c.activo;
      problemas.push_back(p);
    }
  }

  // Here filas holds how many contests share the number, not a count of list rows as it does for
  // orphans.
  for (const engine::ValueCount& repetido : base.Repeated(Concursos, NumeroOrden)) {
    Problema p(Problema::Tipo::NumeroRepetido);
    p.numero = repetido.value;
    p.filas = repetido.rows;
    problemas.push_back(p);
  }

  // One pass fills both collections: by edition to find repeated contests, and in reading order to
  // examine each contest. The contests are gathered first so that the queries of filasQueFaltan
  // start after this recordset is closed.
  std::map<QString, std::vector<Value>> porEdicion;
  std::vector<std::pair<Value, QString>> zelandras;
  recorre(
      base,
      engine::Query{Concursos, {{QStringLiteral("Concurso"), QString::fromUtf8(NombreConcurso)}}},
      [&](engine::Recordset& fila) {
        const Value numero = fila.GetValue(NumeroOrden);
        const QString edicion = fila.GetValue(QStringLiteral("Edicion")).toText();
        porEdicion[edicion].push_back(numero);
        zelandras.emplace_back(numero, edicion);
      });
  for (const auto& [numero, edicion] : zelandras) {
    const QStringList faltan = filasQueFaltan(base, numero);
    if (faltan.isEmpty()) continue;
    Problema p(Problema::Tipo::ZelandraIncompleto);
    p.numero = numero;
    p.edicion = edicion;
    p.faltan = faltan;
    problemas.push_back(p);
  }
  // Contests 7 and 9 of the same edition give one problem with both numbers. Each of them may also
  // have been reported above as incomplete.
  for (const auto& [edicion, numeros] : porEdicion) {
    if (numeros.size() < 2) continue;
    Problema p(Problema::Tipo::ZelandraRepetido);
    p.edicion = edicion;
    p.numeros = numeros;
    problemas.push_back(p);
  }
  return problemas;
}

// "2 filas del concurso 500, que no existe", or for many numbers "251 filas de
// 250 concursos que no existen: 1001, 1002, 1003, 1004, 1005 y otros 245, hasta
// el 1250".
QString filasHuerfanas(const Problema& p) {
  const engine::UnmatchedValues& h = p.huerfanas;
  // A single number needs no list, and its wording is singular. The functions below set this
  // phrase into both the finding and the report of the repair.
  if (h.values == 1) {
    return QStringLiteral("%1 filas del concurso %2, que no existe")
        .arg(h.rows)
        .arg(engine::legible(numeroComoTexto(h.last)));
  }
  constexpr std::size_t Nombrados = 5;
  QStringList numeros;
  for (std::size_t i = 0; i < h.first.size() && i < Nombrados; ++i) {
    numeros.append(engine::legible(numeroComoTexto(h.first[i].value)));
  }
  QString lista;
  // Up to five numbers are all named, the last joined with y: 7, 8 and 9 become "7, 8 y 9". Taking
  // the last one off needs a list that is not empty.
  if (static_cast<std::size_t>(h.values) <= Nombrados) {
    const QString ultimo = numeros.takeLast();
    lista = numeros.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultimo;
  } else {
    lista = QStringLiteral("%1 y otros %2, hasta el %3")
                .arg(numeros.join(QStringLiteral(", ")))
                .arg(h.values - static_cast<long>(numeros.size()))
                .arg(engine::legible(numeroComoTexto(h.last)));
  }
  return QStringLiteral("%1 filas de %2 concursos que no existen: %3")
      .arg(h.rows)
      .arg(h.values)
      .arg(lista);
}

}  // namespace

// Repara relies on this answer both to decide whether to announce a change and to sort each
// finding into mended or left. A type that returns true here needs its remedy there. The switch
// has no default, so compilers can warn when a new type is not handled.
bool Problema::reparable() const {
  switch (tipo) {
    case Tipo::FilasHuerfanas:
    case Tipo::DisenoAntiguo:
      return true;
    case Tipo::UltimoAtrasado:
      // The only type whose answer depends on its data: a number that does not fit the field is
      // reported but never written.
      return cabeEnUltimoConcurso(mayor);
    case Tipo::ActivoInexistente:
    case Tipo::FilasDeControl:
    case Tipo::NumeroRepetido:
    case Tipo::ZelandraIncompleto:
    case Tipo::ZelandraRepetido:
    case Tipo::BaseDanada:
      return false;
  }
  return false;
}

// Fixed English identifiers, independent of the Spanish sentences, which can be reworded without
// touching them. The empty string after the switch is reached only by a value outside the
// enumeration.
QString nombreDelTipo(Problema::Tipo tipo) {
  switch (tipo) {
    case Problema::Tipo::FilasHuerfanas:
      return QStringLiteral("orphan_rows");
    case Problema::Tipo::UltimoAtrasado:
      return QStringLiteral("ultimo_behind");
    case Problema::Tipo::ActivoInexistente:
      return QStringLiteral("active_missing");
    case Problema::Tipo::FilasDeControl:
      return QStringLiteral("control_rows");
    case Problema::Tipo::NumeroRepetido:
      return QStringLiteral("duplicate_number");
    case Problema::Tipo::ZelandraIncompleto:
      return QStringLiteral("zelandra_incomplete");
    case Problema::Tipo::ZelandraRepetido:
      return QStringLiteral("zelandra_duplicate");
    case Problema::Tipo::DisenoAntiguo:
      return QStringLiteral("layout_outdated");
    case Problema::Tipo::BaseDanada:
      return QStringLiteral("not_sound");
  }
  return {};
}

// Describes a problem as found, and tells what a repair would do or why there is none. That
// promise has to agree with reparable and with what Repara does for the type.
QString describe(const Problema& p) {
  using engine::legible;
  switch (p.tipo) {
    case Problema::Tipo::FilasHuerfanas:
      return QStringLiteral("La tabla %1 tiene %2. Reparar: se borran.")
          .arg(p.tabla, filasHuerfanas(p));
    case Problema::Tipo::UltimoAtrasado:
      // The same type has two texts, since a number above the field's range has to be corrected by
      // the user.
      if (!p.reparable()) {
        return QStringLiteral(
                   "UltimoConcurso vale %1 y ya hay un concurso con el número %2, que no cabe "
                   "en UltimoConcurso (como mucho, %3). No se repara: ese concurso no lo ha "
                   "numerado Tesmora; bórrelo o cámbiele el número en Tesmora.")
            .arg(p.ultimo)
            .arg(p.mayor)
            .arg(std::numeric_limits<std::int32_t>::max());
      }
      return QStringLiteral(
                 "UltimoConcurso vale %1 y ya hay un concurso con el número %2. "
                 "Reparar: UltimoConcurso pasa a %2.")
          .arg(p.ultimo)
          .arg(p.mayor);
    case Problema::Tipo::ActivoInexistente:
      return QStringLiteral(
                 "El concurso activo, el %1, no existe. No se repara: elija el "
                 "concurso activo en Tesmora.")
          .arg(legible(numeroComoTexto(p.activo)));
    case Problema::Tipo::FilasDeControl:
      return QStringLiteral(
                 "La tabla ControlConcursos tiene %1 filas y debe tener una. No se "
                 "repara: revísela en Tesmora.")
          .arg(p.filas);
    case Problema::Tipo::NumeroRepetido:
      return QStringLiteral(
                 "%1 concursos tienen el número %2. No se repara: no se sabe a cuál "
                 "son sus listas.")
          .arg(p.filas)
          .arg(legible(numeroComoTexto(p.numero)));
    case Problema::Tipo::ZelandraIncompleto:
      return QStringLiteral(
                 "El concurso ZELANDRA %1 (número %2) está incompleto: le falta %3. "
                 "No se repara: «zelandra-cli configure --replace» lo vuelve a "
                 "instalar.")
          .arg(legible(p.edicion), legible(numeroComoTexto(p.numero)),
               p.faltan.join(QStringLiteral(", ")));
    case Problema::Tipo::ZelandraRepetido: {
      QStringList numeros;
      for (const Value& n : p.numeros) numeros.append(legible(numeroComoTexto(n)));
      return QStringLiteral(
                 "Hay %1 concursos ZELANDRA %2 (números %3). No se repara: borre "
                 "los que sobran en Tesmora.")
          .arg(p.numeros.size())
          .arg(legible(p.edicion), numeros.join(QStringLiteral(", ")));
    }
    case Problema::Tipo::DisenoAntiguo: {
      // Reads, for instance, "tiene el diseño antiguo: le faltan A, B; le sobran C". The semicolon
      // fits because disenoAntiguo lists surplus fields only along with missing ones.
      QString texto = QStringLiteral("La tabla %1 tiene el diseño antiguo").arg(p.tabla);
      if (!p.faltan.isEmpty()) {
        texto += QStringLiteral(": le faltan %1").arg(p.faltan.join(QStringLiteral(", ")));
      }
      if (!p.sobran.isEmpty()) {
        texto += QStringLiteral("; le sobran %1").arg(p.sobran.join(QStringLiteral(", ")));
      }
      return texto + QStringLiteral(". Reparar: se actualiza como al arrancar.");
    }
    case Problema::Tipo::BaseDanada:
      return QStringLiteral(
                 "El archivo está dañado: la comprobación de SQLite encuentra %1 en su "
                 "estructura (el detalle, con «zelandra-cli check --json»). No se repara: "
                 "restaure una copia de seguridad («zelandra-cli backups»).")
          .arg(p.defectos.size() == 1 ? QStringLiteral("1 defecto")
                                      : QStringLiteral("%1 defectos").arg(p.defectos.size()));
  }
  return {};
}

// Meant for findings that Repara has put among the mended: it does not ask reparable again, so an
// UltimoConcurso too large to store would be described as moved. Types without a remedy fall
// through to describe.
QString describeReparado(const Problema& p) {
  switch (p.tipo) {
    case Problema::Tipo::FilasHuerfanas:
      return QStringLiteral("Borradas de la tabla %1 sus %2.").arg(p.tabla, filasHuerfanas(p));
    case Problema::Tipo::UltimoAtrasado:
      return QStringLiteral("UltimoConcurso pasa de %1 a %2, el mayor número en uso.")
          .arg(p.ultimo)
          .arg(p.mayor);
    case Problema::Tipo::DisenoAntiguo:
      return QStringLiteral("Actualizado el diseño de la tabla %1.").arg(p.tabla);
    case Problema::Tipo::ActivoInexistente:
    case Problema::Tipo::FilasDeControl:
    case Problema::Tipo::NumeroRepetido:
    case Problema::Tipo::ZelandraIncompleto:
    case Problema::Tipo::ZelandraRepetido:
    case Problema::Tipo::BaseDanada:
      break;
  }
  return describe(p);
}

namespace {

// The engine's own check: a damaged file answers nothing else reliably.
std::optional<Problema> danos(Database& base) {
  // The engine answers with one text per defect, and an empty list means none was found.
  QStringList defectos = base.QuickCheck();
  if (defectos.isEmpty()) return std::nullopt;
  Problema p(Problema::Tipo::BaseDanada);
  p.defectos = std::move(defectos);
  return p;
}

// The step a check or a repair shows while it reads the contest database.
QString pasoDeComprobar(const tesmora::Ficheros& ficheros) {
  return QStringLiteral("Comprobando '%1'").arg(engine::legible(ficheros.FicheroConcursos));
}

}  // namespace

std::vector<Problema> Comprueba(engine::Engine& motor, const tesmora::Ficheros& ficheros) {
  // The step must exist before the first report below, and it stays open until the function
  // returns, covering the stages reported deeper down.
  const engine::ProgressStep paso(pasoDeComprobar(ficheros));
  engine::reportProgress(0, etapas());
  // The log decides whether the mode fields are expected at all, so it is asked before the layout
  // of the contest database is judged.
  const bool modosNuevos = tesmora::CompruebaModosUsuario(motor, ficheros.FicheroLibro);
  const std::unique_ptr<Database> base = motor.OpenDatabase(ficheros.FicheroConcursos);
  // One state of the file throughout: a configuration that another program
  // commits between two reads would otherwise show as damage (the active contest
  // read before it, its rows after).
  const engine::Reading lectura(*base);
  if (std::optional<Problema> p = danos(*base)) return {std::move(*p)};
  // Layout problems come before row problems in the result, the same order in which Repara deals
  // with them.
  std::vector<Problema> problemas = disenoAntiguo(*base, modosNuevos);
  for (Problema& p : problemasDeFilas(*base)) problemas.push_back(std::move(p));
  return problemas;
}

Reparacion Repara(engine::Engine& motor, const tesmora::Ficheros& ficheros,
                  tesmora::CopiasDeSeguridad* copias) {
  // Asked before the contest database is opened and held, as in Comprueba.
  const bool modosNuevos = tesmora::CompruebaModosUsuario(motor, ficheros.FicheroLibro);
  tesmora::ActualizacionConcursos concursos(motor, ficheros.FicheroConcursos, copias);
  Database& base = concursos.base();
  // Held before anything is read: what is read is what the changes apply to.
  concursos.retiene();
  Reparacion hecho;
  // Reading shows its progress in two steps: a backup copy made between them, before
  // the first change, shows its own.
  {
    const engine::ProgressStep paso(pasoDeComprobar(ficheros));
    engine::reportProgress(0, etapas());
    if (std::optional<Problema> p = danos(base)) {
      // Damage is the only finding then, and the function returns before any upgrade, deletion or
      // termina.
      hecho.quedan.push_back(std::move(*p));
      return hecho;
    }
  }

  // The layout first, as the start-up brings it up to date; each upgrade reads
  // the table again once the change has begun.
  hecho.reparados = disenoAntiguo(base, modosNuevos);
  // These calls run whether or not disenoAntiguo found anything. Its list was taken beforehand
  // because it tells what was missing, which could no longer be read once the fields are there.
  tesmora::ActualizaEspecialesBanda(concursos);
  tesmora::ActualizaEspecialesPuntosRef(concursos);
  tesmora::ActualizaConcursosLiterales(concursos);
  if (modosNuevos) tesmora::ActualizaConcursosModos(concursos);

  // On an engine whose layout changes stood on their own, the rows still go in one
  // transaction, and what it mends is read inside it. What it leaves is read in
  // the same pass: deleting orphans and moving UltimoConcurso up change nothing
  // the other problems are made of.
  std::optional<engine::Transaction> filas;
  // If the layout's transaction is still open, the rows join it and filas stays empty; otherwise
  // they get their own, begun before problemasDeFilas reads.
  if (!base.InTransaction()) filas.emplace(base);
  std::vector<Problema> deFilas;
  {
    const engine::ProgressStep paso(pasoDeComprobar(ficheros));
    engine::reportProgress(1, etapas());
    deFilas = problemasDeFilas(base);
  }
  // Announced once, ahead of the loop, and only if something will be written. Findings that are
  // all left to the user do not count as a change.
  if (std::any_of(deFilas.begin(), deFilas.end(),
                  [](const Problema& p) { return p.reparable(); })) {
    concursos.antesDeCambiar();
  }
  for (Problema& p : deFilas) {
    switch (p.tipo) {
      case Problema::Tipo::FilasHuerfanas:
        // Every orphan of a table in one statement: one per number would scan the
        // table once for each.
        base.DeleteUnmatched(p.tabla, NumeroOrden, Concursos, NumeroOrden);
        break;
      case Problema::Tipo::UltimoAtrasado: {
        // Leaves the switch, not the loop: the problem still reaches the line below it and is
        // filed among those left.
        if (!p.reparable()) break;
        // A row to edit is certain, since ultimoAtrasado reports nothing when the table is empty.
        // Only the row the recordset opens on is changed, even if there are several.
        const std::unique_ptr<engine::Recordset> fila = base.OpenRecordset(ControlConcursos);
        fila->Edit();
        fila->SetValue(QStringLiteral("UltimoConcurso"), Value(static_cast<std::int32_t>(p.mayor)));
        fila->Update();
        break;
      }
      // Nothing to do for these here. The layout was upgraded before the rows were read, and the
      // others are left to the user.
      case Problema::Tipo::DisenoAntiguo:
      case Problema::Tipo::ActivoInexistente:
      case Problema::Tipo::FilasDeControl:
      case Problema::Tipo::NumeroRepetido:
      case Problema::Tipo::ZelandraIncompleto:
      case Problema::Tipo::ZelandraRepetido:
      case Problema::Tipo::BaseDanada:
        break;
    }
    (p.reparable() ? hecho.reparados : hecho.quedan).push_back(std::move(p));
  }
  // The rows' own transaction, if there is one, is committed before termina closes the whole
  // update.
  if (filas) filas->commit();
  concursos.termina();
  return hecho;
}

}  // namespace zelandra::check
