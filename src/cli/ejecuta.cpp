// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ejecuta.h"

#include "cli/atrapa_errores.h"
#include "cli/comprueba.h"
#include "cli/copias.h"
#include "cli/vista_previa.h"
#include "engine/progress.h"

#include <QCoreApplication>

#include <type_traits>

namespace zelandra::cli {

namespace {

// What a command's options ask of its output (a command without the option: no).
struct SalidaPedida {
  bool silencioso = false;  // --quiet
  bool json = false;        // --json
};

// One generic visitor serves all the commands: where an option type lacks the member, the
// `requires` test drops the assignment and the false default stays, so a new command needs no
// change here.
SalidaPedida salidaPedida(const Orden& orden) {
  return std::visit(
      [](const auto& opciones) {
        SalidaPedida pedida;
        if constexpr (requires { opciones.silencioso; }) pedida.silencioso = opciones.silencioso;
        if constexpr (requires { opciones.json; }) pedida.json = opciones.json;
        return pedida;
      },
      orden);
}

}  // namespace

int principal(const QStringList& argumentos, Entorno& entorno) {
  const std::variant<Orden, command_line::ErrorUso> leido = analiza(argumentos);
  if (const command_line::ErrorUso* error = std::get_if<command_line::ErrorUso>(&leido)) {
    // The complaint last, where the eye and a script's `tail -1` find it.
    entorno.errores << textoUso(error->orden);
    diceError(entorno.errores, error->texto);
    return command_line::SalidaUsoIncorrecto;
  }
  const Orden& leida = std::get<Orden>(leido);
  const SalidaPedida pedida = salidaPedida(leida);

  // Progress needs both conditions: with standard error sent to a file nothing is shown, even
  // without --quiet.
  AvanceConsola avance(entorno.errores, entorno.erroresEnTerminal && !pedida.silencioso,
                       entorno.reloj);
  // Declared after avance, so it is destroyed before it, and alive until principal returns, so the
  // command run by the visit below is still within its scope.
  const engine::ProgressScope escucha(avance);
  // With --quiet what a command tells a person goes nowhere; its errors, on the
  // other stream, still go, and so does a JSON document a script asked for.
  QString descartado;
  // The stream holds a pointer to descartado, so the string is declared first and outlives it.
  QTextStream nada(&descartado);
  // --quiet alone selects nada; --quiet with --json keeps the real output, because the document is
  // what was asked for.
  QTextStream& salida = pedida.silencioso && !pedida.json ? nada : entorno.salida;

  // The branch is chosen at compile time from the type that Orden holds, so each one sees its own
  // options type and passes on just the parts of entorno its command needs.
  return std::visit(
      [&entorno, &salida](const auto& orden) -> int {
        using T = std::decay_t<decltype(orden)>;
        if constexpr (std::is_same_v<T, command_line::PideAyuda>) {
          salida << textoAyuda(orden.orden);
          salida.flush();
          return 0;
        } else if constexpr (std::is_same_v<T, command_line::PideVersion>) {
          salida << "zelandra-cli " << QCoreApplication::applicationVersion() << "\n";
          salida.flush();
          return 0;
        } else if constexpr (std::is_same_v<T, OpcionesConfigura>) {
          return ejecutaConfigura(orden, entorno.abreBases, entorno.hoy, salida, entorno.errores);
        } else if constexpr (std::is_same_v<T, OpcionesVistaPrevia>) {
          return ejecutaVistaPrevia(orden, entorno.abreBases, entorno.hoy, salida, entorno.errores);
        } else if constexpr (std::is_same_v<T, OpcionesComprueba>) {
          return ejecutaComprueba(orden, entorno.abreBases, salida, entorno.errores);
        } else if constexpr (std::is_same_v<T, OpcionesRepara>) {
          return ejecutaRepara(orden, entorno.abreBases, salida, entorno.errores);
        } else if constexpr (std::is_same_v<T, OpcionesCopias>) {
          return ejecutaCopias(orden, salida, entorno.errores);
        } else if constexpr (std::is_same_v<T, OpcionesRestaura>) {
          return ejecutaRestaura(orden, entorno.abreBases, entorno.motorDeCarpeta, salida,
                                 entorno.errores);
        } else {
          // A type added to Orden without a branch above stops the build here instead of being run
          // as create-sample.
          static_assert(std::is_same_v<T, OpcionesCreaMuestra>);
          return ejecutaCreaMuestra(orden, entorno.motorDeCarpeta, salida, entorno.errores);
        }
      },
      leida);
}

}  // namespace zelandra::cli
