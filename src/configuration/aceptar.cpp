// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"
#include "engine/engine_error.h"
#include "tesmora/actualizaciones.h"
#include "tesmora/catalogo_tablas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace zelandra::configuration {

namespace {

Mensaje aviso(const QString& texto) {
  return Mensaje{texto, Botones::Aceptar, Icono::Ninguno, Respuesta::Aceptar, {}};
}

// The number of the new contest: one more than the last one given out, or than
// the highest number in use when UltimoConcurso lags behind it (a database edited
// by hand, or left by an interrupted installer): a number another contest has
// would mix the new contest's lists with that one's. An empty table or an empty
// field would otherwise surface as an obscure conversion failure.
QString siguienteNumero(engine::Recordset& control, const engine::Value& mayorEnUso) {
  if (control.Eof()) {
    throw engine::EngineError(
        engine::ErrorCode::NoCurrentRow,
        QStringLiteral(
            "La tabla ControlConcursos no tiene ninguna fila: no se puede numerar el "
            "concurso nuevo. Configure algún concurso desde Tesmora y vuelva a intentarlo."));
  }
  const engine::Value ultimo = control.GetValue(QStringLiteral("UltimoConcurso"));
  std::int64_t numero = 0;
  if (ultimo.isEmpty() || !ultimo.toWholeNumber(numero)) {
    throw engine::EngineError(
        engine::ErrorCode::TypeConversion,
        QStringLiteral("El campo UltimoConcurso de la tabla ControlConcursos no tiene un número de "
                       "concurso válido ('%1'): no se puede numerar el concurso nuevo.")
            .arg(engine::legible(ultimo.toText())));
  }
  const double mayor = mayorEnUso.isNull() ? 0.0 : std::floor(mayorEnUso.toDouble());
  if (mayor > static_cast<double>(numero)) {
    numero = mayor < static_cast<double>(std::numeric_limits<std::int32_t>::max())
                 ? static_cast<std::int64_t>(mayor)
                 : std::numeric_limits<std::int32_t>::max();
  }
  if (numero >= std::numeric_limits<std::int32_t>::max()) {
    throw engine::EngineError(
        engine::ErrorCode::TypeConversion,
        QStringLiteral("Los números de concurso de la base de datos llegan a %1: no queda "
                       "ninguno libre para el concurso nuevo.")
            .arg(numero));
  }
  return QString::number(numero + 1);
}

// Every value of the current row, to tell whether it is still the same row.
std::vector<engine::Value> filaActual(const engine::Recordset& filas) {
  std::vector<engine::Value> valores;
  for (int p = 0; p < filas.FieldCount(); ++p) valores.push_back(filas.GetValue(p));
  return valores;
}

// Ends the click however it ends: its write transaction, unless committed, is
// rolled back, and the form takes clicks again.
class FinDelClic {
 public:
  FinDelClic(bool& aceptando, std::optional<engine::Transaction>& escritura)
      : aceptando_(aceptando), escritura_(escritura) {
    aceptando_ = true;
  }
  ~FinDelClic() {
    escritura_.reset();
    aceptando_ = false;
  }
  FinDelClic(const FinDelClic&) = delete;
  FinDelClic& operator=(const FinDelClic&) = delete;

 private:
  bool& aceptando_;
  std::optional<engine::Transaction>& escritura_;
};

// Lets go of the click's recordsets when the click ends. Declared after
// FinDelClic, it runs before the click's transaction is rolled back: no statement
// of the click is left running by then.
class SueltaTablas {
 public:
  explicit SueltaTablas(EstadoVentana& e) : e_(e) {}
  ~SueltaTablas() {
    e_.TablaResumenCabrillo.reset();
    e_.TablaControlConcursos.reset();
    e_.TablaConcursos.reset();
  }
  SueltaTablas(const SueltaTablas&) = delete;
  SueltaTablas& operator=(const SueltaTablas&) = delete;

 private:
  EstadoVentana& e_;
};

// Gives the window back when an error stops the click before its commit: the
// click's transaction, ended by FinDelClic declared after this guard, has rolled
// back by then, so the databases are as they were and the user may press again;
// both buttons become available. The error itself goes on to the caller, which
// tells it.
class DevuelveLaVentana {
 public:
  explicit DevuelveLaVentana(EstadoVentana& e) : e_(e), enCurso_(std::uncaught_exceptions()) {}
  ~DevuelveLaVentana() {
    if (guardado_ || std::uncaught_exceptions() <= enCurso_) return;
    e_.AceptarDisponible = true;
    e_.CancelarDisponible = true;
  }
  DevuelveLaVentana(const DevuelveLaVentana&) = delete;
  DevuelveLaVentana& operator=(const DevuelveLaVentana&) = delete;

