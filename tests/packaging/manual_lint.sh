#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages as mandoc and man read them: mandoc's lint finds nothing to warn
# about, and on an ASCII terminal (LANG=C) every accented letter is written as a
# roff escape that degrades to its plain letter, never to a '?' inside a word.
#   manual_lint.sh GENERA_MANUAL
set -euo pipefail
genera=$1
if ! command -v mandoc > /dev/null; then
  echo "falta mandoc (paquete mandoc): no se comprueba"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$genera" "$dir" 1.0.0 2026-12-16
fallos=0
for pagina in "$dir/zelandra.1" "$dir/zelandra-cli.1"; do
  nombre=$(basename "$pagina")
  if LC_ALL=C grep -n '[^[:print:][:space:]]' "$pagina"; then
    echo "$nombre: lleva caracteres que no son ASCII"
    fallos=1
  fi
  if ! avisos=$(mandoc -T lint -W warning "$pagina" 2>&1) || [[ -n $avisos ]]; then
    echo "$nombre: mandoc -T lint:"
    echo "$avisos"
    fallos=1
  fi
  texto=$(LANG=C LC_ALL=C MANWIDTH=80 man -l "$pagina" 2> /dev/null)
  if ! grep -q 'DESCRIPCION' <<< "$texto"; then
    echo "$nombre: man no la muestra en ASCII"
    fallos=1
  fi
  if LC_ALL=C grep -n '[^[:print:][:space:]]' <<< "$texto"; then
    echo "$nombre: man -l con LANG=C muestra caracteres que no son ASCII"
    fallos=1
  fi
  if grep -nE '[[:alpha:]]\?[[:alpha:]]' <<< "$texto"; then
    echo "$nombre: una letra se ve como '?' con LANG=C"
    fallos=1
  fi
done
exit "$fallos"
