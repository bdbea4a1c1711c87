# SPDX-License-Identifier: GPL-3.0-or-later
# Running the 32-bit Windows programs under Wine on a machine that cannot run
# 32-bit x86 code itself: every Wine process runs through qemu-user. Sourced by
# the Windows tests.
#
# Wine starts each new process by executing its own loader again, which would
# fail here; the loader is given a private tree (a copy of it beside scripts of
# the names Wine executes: "wine" and "wine-preloader", each starting qemu-i386),
# so that every process Wine starts goes through qemu too. The prefix is made
# once (wineboot, the settings of ajustes.reg) and cached outside the tree, keyed
# by the versions of Wine and qemu and by the settings; each run of the tests
# works on a copy of it.

wine_cache=${ZELANDRA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zelandra}
wine_aqui=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wine_clave() {
  {
    dpkg-query -W -f='${Version}\n' wine32:i386 qemu-user
    cat "$wine_aqui/ajustes.reg"
    # The recipe itself: a change to how the prefix is made makes a new one.
    sed -n '/^wine_prepara_plantilla()/,/^}/p' "$wine_aqui/wine.sh"
  } | sha256sum | cut -c1-12
}

# The private loader tree in $1.
wine_prepara_cargador() {
  local raiz=$1
  [[ -x $raiz/lib/wine/wine ]] && return 0
  mkdir -p "$raiz/lib/wine" "$raiz/share"
  cp /usr/lib/wine/wine "$raiz/lib/wine/wine.elf"
  ln -sfn /usr/lib/i386-linux-gnu "$raiz/lib/i386-linux-gnu"
  ln -sfn /usr/share/wine "$raiz/share/wine"
  ln -sfn /usr/lib/wine/wineserver64 "$raiz/lib/wine/wineserver"
  # -R: the whole 32-bit address space for the guest, which Wine lays out itself.
  printf '#!/bin/sh\nexec qemu-i386 -R 0xffff0000 -L / "%s/lib/wine/wine.elf" "$@"\n' "$raiz" \
    >"$raiz/lib/wine/wine"
  printf '#!/bin/sh\nexec qemu-i386 -R 0xffff0000 -L / "$@"\n' >"$raiz/lib/wine/wine-preloader"
  chmod +x "$raiz/lib/wine/wine" "$raiz/lib/wine/wine-preloader"
}

# The environment of every Wine process on the prefix $1.
wine_entorno() {
  export WINEPREFIX=$1
  export WINEARCH=win32
  export WINELOADERNOEXEC=1
  export WINEDEBUG=${WINEDEBUG:--all}
  # No Mono, no Gecko, no menu entries on the desktop of the machine that tests.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINESERVER=/usr/lib/wine/wineserver64
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  wine_cargador=$wine_cache/wine-cargador/lib/wine/wine
  wine_prepara_cargador "$wine_cache/wine-cargador"
}

wine() { "$wine_cargador" "$@"; }
wineserver() { /usr/lib/wine/wineserver64 "$@"; }

# The prepared prefix, made when the cache lacks it; prints its folder.
wine_prepara_plantilla() {
  local plantilla
  plantilla=$wine_cache/wine-prefijo-$(wine_clave)
  if [[ ! -f $plantilla/.completo ]]; then
    rm -rf "$plantilla"
    mkdir -p "$wine_cache"
    (
      wine_entorno "$plantilla"
      unset DISPLAY
      wine wineboot --init </dev/null >/dev/null 2>&1
      wine regedit /S "$(winepath_de "$wine_aqui/ajustes.reg")" </dev/null >/dev/null 2>&1
      wineserver -w
    )
    touch "$plantilla/.completo"
  fi
  echo "$plantilla"
}

# The Windows form of a Linux path, as Wine's drive Z: shows it.
winepath_de() {
  local ruta
  ruta=$(realpath -m "$1")
  echo "Z:${ruta//\//\\}"
}
