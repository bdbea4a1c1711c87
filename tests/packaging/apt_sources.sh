#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The APT entries scripts/install-deps and scripts/windows-kit add, made from the
# machine's own configuration by scripts/apt-sources. Each case is a made-up
# /etc/apt and os-release, and the entries it must give, word for word; APT then
# reads the entries made beside the case's own (`apt-get update --print-uris`,
# which fetches nothing), as it will on the machine. Needs no build:
#   bash tests/packaging/apt_sources.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zelandra-apt-sources-XXXXXX")
trap 'rm -rf "$work"' EXIT
fallos=0
falla() { echo "FALLO: $caso: $*" >&2; fallos=1; }

# A new case: its os-release says bookworm unless told otherwise; its files are
# written after it, under $work/$caso/apt.
maquina() {
  caso=$1
  mkdir -p "$work/$caso/apt/sources.list.d"
  printf 'PRETTY_NAME="Debian GNU/Linux 12 (%s)"\nVERSION_ID="12"\nVERSION_CODENAME=%s\nID=debian\n' \
    "${2:-bookworm}" "${2:-bookworm}" >"$work/$caso/os-release"
}
fichero() { cat >"$work/$caso/apt/$1"; }

# The entries of one kind (source or backports) for the current case; their
# status, standard output in $work/salida and standard error in $work/errores.
entradas() {
  (
    export ZELANDRA_APT_ETC=$work/$caso/apt ZELANDRA_OS_RELEASE=$work/$caso/os-release
    # shellcheck source=scripts/apt-sources
    source "$repo/scripts/apt-sources"
    codename=$(apt_codename)
    case $1 in
      source) apt_source_entries "$codename" ;;
      backports) apt_backports_entry "$codename" ;;
    esac
  ) >"$work/salida" 2>"$work/errores"
}

# The current case gives exactly `esperado` (standard input) as entries of kind
# $1, and APT reads them with the case's own entries, fetching from each of the
# suites after $1 ("URI SUITE TARGET": "http://m.example/debian bookworm source").
da() {
  local tipo=$1
  shift
  local esperado
  esperado=$(cat)
  if ! entradas "$tipo"; then
    falla "$tipo: falló: $(cat "$work/errores")"
    return
  fi
  if [[ $(cat "$work/salida") != "$esperado" ]]; then
    falla "$tipo: da otras entradas:"
    diff <(echo "$esperado") "$work/salida" >&2 || true
    return
  fi
  cp "$work/salida" "$work/$caso/apt/sources.list.d/zelandra-prueba.sources"
  local uris
  if ! uris=$(apt-get -o Dir::Etc::SourceList="$work/$caso/apt/sources.list" \
    -o Dir::Etc::SourceParts="$work/$caso/apt/sources.list.d" \
    -o Dir::State::Lists="$work/listas" -o Debug::NoLocking=1 update --print-uris 2>&1); then
    falla "$tipo: APT no las lee: $uris"
  fi
  local sitio suite objetivo
  for espera in "$@"; do
    read -r sitio suite objetivo <<<"$espera"
    case $objetivo in
      source) objetivo='/main/source/Sources' ;;
      binary) objetivo='/main/binary-' ;;
    esac
    grep -qF "'$sitio/dists/$suite$objetivo" <<<"$uris" || falla "$tipo: APT no pide $espera"
  done
  rm "$work/$caso/apt/sources.list.d/zelandra-prueba.sources"
}

# The current case fails, with nothing on standard output and a message that
# holds `mensaje`.
no_da() {
  local tipo=$1 mensaje=$2
  if entradas "$tipo"; then
    falla "$tipo: no falla, da: $(cat "$work/salida")"
  elif [[ -s $work/salida ]]; then
    falla "$tipo: falla, pero da: $(cat "$work/salida")"
  elif ! grep -qF -- "$mensaje" "$work/errores"; then
    falla "$tipo: el mensaje no dice «$mensaje»: $(cat "$work/errores")"
  fi
}
mkdir -p "$work/listas/partial"

# As Debian 12 installs itself: deb822, the release and its updates in one stanza,
# security in another (here in a file of its own). Around them what is not the
# release's: backports added before, a file of another extension.
maquina deb822
fichero sources.list.d/debian.sources <<'EOF'
Types: deb
# http://snapshot.example/archive/debian/20250520T000000Z
URIs: http://espejo.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
fichero sources.list.d/seguridad.sources <<'EOF'
Types: deb
URIs: http://seguridad.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
fichero sources.list.d/antes.list <<<'deb http://espejo.example/debian bookworm-backports main'
fichero sources.list.d/otro.list.disabled <<<'deb http://apagado.example/debian bookworm main'
da source 'http://espejo.example/debian bookworm source' \
  'http://espejo.example/debian bookworm-updates source' \
  'http://seguridad.example/debian-security bookworm-security source' <<'EOF'
