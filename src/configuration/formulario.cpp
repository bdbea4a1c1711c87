// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"

#include "configuration/participantes.h"

#include <QScopeGuard>

#include <utility>

namespace zelandra::configuration {

namespace {

// The open row sets and the contest database go with the window; nothing is
// written on the way out. Row sets first: they must not outlive their database.
void cierra(EstadoVentana& e) {
  e.TablaResumenCabrillo.reset();
  e.TablaControlConcursos.reset();
  e.TablaConcursos.reset();
  e.BaseConcursos.reset();
  e.cerrada = true;
}

// Lets go of the upgrades' connection however the start-up leaves their step;
// what termina() did not commit is rolled back.
class FinActualizacion {
 public:
  explicit FinActualizacion(std::unique_ptr<tesmora::ActualizacionConcursos>& actualizacion)
      : actualizacion_(actualizacion) {}
  ~FinActualizacion() { actualizacion_.reset(); }
  FinActualizacion(const FinActualizacion&) = delete;
  FinActualizacion& operator=(const FinActualizacion&) = delete;

 private:
  std::unique_ptr<tesmora::ActualizacionConcursos>& actualizacion_;
};

}  // namespace

Formulario::Formulario(engine::Engine& motor, Mensajes& mensajes, QDate hoy,
                       std::optional<tesmora::Ficheros> ficheros,
                       tesmora::CopiasDeSeguridad* copias, Bloqueo bloqueo)
    : motor_(motor),
      mensajes_(mensajes),
      hoy_(hoy),
      localizados_(std::move(ficheros)),
      copias_(copias),
      bloqueo_(bloqueo) {}

// Placing the window on the screen is the view's job; the rest of the start-up
// runs here, in this order. The upgrades run before AbreBaseConcursos, as one
// step: all of them or none; the check of the contest database goes first, on
// the same connection, which the form then keeps. The log book is read twice on
// one connection, let go when the start-up ends, whichever way.
bool Formulario::Form_Load() {
  const auto sueltaLibro = qScopeGuard([this] { libro_.reset(); });
  LocalizaFicheros();
  {
    const FinActualizacion fin(actualizacion_);
    CompruebaBaseConcursos();
    ActualizaEspecialesBanda();
    ActualizaEspecialesPuntosRef();
    ActualizaConcursosLiterales();
    CreaCategorias();
    if (CompruebaModosUsuario()) {
      ActualizaConcursosModos();
      IniciaModosNuevos();
    }
    e_.BaseConcursos = actualizacion().termina();
  }
  AbreBaseConcursos();
  const std::optional<DatosEstacion> estacion = ObtieneLocatoryDME();
  if (!estacion) {
    // The user has been told that no base station is defined.
    cierra(e_);
    return false;
  }
  e_.LocatorEstacion = estacion->Locator;
  e_.DmeEstacion = estacion->DME;
  e_.ProvinciaEstacion = estacion->Provincia;
  e_.PrefijoEstacion = estacion->Prefijo;
  e_.IndicativoEstacion = estacion->Indicativo;
  CargaDatosConcurso();
  CreaMatriculas();
  ObtieneMatricula(e_.MatriculaEstacion, e_.ProvinciaEstacion);

  e_.Concurso = e_.datos[Entrada::Concurso];
  e_.Edicion = QStringLiteral("%1").arg(hoy_.year(), 4, 10, QLatin1Char('0'));
  // The period runs from the first of January of the edition to the first of
  // January of the next year, whatever day of the year the program starts on.
  e_.datos[Entrada::Edicion] = e_.Edicion;
  e_.datos[Entrada::FechaInicio] = QStringLiteral("01/01/") + e_.Edicion;
  e_.datos[Entrada::FechaFin] = QStringLiteral("01/01/") + QString::number(e_.Edicion.toInt() + 1);

  e_.Locator = e_.LocatorEstacion;
  e_.Referencia = e_.MatriculaEstacion;
  // The participant options own the category from here on, not the catalog.
  e_.Categoria = QString::fromUtf8(filaParticipante(Participante::Concursante).Categoria);
  return true;
}

void Formulario::Form_Activate() {
  e_.foco = Control::EstacionFija;
}

Control Formulario::tomaFoco() {
  return std::exchange(e_.foco, Control::Ninguno);
}

void Formulario::Cancelar_Click() {
  if (aceptando_) return;
  cierra(e_);
}

}  // namespace zelandra::configuration
