// SPDX-License-Identifier: GPL-3.0-or-later
#include "completado.h"

#include "cli/linea_de_ordenes.h"
#include "command_line/linea_ventana.h"
#include "command_line/opciones_comunes.h"

#include <QCommandLineOption>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace zelandra::packaging {

namespace {

// "--folder", "-h": every name of the option as it is typed.
QStringList nombres(const QCommandLineOption& opcion) {
  // Names keep the order names() gives them, and the callers reuse that order in the case
  // patterns, the word lists and the zsh exclusions.
  QStringList lista;
  for (const QString& nombre : opcion.names()) {
    lista.append((nombre.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nombre);
  }
  return lista;
}

// The words an option's value is one of ("contestant|club|station"); empty when
// its value is free (CARPETA, TEXTO) or it takes none.
QStringList valoresFijos(const QCommandLineOption& opcion) {
  // The pattern needs at least one '|' between lower-case words: "contestant|club|station"
  // matches, while CARPETA fails for its capitals and a lone lower-case word fails for want of a
  // bar. It is static, so it is built once and not for each option.
  static const QRegularExpression palabras(QStringLiteral("^[a-z0-9-]+(\\|[a-z0-9-]+)+$"));
  // An option that takes no value has an empty value name, which fails the match too, so callers
  // that must tell it from a free value test valueName() themselves.
  if (!palabras.match(opcion.valueName()).hasMatch()) return {};
  return opcion.valueName().split(QLatin1Char('|'));
}

// The value name alone marks a folder, compared exactly and with its case: an option that takes a
// folder under another value name completes as free text.
bool esCarpeta(const QCommandLineOption& opcion) {
  return opcion.valueName() == QLatin1String("CARPETA");
}

// The bash `case` on the word before the cursor: what an option's value completes to.
QString casosDeValor(const QList<QCommandLineOption>& opciones) {
  QString salida;
  for (const QCommandLineOption& opcion : opciones) {
    // An option without a value gets no branch: the word after it is not its value, so the script
    // goes on past the `case` to its general completion.
    if (opcion.valueName().isEmpty()) continue;
    // The names become alternatives of one bash pattern, such as "-x|--example)".
    const QString cuales = nombres(opcion).join(QLatin1Char('|'));
    if (const QStringList fijos = valoresFijos(opcion); !fijos.isEmpty()) {
      // Every branch ends in `return`, so that a value being typed is never mixed with the option
      // names the script offers after the `case`. Both arguments are replaced in one pass, so a
      // "%1" inside the words would not be expanded again.
      salida +=
          QStringLiteral("        %1) COMPREPLY=($(compgen -W '%2' -- \"$cur\")); return ;;\n")
              .arg(cuales, fijos.join(QLatin1Char(' ')));
    } else if (esCarpeta(opcion)) {
      salida += QStringLiteral("        %1) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n")
                    .arg(cuales);
    } else {
      // A free value offers nothing; without this branch the script would fall through and propose
      // option names in the place of the value.
      salida += QStringLiteral("        %1) COMPREPLY=(); return ;;\n").arg(cuales);
    }
  }
  return salida;
}

// One flat, space-separated list for `compgen -W`, which splits it again at the spaces.
QString todasLasOpciones(const QList<QCommandLineOption>& opciones) {
  QStringList todas;
  for (const QCommandLineOption& opcion : opciones) todas += nombres(opcion);
  return todas.join(QLatin1Char(' '));
}

// What zsh shows beside an option: the first sentence of its description, with
// what _arguments reads as syntax escaped.
QString descripcionZsh(const QCommandLineOption& opcion) {
  // simplified() turns line breaks and runs of blanks into single spaces, since each spec has to
  // fit on one line of the script.
  QString texto = opcion.description().simplified();
  // The cut needs a full stop followed by a space, so one inside a number or a file name does not
  // end the sentence: "Reads a.b first. Then writes." gives "Reads a.b first".
  if (const qsizetype punto = texto.indexOf(QStringLiteral(". ")); punto > 0) {
    texto = texto.left(punto);
  }
  // A description of a single sentence has no ". " to cut at, so its final full stop is still
  // there.
  texto.remove(QRegularExpression(QStringLiteral("\\.$")));
  // The backslash has to come first: done after the brackets, it would double the backslashes just
  // added to them. "[x]" becomes "\[x\]".
  for (const char* especial : {"\\", "[", "]"}) {
    texto.replace(QLatin1String(especial), QLatin1String("\\") + QLatin1String(especial));
  }
  // The spec stands between single quotes, where a quote can only be written by closing the
  // string, adding an escaped quote and opening it again. This comes last because its backslash is
  // for the shell and must not be doubled by the loop above.
  return texto.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
}

// The _arguments specs of a list of options.
QString especificacionesZsh(const QList<QCommandLineOption>& opciones) {
  QString salida;
  for (const QCommandLineOption& opcion : opciones) {
    const QStringList todos = nombres(opcion);
    // The exclusion list, such as "(-h --help)", keeps zsh from offering one name of an option
    // once another is on the line. With a single name it is left out.
    const QString excluye =
        todos.size() > 1 ? QStringLiteral("(%1)").arg(todos.join(QLatin1Char(' '))) : QString();
    QString accion;
    // The tail of the spec is ":message:action". For contestant|club|station it is
    // ":contestant|club|station:(contestant club station)", for a folder ":carpeta:_files -/". A
    // lone space as the action makes zsh show the message and offer no matches.
    if (!opcion.valueName().isEmpty()) {
      const QStringList fijos = valoresFijos(opcion);
      accion = QStringLiteral(":%1:%2").arg(
          opcion.valueName().toLower(),
          !fijos.isEmpty()    ? QStringLiteral("(%1)").arg(fijos.join(QLatin1Char(' ')))
          : esCarpeta(opcion) ? QStringLiteral("_files -/")
                              : QStringLiteral(" "));
    }
    // The "=" lets zsh take the value either after an equals sign or as the next word. The loop
    // adds it to the long names alone; a short name takes its value from the next word.
    const QString igual = opcion.valueName().isEmpty() ? QString() : QStringLiteral("=");
    for (const QString& nombre : todos) {
      // One spec per name, each ending in a backslash that continues the command. The caller must
      // therefore write one more line after the last spec, even a blank one.
      salida +=
          QStringLiteral("    '%1%2%3[%4]%5' \\\n")
              .arg(excluye, nombre, nombre.startsWith(QLatin1String("--")) ? igual : QString(),
                   descripcionZsh(opcion), accion);
    }
  }
  return salida;
}

// The words offered where a command is expected. "help" is appended by hand to the names from the
// command list, as the zsh script and the manual do in their own way.
QString ordenes() {
  QStringList lista;
  for (const cli::AyudaOrden& orden : cli::ayudaDeLasOrdenes()) lista.append(orden.nombre);
  lista.append(QStringLiteral("help"));
  return lista.join(QLatin1Char(' '));
}

// bash splits "--participant=cl" at the '=' (COMP_WORDBREAKS): the option is then
// the word before the '=', and what follows it the value being typed. It sets
// the caller's cur and prev.
const char* const TrasIgualBash = R"(_zelandra_tras_igual() {
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi
}
)";

