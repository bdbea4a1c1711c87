#!/usr/bin/env bash
# Installs the build into a temporary root and makes its Debian package, as a user
# would, and checks both with the tools of the desktop and of Debian:
#   paquete.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zelandra-paquete-XXXXXX")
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
  usr/share/doc/zelandra/copyright
  usr/share/doc/zelandra/changelog.gz
  usr/share/bash-completion/completions/zelandra
  usr/share/bash-completion/completions/zelandra-cli
  usr/share/zsh/vendor-completions/_zelandra
  usr/share/zsh/vendor-completions/_zelandra-cli
)

# cmake --install, into a root of its own.
DESTDIR="$work/raiz" cmake --install "$build" --prefix /usr >/dev/null
for f in "${ficheros[@]}"; do [[ -e $work/raiz/$f ]] || falla "cmake --install no pone $f"; done
desktop-file-validate "$work/raiz/usr/share/applications/zelandra.desktop" ||
  falla "desktop-file-validate"
appstreamcli validate --no-net --explain "$work/raiz/usr/share/metainfo/zelandra.metainfo.xml" ||
  falla "appstreamcli validate"
grep -q '^Categories=HamRadio;Utility;$' "$work/raiz/usr/share/applications/zelandra.desktop" ||
  falla "la entrada del menú no está en HamRadio;Utility;"

# The package, unpacked: every file, and a program that starts from there.
cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
deb=$(find "$work/deb" -maxdepth 1 -name "zelandra_${version}_*.deb")
[[ -n $deb ]] || falla "cpack no hizo zelandra_${version}_*.deb"
dpkg-deb -x "$deb" "$work/x"
for f in "${ficheros[@]}"; do [[ -e $work/x/$f ]] || falla "el paquete no tiene $f"; done
[[ $("$work/x/usr/bin/zelandra-cli" --version) == "zelandra-cli $version" ]] ||
  falla "zelandra-cli --version desde el paquete"
depende=$(dpkg-deb -f "$deb" Depends)
for d in libqt6core6 libqt6sql6-sqlite libqt6sql6-odbc libqt6svg6 libqt6widgets6; do
  [[ $depende == *"$d"* ]] || falla "el paquete no depende de $d: $depende"
done

# Lintian: no error. Its warnings are printed for the record.
lintian --fail-on error --tag-display-limit 0 "$deb" || falla "lintian"
echo "paquete correcto: $(basename "$deb")"
