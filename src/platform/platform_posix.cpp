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

QString reasonOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("no queda espacio en el disco");
    case EACCES:
    case EPERM:
    case EROFS:
      return QStringLiteral("no hay permiso para escribir en la carpeta");
    case ENOENT:
      return QStringLiteral("el archivo no existe");
    case EXDEV:
      return QStringLiteral("los dos archivos están en discos distintos");
    case EISDIR:
      return QStringLiteral("en su lugar hay una carpeta");
    default:
      return QString::fromLocal8Bit(std::strerror(error));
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

std::unique_ptr<FileLock> tryLockFile(const QString& path, LockKind kind) {
  const QByteArray name = QFile::encodeName(path);
  int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file another user made can still be locked for reading.
  if (fd < 0 && errno == EACCES) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  const int operation = (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int result = 0;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFileLock>(fd);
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
