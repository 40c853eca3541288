#pragma once

#include "devtools/boxsim/BoxConfig.h"
#include "devtools/boxsim/BoxIdentity.h"
#include "devtools/boxsim/SimulatedBox.h"

namespace boxsim {

// The demo box: a cluster-display box (product code "NF04", firmware "0.3.3b12", cluster type 3
// "MQB FIS", language 9 English, count 2) in update mode, family 3 (PIC32MX775F512H) with 48-byte
// packets and the regions of DefaultBoxConfig(), keys A and B from the installation settings, and
// its settings block erased.
BoxConfig DemoBoxConfig();
BoxIdentity DemoBoxIdentity();

// The process-wide demo box, built on first use and never destroyed; the program uses it in place of
// a real box when it is started with the simulated box.
SimulatedBox& DemoBox();

}  // namespace boxsim
