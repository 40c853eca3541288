#pragma once

namespace boxlink {

// Raises the calling thread to the highest scheduling priority the system grants: the real-time
// round of SCHED_FIFO at its top priority, else SCHED_RR, else the lowest nice value allowed. Carries
// on quietly at normal priority when everything is refused. Returns true when any raise took effect.
bool RaiseWorkerPriority();

}  // namespace boxlink
