#include "boxlink/WorkerPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace boxlink {

bool RaiseWorkerPriority() {
  for (int policy : {SCHED_FIFO, SCHED_RR}) {
    sched_param param{};
    param.sched_priority = sched_get_priority_max(policy);
    if (param.sched_priority >= 0 && pthread_setschedparam(pthread_self(), policy, &param) == 0) return true;
  }
  // Without real-time rights: the lowest nice value this thread may take (nice is per thread on Linux).
  const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
  for (int nice = -20; nice < 0; ++nice) {
    if (setpriority(PRIO_PROCESS, tid, nice) == 0) return true;
  }
  return false;
}

}  // namespace boxlink
