// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>

#include <windows.h>
// windows.h first: the ODBC headers use its types.
#include <shellapi.h>
#include <sql.h>
#include <sqlext.h>

namespace zelandra::platform {

namespace {

// Carries out file, lock, console and ODBC queries through the Win32 API. Paths pass through wide
// before they reach the system, and failed file calls hand their GetLastError code to reasonOf,
// which words it in Spanish. For a replace, delete, flush or write, an empty Failure means
// success. tryLockFile gives its open handle to a WindowsFileLock, whose destruction ends the
// lock. The standard streams look up their handle at each write, so attachToParentConsole can
// still redirect a stream that already exists.
std::wstring wide(const QString& path) {
  return QDir::toNativeSeparators(path).toStdWString();
}

QString reasonOf(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return QStringLiteral(
          "otro programa (¿Tesmora?) tiene abierto el archivo; ciérrelo y "
          "vuelva a intentarlo");
    case ERROR_ACCESS_DENIED:
      return QStringLiteral(
          "Windows no permite cambiarlo: otro programa lo tiene abierto, el "
          "archivo es de solo lectura o no hay permiso para escribir en la "
          "carpeta");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return DiskFullReason;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return QStringLiteral("el archivo no existe");
    case ERROR_WRITE_PROTECT:
      return QStringLiteral("el disco está protegido contra escritura");
    case ERROR_NOT_SAME_DEVICE:
      return QStringLiteral("los dos archivos están en discos distintos");
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETWORK_UNREACHABLE:
      return QStringLiteral("se ha perdido la conexión con la carpeta compartida");
    default: {
      // FormatMessageW allocates the buffer itself and stores its address through the cast
      // pointer, so the text has to be freed with LocalFree. IGNORE_INSERTS leaves any %1 in a
      // system message as it stands, since no arguments are supplied. A code without a text gives
      // size 0 and is reported by number alone.
      wchar_t* text = nullptr;
      const DWORD size =
          FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                             FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
      QString message = size ? QString::fromWCharArray(text, size).trimmed() : QString();
      if (text) LocalFree(text);
      // The message goes in with the last arg, so a percent sign in the system's text is not taken
      // for a place to fill.
      return QStringLiteral("error %1 de Windows%2")
          .arg(error)
          .arg(message.isEmpty() ? QString() : QStringLiteral(": ") + message);
    }
  }
}

// A program that has just closed a file (an antivirus scanning the new copy,
// the search indexer) may hold it for a moment: such failures are tried again
// for about two seconds before they count.
bool momentary(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

// A device over one of the process's standard handles. On a console the UTF-8
// the stream writes is handed over as UTF-16 (WriteConsoleW), which shows every
// accent whatever the console's code page; a file or a pipe gets the bytes.
class StandardStream final : public QIODevice {
 public:
  explicit StandardStream(DWORD which) : which_(which) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    const HANDLE handle = GetStdHandle(which_);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return size;  // nowhere to go
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
      // A character cut between two writes waits in the decoder for its end.
      const QString text = decoder_.decode(QByteArrayView(data, size));
      const auto* units = reinterpret_cast<const wchar_t*>(text.utf16());
      qsizetype done = 0;
      while (done < text.size()) {
        DWORD written = 0;
        // Counts UTF-16 units, not bytes: 20000 units go out as 8192, 8192 and 3616. Zero progress
        // counts as a failure, else the loop would not end.
        const auto chunk = static_cast<DWORD>(std::min<qsizetype>(text.size() - done, 8192));
        if (!WriteConsoleW(handle, units + done, chunk, &written, nullptr) || written == 0) {
          return -1;
        }
        done += written;
      }
      // The result is in UTF-8 bytes, however many units were shown; bytes the decoder holds back
      // count as taken.
      return size;
    }
    qint64 done = 0;
    while (done < size) {
      DWORD written = 0;
      const auto chunk = static_cast<DWORD>(std::min<qint64>(size - done, 1 << 20));
      if (!WriteFile(handle, data + done, chunk, &written, nullptr)) {
        return done > 0 ? done : -1;
      }
      done += written;
    }
    return size;
  }

