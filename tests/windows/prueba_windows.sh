#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows programs that ship, tried under Wine as a user runs them:
#   prueba_windows.sh CASO
# with, in the environment, ZELANDRA_WINDOWS (the Windows build's folder),
# ZELANDRA_VERSION, ZELANDRA_CLI (the Linux zelandra-cli, to compare with),
# RETIENE (retiene.exe)
# and SESION (the folder of the Wine session the cases share). "inicia" and
# "termina" start and end that session: a copy of the prepared prefix, a
# virtual screen and a wineserver that stays up between the cases.
set -euo pipefail
caso=$1
source "$(dirname "$0")/wine.sh"

cli_exe=$ZELANDRA_WINDOWS/src/zelandra-cli.exe
ventana_exe=$ZELANDRA_WINDOWS/src/zelandra.exe
prefijo=$SESION/prefijo
trabajo=$SESION/$caso
fallos=0

falla() {
  echo "FALLO: $*" >&2
  fallos=$((fallos + 1))
}

# Runs a Windows program in the folder $1: rc, salida and errores hold the result.
ejecuta_en() {
  local carpeta=$1
  shift
  local fuera="$trabajo/.salida" dentro="$trabajo/.errores"
  rc=0
  (cd "$carpeta" && timeout 300 "$wine_cargador" "$@" >"$fuera" 2>"$dentro") || rc=$?
  salida=$(<"$fuera")
  # Wine's own complaints about the emulated machine are not the program's.
  errores=$(grep -v -e '^qemu: uncaught target signal' -e '^\*\*\* stack smashing' \
    -e '^wine client error' "$dentro" || true)
}

# The same with the Linux zelandra-cli: rc_linux, salida_linux.
ejecuta_linux_en() {
  local carpeta=$1
  shift
  rc_linux=0
  salida_linux=$(cd "$carpeta" && "$ZELANDRA_CLI" "$@" 2>/dev/null) || rc_linux=$?
}

volcado() { sqlite3 "$1" .dump; }

mismas_bases() {
  local que=$1 a=$2 b=$3 base
  for base in Concurso.Mdb RadioLog.Mdb LibrosGuardia.mdb; do
    if ! cmp -s <(volcado "$a/$base") <(volcado "$b/$base"); then
      falla "$que: $base no es igual en Windows y en Linux"
      diff <(volcado "$a/$base") <(volcado "$b/$base") | head -20 >&2 || true
    fi
  done
}

espera() {  # espera SEGUNDOS ORDEN…: until the order succeeds
  local hasta=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < hasta)) || return 1
    sleep 0.5
  done
}

inicia() {
  local plantilla
  plantilla=$(wine_prepara_plantilla)
  rm -rf "$SESION"
  mkdir -p "$SESION"
  cp -a "$plantilla" "$prefijo"
  wine_entorno "$prefijo"
  exec 3>"$SESION/pantalla"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$SESION/xvfb.log" 2>&1 &
  echo $! >"$SESION/xvfb.pid"
  exec 3>&-
  espera 20 test -s "$SESION/pantalla" || { echo "Xvfb no arranca" >&2; exit 1; }
  export DISPLAY=:$(<"$SESION/pantalla")
  # Up until "termina", so that each case pays only for its own processes. What
  # stays up holds none of the test's output streams, for which ctest waits.
  wineserver -p </dev/null >/dev/null 2>&1
  # Wine ends its desktop process when no program is left, and the next program
  # that draws starts it again, handing it its own standard streams: the desktop
  # would then hold a file a case redirected to. One program waits, reading a pipe,
  # for the whole session, and the desktop is started by one with no streams.
  mkfifo "$SESION/vigilia"
  wine cmd /c "set /p nada=" <"$SESION/vigilia" >/dev/null 2>&1 &
  sleep infinity >"$SESION/vigilia" 2>/dev/null </dev/null &
  echo $! >"$SESION/vigilia.pid"
  wine "$cli_exe" --version </dev/null >/dev/null 2>&1
}

termina() {
  wine_entorno "$prefijo"
  [[ -f $SESION/vigilia.pid ]] && kill "$(<"$SESION/vigilia.pid")" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [[ -f $SESION/xvfb.pid ]] && kill "$(<"$SESION/xvfb.pid")" 2>/dev/null || true
  rm -rf "$prefijo"
}

