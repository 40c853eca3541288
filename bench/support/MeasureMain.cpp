// boxtool-bench-measure PROGRAM [ARGS...]: runs the program, waits for it and prints one line
// "exit=N wall=S cpu=S peak_kib=K" with its exit status, wall and CPU seconds and peak resident memory.
// The benchmarks start their whole-process runs through it because a child's peak memory, as the system
// counts it, also takes in the memory of the process that started it; this one is small.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  // The program's own output is dropped: this one's output is the report line alone.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[1], &actions, nullptr, argv + 1, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::printf("exit=-1 wall=0 cpu=0 peak_kib=0\n");
    return 0;
  }
  int status = 0;
  rusage usage{};
  pid_t r;
  do {
    r = wait4(pid, &status, 0, &usage);
  } while (r < 0 && errno == EINTR);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  const int code = r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::printf("exit=%d wall=%.6f cpu=%.6f peak_kib=%ld\n", code, wall, cpu, usage.ru_maxrss);
  return 0;
}
