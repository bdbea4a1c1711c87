/* Holds a file open as another Windows program would, until its standard input
   ends:
     retiene.exe RUTA compartido   shared for reading and writing, as Jet holds its
                                   lock file and Tesmora its databases
     retiene.exe RUTA exclusivo    shared with nobody
   Prints "retenido" once the file is open; exit 1 when it cannot be opened. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 64;
  const DWORD compartir =
      wcscmp(argv[2], L"exclusivo") == 0 ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  const HANDLE fichero = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, compartir, NULL,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (fichero == INVALID_HANDLE_VALUE) {
    printf("error %lu\n", GetLastError());
    return 1;
  }
  printf("retenido\n");
  fflush(stdout);
  while (getchar() != EOF) {
  }
  CloseHandle(fichero);
  return 0;
}
