/*
 * Keeps one mutable set of waits that all callers share.
 */
#include "app/workflow/WindowTiming.h"

namespace workflow {

WindowTiming& Timing() {
  static WindowTiming timing;
  return timing;
}

}  // namespace workflow
