#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Whole processes for the benchmarks: start a program, time it, and read its peak memory and CPU time
// from the system's accounting when it ends.
namespace bench {

struct ProcessOutcome {
  int ExitCode = -1;       // the exit status, or -1 when it was killed or could not be started
  double WallSeconds = 0;  // from the start to the end of the process
  double CpuSeconds = 0;   // user and system time
  double PeakMiB = 0;      // peak resident memory
};

// Runs argv[0] (found on PATH when it holds no '/') with the arguments argv[1..] and extra environment
// entries ("NAME=value", added to this process's environment), its output sent to /dev/null, and waits
// for it.
ProcessOutcome RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// A process that runs beside the benchmark: started with its standard output on a pipe, ended by the
// owner. The destructor ends it (SIGTERM, then waits) when it still runs.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the program directly (argv and env as for RunProcess), with its standard output and error
  // readable through ReadLine.
  // Returns false when it cannot be started.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  // Reads one line of the child's standard output (without its LF) within timeoutMs; false on time-out
  // or when the child closed its output.
  bool ReadLine(std::string& line, int timeoutMs);
  // Ends the child with SIGTERM unless it has ended, and waits for it. Returns its accounting.
  ProcessOutcome Stop();
  // Waits for the child to end by itself. Returns its accounting.
  ProcessOutcome Wait();

  pid_t Pid() const { return pid_; }

 private:
  ProcessOutcome Reap();

  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  double startSeconds_ = 0;
};

// CPU seconds (user and system) that a running process has used so far, or -1 when it cannot be read.
double ProcessCpuSeconds(pid_t pid);

// Seconds on the monotonic clock.
double MonotonicSeconds();

}  // namespace bench
