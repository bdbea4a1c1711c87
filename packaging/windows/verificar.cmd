@echo off
rem Prueba ZELANDRA sobre una COPIA de la carpeta de Tesmora y escribe un informe
rem para enviar a la ORVALIS. Uso, con Tesmora cerrado:
rem     verificar.cmd "C:\Carpeta de Tesmora"
rem La carpeta original no se toca: todo se hace en %TEMP%\ZELANDRA-verificacion.
setlocal
chcp 65001 >nul
set "ORIGEN=%~1"
if "%ORIGEN%"=="" (
  echo Uso: verificar.cmd "C:\Carpeta de Tesmora"
  exit /b 64
)
if not exist "%ORIGEN%\" (
  echo No se encuentra la carpeta "%ORIGEN%".
  exit /b 2
)
set "CLI=%~dp0zelandra-cli.exe"
set "COPIA=%TEMP%\ZELANDRA-verificacion"
set "INFORME=%USERPROFILE%\ZELANDRA-informe.txt"
if exist "%COPIA%" rmdir /s /q "%COPIA%"
mkdir "%COPIA%"
rem Only the databases and the registry of books: the rest of Tesmora's folder
rem plays no part.
copy /y "%ORIGEN%\*.mdb" "%COPIA%\" >nul
if errorlevel 1 (
  echo No se han podido copiar las bases de datos de "%ORIGEN%".
  exit /b 2
)

> "%INFORME%" echo Informe de verificacion de ZELANDRA
>> "%INFORME%" echo Carpeta copiada: %ORIGEN%
>> "%INFORME%" ver
>> "%INFORME%" echo.
call :paso --version
call :paso check --folder "%COPIA%"
call :paso preview --folder "%COPIA%"
call :paso configure --folder "%COPIA%"
call :paso check --folder "%COPIA%"
call :paso configure --replace --folder "%COPIA%"
call :paso backups --folder "%COPIA%"
rem The newest copy: the state the replacement started from.
set "ULTIMA="
pushd "%~dp0"
for /f "tokens=1" %%c in ('zelandra-cli.exe backups --folder "%COPIA%"') do if not defined ULTIMA set "ULTIMA=%%c"
popd
call :paso restore "%ULTIMA%" --folder "%COPIA%"
call :paso check --folder "%COPIA%"
>> "%INFORME%" echo === fin
echo Hecho. Envie a la ORVALIS el archivo:
echo   %INFORME%
echo La copia de prueba queda en %COPIA%: puede abrirla con Tesmora para ver el concurso.
exit /b 0

:paso
>> "%INFORME%" echo === zelandra-cli %*
"%CLI%" %* >> "%INFORME%" 2>&1
>> "%INFORME%" echo --- salida %errorlevel%
>> "%INFORME%" echo.
exit /b 0
