#pragma once

#include <string>
#include <vector>

namespace platform::shell {

// Priority of the whole program. Realtime asks the system for the highest scheduling priority it
// grants an ordinary process; Normal is the default.
enum class PriorityClass { Normal, Realtime };
// Priority of one thread within its program's class.
enum class ThreadPriority { Normal, TimeCritical };

// Sets the program's priority class. Returns 0, or the system's error code when it refuses (as it
// does for an unprivileged user): the program then carries on at the priority it has. Threads
// started afterwards by the calling thread inherit the class.
int SetProcessPriorityClass(PriorityClass priorityClass);

// Sets the calling thread's priority within the program's class. TimeCritical asks for the highest
// the system grants: real-time scheduling (FIFO, else round-robin) at its top priority, else the
// lowest nice value allowed below the class's. Returns 0 or the system's error code; a refusal leaves
// the thread as it was.
int SetCurrentThreadPriority(ThreadPriority priority);

// The user's temporary folder with a trailing '/', or an empty text when there is none (TMPDIR, else
// /tmp, must name an existing folder).
std::string TemporaryFolder();

// The running program's own file, links resolved (/proc/self/exe), or an empty text when it cannot be
// told, or when the file was removed or replaced since the program started.
std::string RunningProgram();

// The folder of the running program with a trailing '/', or an empty text when it cannot be told.
std::string ProgramFolder();

// Starts the program at path with the given arguments, detached from this one (no shell is
// involved, so no text is interpreted). Returns 0 when it was started, else the system's error code.
int StartProgram(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace platform::shell