 private:
  DWORD which_;
  QStringDecoder decoder_{QStringDecoder::Utf8};
};

// LockFileEx's locks belong to the handle; the system releases them when the
// process ends, killed or not.
class WindowsFileLock final : public FileLock {
 public:
  explicit WindowsFileLock(HANDLE file) : file_(file) {}
  ~WindowsFileLock() override {
    OVERLAPPED where = {};
    // The range must be the one tryLockFile locked: one byte at offset 0. Unlocking comes before
    // CloseHandle because Windows may release a closed handle's locks only some time later.
    UnlockFileEx(file_, 0, 1, 0, &where);
    CloseHandle(file_);
  }
  WindowsFileLock(const WindowsFileLock&) = delete;
  WindowsFileLock& operator=(const WindowsFileLock&) = delete;

 private:
  HANDLE file_;
};

bool usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

Failure systemErrorReason(long code) {
  return reasonOf(static_cast<DWORD>(code));
}

Failure replaceFile(const QString& source, const QString& destination) {
  const std::wstring from = wide(source);
  const std::wstring to = wide(destination);
  DWORD error = ERROR_SUCCESS;
  // Twenty tries with a 100 ms pause after each failure make up the two seconds. An error that is
  // not momentary ends the loop at once, while a lasting denial of access is reported only after
  // all twenty.
  for (int attempt = 0; attempt < 20; ++attempt) {
    // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails with ERROR_NOT_SAME_DEVICE
    // instead of turning into a copy that could stop halfway.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    error = GetLastError();
    if (!momentary(error)) break;
    QThread::msleep(100);
  }
  return reasonOf(error);
}

Failure removeFile(const QString& path) {
  // Tried once, unlike replaceFile; a file that is already gone counts as a failure too.
  if (!DeleteFileW(wide(path).c_str())) return reasonOf(GetLastError());
  return {};
}

bool replacesOpenFiles() {
  return false;
}

Failure flushFile(const QString& path) {
  // FlushFileBuffers needs write access, hence GENERIC_WRITE although nothing is written here.
  const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return reasonOf(GetLastError());
  const bool flushed = FlushFileBuffers(file);
  // Read before CloseHandle, which may overwrite the thread's last error.
  const DWORD error = GetLastError();
  CloseHandle(file);
  return flushed ? Failure() : reasonOf(error);
}

LockAttempt tryLockFile(const QString& path, LockKind kind) {
  // OPEN_ALWAYS creates a missing lock file. Full sharing lets rivals open it too, so LockFileEx
  // decides who wins, not the open.
  const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {nullptr, reasonOf(GetLastError())};
  OVERLAPPED where = {};
  const DWORD flags =
      LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  // Windows lets a range lie past the end of a file, so the one byte can be locked even in an
  // empty file.
  if (!LockFileEx(file, flags, 0, 1, 0, &where)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    // No lock and an empty reason together mean that someone else holds it; other failures carry
    // their reason.
    return {nullptr, error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Failure()
                                                                                : reasonOf(error)};
  }
  return {std::make_unique<WindowsFileLock>(file), {}};
}

NewFile::NewFile(const QString& path) {
  // CREATE_NEW refuses a path that already exists, so nothing is overwritten. The constructor
  // cannot return a Failure, so it keeps the reason for write to report.
  const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    failure_ = reasonOf(GetLastError());
  } else {
    handle_ = reinterpret_cast<qintptr>(file);
  }
}

NewFile::~NewFile() {
  close();
}

