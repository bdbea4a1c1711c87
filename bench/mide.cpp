// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one command, its output thrown away, and prints what it cost: wall
// seconds, CPU seconds (user and system, to the microsecond, which time(1)
// rounds to hundredths) and peak resident memory in KiB. Exit status 0 or 1 (a
// check that found problems) is a run; anything else fails the benchmark.
//
//   mide COMMAND [ARG ...]    ->  "wall cpu kib"
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: mide ORDEN [ARGUMENTO ...]\n");
    return 64;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("mide: fork");
    return 70;
  }
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("mide: wait4");
    return 70;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "mide: falló (%d): %s\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                 argv[1]);
    return 1;
  }
  std::printf("%.6f %.6f %ld\n", wall, seconds(usage.ru_utime) + seconds(usage.ru_stime),
              usage.ru_maxrss);
  return 0;
}
