#include "platform/shell/Shell.h"

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

extern char** environ;

namespace platform::shell {
namespace {

// Nice value of the program's class; thread priorities are placed relative to it.
std::atomic<int> classNice{0};
constexpr int kRealtimeNice = -20;

int SetCallingThreadNice(int nice) {
  // On Linux setpriority with PRIO_PROCESS and 0 acts on the calling thread alone.
  errno = 0;
  if (setpriority(PRIO_PROCESS, 0, nice) != 0) return errno ? errno : EPERM;
  return 0;
}

}  // namespace

int SetProcessPriorityClass(PriorityClass priorityClass) {
  const int nice = priorityClass == PriorityClass::Realtime ? kRealtimeNice : 0;
  const int result = SetCallingThreadNice(nice);
  if (result == 0) classNice = nice;
  return result;
}

int SetCurrentThreadPriority(ThreadPriority priority) {
  if (priority == ThreadPriority::TimeCritical) {
    // The highest the system grants: real-time FIFO, else round-robin, at their top priority (on Linux
    // pid 0 names the calling thread alone)...
    for (int policy : {SCHED_FIFO, SCHED_RR}) {
      sched_param param{};
      param.sched_priority = sched_get_priority_max(policy);
      if (param.sched_priority >= 0 && sched_setscheduler(0, policy, &param) == 0) return 0;
    }
    // ...else the lowest nice value the thread may take below its class's.
    int result = EPERM;
    for (int nice = kRealtimeNice; nice < classNice.load(); ++nice) {
      result = SetCallingThreadNice(nice);
      if (result == 0) return 0;
    }
    return result;
  }
  sched_param param{};
  param.sched_priority = 0;
  sched_setscheduler(0, SCHED_OTHER, &param);
  return SetCallingThreadNice(classNice.load());
}

std::string TemporaryFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string folder = (env && *env) ? env : "/tmp";
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string RunningProgram() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<size_t>(n));
  // The system marks a file that is gone from its name; that name no longer holds this program.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() &&
      path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    return {};
  return path;
}

std::string ProgramFolder() {
  const std::string path = RunningProgram();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

int StartProgram(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A new session: the started program outlives this one and takes no signals of its terminal.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int result = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  return result;
}

}  // namespace platform::shell
