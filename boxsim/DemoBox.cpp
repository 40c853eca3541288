#include "boxsim/DemoBox.h"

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

SimulatedBox& DemoTwoTargetBox() {
  static SimulatedBox* box = [] {
    auto* b = new SimulatedBox(DemoTwoTargetBoxConfig());
    b->WriteIdentity(0, DemoTwoTargetBoxIdentity(0));
    b->WriteIdentity(1, DemoTwoTargetBoxIdentity(1));
    return b;
  }();
  return *box;
}

}  // namespace boxsim
