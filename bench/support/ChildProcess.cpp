/*
 * Runs other programs and reports their exit status, run time and CPU use. Spawn starts a process
 * with posix_spawnp, and Reaped collects it with wait4. ChildProcess joins the two through pid_,
 * the child's id until it is reaped, and out_, the read end of its output pipe. RunProcess is
 * built on ChildProcess: it starts the measuring program around the wanted one and parses the
 * single line that comes back. A Start must succeed before ReadLine, Stop or Wait has anything to
 * work on.
 */
#include "bench/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace bench {

namespace {

// argv and envp arrays for posix_spawn, pointing into the given texts.
struct SpawnArgs {
  // Only pointers are stored, so both vectors and the environment must stay unchanged until the
  // spawn call returns. Each array ends in the null pointer that posix_spawnp needs to find its
  // end.
  SpawnArgs(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (char** e = environ; *e != nullptr; ++e) envs.push_back(*e);
    for (const std::string& e : env) envs.push_back(const_cast<char*>(e.c_str()));
    envs.push_back(nullptr);
  }
  std::vector<char*> args, envs;
};

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int stdoutFd) {
  if (argv.empty()) return -1;
  SpawnArgs args(argv, env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors made by dup2 do not inherit close-on-exec, so the child keeps its output while the
  // pipe's original ends close at exec. A negative stdoutFd drops standard output and leaves
  // standard error shared with this process.
  if (stdoutFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  // posix_spawnp returns the error number itself, so success is tested on its result and not on
  // errno.
  const int error =
      posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.args.data(), args.envs.data());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

ProcessOutcome Reaped(pid_t pid, double startSeconds) {
  ProcessOutcome outcome;
  int status = 0;
  rusage usage{};
  pid_t r;
  // A signal can interrupt the wait before the child ends; without the retry the child would stay
  // unreaped.
  do {
    r = wait4(pid, &status, 0, &usage);
  } while (r < 0 && errno == EINTR);
  outcome.WallSeconds = MonotonicSeconds() - startSeconds;
  if (r != pid) return outcome;
  outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return outcome;
}

}  // namespace

double ProcessCpuSeconds(pid_t pid) {
  // Fields 14 and 15 of /proc/PID/stat, after the command name in parentheses: user and system ticks.
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (f == nullptr) return -1;
  char text[1024];
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = '\0';
  // The command name may itself hold spaces and parentheses, so the fields are counted from the
  // last ')'. The eleven skipped items are fields 3 to 13.
  const char* p = std::strrchr(text, ')');
  unsigned long user = 0, system = 0;
  if (p == nullptr ||
      std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
    return -1;
  // Ticks become seconds: at 100 ticks per second, 150 user and 50 system ticks give 2.0.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ProcessOutcome RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  if (argv.empty()) return {};
  // Through the measuring program (see MeasureMain.cpp), which reports the figures of the run itself.
  std::vector<std::string> measured = {BOXTOOL_BENCH_MEASURE_PATH};
  measured.insert(measured.end(), argv.begin(), argv.end());
  ChildProcess child;
  if (!child.Start(measured, env)) return {};
  std::string line;
  const bool reported = child.ReadLine(line, 3600 * 1000);
  child.Wait();
  ProcessOutcome outcome;
  long peakKiB = 0;
  // All four figures must parse; otherwise a default outcome with ExitCode -1 is returned, not a
  // half-filled one.
  if (!reported || std::sscanf(line.c_str(), "exit=%d wall=%lf cpu=%lf peak_kib=%ld", &outcome.ExitCode,
                               &outcome.WallSeconds, &outcome.CpuSeconds, &peakKiB) != 4)
    return {};
  outcome.PeakMiB = static_cast<double>(peakKiB) / 1024.0;
  return outcome;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Stop();
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  startSeconds_ = MonotonicSeconds();
  pid_ = Spawn(argv, env, fds[1]);
  // The parent must drop its write end, or reading would never see end of file after the child
  // closes its output.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return false;
  }
  out_ = fds[0];
  pending_.clear();
  return true;
}

bool ChildProcess::ReadLine(std::string& line, int timeoutMs) {
  const double deadline = MonotonicSeconds() + timeoutMs / 1000.0;
  for (;;) {
    // Buffered text is searched before the clock is checked, so a line already received is
    // returned even with a timeout of 0. With "a\nb" pending, the call yields "a" and keeps "b"
    // for the next one.
    const size_t lf = pending_.find('\n');
    if (lf != std::string::npos) {
      line = pending_.substr(0, lf);
      pending_.erase(0, lf + 1);
      return true;
    }
    const double left = deadline - MonotonicSeconds();
    if (out_ < 0 || left <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    // The added millisecond keeps a remainder such as 0.4 ms from becoming a zero timeout and a
    // busy loop. A time-out or an interrupted poll goes back to the deadline check.
    if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(out_, buffer, sizeof buffer);
    if (got <= 0) {
      close(out_);
      out_ = -1;
      return false;
    }
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

ProcessOutcome ChildProcess::Reap() {
  const ProcessOutcome outcome = Reaped(pid_, startSeconds_);
  // Once reaped, the id may be given to another process, so it is cleared here and a later Stop or
  // the destructor cannot signal a stranger.
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
  return outcome;
}

ProcessOutcome ChildProcess::Stop() {
  if (pid_ <= 0) return {};
  kill(pid_, SIGTERM);
  return Reap();
}

ProcessOutcome ChildProcess::Wait() {
  if (pid_ <= 0) return {};
  return Reap();
}

}  // namespace bench