# Only Windows' own DLLs: no Qt, no C++ runtime, no threads library beside them.
dlls() {
  local exe importa
  for exe in "$cli_exe" "$ventana_exe"; do
    importa=$(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}')
    [[ -n $importa ]] || falla "$exe no importa nada"
    while read -r dll; do
      case $dll in
        qt6* | libstdc++* | libgcc* | libwinpthread* | libsqlite* | zlib*) falla "$exe importa $dll" ;;
      esac
    done <<<"$importa"
    file "$exe" | grep -q 'PE32 executable.*Intel 80386' || falla "$exe no es de 32 bits"
    # Its resources: the icon, the version information, the manifest.
    wrestool -l --type=14 "$exe" | grep -q 'group_icon' || falla "$exe no lleva icono"
    wrestool -x --raw --type=16 "$exe" | strings -e l | grep -qx "$ZELANDRA_VERSION" ||
      falla "$exe no lleva su versión, $ZELANDRA_VERSION, en su información de versión"
    wrestool -x --raw --type=24 "$exe" | grep -q 'PerMonitorV2' ||
      falla "$exe no declara en su manifiesto que atiende a la escala de cada monitor"
  done
  file "$ventana_exe" | grep -q '(GUI)' || falla "zelandra.exe no es un programa de ventana"
  file "$cli_exe" | grep -q '(console)' || falla "zelandra-cli.exe no es un programa de consola"
}

# The orders of a user's session, on the same sample and the same day as the
# Linux build: the same exit statuses and, after each, the same databases.
ordenes() {
  local windows="$trabajo/Año ñandú (copia)" linux="$trabajo/linux" orden
  mkdir -p "$trabajo"
  "$ZELANDRA_CLI" create-sample "$windows" >/dev/null
  cp -a "$windows" "$linux"

  ejecuta_en "$windows" "$cli_exe" --version
  [[ $rc == 0 && $salida == "zelandra-cli "* ]] || falla "--version: $rc «$salida»"

  for orden in "configure" "configure --replace" "check" "backups"; do
    # shellcheck disable=SC2086
    ejecuta_en "$windows" "$cli_exe" $orden
    # shellcheck disable=SC2086
    ejecuta_linux_en "$linux" $orden
    [[ $rc == "$rc_linux" ]] || falla "$orden: sale con $rc en Windows y con $rc_linux en Linux: $errores"
    mismas_bases "$orden" "$windows" "$linux"
  done
  # The paths as Windows writes them, accents and all.
  ejecuta_en "$windows" "$cli_exe" check
  grep -qF "Base de datos de concursos: $(winepath_de "$windows")\\Concurso.Mdb" <<<"$salida" ||
    falla "check no nombra la base con su ruta de Windows: «$salida»"
  # A share of another machine that cannot be reached is named as Windows writes it.
  local unc='\\servidor\tesmora'
  ejecuta_en "$trabajo" "$cli_exe" check --folder "$unc"
  [[ $rc == 2 ]] && grep -qF "No se encuentra la carpeta de trabajo '$unc'" <<<"$errores" ||
    falla "una carpeta compartida que no se alcanza: $rc «$errores»"
  # Two copies each (before the first configuration and before its replacement);
  # the newest is the state the replacement started from.
  [[ $(ls "$windows/Copias de seguridad" | wc -l) == 2 ]] || falla "no hay dos copias en Windows"
  ejecuta_en "$windows" "$cli_exe" backups
  local copia_windows copia_linux
  copia_windows=$(head -n 1 <<<"$salida" | cut -d' ' -f1)
  ejecuta_linux_en "$linux" backups
  copia_linux=$(head -n 1 <<<"$salida_linux" | cut -d' ' -f1)
  ejecuta_en "$windows" "$cli_exe" restore "$copia_windows"
  ejecuta_linux_en "$linux" restore "$copia_linux"
  [[ $rc == 0 && $rc_linux == 0 ]] || falla "restore: $rc en Windows, $rc_linux en Linux: $errores"
  mismas_bases "restore" "$windows" "$linux"
}