Types: deb-src
URIs: http://espejo.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://seguridad.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
rm "$work/$caso/apt/sources.list.d/antes.list"
da backports 'http://espejo.example/debian bookworm-backports binary' <<'EOF'
Types: deb
URIs: http://espejo.example/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF

# The one-line format: options in brackets, keyrings apart by commas, comments
# anywhere, deb-src and commented-out entries that do not count, more components.
maquina una-linea
fichero sources.list <<'EOF'
# deb http://comentada.example/debian bookworm main
deb [ arch=amd64 signed-by=/etc/apt/keyrings/a.gpg,/etc/apt/keyrings/b.gpg ] http://espejo.example/debian bookworm main contrib # la réplica
deb-src http://fuentes.example/debian bookworm main

deb http://espejo.example/debian bookworm-updates main contrib
deb [signed-by=/etc/apt/keyrings/s.gpg] http://seguridad.example/debian-security bookworm-security main
deb http://espejo.example/debian stable main
EOF
da source 'http://espejo.example/debian bookworm source' \
  'http://seguridad.example/debian-security bookworm-security source' <<'EOF'
Types: deb-src
URIs: http://espejo.example/debian
Suites: bookworm
Components: main contrib
Signed-By: /etc/apt/keyrings/a.gpg /etc/apt/keyrings/b.gpg

Types: deb-src
URIs: http://espejo.example/debian
Suites: bookworm-updates
Components: main contrib

Types: deb-src
URIs: http://seguridad.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /etc/apt/keyrings/s.gpg
EOF
da backports 'http://espejo.example/debian bookworm-backports binary' <<'EOF'
Types: deb
URIs: http://espejo.example/debian
Suites: bookworm-backports
Components: main
Signed-By: /etc/apt/keyrings/a.gpg /etc/apt/keyrings/b.gpg
EOF

# What deb822 allows: field names in any case, lists over several lines and
# several mirrors, a key written in the stanza (its empty line a "."), comment
# lines inside a stanza, a disabled stanza, one for both types; the same entry in
# sources.list and in a .sources file gives one entry.
maquina deb822-libre
fichero sources.list <<<'deb http://espejo.example/debian bookworm main'
fichero sources.list.d/debian.sources <<'EOF'
types: deb deb-src
uris: http://replica.example/debian
  http://otra.example/debian
suites: bookworm
# between fields
components: main
 non-free-firmware
signed-by:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ
 =AAAA
 -----END PGP PUBLIC KEY BLOCK-----



Enabled: no
Types: deb
URIs: http://apagado.example/debian
Suites: bookworm
Components: main

Types: deb
URIs: http://espejo.example/debian
Suites: bookworm
Components: main
EOF
da source 'http://espejo.example/debian bookworm source' \
  'http://otra.example/debian bookworm source' <<'EOF'
Types: deb-src
URIs: http://espejo.example/debian
Suites: bookworm
Components: main

Types: deb-src
URIs: http://replica.example/debian http://otra.example/debian
Suites: bookworm
Components: main non-free-firmware
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ
 =AAAA
 -----END PGP PUBLIC KEY BLOCK-----
EOF

# Another release reads its own entries, not bookworm's.
maquina trixie trixie
fichero sources.list <<'EOF'
deb http://viejo.example/debian bookworm main
deb http://espejo.example/debian trixie main
EOF
da backports 'http://espejo.example/debian trixie-backports binary' <<'EOF'
Types: deb
URIs: http://espejo.example/debian
Suites: trixie-backports
Components: main
EOF

# Nothing to make them from: fails, saying why.
maquina sin-la-version
fichero sources.list <<'EOF'
deb http://espejo.example/debian stable main
deb-src http://espejo.example/debian bookworm main
deb http://espejo.example/debian bookworm-updates main
EOF
no_da source 'ninguna entrada de APT (deb)'
no_da backports 'bookworm-backports'
maquina sin-fuentes
rmdir "$work/$caso/apt/sources.list.d"
no_da source 'ninguna entrada de APT (deb)'
maquina sin-nombre
printf 'PRETTY_NAME="Debian GNU/Linux trixie/sid"\nID=debian\n' >"$work/$caso/os-release"
fichero sources.list.d/debian.sources <<<$'Types: deb\nURIs: http://espejo.example/debian\nSuites: bookworm\nComponents: main'
no_da source 'VERSION_CODENAME'

((fallos == 0)) && echo "apt_sources: todo bien"
exit "$fallos"