Failure NewFile::write(const char* data, qint64 size) {
  // -1 stands for no open file; failure_ tells a failed creation from a file already closed.
  if (handle_ == -1) {
    return failure_.isEmpty() ? QStringLiteral("el archivo ya está cerrado") : failure_;
  }
  const auto file = reinterpret_cast<HANDLE>(handle_);
  qint64 done = 0;
  while (done < size) {
    DWORD written = 0;
    // At most 1 MiB a call, which keeps the count within a DWORD: 2,500,000 bytes go as 1,048,576
    // twice and then 402,848.
    const auto chunk = static_cast<DWORD>(std::min<qint64>(size - done, 1 << 20));
    if (!WriteFile(file, data + done, chunk, &written, nullptr)) return reasonOf(GetLastError());
    if (written == 0) return reasonOf(ERROR_DISK_FULL);
    done += written;
  }
  return {};
}

Failure NewFile::close() {
  if (handle_ == -1) return {};
  const auto file = reinterpret_cast<HANDLE>(handle_);
  // Cleared first, so the destructor's call after an explicit close does nothing and the handle is
  // not closed twice.
  handle_ = -1;
  if (!CloseHandle(file)) return reasonOf(GetLastError());
  return {};
}

JetLock jetLock(const QString& databasePath) {
  const QString lockFile = jetLockFile(databasePath);
  if (lockFile.isEmpty()) return JetLock::None;
  // Jet opens its lock file shared for as long as the database is open: opening
  // it without sharing fails exactly while some program holds it.
  const HANDLE file = CreateFileW(wide(lockFile).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Only a missing lock file counts as free; a sharing violation, a denied access or another
    // error is taken as held, the cautious answer.
    return error == ERROR_FILE_NOT_FOUND ? JetLock::None : JetLock::Held;
  }
  CloseHandle(file);
  return JetLock::Stale;
}

QString nativePath(const QString& path) {
  return QDir::toNativeSeparators(path);
}

QStringList programArguments(int, char**) {
  int count = 0;
  // Taken from the UTF-16 command line rather than argv, whose narrow strings can lose characters.
  // The array and its strings are one block, so one LocalFree releases them; word 0 is the
  // program's name and is skipped.
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  QStringList arguments;
  for (int i = 1; i < count; ++i) arguments.append(QString::fromWCharArray(words[i]));
  LocalFree(words);
  return arguments;
}

std::unique_ptr<QIODevice> standardOutput() {
  return std::make_unique<StandardStream>(STD_OUTPUT_HANDLE);
}

std::unique_ptr<QIODevice> standardError() {
  return std::make_unique<StandardStream>(STD_ERROR_HANDLE);
}

bool standardErrorIsTerminal() {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so an error stream sent to a file or pipe
  // gives false.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void attachToParentConsole() {
  // Judged before attaching, so a stream redirected to a file or pipe keeps its target and only an
  // unusable one gets the console.
  const bool output = usable(GetStdHandle(STD_OUTPUT_HANDLE));
  const bool errors = usable(GetStdHandle(STD_ERROR_HANDLE));
  if ((output && errors) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // Read access is requested because GetConsoleMode needs it; without it StandardStream would take
  // the console for a file and send raw UTF-8. The handle stays open because the standard handles
  // now refer to it.
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  if (!output) SetStdHandle(STD_OUTPUT_HANDLE, console);
  if (!errors) SetStdHandle(STD_ERROR_HANDLE, console);
}

QStringList odbcDrivers() {
  QStringList names;
  SQLHENV environment = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) return names;
  // The version must be set before the environment is used further, or the driver manager refuses
  // to list the drivers.
  SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLWCHAR description[512];
  SQLWCHAR attributes[2048];
  SQLSMALLINT descriptionLength = 0;
  SQLSMALLINT attributesLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       SQL_SUCCEEDED(SQLDriversW(environment, direction, description, 512, &descriptionLength,
                                 attributes, 2048, &attributesLength));
       direction = SQL_FETCH_NEXT) {
    const QString name =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(description), descriptionLength);
    if (!names.contains(name)) names.append(name);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, environment);
  return names;
}

}  // namespace zelandra::platform
