/*
 * Replays the window's sequence without a screen and maps its outcome to an exit status. After the
 * length check come engine, window, load, activation, option clicks, typed text and the accept
 * click, in that order. The engine is declared before the window that uses it, so it is destroyed
 * after it.
 */
#include "app/modo_lote.h"

#include "app/mensajes_consola.h"
#include "configuration/ventana.h"
#include "database/engine_error.h"

namespace zelandra::app {

namespace {

void eligeParticipante(Ventana& ventana, Participante participante) {
  switch (participante) {
    case Participante::Option1:
      // Selected at start: a user who keeps it clicks nothing.
      return;
    case Participante::Option2:
      ventana.Option2_Click();
      return;
    case Participante::Option3:
      ventana.Option3_Click();
      return;
  }
}

// As with Option1, EstacionFija relies on the window starting with that choice.
void eligeUbicacion(Ventana& ventana, Ubicacion ubicacion) {
  switch (ubicacion) {
    case Ubicacion::EstacionFija:
      return;
    case Ubicacion::MismoDistrito:
      ventana.MismoDistrito_Click();
      return;
    case Ubicacion::DistintoDistrito:
      ventana.DistintoDistrito_Click();
      return;
  }
}

// There is no default label, so a compiler can warn about a result without a case.
int salidaDeAceptar(ResultadoAceptar resultado) {
  switch (resultado) {
    case ResultadoAceptar::Configurado:
      return SalidaConfigurado;
    case ResultadoAceptar::FaltaDistrito:
    case ResultadoAceptar::FaltaReferencia:
      return SalidaNoConfigurado;
    case ResultadoAceptar::NoSustituido:
    case ResultadoAceptar::NoConfirmado:
      return SalidaYaConfigurado;
  }
  return SalidaNoConfigurado;
}

}  // namespace

int ejecutaLote(const CreaMotor& creaMotor, const OpcionesLote& opciones, QDate hoy,
                QTextStream& salida, QTextStream& errores) {
  // The box would drop the keys beyond its length and accept a code the user did
  // not mean; a script is told instead, before anything is written.
  const int maximo = longitudMaxima(Caja::Referencia);
  // A limit of zero or less skips this check. With a limit of 5, ABCDE passes and ABCDEF is
  // refused.
  if (opciones.referencia && maximo > 0 && opciones.referencia->size() > maximo) {
    errores << QStringLiteral(
                   "La referencia '%1' tiene %2 caracteres; SU MATRÍCULA o el control "
                   "admite %3 como mucho. No se ha configurado nada.")
                   .arg(*opciones.referencia)
                   .arg(opciones.referencia->size())
                   .arg(maximo)
            << Qt::endl;
    return SalidaNoConfigurado;
  }

  // One answer serves every question of the run, so --replace cannot accept one and decline
  // another.
  MensajesConsola mensajes(salida, opciones.sustituye ? Respuesta::Si : Respuesta::No);
  try {
    const std::unique_ptr<database::Engine> motor = creaMotor();
    Ventana ventana(*motor, mensajes, hoy);
    if (!ventana.Form_Load()) return SalidaNoConfigurado;
    ventana.Form_Activate();

    eligeParticipante(ventana, opciones.participante);
    eligeUbicacion(ventana, opciones.ubicacion);
    if (opciones.distrito) ventana.Teclea(Caja::Distrito, *opciones.distrito);
    if (opciones.referencia) {
      // Without this the proposed reference would still be in the box when the new keys arrive.
      ventana.estado().Referencia.clear();
      ventana.Teclea(Caja::Referencia, *opciones.referencia);
    }
    return salidaDeAceptar(ventana.Aceptar_Click());
  } catch (const database::EngineError& error) {
    errores << error.text() << Qt::endl;
    return SalidaErrorBase;
  }
}

}  // namespace zelandra::app
