// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

// What the operating system does differently, in one place: replacing a file in
// one step, making a file durable, a lock that a killed process lets go of,
// telling whether another program holds an Access database, the console, the
// program's own arguments and the installed ODBC drivers. One implementation per
// system (platform_posix.cpp, platform_windows.cpp); nothing else in the tree asks
// which system it runs on.

namespace zelandra::platform {

// What a failed file operation reports: empty when it succeeded, else a Spanish
// reason a message can quote after the file's name ("otro programa tiene abierto
// el archivo…").
using Failure = QString;

// The reason of every failure whose cause is a full disk (or a user's quota), so
// that callers can say so in the words they use for it.
inline const QString DiskFullReason = QStringLiteral("no queda espacio en el disco");

// The reason for the system's error number `code` (errno on POSIX, GetLastError
// on Windows), in Spanish: what a library that reports the system's error (SQLite's
// sqlite3_system_errno) is quoted with.
Failure systemErrorReason(long code);

// Puts the file `source` in the place of `destination` in one step: afterwards
// `destination` is what `source` was and `source` is gone; an interruption at any
// moment leaves `destination` as it was or as `source` was, never a mix, and the
// change is on disk when this returns. Both paths are in the same folder.
// Windows: MoveFileEx with replace and write-through; a destination held open by
// another program without sharing fails with a reason that says so. POSIX:
// rename(2), then the folder is flushed.
Failure replaceFile(const QString& source, const QString& destination);

// Removes the file at `path` (a link itself, never what it leads to).
Failure removeFile(const QString& path);

// Whether a file that this process holds open can be replaced by another one
// (replaceFile) meanwhile: POSIX renames over an open file, and the holder keeps
// the old one; Windows refuses while the file is open without delete sharing,
// as SQLite and Jet open their databases.
bool replacesOpenFiles();

// Writes what the system still holds in memory of the file at `path` to the disk
// (fsync, FlushFileBuffers), so that a copy made before a change survives a power
// cut that the change survives.
Failure flushFile(const QString& path);

// A lock on a file that this process holds until it lets go of it (the object is
// destroyed) or ends, however it ends: the system releases it when a process is
// killed. How runs of the program tell each other that one of them is still at
// work on something. Shared holds coexist; an exclusive one excludes all others.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

enum class LockKind { Shared, Exclusive };

// What tryLockFile got: the lock, or why not. Another process holding it is told
// apart from a lock file that cannot be had at all (a folder that cannot be
// written, a folder in its place): the first is worth waiting for, the second
// never comes.
struct LockAttempt {
  std::unique_ptr<FileLock> lock;  // held; null when not
  Failure failure;                 // why the file could not be created or opened
};

// Takes the lock of the file at `path`, created empty when missing, without
// waiting: no lock, and no failure, when another process holds it in a way that
// excludes this one; no lock and a failure when the file cannot be created or
// opened. POSIX: flock; Windows: LockFileEx on its first byte. The lock file
// itself is never removed.
LockAttempt tryLockFile(const QString& path, LockKind kind);

// A file this program creates and writes from its first byte (a copy being made),
// so that every failure is reported with the system's reason in Spanish: a full
// disk as such, whatever the library in between would have called it. The file
// must not exist (a name already taken, even by a link, is refused rather than
// followed). Closed when the object goes; it is the caller's to remove or keep.
class NewFile {
 public:
  explicit NewFile(const QString& path);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Why the file could not be created; empty when it was.
  const Failure& failure() const { return failure_; }
  // Writes all of `data` at the end of the file; empty when done.
  Failure write(const char* data, qint64 size);
  // Closes the file, reporting what the system could only tell then (a full disk
  // on a network folder); empty when done.
  Failure close();

 private:
  Failure failure_;
  qintptr handle_ = -1;  // a descriptor on POSIX, a HANDLE on Windows; -1 when none
};

enum class JetLock {
  None,   // no lock file beside the database
  Held,   // a lock file that another program holds: the database is open there
  Stale,  // a lock file that nobody holds: left by a program that ended abruptly
};

// The state of the Access database `databasePath` as its lock file tells (Jet 3
// and 4 keep "name.ldb" beside "name.mdb" while any program has it open, ACE
// "name.laccdb"; case ignored). Windows tells a held lock file from a stale one
// by trying to open it without sharing. Elsewhere the lock file is only seen, so
// any lock file counts as Held: the database may be open in a Windows program
// under Wine, and refusing is the safe side.
JetLock jetLock(const QString& databasePath);

// The path of the lock file beside `databasePath`, when there is one.
QString jetLockFile(const QString& databasePath);

// `path` as the user's system writes it: backslashes on Windows.
QString nativePath(const QString& path);

// The program's arguments, its name left out, as the user typed them: Windows
// reads them from the wide command line (a folder with accents arrives whole,
// whatever the console's code page); elsewhere `argv` in the locale's encoding.
QStringList programArguments(int argc, char** argv);

// Standard output and standard error for a QTextStream that writes UTF-8: on a
// Windows console the text is handed over as UTF-16, so that accents show
// correctly whatever the console's code page; redirected to a file or a pipe, or
// on any other system, the bytes go as they are.
std::unique_ptr<QIODevice> standardOutput();
std::unique_ptr<QIODevice> standardError();

// Whether standard error leads to a terminal a user watches (a console on
// Windows, a tty elsewhere), rather than to a file or a pipe.
bool standardErrorIsTerminal();

// For a windowed program started from a console (cmd.exe, PowerShell): makes
// standard output and error reach that console, so that --help and --version
// are seen there. Nothing where the streams already lead somewhere, or on any
// system but Windows.
void attachToParentConsole();

// The ODBC drivers installed on this machine, as the driver manager lists them
// (SQLDrivers on Windows; unixODBC's odbcinst.ini files elsewhere: the one in
// $ODBCSYSINI or /etc, and the user's ~/.odbcinst.ini).
QStringList odbcDrivers();

// The driver names of an odbcinst.ini text: its [sections], in order, but for
// [ODBC] (the driver manager's own settings).
QStringList odbcinstDrivers(const QString& text);

}  // namespace zelandra::platform