  // The click's changes are committed: an error after this point ends as any other.
  void guardado() { guardado_ = true; }

 private:
  EstadoVentana& e_;
  const int enCurso_;
  bool guardado_ = false;
};

}  // namespace

ResultadoAceptar Formulario::Aceptar_Click() {
  if (e_.ubicacion == Ubicacion::DistintoDistrito && e_.Distrito.isEmpty()) {
    mensajes_.muestra(aviso(QStringLiteral("Falta el distrito desde donde se sale)")));
    e_.foco = Control::Distrito;
    return ResultadoAceptar::FaltaDistrito;
  }
  if (e_.Referencia.isEmpty()) {
    mensajes_.muestra(aviso(QStringLiteral("Falta SU MATRÍCULA o el control KZU")));
    e_.foco = Control::Referencia;
    return ResultadoAceptar::FaltaReferencia;
  }
  // What was pasted reaches the boxes as it is: what the database would refuse, or
  // store with a tab or an escape in it, is told before anything is written.
  const struct {
    bool usado;
    Caja caja;
    const QString& texto;
    Control foco;
  } cajas[] = {
      {e_.ubicacion == Ubicacion::DistintoDistrito, Caja::Distrito, e_.Distrito, Control::Distrito},
      {true, Caja::Referencia, e_.Referencia, Control::Referencia},
  };
  for (const auto& c : cajas) {
    if (!c.usado) continue;
    if (const QString rechazo = textoNoAdmitido(c.caja, c.texto); !rechazo.isEmpty()) {
      mensajes_.muestra(aviso(rechazo));
      e_.foco = c.foco;
      return ResultadoAceptar::TextoNoAdmitido;
    }
  }

  e_.AceptarDisponible = false;
  e_.CancelarDisponible = false;
  DevuelveLaVentana devuelve(e_);
  const FinDelClic fin(aceptando_, escritura_);
  const SueltaTablas tablas(e_);
  if (bloqueo_ == Bloqueo::DesdeLaBusqueda) tomaEscritura();
  CompruebaConcursos();
  BuscaDuplicado();

  if (!e_.TablaConcursos->Eof()) {
    const Respuesta sustituir = mensajes_.muestra(Mensaje{
        QStringLiteral(" Ya hay configurado un concurso con el mismo nombre e edición ¿Quiere "
                       "sustituirlo por esta nueva configuración?"),
        Botones::SiNo,
        Icono::Pregunta,
        Respuesta::Si,
        {}});
    if (sustituir != Respuesta::Si) {
      escritura_.reset();
      aceptando_ = false;
      Cancelar_Click();  // the window closes and the program ends
      return ResultadoAceptar::NoSustituido;
    }
    e_.datos[Entrada::NumeroOrden] =
        e_.TablaConcursos->GetValue(QStringLiteral("NumeroOrden")).toText();
    encontrado_ = filaActual(*e_.TablaConcursos);
    switch (BorraConcursoAnterior()) {
      case Borrado::Hecho:
        break;
      case Borrado::CambioEntretanto:
        return CambioEntretanto();
      case Borrado::NoConfirmado:
        e_.AceptarDisponible = true;
        e_.CancelarDisponible = true;
        return ResultadoAceptar::NoConfirmado;
    }
  } else if (!escritura_) {
    tomaEscritura();
    BuscaDuplicado();
    if (!e_.TablaConcursos->Eof()) return CambioEntretanto();
  }

  antesDeEscribir();
  e_.TablaControlConcursos = e_.BaseConcursos->OpenRecordset(QStringLiteral("ControlConcursos"));
  e_.datos[Entrada::NumeroOrden] = siguienteNumero(
      *e_.TablaControlConcursos,
      e_.BaseConcursos->Maximum(QStringLiteral("Concursos"), QStringLiteral("NumeroOrden")));
  e_.TablaControlConcursos->Edit();

  e_.TablaConcursos = e_.BaseConcursos->OpenRecordset(QStringLiteral("Concursos"));
  e_.TablaConcursos->AddNew();

  GrabaCamposLogicos();
  GrabaReglasIntercambio();
  CreaEspeciales();

  e_.datos[Entrada::LocatorConcurso] = e_.Locator;
  switch (e_.ubicacion) {
    case Ubicacion::EstacionFija:
      break;
    case Ubicacion::MismoDistrito:
      e_.datos[Entrada::UbicacionFija] = QStringLiteral("NO");
      e_.datos[Entrada::UbicacionTransportable] = QStringLiteral("SI");
      e_.datos[Entrada::DistritoSalida] = QStringLiteral("");
      break;
    case Ubicacion::DistintoDistrito:
      e_.datos[Entrada::UbicacionFija] = QStringLiteral("NO");
      e_.datos[Entrada::UbicacionTransportable] = QStringLiteral("SI");
      e_.datos[Entrada::DistritoSalida] = e_.Distrito;
      break;
  }
  e_.datos[Entrada::MiReferencia] = e_.Referencia;
  e_.datos[Entrada::CategoriaConcurso] = e_.Categoria;

  GrabaConcurso();
  escritura_->commit();
  devuelve.guardado();
  if (copias_) copias_->cambiosGuardados();

  mensajes_.muestra(aviso(QStringLiteral("El concurso ha sido configurado")));
  e_.CancelarDisponible = true;
  return ResultadoAceptar::Configurado;
}

