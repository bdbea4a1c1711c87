#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion as the user's bash runs it: the generated scripts sourced,
# their function called on a command line (COMP_WORDS, COMP_CWORD), COMPREPLY read
# back; the backups restore offers come from the real zelandra-cli. With zsh on
# the machine, the zsh scripts are read by zsh too.
#   completado.sh FOLDER_OF_THE_GENERATED_SCRIPTS ZELANDRA_CLI
set -uo pipefail
completado=$1
cli=$(realpath "$2")
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
# The completion calls zelandra-cli by its name.
mkdir "$trabajo/bin"
ln -s "$cli" "$trabajo/bin/zelandra-cli"
PATH=$trabajo/bin:$PATH

source "$completado/bash/zelandra-cli" || exit 1
source "$completado/bash/zelandra" || exit 1

fallos=0
# espera FUNCTION EXPECTED WORD... : completes the last word.
espera() {
  local funcion=$1 esperado=$2
  shift 2
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  "$funcion"
  local obtenido="${COMPREPLY[*]}"
  if [[ $obtenido != "$esperado" ]]; then
    echo "FALLA: '$*' completa a '$obtenido'; se esperaba '$esperado'"
    fallos=1
  fi
}

espera _zelandra_cli configure zelandra-cli con
espera _zelandra_cli "configure check create-sample" zelandra-cli c
espera _zelandra_cli --participant zelandra-cli configure --partic
espera _zelandra_cli "contestant club" zelandra-cli configure --participant c
espera _zelandra_cli club zelandra-cli configure --participant = cl
espera _zelandra_cli "contestant club station" zelandra-cli configure --participant =
espera _zelandra_cli other-district zelandra-cli preview --location ot
espera _zelandra_cli "--json" zelandra-cli backups --js
espera _zelandra_cli "" zelandra-cli configure --reference E
espera _zelandra_cli check zelandra-cli help che
espera _zelandra "--ask-folder" zelandra --ask
espera _zelandra "sqlite" zelandra --engine s

# restore offers the backups of the folder given with --folder.
muestra="$trabajo/Tesmora con espacios"
if ! zelandra-cli create-sample "$muestra" > /dev/null ||
  ! zelandra-cli configure --folder "$muestra" > /dev/null; then
  echo "FALLA: no se pudo preparar una carpeta con una copia"
  fallos=1
fi
copia=$(ls "$muestra/Copias de seguridad")
if [[ -z $copia ]]; then
  echo "FALLA: configure no dejó copia"
  fallos=1
fi
espera _zelandra_cli "$copia" zelandra-cli restore --folder "$muestra" ""
# --folder=DIR reaches the function as three words: bash splits at the '='.
espera _zelandra_cli "$copia" zelandra-cli restore --folder = "$muestra" Conc

if command -v zsh > /dev/null; then
  for guion in "$completado/zsh/_zelandra-cli" "$completado/zsh/_zelandra"; do
    zsh -n "$guion" || { echo "FALLA: zsh no lee $guion"; fallos=1; }
  done
fi
exit "$fallos"
