; The ZELANDRA installer for Windows, in Spanish. makensis is given:
;   VERSION  the program's version ("1.0.0")
;   ORIGEN   the folder with what the portable zip holds (the programs, LEEME.txt,
;            LICENCIA.txt, TERCEROS.txt, verificar.cmd)
;   ICONO    the program's icon (.ico)
;   SALIDA   the installer to write
; For everyone in Program Files (administrators) or for the current user alone in
; their own folder, without administrator rights. Silent with /S; /AllUsers or
; /CurrentUser choose for whom; /PATH puts zelandra-cli on the PATH as well.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define NOMBRE "ZELANDRA"
!define EDITOR "ORVALIS"
!define CLAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZELANDRA"
!define CLAVE_PROGRAMA "Software\ORVALIS\ZELANDRA"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "ZELANDRA"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${CLAVE_PROGRAMA}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "Carpeta"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${CLAVE_PROGRAMA}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "Modo"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include StrFunc.nsh
!include WinMessages.nsh

Name "${NOMBRE} ${VERSION}"
OutFile "${SALIDA}"
BrandingText "${NOMBRE} ${VERSION}"
!define MUI_ICON "${ICONO}"
!define MUI_UNICON "${ICONO}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\zelandra.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "--ask-folder"
!define MUI_FINISHPAGE_RUN_TEXT "Abrir ZELANDRA ahora"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${ORIGEN}\LICENCIA.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SPANISH} "ProductName" "${NOMBRE}"
VIAddVersionKey /LANG=${LANG_SPANISH} "CompanyName" "${EDITOR}"
VIAddVersionKey /LANG=${LANG_SPANISH} "FileDescription" "Instalador de ${NOMBRE}"
VIAddVersionKey /LANG=${LANG_SPANISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SPANISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SPANISH} "LegalCopyright" "GPL-3.0-or-later"

; The PATH of everyone or of the user, as the install mode says.
!macro ClaveEntorno RAIZ CLAVE
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy ${RAIZ} "HKLM"
    StrCpy ${CLAVE} "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
  ${Else}
    StrCpy ${RAIZ} "HKCU"
    StrCpy ${CLAVE} "Environment"
  ${EndIf}
!macroend

Section "ZELANDRA (la ventana y zelandra-cli)" SeccionPrograma
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${ORIGEN}\zelandra.exe"
  File "${ORIGEN}\zelandra-cli.exe"
  File "${ORIGEN}\LEEME.txt"
  File "${ORIGEN}\LICENCIA.txt"
  File "${ORIGEN}\TERCEROS.txt"
  File "${ORIGEN}\verificar.cmd"
  WriteUninstaller "$INSTDIR\desinstalar.exe"

  ; From the Start menu the window asks for Tesmora's folder (--ask-folder).
  CreateShortcut "$SMPROGRAMS\ZELANDRA.lnk" "$INSTDIR\zelandra.exe" "--ask-folder" \
      "$INSTDIR\zelandra.exe" 0 SW_SHOWNORMAL "" "Configura el concurso ZELANDRA en Tesmora"

  WriteRegStr SHCTX "${CLAVE_PROGRAMA}" "Carpeta" "$INSTDIR"
  WriteRegStr SHCTX "${CLAVE_PROGRAMA}" "Modo" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${CLAVE_DESINSTALAR}" "DisplayName" "${NOMBRE}"
  WriteRegStr SHCTX "${CLAVE_DESINSTALAR}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${CLAVE_DESINSTALAR}" "Publisher" "${EDITOR}"
  WriteRegStr SHCTX "${CLAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\zelandra.exe"
  WriteRegStr SHCTX "${CLAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${CLAVE_DESINSTALAR}" "UninstallString" \
      '"$INSTDIR\desinstalar.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${CLAVE_DESINSTALAR}" "QuietUninstallString" \
      '"$INSTDIR\desinstalar.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${CLAVE_DESINSTALAR}" "NoModify" 1
  WriteRegDWORD SHCTX "${CLAVE_DESINSTALAR}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${CLAVE_DESINSTALAR}" "EstimatedSize" $0
SectionEnd

Section /o "zelandra-cli en el PATH (para usarlo desde cmd.exe o PowerShell)" SeccionPath
  !insertmacro ClaveEntorno $R0 $R1
  ${If} $R0 == "HKLM"
    ReadRegStr $0 HKLM $R1 "Path"
  ${Else}
    ReadRegStr $0 HKCU $R1 "Path"
  ${EndIf}
  ; Added once: a second install finds it there.
  ${StrStr} $1 ";$0;" ";$INSTDIR;"
  ${If} $1 == ""
    ${If} $0 == ""
      StrCpy $0 "$INSTDIR"
    ${Else}
      StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
    ${If} $R0 == "HKLM"
      WriteRegExpandStr HKLM $R1 "Path" $0
    ${Else}
      WriteRegExpandStr HKCU $R1 "Path" $0
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
  ${EndIf}
  WriteRegStr SHCTX "${CLAVE_PROGRAMA}" "EnPath" "1"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SeccionPrograma} \
      "La ventana de ZELANDRA, zelandra-cli y un acceso en el menú Inicio."
  !insertmacro MUI_DESCRIPTION_TEXT ${SeccionPath} \
      "Añade la carpeta del programa al PATH, para escribir zelandra-cli sin su ruta."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  !insertmacro MULTIUSER_INIT
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SeccionPath} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Uninstall"
  ReadRegStr $0 SHCTX "${CLAVE_PROGRAMA}" "EnPath"
  ${If} $0 == "1"
    !insertmacro ClaveEntorno $R0 $R1
    ${If} $R0 == "HKLM"
      ReadRegStr $0 HKLM $R1 "Path"
    ${Else}
      ReadRegStr $0 HKCU $R1 "Path"
    ${EndIf}
    ; Every ";INSTDIR" entry out, whatever its place in the list.
    StrCpy $0 ";$0;"
    StrLen $2 ";$INSTDIR;"
    StrCpy $3 0
    ${Do}
      StrCpy $4 $0 $2 $3
      ${If} $4 == ""
        ${Break}
      ${EndIf}
      ${If} $4 == ";$INSTDIR;"
        StrCpy $5 $0 $3
        IntOp $6 $3 + $2
        StrCpy $7 $0 "" $6
        StrCpy $0 "$5;$7"
      ${Else}
        IntOp $3 $3 + 1
      ${EndIf}
    ${Loop}
    ; The surrounding separators added above come off again.
    StrCpy $0 $0 "" 1
    StrLen $2 $0
    IntOp $2 $2 - 1
    StrCpy $0 $0 $2
    ${If} $R0 == "HKLM"
      WriteRegExpandStr HKLM $R1 "Path" $0
    ${Else}
      WriteRegExpandStr HKCU $R1 "Path" $0
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
  ${EndIf}

  Delete "$SMPROGRAMS\ZELANDRA.lnk"
  Delete "$INSTDIR\zelandra.exe"
  Delete "$INSTDIR\zelandra-cli.exe"
  Delete "$INSTDIR\LEEME.txt"
  Delete "$INSTDIR\LICENCIA.txt"
  Delete "$INSTDIR\TERCEROS.txt"
  Delete "$INSTDIR\verificar.cmd"
  Delete "$INSTDIR\desinstalar.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${CLAVE_DESINSTALAR}"
  DeleteRegKey SHCTX "${CLAVE_PROGRAMA}"
  DeleteRegKey /ifempty SHCTX "Software\ORVALIS"
SectionEnd