// The backups of the folder the command line names (--folder DIR, or the
// current one), one name a line, as `zelandra-cli backups` lists them.
const char* const CopiasBash = R"(_zelandra_cli_copias() {
    local carpeta=() i
    for ((i = 2; i < ${#COMP_WORDS[@]}; i++)); do
        case ${COMP_WORDS[i]} in
            --folder)
                if [[ ${COMP_WORDS[i+1]} == = ]]; then
                    carpeta=(--folder "${COMP_WORDS[i+2]}")
                else
                    carpeta=(--folder "${COMP_WORDS[i+1]}")
                fi ;;
        esac
    done
    zelandra-cli backups "${carpeta[@]}" 2> /dev/null | sed -n 's/^\(.*\.[Mm][Dd][Bb]\)  .*/\1/p'
}
)";

}  // namespace

// The script completes in stages: the command name in the first position, then the value of the
// option before the cursor, and last the command's own options or argument. The helper functions
// go before _zelandra_cli, which calls them.
QString completadoBashCli() {
  // The final arg() applies to the last literal alone, not to the whole sum, so the helper scripts
  // are not searched for place marks. It fills both "%1" marks, the first word and the word after
  // `help`, with the same command names.
  QString salida = QStringLiteral("# bash completion for zelandra-cli, made from its --help.\n") +
                   QString::fromLatin1(TrasIgualBash) + QString::fromLatin1(CopiasBash) +
                   QStringLiteral(
                       "\n_zelandra_cli() {\n"
                       "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                       "    _zelandra_tras_igual\n"
                       "    if ((COMP_CWORD == 1)); then\n"
                       "        COMPREPLY=($(compgen -W '%1 --help -h --version' -- \"$cur\"))\n"
                       "        return\n"
                       "    fi\n"
                       "    case ${COMP_WORDS[1]} in\n"
                       "    help)\n"
                       "        ((COMP_CWORD == 2)) && COMPREPLY=($(compgen -W '%1' -- \"$cur\"))\n"
                       "        ;;\n")
                       .arg(ordenes());
  // Each command adds a branch with a nested `case` on the previous word. Those branches return,
  // so the lines after `esac` run only when no option value is being typed.
  for (const cli::AyudaOrden& orden : cli::ayudaDeLasOrdenes()) {
    salida += QStringLiteral("    %1)\n        case $prev in\n").arg(orden.nombre) +
              casosDeValor(orden.opciones) + QStringLiteral("        esac\n");
    QString sueltos;
    // The backup names come from running zelandra-cli when the user completes, not from the build.
    // IFS is reduced to a newline so that a name with spaces stays one candidate, and it is local
    // so that the user's shell keeps its own.
    if (orden.nombre == QLatin1String("restore")) {
      sueltos = QStringLiteral(
          "            local IFS=$'\\n'\n"
          "            COMPREPLY=($(compgen -W \"$(_zelandra_cli_copias)\" -- \"$cur\"))\n");
    } else if (!orden.argumentos.isEmpty()) {
      // Any other command with an argument is taken to want a folder. A new command whose argument
      // is something else needs its own branch here and in completadoZshCli.
      sueltos = QStringLiteral("            COMPREPLY=($(compgen -d -- \"$cur\"))\n");
    }
    const QString opcionesDeLaOrden = QStringLiteral("COMPREPLY=($(compgen -W '%1' -- \"$cur\"))\n")
                                          .arg(todasLasOpciones(orden.opciones));
    // Without an argument there is nothing else to offer, so the option names are proposed
    // whatever the word starts with.
    if (sueltos.isEmpty()) {
      salida += QStringLiteral("        ") + opcionesDeLaOrden;
    } else {
      // With an argument, a leading dash decides: "-" or "--fo" completes to options, anything
      // else, even an empty word, to the argument.
      salida += QStringLiteral("        if [[ $cur == -* ]]; then\n            ") +
                opcionesDeLaOrden + QStringLiteral("        else\n") + sueltos +
                QStringLiteral("        fi\n");
    }
    salida += QStringLiteral("        ;;\n");
  }
  salida += QStringLiteral("    esac\n}\ncomplete -F _zelandra_cli zelandra-cli\n");
  return salida;
}

