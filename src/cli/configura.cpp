#include "cli/configura.h"

#include "cli/mensajes_consola.h"
#include "configuration/formulario.h"
#include "database/engine_error.h"

#include <exception>

namespace zelandra::cli {

namespace {

using configuration::ResultadoAceptar;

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

int ejecutaConfigure(const OpcionesConfigure& opciones, const AbreBases& abreBases, QDate hoy,
                     QTextStream& salida, QTextStream& errores) {
  using configuration::Caja;
  // The box would drop the keys beyond its length and accept a code the user did
  // not mean; a script is told instead, before anything is written.
  const int maximo = configuration::longitudMaxima(Caja::Referencia);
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

  MensajesConsola mensajes(
      salida, opciones.sustituye ? configuration::Respuesta::Si : configuration::Respuesta::No);
  try {
    const database::BasesDeTrabajo bases = abreBases(opciones.carpeta);
    configuration::Formulario formulario(*bases.motor, mensajes, hoy, bases.ficheros);
    if (!formulario.Form_Load()) return SalidaNoConfigurado;
    formulario.Form_Activate();

    formulario.eligeParticipante(opciones.participante);
    formulario.eligeUbicacion(opciones.ubicacion);
    if (opciones.distrito) formulario.Teclea(Caja::Distrito, *opciones.distrito);
    if (opciones.referencia) {
      formulario.escribe(Caja::Referencia, QString());
      formulario.Teclea(Caja::Referencia, *opciones.referencia);
    }
    return salidaDeAceptar(formulario.Aceptar_Click());
  } catch (const database::EngineError& error) {
    errores << error.text() << Qt::endl;
    return SalidaErrorBase;
  }
}

}  // namespace zelandra::cli