# A console shows accents whatever its code page, and an accented argument
# arrives whole: the program runs on a pseudo-terminal, where Wine gives it a
# console of its own, as wide as the terminal (the text is not wrapped).
consola() {
  local carpeta="$trabajo/Señal Ωmega" texto
  mkdir -p "$trabajo"
  "$ZELANDRA_CLI" create-sample "$carpeta" --layout old >/dev/null
  texto=$(cd "$trabajo" && script -qec "stty cols 400; '$wine_cargador' '$cli_exe' check --folder '$(winepath_de "$carpeta")'" /dev/null |
    sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' || true)
  grep -qF "$(winepath_de "$carpeta")\\Concurso.Mdb" <<<"$texto" ||
    falla "la carpeta con acentos no llega entera o no se ve en la consola: «$texto»"
  grep -qF "diseño" <<<"$texto" || falla "la consola no muestra la ñ: «$texto»"
}

# The window opens on a folder whose name Windows' ANSI code page cannot write
# (it is read from the wide command line), and Escape closes it.
ventana() {
  local carpeta="$trabajo/Łódź ñ" pid ventana_x geometria
  mkdir -p "$trabajo"
  "$ZELANDRA_CLI" create-sample "$carpeta" >/dev/null
  export DISPLAY=:$(<"$SESION/pantalla")
  (cd "$trabajo" && exec "$wine_cargador" "$ventana_exe" --folder "$(winepath_de "$carpeta")") &
  pid=$!
  busca() { ventana_x=$(xdotool search --name 'Configuración automática de concursos' | head -n 1); [[ -n $ventana_x ]]; }
  if ! espera 120 busca; then
    falla "la ventana no aparece"
    kill "$pid" 2>/dev/null || true
    return
  fi
  # The main window, not a message box with the program's caption.
  espera 30 bash -c "xwininfo -id $ventana_x | grep -q 'Width: 799'" ||
    falla "la ventana no tiene su tamaño: $(xwininfo -id "$ventana_x" | grep -E 'Width|Height' | tr -s ' ' | tr '\n' ' ')"
  # Drawn, not just mapped: the screen holds the window's texts and frames.
  pintada() {
    import -window root "$SESION/ventana.png" 2>/dev/null &&
      (($(convert "$SESION/ventana.png" -format %k info:) > 20))
  }
  espera 60 pintada || falla "la ventana no se dibuja"
  xdotool windowfocus "$ventana_x" 2>/dev/null || true
  sleep 1
  xdotool key Escape
  local salida_ventana=0
  if ! espera 60 bash -c "! kill -0 $pid 2>/dev/null"; then
    falla "Escape no cierra la ventana"
    kill "$pid" 2>/dev/null || true
  fi
  wait "$pid" || salida_ventana=$?
  [[ $salida_ventana == 0 ]] || falla "la ventana termina con $salida_ventana"
}

# Silent install, for everyone and then for the current user alone, with
# zelandra-cli on the PATH, beside an entry of the PATH that was there before;
# then the silent uninstall leaves nothing of it, and the PATH as it was.
instalador() {
  local instalador_exe modo
  instalador_exe=$(ls "$ZELANDRA_WINDOWS"/zelandra-*-windows-x86-instalador.exe)
  mkdir -p "$trabajo"
  for modo in AllUsers CurrentUser; do
    instala_y_desinstala "$modo"
  done
}

# The value of Path in what `reg query … /v Path` printed last.
path_leido() {
  awk '/Path/ {sub(/.*REG_(EXPAND_)?SZ[ \t]*/, ""); print}' <<<"$salida" | tr -d '\r'
}

instala_y_desinstala() {
  local modo=$1 raiz entorno windows carpeta acceso usuario
  usuario=$(id -un)
  if [[ $modo == AllUsers ]]; then
    raiz=HKLM entorno='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
    windows='C:\Program Files\ZELANDRA'
    acceso="$prefijo/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZELANDRA.lnk"
  else
    raiz=HKCU entorno='HKCU\Environment'
    windows='C:\users\'"$usuario"'\AppData\Local\Programs\ZELANDRA'
    acceso="$prefijo/drive_c/users/$usuario/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/ZELANDRA.lnk"
  fi
  carpeta=$prefijo/drive_c/${windows#C:\\}
  carpeta=${carpeta//\\//}
  local clave="$raiz\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZELANDRA"
  ejecuta_en "$trabajo" reg query "$entorno" /v Path
  local path_antes
  path_antes=$(path_leido)
  if [[ $modo == CurrentUser ]]; then
    # The user's own PATH, with an entry of their own that must stay.
    path_antes='C:\Herramientas'
    ejecuta_en "$trabajo" reg add "$entorno" /v Path /t REG_EXPAND_SZ /d "$path_antes" /f
  fi

  ejecuta_en "$trabajo" "$instalador_exe" /S "/$modo" /PATH
  [[ $rc == 0 ]] || falla "$modo: el instalador sale con $rc: $errores"
  for f in zelandra.exe zelandra-cli.exe desinstalar.exe LEEME.txt LICENCIA.txt TERCEROS.txt verificar.cmd; do
    [[ -f $carpeta/$f ]] || falla "$modo: no se ha instalado $f en $carpeta"
  done
  [[ -f $acceso ]] || falla "$modo: no hay acceso en el menú Inicio"
  ejecuta_en "$trabajo" "$windows\zelandra-cli.exe" --version
  [[ $salida == "zelandra-cli "* ]] || falla "$modo: el zelandra-cli instalado no arranca: $rc «$salida»"
  ejecuta_en "$trabajo" reg query "$clave" /v UninstallString
  grep -qF "$windows\desinstalar.exe" <<<"$salida" || falla "$modo: no figura entre los programas instalados: «$salida»"
  ejecuta_en "$trabajo" reg query "$entorno" /v Path
  local path_instalado
  path_instalado=$(path_leido)
  [[ $path_instalado == "${path_antes:+$path_antes;}$windows" ]] ||
    falla "$modo: el PATH no es el de antes con la carpeta del programa: «$path_instalado»"

  # The uninstaller copies itself out of the folder it removes and goes on from
  # there: its end is the folder's.
  ejecuta_en "$trabajo" "$windows\desinstalar.exe" /S "/$modo"
  espera 120 test ! -e "$carpeta" || falla "$modo: el desinstalador deja $(ls "$carpeta" | tr '\n' ' ')"
  [[ ! -e $acceso ]] || falla "$modo: el desinstalador deja el acceso del menú Inicio"
  ejecuta_en "$trabajo" reg query "$clave"
  [[ $rc != 0 ]] || falla "$modo: el desinstalador deja la clave de los programas instalados"
  ejecuta_en "$trabajo" reg query "$entorno" /v Path
  local path_despues
  path_despues=$(path_leido)
  [[ $path_despues == "$path_antes" ]] ||
    falla "$modo: el desinstalador no deja el PATH como estaba: «$path_despues», antes «$path_antes»"
}

# Through Wine's ODBC to the host's 32-bit unixODBC and Debian's SQLite driver:
# the same rows as the SQLite engine writes. The Linux driver receives the path
# in Windows form (Z:\…), which it takes for a file name of its working folder:
# that name is given to it, as a link to the database.
odbc() {
  local windows="$trabajo/odbc" linux="$trabajo/linux" base
  mkdir -p "$trabajo"
  "$ZELANDRA_CLI" create-sample "$windows" >/dev/null
  cp -a "$windows" "$linux"
  for base in Concurso.Mdb RadioLog.Mdb LibrosGuardia.mdb; do
    ln -s "$base" "$windows/$(winepath_de "$windows/$base")"
  done
  ejecuta_en "$windows" "$cli_exe" configure --engine odbc --odbc-driver SQLite3
  ejecuta_linux_en "$linux" configure
  [[ $rc == 0 && $rc_linux == 0 ]] || falla "configure por ODBC sale con $rc: $errores"
  mismas_bases "configure por ODBC" "$windows" "$linux"
}

# What Windows tells apart: a lock file that Jet holds stops a run, a leftover
# does not; a database held open by another program is not replaced, and the
# message says so.
bloqueos() {
  local carpeta="$trabajo/muestra" antes
  mkdir -p "$trabajo"
  "$ZELANDRA_CLI" create-sample "$carpeta" >/dev/null
  touch "$carpeta/Concurso.ldb"
  ejecuta_en "$carpeta" "$cli_exe" configure
  [[ $rc == 0 ]] || falla "un archivo de bloqueo abandonado detiene configure: $rc $errores"

  antes=$(volcado "$carpeta/Concurso.Mdb")
  coproc RETENIDO { cd "$carpeta" && exec "$wine_cargador" "$RETIENE" 'Concurso.ldb' compartido 2>/dev/null; }
  local linea=""
  read -r -t 120 linea <&"${RETENIDO[0]}" || true
  [[ $linea == retenido* ]] || falla "retiene.exe no retiene Concurso.ldb: «$linea»"
  ejecuta_en "$carpeta" "$cli_exe" configure --replace
  [[ $rc == 2 ]] || falla "con Concurso.ldb retenido, configure sale con $rc"
  grep -q 'Tesmora u otro programa tiene abierta' <<<"$errores" || falla "el mensaje no nombra a Tesmora: «$errores»"
  [[ $(volcado "$carpeta/Concurso.Mdb") == "$antes" ]] || falla "con Concurso.ldb retenido, la base ha cambiado"
  exec {RETENIDO[1]}>&-
  wait "$RETENIDO_PID" 2>/dev/null || true
  rm -f "$carpeta/Concurso.ldb"

  ejecuta_en "$carpeta" "$cli_exe" backups
  local copia
  copia=$(head -n 1 <<<"$salida" | cut -d' ' -f1)
  coproc RETENIDO { cd "$carpeta" && exec "$wine_cargador" "$RETIENE" 'Concurso.Mdb' compartido 2>/dev/null; }
  read -r -t 120 linea <&"${RETENIDO[0]}" || true
  ejecuta_en "$carpeta" "$cli_exe" restore "$copia"
  [[ $rc == 2 ]] || falla "con la base abierta en otro programa, restore sale con $rc"
  grep -q 'otro programa' <<<"$errores" || falla "el mensaje no dice que otro programa la tiene abierta: «$errores»"
  [[ $(volcado "$carpeta/Concurso.Mdb") == "$antes" ]] || falla "restore ha cambiado la base retenida"
  exec {RETENIDO[1]}>&-
  wait "$RETENIDO_PID" 2>/dev/null || true
}

# The verification script that goes to the first users with a real Tesmora
# folder: on a copy of a sample, each step of the session and its exit status
# in the report, the sample itself untouched.
verificacion() {
  local muestra="$trabajo/Tesmora de prueba" zip antes informe
  mkdir -p "$trabajo"
  "$ZELANDRA_CLI" create-sample "$muestra" --layout old >/dev/null
  antes=$(cd "$muestra" && sha256sum ./*)
  zip=$(ls -d "$ZELANDRA_WINDOWS"/packaging/windows/zelandra-*-windows-x86)
  ejecuta_en "$zip" cmd /c verificar.cmd "$(winepath_de "$muestra")"
  [[ $rc == 0 ]] || falla "verificar.cmd sale con $rc: «$salida» «$errores»"
  informe=$(find "$prefijo/drive_c/users" -name ZELANDRA-informe.txt | head -n 1)
  [[ -n $informe ]] || { falla "verificar.cmd no deja su informe"; return; }
  local esperado
  for esperado in "=== zelandra-cli configure --folder" "El concurso ha sido configurado" \
    "=== zelandra-cli restore \"Concurso-" "Restaurada la copia"; do
    grep -qF "$esperado" "$informe" || falla "el informe no tiene «$esperado»"
  done
  # Every step ran, each with its exit status; those that change the copy, and the
  # check after them, succeeded (the first check finds the sample's older layout).
  local salidas
  salidas=$(tr -d '\r' <"$informe" | awk '/^=== zelandra-cli/ {orden = $3} /^--- salida/ {printf "%s=%s ", orden, $3}')
  [[ $salidas == "--version=0 check=1 preview=0 configure=0 check=0 configure=0 backups=0 restore=0 check=0 " ]] ||
    falla "las salidas de los pasos no son las esperadas: $salidas"
  [[ $(cd "$muestra" && sha256sum ./*) == "$antes" ]] || falla "verificar.cmd ha cambiado la carpeta original"
  rm -f "$informe"
}

case $caso in
  inicia | termina) "$caso" ;;
  *)
    [[ $caso == dlls ]] || wine_entorno "$prefijo"
    [[ -f $SESION/pantalla ]] && export DISPLAY=:$(<"$SESION/pantalla")
    rm -rf "$trabajo"
    inicio=$SECONDS
    "$caso"
    echo "$caso: $((SECONDS - inicio)) s"
    ((fallos == 0)) || exit 1
    rm -rf "$trabajo"
    ;;
esac
