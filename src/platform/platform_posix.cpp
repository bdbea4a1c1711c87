// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zelandra::platform {

namespace {

// Every reason in Spanish: the C library's own words follow the locale, which is
// rarely Spanish where the program runs.
QString reasonOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return DiskFullReason;
    case EFBIG:
      return QStringLiteral("el archivo pasa del tamaño máximo que el sistema permite");
    case EACCES:
    case EPERM:
      return QStringLiteral("no hay permiso para escribir en la carpeta");
    case EROFS:
      return QStringLiteral("el disco es de solo lectura");
    case ENOENT:
      return QStringLiteral("el archivo no existe");
    case EEXIST:
      return QStringLiteral("ya hay un archivo con ese nombre");
    case EXDEV:
      return QStringLiteral("los dos archivos están en discos distintos");
    case EISDIR:
      return QStringLiteral("en su lugar hay una carpeta");
    case ENOTDIR:
      return QStringLiteral("una parte de la ruta no es una carpeta");
    case ELOOP:
      return QStringLiteral("la ruta tiene demasiados enlaces");
    case ENAMETOOLONG:
      return QStringLiteral("la ruta es demasiado larga");
    case EIO:
      return QStringLiteral("el disco ha dado un error de lectura o escritura");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("hay demasiados archivos abiertos");
    case ENOMEM:
      return QStringLiteral("no queda memoria");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("otro programa está usando el archivo");
    case ESTALE:
      return QStringLiteral("se ha perdido la conexión con la carpeta compartida");
    default:
      return QStringLiteral("error %1 del sistema").arg(error);
  }
}

// Flushes the file or folder at `path`; the error number of the first failure.
int flush(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return errno;
  const int result = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return result;
}

// A device over one of the process's standard streams: the bytes go as they
// are, unbuffered, so that output and errors come out in the order written.
class StandardStream final : public QIODevice {
 public:
  explicit StandardStream(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    qint64 written = 0;
    while (written < size) {
      const ssize_t n = ::write(fd_, data + written, static_cast<size_t>(size - written));
      if (n < 0) {
        if (errno == EINTR) continue;
        return written > 0 ? written : -1;
      }
      written += n;
    }
    return written;
  }

 private:
  int fd_;
};

// flock belongs to the open file, not to the process: closing another
// descriptor of the same file elsewhere in the process does not release it, as
// it would an fcntl lock (SQLite's own).
class PosixFileLock final : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  ~PosixFileLock() override { ::close(fd_); }
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

LockAttempt tryLockFile(const QString& path, LockKind kind) {
  const QByteArray name = QFile::encodeName(path);
  int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  int error = errno;
  // A lock file another user made can still be locked for reading; a folder that
  // cannot be written is what to report when there is none.
  if (fd < 0 && error == EACCES) {
    fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) error = errno;
  }
  if (fd < 0) return {nullptr, reasonOf(error)};
  const int operation = (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int result = 0;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    error = errno;
    ::close(fd);
    return {nullptr, error == EWOULDBLOCK ? Failure() : reasonOf(error)};
  }
  return {std::make_unique<PosixFileLock>(fd), {}};
}

NewFile::NewFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    failure_ = reasonOf(errno);
  } else {
    handle_ = fd;
  }
}

NewFile::~NewFile() {
  close();
}

Failure NewFile::write(const char* data, qint64 size) {
  if (handle_ < 0)
    return failure_.isEmpty() ? QStringLiteral("el archivo ya está cerrado") : failure_;
  qint64 written = 0;
  while (written < size) {
    const ssize_t n =
        ::write(static_cast<int>(handle_), data + written, static_cast<size_t>(size - written));
    if (n < 0) {
      if (errno == EINTR) continue;
      return reasonOf(errno);
    }
    // A write that takes nothing and reports no error: the disk has no room.
    if (n == 0) return reasonOf(ENOSPC);
    written += n;
  }
  return {};
}

Failure NewFile::close() {
  if (handle_ < 0) return {};
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  // close(2) may report what a network folder could only tell then; its
  // descriptor is gone whatever it says, so it is never tried again.
  if (::close(fd) != 0 && errno != EINTR) return reasonOf(errno);
  return {};
}

Failure systemErrorReason(long code) {
  return reasonOf(static_cast<int>(code));
}

Failure replaceFile(const QString& source, const QString& destination) {
  if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) !=
      0) {
    return reasonOf(errno);
  }
  // The new name is durable only once the folder that holds it is.
  if (const int error = flush(QFileInfo(destination).absolutePath(), O_RDONLY | O_DIRECTORY)) {
    return reasonOf(error);
  }
  return {};
}

Failure removeFile(const QString& path) {
  if (::unlink(QFile::encodeName(path).constData()) != 0) return reasonOf(errno);
  return {};
}

bool replacesOpenFiles() {
  return true;
}

Failure flushFile(const QString& path) {
  if (const int error = flush(path, O_RDONLY)) return reasonOf(error);
  return {};
}

JetLock jetLock(const QString& databasePath) {
  return jetLockFile(databasePath).isEmpty() ? JetLock::None : JetLock::Held;
}

QString nativePath(const QString& path) {
  return QDir::toNativeSeparators(path);
}

QStringList programArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

std::unique_ptr<QIODevice> standardOutput() {
  return std::make_unique<StandardStream>(STDOUT_FILENO);
}

std::unique_ptr<QIODevice> standardError() {
  return std::make_unique<StandardStream>(STDERR_FILENO);
}

bool standardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void attachToParentConsole() {}

QStringList odbcDrivers() {
  const auto read = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                            : QString();
  };
  const QByteArray system = qgetenv("ODBCSYSINI");
  const QString systemFolder =
      system.isEmpty() ? QStringLiteral("/etc") : QString::fromLocal8Bit(system);
  QStringList names =
      odbcinstDrivers(read(QDir(systemFolder).filePath(QStringLiteral("odbcinst.ini"))));
  for (const QString& name :
       odbcinstDrivers(read(QDir::home().filePath(QStringLiteral(".odbcinst.ini"))))) {
    if (!names.contains(name)) names.append(name);
  }
  return names;
}

}  // namespace zelandra::platform
