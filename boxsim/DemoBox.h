#pragma once

#include "boxsim/BoxConfig.h"
#include "boxsim/BoxIdentity.h"
#include "boxsim/SimulatedBox.h"

namespace boxsim {

// The demo box: a cluster-display box (product code "NF04", firmware "0.3.3b12", cluster type 3
// "MQB FIS", language 9 English, count 2) in update mode, family 3 (PIC32MX775F512H) with 48-byte
// packets and the regions of DefaultBoxConfig(), keys A and B from the installation settings, and
// its settings block erased.
BoxConfig DemoBoxConfig();
BoxIdentity DemoBoxIdentity();

// The two-target demo box: a cluster-display box of the two-target family (product code "NF03",
// serial 4720) in update mode, both targets family 3 with the regions of DefaultBoxConfig(), target 0
// with firmware "1.3.2b05", target 1 with firmware "2.0.1" (the identities to write with
// WriteIdentity). Its path is "boxsim:demo2".
BoxConfig DemoTwoTargetBoxConfig();
BoxIdentity DemoTwoTargetBoxIdentity(int target);

// The process-wide demo box, built on first use and never destroyed; the program uses it in place of
// a real box when it is started with the simulated box.
SimulatedBox& DemoBox();
// The same for the two-target demo box, with its identities on both targets.
SimulatedBox& DemoTwoTargetBox();

}  // namespace boxsim
