// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ejecuta.h"

#include "cli/atrapa_errores.h"
#include "cli/comprueba.h"
#include "cli/copias.h"
#include "cli/vista_previa.h"

#include <QCoreApplication>

#include <type_traits>

namespace zelandra::cli {

int principal(const QStringList& argumentos, Entorno& entorno) {
  const std::variant<Orden, command_line::ErrorUso> leido = analiza(argumentos);
  if (const command_line::ErrorUso* error = std::get_if<command_line::ErrorUso>(&leido)) {
    // The complaint last, where the eye and a script's `tail -1` find it.
    entorno.errores << textoUso(error->orden);
    diceError(entorno.errores, error->texto);
    return command_line::SalidaUsoIncorrecto;
  }
  return std::visit(
      [&entorno](const auto& orden) -> int {
        using T = std::decay_t<decltype(orden)>;
        if constexpr (std::is_same_v<T, command_line::PideAyuda>) {
          entorno.salida << textoAyuda(orden.orden);
          entorno.salida.flush();
          return 0;
        } else if constexpr (std::is_same_v<T, command_line::PideVersion>) {
          entorno.salida << "zelandra-cli " << QCoreApplication::applicationVersion() << "\n";
          entorno.salida.flush();
          return 0;
        } else if constexpr (std::is_same_v<T, OpcionesConfigura>) {
          return ejecutaConfigura(orden, entorno.abreBases, entorno.hoy, entorno.salida,
                                  entorno.errores);
        } else if constexpr (std::is_same_v<T, OpcionesVistaPrevia>) {
          return ejecutaVistaPrevia(orden, entorno.abreBases, entorno.hoy, entorno.salida,
                                    entorno.errores);
        } else if constexpr (std::is_same_v<T, OpcionesComprueba>) {
          return ejecutaComprueba(orden, entorno.abreBases, entorno.salida, entorno.errores);
        } else if constexpr (std::is_same_v<T, OpcionesRepara>) {
          return ejecutaRepara(orden, entorno.abreBases, entorno.salida, entorno.errores);
        } else if constexpr (std::is_same_v<T, OpcionesCopias>) {
          return ejecutaCopias(orden, entorno.salida, entorno.errores);
        } else if constexpr (std::is_same_v<T, OpcionesRestaura>) {
          return ejecutaRestaura(orden, entorno.abreBases, entorno.motorDeCarpeta, entorno.salida,
                                 entorno.errores);
        } else {
          static_assert(std::is_same_v<T, OpcionesCreaMuestra>);
          return ejecutaCreaMuestra(orden, entorno.motorDeCarpeta, entorno.salida, entorno.errores);
        }
      },
      std::get<Orden>(leido));
}

}  // namespace zelandra::cli
