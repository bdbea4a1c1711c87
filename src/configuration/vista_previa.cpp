// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/vista_previa.h"

#include "configuration/arranque.h"
#include "configuration/datos_concurso.h"
#include "tesmora/catalogo_tablas.h"

#include <map>

namespace zelandra::configuration {

namespace {

using Disenos = std::map<QString, QStringList>;  // table -> field names in order

// Takes a snapshot of names only, so it outlives the connection and can be compared with a later
// one. A field that keeps its name but changes type or size counts as unchanged.
Disenos disenos(engine::Database& base) {
  Disenos resultado;
  for (const QString& tabla : base.TableNames()) {
    QStringList campos;
    for (const engine::FieldDef& campo : base.Fields(tabla)) campos.append(campo.Name);
    resultado[tabla] = campos;
  }
  return resultado;
}

// The rows of Concursos and of each per-contest table filed under `numero`; none
// in a table the database lacks.
FilasPorTabla filasPorTabla(engine::Database& base, const engine::Value& numero) {
  const QStringList tablas = base.TableNames();
  FilasPorTabla filas;
  for (const QString& tabla :
       QStringList{QStringLiteral("Concursos")} + tesmora::tablasPorConcurso()) {
    // A table the database lacks is still listed, with 0, and is never queried. The result
    // therefore has the same tables in the same order for every database.
    const long cuantas =
        tablas.contains(tabla, Qt::CaseInsensitive)
            ? base.Count(engine::Query{tabla, {{QStringLiteral("NumeroOrden"), numero}}})
            : 0;
    filas.emplace_back(tabla, cuantas);
  }
  return filas;
}

std::optional<std::int64_t> activo(engine::Database& base) {
  const std::unique_ptr<engine::Recordset> control =
      base.OpenRecordset(QStringLiteral("ControlConcursos"));
  // Without a control row, or with a ConcursoActivo that does not read as a whole number, there is
  // no active contest to report; neither case is an error here.
  if (control->Eof()) return std::nullopt;
  std::int64_t numero = 0;
  if (!control->GetValue(QStringLiteral("ConcursoActivo")).toWholeNumber(numero)) {
    return std::nullopt;
  }
  return numero;
}

// Walks the tables of `despues`, so a table present only in `antes` is not reported, while a new
// table lists all its fields as added. Names are compared exactly, and a rename shows up on both
// sides: going from {A, ModoUser6} to {A, ModoNuevoUser5} gives ModoNuevoUser5 as added and
// ModoUser6 as removed.
std::vector<CambioDeDiseno> cambiosDeDiseno(const Disenos& antes, const Disenos& despues) {
  std::vector<CambioDeDiseno> cambios;
  for (const auto& [tabla, campos] : despues) {
    const auto previo = antes.find(tabla);
    const QStringList tenia = previo == antes.end() ? QStringList() : previo->second;
    CambioDeDiseno cambio{tabla, {}, {}};
    for (const QString& campo : campos) {
      if (!tenia.contains(campo)) cambio.anadidos.append(campo);
    }
    for (const QString& campo : tenia) {
      if (!campos.contains(campo)) cambio.quitados.append(campo);
    }
    if (!cambio.anadidos.isEmpty() || !cambio.quitados.isEmpty()) cambios.push_back(cambio);
  }
  return cambios;
}

std::optional<ConcursoNuevo> concursoNuevo(engine::Database& base, int numero) {
  const std::unique_ptr<engine::Recordset> fila = base.OpenRecordset(
      engine::Query{QStringLiteral("Concursos"),
                    {{QStringLiteral("NumeroOrden"), engine::Value(std::int32_t(numero))}}});
  if (fila->Eof()) return std::nullopt;
  // Entrada constants serve as column positions here, the same ones GrabaConcurso uses to write
  // the row from `datos`.
  const auto texto = [&fila](int posicion) { return fila->GetValue(posicion).toText(); };
  return ConcursoNuevo{texto(Entrada::Concurso),         texto(Entrada::Edicion),
                       texto(Entrada::FechaInicio),      texto(Entrada::FechaFin),
                       texto(Entrada::TipoParticipante), texto(Entrada::CategoriaConcurso),
                       texto(Entrada::MiReferencia),     texto(Entrada::LocatorConcurso),
                       texto(Entrada::UbicacionFija),    texto(Entrada::DistritoSalida)};
}

}  // namespace

ResultadoAceptar eligeYAcepta(Formulario& formulario, const Eleccion& eleccion) {
  formulario.Form_Activate();
  // The options come before any typing because a click on a participant option puts its own texts
  // into the window, Referencia among them, and would overwrite what was typed.
  formulario.eligeParticipante(eleccion.participante);
  formulario.eligeUbicacion(eleccion.ubicacion);
  if (eleccion.distrito) formulario.Teclea(Caja::Distrito, *eleccion.distrito);
  if (eleccion.referencia) {
    // Emptied first, or the keys would meet the text the participant option left in the box. An
    // `eleccion.referencia` that holds an empty string thus leaves the box blank, while one
    // without a value keeps the proposed text.
    formulario.escribe(Caja::Referencia, QString());
    formulario.Teclea(Caja::Referencia, *eleccion.referencia);
  }
  return formulario.Aceptar_Click();
}

std::optional<engine::Value> numeroDelDuplicado(engine::Database& base, const QString& concurso,
                                                const QString& edicion) {
  const std::unique_ptr<engine::Recordset> anterior =
      base.OpenRecordset(tesmora::consultaDuplicado(concurso, edicion));
  // When several rows match, the number comes from the first one.
  if (anterior->Eof()) return std::nullopt;
  return anterior->GetValue(QStringLiteral("NumeroOrden"));
}

VistaPrevia calculaVistaPrevia(const std::function<tesmora::BasesDeTrabajo()>& abreCopia,
                               Mensajes& mensajes, QDate hoy, const Eleccion& eleccion) {
  Disenos antes;
  // The callback must record the layout before the start-up upgrades it; a later snapshot would
  // already contain the new fields and the comparison would miss them.
  Arranque arranque(
      abreCopia, mensajes, hoy,
      OpcionesArranque{
          .compruebaCarpeta = false, .copias = false, .bloqueo = Bloqueo::DesdeLaBusqueda},
      [&antes](const tesmora::BasesDeTrabajo& copiadas) {
        antes = disenos(*copiadas.motor->OpenDatabase(copiadas.ficheros.FicheroConcursos));
      });
  const tesmora::BasesDeTrabajo& copiadas = arranque.bases();
  const QString& fichero = copiadas.ficheros.FicheroConcursos;
  Formulario& formulario = arranque.formulario();
  VistaPrevia vista;
  if (arranque.carga()) {
    vista.Concurso = formulario.estado().Concurso;
    vista.Edicion = formulario.estado().Edicion;
    {
      // Read before the click, which may delete the previous contest's rows and change the active
      // number. The inner block closes this connection before the click starts writing.
      const std::unique_ptr<engine::Database> base = copiadas.motor->OpenDatabase(fichero);
      vista.activoAntes = activo(*base);
      if (const std::optional<engine::Value> numero =
              numeroDelDuplicado(*base, vista.Concurso, vista.Edicion)) {
        vista.anterior = ConfiguracionAnterior{*numero, filasPorTabla(*base, *numero), false};
      }
    }
    vista.resultado = eligeYAcepta(formulario, eleccion);
  }
  // Kept as a copy before the window is closed.
  const QString numeroNuevo = formulario.estado().datos[Entrada::NumeroOrden];
  formulario.Cancelar_Click();

  const std::unique_ptr<engine::Database> base = copiadas.motor->OpenDatabase(fichero);
  // Compared whatever the outcome of the click, since the layout changes come from the start-up
  // and remain even when the user answers No.
  vista.cambiosDeDiseno = cambiosDeDiseno(antes, disenos(*base));
  vista.configurado = vista.resultado == ResultadoAceptar::Configurado;
  vista.activoDespues = vista.activoAntes;
  if (vista.configurado) {
    // A click that ends in Configurado although a duplicate existed means the user agreed to
    // replace it; a No would have ended in NoSustituido.
    if (vista.anterior) vista.anterior->sustituida = true;
    vista.numeroNuevo = numeroNuevo.toInt();
    vista.nuevo = concursoNuevo(*base, vista.numeroNuevo);
    // Totals filed under the new number, not a difference from the counts taken before the click.
    vista.filasAnadidas = filasPorTabla(*base, engine::Value(std::int32_t(vista.numeroNuevo)));
    vista.activoDespues = activo(*base);
  }
  return vista;
}

}  // namespace zelandra::configuration