// This program has no commands, so the script is a single step: the value of the previous option
// if there is one, and otherwise all the option names.
QString completadoBashVentana() {
  const QList<QCommandLineOption> opciones = command_line::opcionesVentana();
  return QStringLiteral("# bash completion for zelandra, made from its --help.\n") +
         QString::fromLatin1(TrasIgualBash) +
         QStringLiteral(
             "_zelandra() {\n"
             "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
             "    _zelandra_tras_igual\n"
             "    case $prev in\n") +
         casosDeValor(opciones) +
         QStringLiteral(
             "    esac\n"
             "    COMPREPLY=($(compgen -W '%1' -- \"$cur\"))\n"
             "}\n"
             "complete -F _zelandra zelandra\n")
             .arg(todasLasOpciones(opciones));
}

// The helper that lists the backups understands "--folder DIR" and "--folder=DIR", and the last
// one on the line wins. The (Q) flag removes the quotes as typed before the folder is passed on,
// and (f) splits the output at line ends, so names with spaces stay whole.
QString completadoZshCli() {
  QString salida = QStringLiteral(
      "#compdef zelandra-cli\n"
      "# zsh completion for zelandra-cli, made from its --help.\n\n"
      "_zelandra-cli_copias() {\n"
      "  local -a carpeta copias\n"
      "  local i\n"
      "  for ((i = 1; i <= $#words; i++)); do\n"
      "    case $words[i] in\n"
      "      --folder) carpeta=(--folder ${(Q)words[i+1]}) ;;\n"
      "      --folder=*) carpeta=(--folder ${(Q)words[i]#--folder=}) ;;\n"
      "    esac\n"
      "  done\n"
      "  copias=(${(f)\"$(zelandra-cli backups $carpeta 2>/dev/null | "
      "sed -n 's/^\\(.*\\.[Mm][Dd][Bb]\\)  .*/\\1/p')\"})\n"
      "  _describe 'copia' copias\n"
      "}\n\n"
      "_zelandra-cli() {\n"
      "  local -a ordenes\n"
      "  ordenes=(\n");
  for (const cli::AyudaOrden& orden : cli::ayudaDeLasOrdenes()) {
    QString resumen = orden.resumen;
    // _describe separates name and description at a colon, so those of the summary are escaped:
    // "a: b" becomes "a\: b". The quote is written as in descripcionZsh, since the entry is
    // single-quoted too.
    resumen.replace(QLatin1Char(':'), QStringLiteral("\\:"))
        .replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    salida += QStringLiteral("    '%1:%2'\n").arg(orden.nombre, resumen);
  }
  // The command is saved before `shift words` drops the program name, and CURRENT goes down by one
  // to keep pointing at the same word. _arguments then sees the command as if it were the program:
  // in "zelandra-cli preview --folder" CURRENT goes from 3 to 2.
  salida += QStringLiteral(
      "    'help:Muestra la ayuda de una orden.'\n"
      "  )\n"
      "  if ((CURRENT == 2)); then\n"
      "    _describe 'orden' ordenes\n"
      "    compadd -- --help -h --version\n"
      "    return\n"
      "  fi\n"
      "  local orden=$words[2]\n"
      "  shift words\n"
      "  ((CURRENT--))\n"
      "  case $orden in\n"
      "  help) _describe 'orden' ordenes ;;\n");
  // A second pass over the same list, so that each name offered above has its branch here.
  for (const cli::AyudaOrden& orden : cli::ayudaDeLasOrdenes()) {
    salida += QStringLiteral("  %1)\n    _arguments -s \\\n").arg(orden.nombre) +
              especificacionesZsh(orden.opciones);
    // The argument's spec goes after those of the options and without a backslash, which ends the
    // _arguments command.
    if (orden.nombre == QLatin1String("restore")) {
      salida += QStringLiteral("    ':copia:_zelandra-cli_copias'\n");
    } else if (!orden.argumentos.isEmpty()) {
      salida += QStringLiteral("    ':%1:_files -/'\n").arg(orden.argumentos.toLower());
    } else {
      // With no argument to describe, the blank line closes the continuation left by the last
      // option.
      salida += QStringLiteral("    \n");
    }
    salida += QStringLiteral("    ;;\n");
  }
  // The closing call makes the first completion work: zsh autoloads the whole file as the
  // completer, and that first run would otherwise define the functions and offer nothing.
  salida += QStringLiteral("  esac\n}\n\n_zelandra-cli \"$@\"\n");
  return salida;
}

// No function is defined here: the file's body is itself the completer that zsh autoloads. The
// blank last line closes the continuation of the last spec.
QString completadoZshVentana() {
  return QStringLiteral(
             "#compdef zelandra\n"
             "# zsh completion for zelandra, made from its --help.\n\n"
             "_arguments -s \\\n") +
         especificacionesZsh(command_line::opcionesVentana()) + QStringLiteral("    \n");
}

}  // namespace zelandra::packaging
