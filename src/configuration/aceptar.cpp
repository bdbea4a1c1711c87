#include "configuration/formulario.h"
#include "database/engine_error.h"

#include <cstdint>
#include <limits>

namespace zelandra::configuration {

namespace {

Mensaje aviso(const QString& texto) {
  return Mensaje{texto, Botones::Aceptar, Icono::Ninguno, Respuesta::Aceptar, {}};
}

// The number of the new contest: the last one given out plus one. An empty table
// or an empty field would otherwise surface as an obscure conversion failure.
QString siguienteNumero(database::Recordset& control) {
  if (control.Eof()) {
    throw database::EngineError(
        database::ErrorCode::NoCurrentRow,
        QStringLiteral(
            "La tabla ControlConcursos no tiene ninguna fila: no se puede numerar el "
            "concurso nuevo. Configure algún concurso desde Tesmora y vuelva a intentarlo."));
  }
  const database::Value ultimo = control.GetValue(QStringLiteral("UltimoConcurso"));
  std::int64_t numero = 0;
  if (ultimo.isEmpty() || !ultimo.toWholeNumber(numero) ||
      numero >= std::numeric_limits<std::int32_t>::max()) {
    throw database::EngineError(
        database::ErrorCode::TypeConversion,
        QStringLiteral("El campo UltimoConcurso de la tabla ControlConcursos no tiene un número de "
                       "concurso válido ('%1'): no se puede numerar el concurso nuevo.")
            .arg(ultimo.toText()));
  }
  return QString::number(numero + 1);
}

// Lets go of the click's recordsets when the click ends. Declared after the
// click's write transaction, it runs before that transaction is committed or
// rolled back: no statement of the click is left running by then.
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

  e_.AceptarDisponible = false;
  e_.CancelarDisponible = false;

  // Every write of the click happens inside `escritura`, begun at the first one
  // (the first deletion, or the numbering when nothing is replaced); leaving the
  // click without its commit rolls it back.
  std::optional<database::Transaction> escritura;
  const SueltaTablas tablas(e_);
  const database::Query duplicado{
      QStringLiteral("Concursos"),
      {{QStringLiteral("Concurso"), e_.Concurso}, {QStringLiteral("Edicion"), e_.Edicion}}};
  e_.ConsultaSql = duplicado.text();
  e_.TablaConcursos = e_.BaseConcursos->OpenRecordset(duplicado);

  if (!e_.TablaConcursos->Eof()) {
    const Respuesta sustituir = mensajes_.muestra(Mensaje{
        QStringLiteral(" Ya hay configurado un concurso con el mismo nombre e edición ¿Quiere "
                       "sustituirlo por esta nueva configuración?"),
        Botones::SiNo,
        Icono::Pregunta,
        Respuesta::Si,
        {}});
    if (sustituir != Respuesta::Si) {
      Cancelar_Click();  // the window closes and the program ends
      return ResultadoAceptar::NoSustituido;
    }
    e_.datos[Entrada::NumeroOrden] =
        e_.TablaConcursos->GetValue(QStringLiteral("NumeroOrden")).toText();
    bool Borrado = false;
    BorraConcursoAnterior(Borrado, escritura);
    if (!Borrado) {
      e_.AceptarDisponible = true;
      e_.CancelarDisponible = true;
      return ResultadoAceptar::NoConfirmado;
    }
  }

  if (!escritura) escritura.emplace(*e_.BaseConcursos);
  e_.TablaControlConcursos = e_.BaseConcursos->OpenRecordset(QStringLiteral("ControlConcursos"));
  e_.datos[Entrada::NumeroOrden] = siguienteNumero(*e_.TablaControlConcursos);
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
  escritura->commit();

  mensajes_.muestra(aviso(QStringLiteral("El concurso ha sido configurado")));
  e_.CancelarDisponible = true;
  return ResultadoAceptar::Configurado;
}

database::Value Formulario::numeroOrden() const {
  std::int64_t numero = 0;
  if (!database::Value(e_.datos[Entrada::NumeroOrden]).toWholeNumber(numero) ||
      numero < std::numeric_limits<std::int32_t>::min() ||
      numero > std::numeric_limits<std::int32_t>::max()) {
    throw database::EngineError(
        database::ErrorCode::TypeConversion,
        QStringLiteral("El número de concurso '%1' no es un número entero válido.")
            .arg(e_.datos[Entrada::NumeroOrden]));
  }
  return database::Value(static_cast<std::int32_t>(numero));
}

}  // namespace zelandra::configuration
