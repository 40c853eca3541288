#include "devtools/boxsim/DemoBox.h"

namespace boxsim {

SimulatedBox& DemoBox() {
  // Built once, thread-safe; never destroyed, so that handles and the box link may use it up to
  // the very end of the process.
  static SimulatedBox* box = [] {
    auto* b = new SimulatedBox(DemoBoxConfig());
    b->WriteIdentity(0, DemoBoxIdentity());
    return b;
  }();
  return *box;
}

}  // namespace boxsim