void Formulario::BuscaDuplicado() {
  const engine::Query duplicado = tesmora::consultaDuplicado(e_.Concurso, e_.Edicion);
  e_.ConsultaSql = duplicado.text();
  e_.TablaConcursos = e_.BaseConcursos->OpenRecordset(duplicado);
}

void Formulario::tomaEscritura() {
  if (!escritura_) escritura_.emplace(*e_.BaseConcursos);
}

bool Formulario::SigueSiendoElConfirmado() {
  if (escritura_) return true;
  tomaEscritura();
  BuscaDuplicado();
  return !e_.TablaConcursos->Eof() && filaActual(*e_.TablaConcursos) == encontrado_;
}

void Formulario::antesDeEscribir() {
  if (copias_) copias_->antesDeCambiar(*e_.BaseConcursos);
}

ResultadoAceptar Formulario::CambioEntretanto() {
  mensajes_.muestra(Mensaje{
      QStringLiteral("La base de datos de concursos ha cambiado mientras se esperaba su "
                     "respuesta: otro programa ha configurado o borrado un concurso. No se ha "
                     "cambiado nada. Vuelva a pulsar «Aceptar y CONFIGURAR»."),
      Botones::Aceptar,
      Icono::Stop,
      Respuesta::Aceptar,
      {}});
  e_.AceptarDisponible = true;
  e_.CancelarDisponible = true;
  return ResultadoAceptar::CambioEntretanto;
}

void Formulario::CompruebaConcursos() {
  const std::vector<engine::FieldDef> campos =
      e_.BaseConcursos->Fields(QStringLiteral("Concursos"));
  const QString fichero = e_.BaseConcursos->Name();
  if (campos.size() < static_cast<std::size_t>(DatosConcurso::Entradas)) {
    throw engine::tooFewFields(QStringLiteral("Concursos"), fichero,
                               static_cast<int>(campos.size()), DatosConcurso::Entradas);
  }
  std::vector<std::pair<int, QString>> nombradas;
  for (const EntradaConNombre& entrada : EntradasConNombre) {
    nombradas.emplace_back(entrada.posicion, QString::fromLatin1(entrada.nombre));
  }
  int posicion = tesmora::PosicionConcursos::LiteralFijo;
  for (const auto& grupo : {tesmora::camposLiterales(), tesmora::camposModosNuevos()}) {
    for (const engine::FieldDef& campo : grupo) nombradas.emplace_back(posicion++, campo.Name);
  }
  for (const auto& [p, nombre] : nombradas) {
    const QString& hallado = campos[static_cast<std::size_t>(p)].Name;
    if (hallado.compare(nombre, Qt::CaseInsensitive) != 0) {
      throw engine::unexpectedField(QStringLiteral("Concursos"), fichero, p, nombre, hallado);
    }
  }
}

engine::Value Formulario::numeroOrden() const {
  std::int64_t numero = 0;
  if (!engine::Value(e_.datos[Entrada::NumeroOrden]).toWholeNumber(numero) ||
      numero < std::numeric_limits<std::int32_t>::min() ||
      numero > std::numeric_limits<std::int32_t>::max()) {
    throw engine::EngineError(
        engine::ErrorCode::TypeConversion,
        QStringLiteral("El número de concurso '%1' no es un número entero válido.")
            .arg(e_.datos[Entrada::NumeroOrden]));
  }
  return engine::Value(static_cast<std::int32_t>(numero));
}

}  // namespace zelandra::configuration
