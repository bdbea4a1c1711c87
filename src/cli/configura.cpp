#include "cli/configura.h"

#include "cli/atrapa_errores.h"
#include "cli/mensajes_consola.h"
#include "configuration/arranque.h"
#include "configuration/formulario.h"
#include "engine/engine_error.h"
#include "engine/file_names.h"

#include <QDir>

#include <exception>
#include <optional>
#include <utility>

namespace zelandra::cli {

using configuration::ResultadoAceptar;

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
  return SalidaNoConfigurado;
}

QString textoRechazado(const OpcionesConfigura& opciones) {
  const std::pair<const std::optional<QString>&, configuration::Caja> textos[] = {
      {opciones.referencia, configuration::Caja::Referencia},
      {opciones.distrito, configuration::Caja::Distrito},
  };
  for (const auto& [texto, caja] : textos) {
    if (!texto) continue;
    if (QString rechazo = configuration::textoNoAdmitido(caja, *texto); !rechazo.isEmpty()) {
      return rechazo;
    }
  }
  return {};
}

QString rutaParaMostrar(const tesmora::BasesDeTrabajo& bases, const QString& nombre) {
  if (bases.carpeta.isEmpty()) return engine::legible(nombre);
  return engine::legible(QDir::toNativeSeparators(engine::resolveFile(bases.carpeta, nombre).path));
}

ResultadoAceptar eligeYAcepta(configuration::Formulario& formulario,
                              const OpcionesConfigura& opciones) {
  using configuration::Caja;
  formulario.Form_Activate();
  formulario.eligeParticipante(opciones.participante);
  formulario.eligeUbicacion(opciones.ubicacion);
  if (opciones.distrito) formulario.Teclea(Caja::Distrito, *opciones.distrito);
  if (opciones.referencia) {
    formulario.escribe(Caja::Referencia, QString());
    formulario.Teclea(Caja::Referencia, *opciones.referencia);
  }
  return formulario.Aceptar_Click();
}

int ejecutaConfigura(const OpcionesConfigura& opciones, const AbreBases& abreBases, QDate hoy,
                     QTextStream& salida, QTextStream& errores) {
  if (const QString rechazo = textoRechazado(opciones); !rechazo.isEmpty()) {
    errores << rechazo << Qt::endl;
    return SalidaNoConfigurado;
  }

  MensajesConsola mensajes(
      salida, opciones.sustituye ? configuration::Respuesta::Si : configuration::Respuesta::No);
  return atrapaErrores(errores, [&] {
    configuration::Arranque arranque(
        [&] { return abreBases(opciones.carpeta); }, mensajes, hoy,
        configuration::OpcionesArranque{.compruebaCarpeta = true,
                                        .copias = !opciones.sinCopia,
                                        .bloqueo = configuration::Bloqueo::DesdeLaBusqueda},
        [&salida](const tesmora::BasesDeTrabajo& bases) {
          salida << "Base de datos de concursos: "
                 << rutaParaMostrar(bases, bases.ficheros.FicheroConcursos) << "\n"
                 << "Libro: " << rutaParaMostrar(bases, bases.ficheros.FicheroLibro) << Qt::endl;
        });
    if (!arranque.carga()) return SalidaNoConfigurado;
    return salidaDeAceptar(eligeYAcepta(arranque.formulario(), opciones));
  });
}

}  // namespace zelandra::cli
