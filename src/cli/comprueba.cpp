// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/comprueba.h"

#include "check/comprobacion.h"
#include "cli/atrapa_errores.h"
#include "cli/claves_json.h"
#include "engine/engine_error.h"
#include "tesmora/bloqueo.h"
#include "tesmora/copias_seguridad.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <exception>
#include <optional>
#include <vector>

namespace zelandra::cli {

namespace {

using check::Problema;

// Carries out check and repair: opens the databases, lets the check namespace find or mend the
// problems, and writes the outcome as Spanish lines or as one JSON document. For JSON, comoJson
// turns a problem into entries, lista puts the entries of several problems in one array, and
// informe adds the counts, which are therefore of entries and not of problems. Both commands run
// inside atrapaErrores and write to salida only after the check or the repair has returned, so a
// failure in either leaves no half report there.
QJsonValue valor(const engine::Value& v) {
  if (v.isNull()) return QJsonValue::Null;
  std::int64_t n = 0;
  // One key can thus hold a number in one entry and a text in another, depending on what the
  // damaged row contains.
  if (v.toWholeNumber(n)) return static_cast<qint64>(n);
  return v.toText();
}

// The entries of a problem: one, but for orphans one per number named, then one
// that counts the rest ("orphan_rows_more").
QJsonArray comoJson(const Problema& p) {
  // The fields common to every kind. The orphans copy this object once per number; the other kinds
  // add their own fields to it.
  QJsonObject o{{QStringLiteral("kind"), check::nombreDelTipo(p.tipo)},
                {QStringLiteral("repair"), p.reparable()}};
  // With no default, a compiler can warn about a kind that lacks a case; such a kind would go out
  // with only kind and repair.
  switch (p.tipo) {
    case Problema::Tipo::FilasHuerfanas: {
      QJsonArray entradas;
      long nombradas = 0;
      for (const engine::ValueCount& numero : p.huerfanas.first) {
        QJsonObject e = o;
        e[QStringLiteral("table")] = p.tabla;
        e[QStringLiteral("number")] = valor(numero.value);
        e[QStringLiteral("rows")] = static_cast<qint64>(numero.rows);
        entradas.append(e);
        nombradas += numero.rows;
      }
      // The numbers that were counted but not named: with 250 orphan numbers and 100 of them in
      // first, resto is 150. If they hold 900 rows in all and the named ones 400, the last entry
      // reports 500 rows. Both figures are made signed before subtracting because size() is
      // unsigned.
      const auto resto =
          static_cast<qint64>(p.huerfanas.values) - static_cast<qint64>(p.huerfanas.first.size());
      if (resto > 0) {
        entradas.append(
            QJsonObject{{QStringLiteral("kind"), QStringLiteral("orphan_rows_more")},
                        {QStringLiteral("repair"), p.reparable()},
                        {QStringLiteral("table"), p.tabla},
                        {QStringLiteral("other_numbers"), resto},
                        {QStringLiteral("rows"), static_cast<qint64>(p.huerfanas.rows - nombradas)},
                        {QStringLiteral("last"), valor(p.huerfanas.last)}});
      }
      // The base object o is not an entry by itself here, so this case returns its own array
      // instead of reaching the common return below.
      return entradas;
    }
    case Problema::Tipo::UltimoAtrasado:
      o[QStringLiteral("UltimoConcurso")] = static_cast<qint64>(p.ultimo);
      o[QStringLiteral("highest")] = static_cast<qint64>(p.mayor);
      break;
    case Problema::Tipo::ActivoInexistente:
      o[QStringLiteral("active")] = valor(p.activo);
      break;
    case Problema::Tipo::FilasDeControl:
      o[QStringLiteral("rows")] = static_cast<qint64>(p.filas);
      break;
    case Problema::Tipo::NumeroRepetido:
      o[QStringLiteral("number")] = valor(p.numero);
      o[QStringLiteral("rows")] = static_cast<qint64>(p.filas);
      break;
    case Problema::Tipo::ZelandraIncompleto:
      o[QStringLiteral("number")] = valor(p.numero);
      o[QStringLiteral("Edicion")] = numeroOTexto(p.edicion);
      o[QStringLiteral("missing")] = QJsonArray::fromStringList(p.faltan);
      break;
    case Problema::Tipo::ZelandraRepetido: {
      QJsonArray numeros;
      for (const engine::Value& n : p.numeros) numeros.append(valor(n));
      o[QStringLiteral("Edicion")] = numeroOTexto(p.edicion);
      o[QStringLiteral("numbers")] = numeros;
      break;
    }
    case Problema::Tipo::DisenoAntiguo:
      o[QStringLiteral("table")] = p.tabla;
      o[QStringLiteral("missing")] = QJsonArray::fromStringList(p.faltan);
      o[QStringLiteral("obsolete")] = QJsonArray::fromStringList(p.sobran);
      break;
    case Problema::Tipo::BaseDanada:
      o[QStringLiteral("detail")] = p.defectos.join(QStringLiteral("; "));
      break;
  }
  return QJsonArray{o};
}

// Appends entry by entry, as comoJson returns an array and appending that whole would nest one
// array in another.
QJsonArray lista(const std::vector<Problema>& problemas) {
  QJsonArray entradas;
  for (const Problema& p : problemas) {
    for (const QJsonValue& e : comoJson(p)) entradas.append(e);
  }
  return entradas;
}

// The problems as JSON, with the counts of the entries repair mends and of those
// it does not.
QJsonObject informe(const std::vector<Problema>& problemas) {
  // The counts are read back from the finished entries, so they agree with what a script would
  // count. One orphan problem with 250 numbers, 100 of them named, adds 101 to the total.
  const QJsonArray entradas = lista(problemas);
  int reparables = 0;
  for (const QJsonValue& e : entradas) {
    if (e[QStringLiteral("repair")].toBool()) ++reparables;
  }
  return QJsonObject{
      {QStringLiteral("format"), FormatoJson},
      {QStringLiteral("problems"), entradas},
      {QStringLiteral("repairable"), reparables},
      {QStringLiteral("unrepairable"), static_cast<int>(entradas.size()) - reparables}};
}

// Writes one line per problem, so a table with many orphan numbers takes one line here but several
// entries in the JSON.
void lineas(const std::vector<Problema>& problemas, QTextStream& salida) {
  for (const Problema& p : problemas) salida << check::describe(p) << "\n";
}

// Decides repair's exit status. A remaining problem that counts as mendable does not make it true,
// and an empty list gives false.
bool quedaSinReparar(const std::vector<Problema>& problemas) {
  for (const Problema& p : problemas) {
    if (!p.reparable()) return true;
  }
  return false;
}

}  // namespace

int ejecutaComprueba(const OpcionesComprobacion& opciones, const AbreBases& abreBases,
                     QTextStream& salida, QTextStream& errores) {
  return atrapaErrores(errores, [&] {
    const tesmora::BasesDeTrabajo bases = abreBasesDeTesmora(abreBases, opciones.carpeta);
    const std::vector<Problema> problemas = check::Comprueba(*bases.motor, bases.ficheros);
    if (opciones.json) {
      salida << QJsonDocument(informe(problemas)).toJson(QJsonDocument::Indented);
    } else {
      salida << "Base de datos de concursos: "
             << rutaParaMostrar(bases, bases.ficheros.FicheroConcursos) << "\n";
      if (problemas.empty()) salida << "No se ha encontrado ningún problema.\n";
      lineas(problemas, salida);
    }
    salida.flush();
    // Any problem gives status 1, even if repair could mend them all; repair's own status looks
    // only at what it cannot mend.
    return problemas.empty() ? SalidaSinProblemas : SalidaConProblemas;
  });
}

int ejecutaRepara(const OpcionesComprobacion& opciones, const AbreBases& abreBases,
                  QTextStream& salida, QTextStream& errores) {
  return atrapaErrores(errores, [&] {
    const tesmora::BasesDeTrabajo bases = abreBasesDeTesmora(abreBases, opciones.carpeta);
    // Without a folder there is no file to look at, so these steps and the copy are skipped. The
    // test for other users comes before limpiaRestos, so an error it raises ends the command
    // before the folder is tidied or the database touched.
    if (!bases.carpeta.isEmpty()) {
      tesmora::compruebaQueNadieLaTieneAbierta(bases.carpeta, bases.ficheros.FicheroConcursos);
      tesmora::limpiaRestos(bases.carpeta);
    }
    // Declared outside the block so that the object, when there is one, lives until Repara has
    // finished with the pointer to it. With --no-backup it stays empty and Repara receives a null
    // pointer.
    std::optional<tesmora::CopiasEnCarpeta> copias;
    if (!opciones.sinCopia && !bases.carpeta.isEmpty()) {
      copias.emplace(
          bases.carpeta, [] { return QDateTime::currentDateTime(); },
          [&errores](const QString& aviso) { errores << aviso << "\n"; });
    }
    const auto [reparados, quedan] =
        check::Repara(*bases.motor, bases.ficheros, copias ? &*copias : nullptr);
    if (opciones.json) {
      // informe sees only what remains, and repaired is added afterwards, so mended problems do
      // not enter the counts.
      QJsonObject r = informe(quedan);
      r[QStringLiteral("repaired")] = lista(reparados);
      salida << QJsonDocument(r).toJson(QJsonDocument::Indented);
    } else {
      salida << "Base de datos de concursos: "
             << rutaParaMostrar(bases, bases.ficheros.FicheroConcursos) << "\n";
      if (reparados.empty()) {
        salida << "No había nada que reparar.\n";
      } else {
        salida << "Reparado:\n";
        for (const Problema& p : reparados) salida << check::describeReparado(p) << "\n";
      }
      if (!quedan.empty()) {
        salida << "Queda sin reparar:\n";
        lineas(quedan, salida);
      }
    }
    salida.flush();
    return quedaSinReparar(quedan) ? SalidaConProblemas : SalidaSinProblemas;
  });
}

}  // namespace zelandra::cli
