#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary root, as `cmake --install` does for a user,
# and checks what a desktop reads with the desktop's own tools:
#   instalacion.sh BUILD_FOLDER
# Exit 77 (skipped) when desktop-file-validate or appstreamcli is missing.
set -euo pipefail
build=$1
for herramienta in desktop-file-validate appstreamcli; do
  command -v "$herramienta" >/dev/null || { echo "falta $herramienta: no se comprueba"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/zelandra-instalacion-XXXXXX")
trap 'rm -rf "$work"' EXIT

falla() { echo "FALLO: $*" >&2; exit 1; }

ficheros=(
  usr/bin/zelandra
  usr/bin/zelandra-cli
  usr/share/applications/zelandra.desktop
  usr/share/icons/hicolor/scalable/apps/zelandra.svg
  usr/share/metainfo/zelandra.metainfo.xml
  usr/share/man/man1/zelandra.1.gz
  usr/share/man/man1/zelandra-cli.1.gz
  usr/share/bash-completion/completions/zelandra
  usr/share/bash-completion/completions/zelandra-cli
  usr/share/zsh/vendor-completions/_zelandra
  usr/share/zsh/vendor-completions/_zelandra-cli
)

DESTDIR="$work/raiz" cmake --install "$build" --prefix /usr >/dev/null
for f in "${ficheros[@]}"; do [[ -e $work/raiz/$f ]] || falla "cmake --install no pone $f"; done

entrada=$work/raiz/usr/share/applications/zelandra.desktop
metainfo=$work/raiz/usr/share/metainfo/zelandra.metainfo.xml
desktop-file-validate "$entrada" || falla "desktop-file-validate"
appstreamcli validate --no-net --explain "$metainfo" || falla "appstreamcli validate"

grep -qx 'Categories=Network;HamRadio;' "$entrada" || falla "la entrada no está en Network;HamRadio;"
for clave in Name Comment GenericName; do
  grep -q "^$clave=" "$entrada" || falla "la entrada no tiene $clave"
  grep -q "^$clave\[es\]=" "$entrada" || falla "la entrada no tiene $clave[es]"
done
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  falla "AppStream no dice GPL-3.0-or-later"
for etiqueta in summary p caption; do
  grep -q "<$etiqueta>" "$metainfo" || falla "AppStream no tiene <$etiqueta> en inglés"
  grep -q "<$etiqueta xml:lang=\"es\">" "$metainfo" || falla "AppStream no tiene <$etiqueta> en español"
done
echo "instalación correcta"
