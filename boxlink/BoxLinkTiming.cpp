/*
 * Gives callers the process's one set of waits, built with the defaults on the first call.
 */
#include "boxlink/BoxLinkTiming.h"

namespace boxlink {

BoxLinkTiming& Timing() {
  static BoxLinkTiming timing;
  return timing;
}

}  // namespace boxlink
