// The program entry: start the units, create the main window, run its message loop, stop the units.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "app/BoxtoolApplication.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/WindowGlobals.h"
#include "app/tables/StaticTables.h"
#include "devtools/boxsim/DemoBox.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/hid/HidDevice.h"
#include "serverclient/ClientState.h"

namespace {

// The program talks to a real box through hidraw. Started with --simulated-box (or with
// BOXTOOL_HID_BACKEND=sim in its environment) it talks to the simulated demo box instead, for
// demonstrations and development without a box; --simulated-box=two-target (or
// BOXTOOL_HID_BACKEND=sim-two-target) gives the two-target demo box. Null: hidraw.
platform::hid::HidBackend* RequestedBackend(int argc, char** argv) {
  std::string choice;
  if (const char* backend = std::getenv("BOXTOOL_HID_BACKEND")) choice = backend;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--simulated-box") == 0) choice = "sim";
    if (std::strcmp(argv[i], "--simulated-box=two-target") == 0) choice = "sim-two-target";
  }
  if (choice == "sim") return &boxsim::DemoBox();
  if (choice == "sim-two-target") return &boxsim::DemoTwoTargetBox();
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (platform::hid::HidBackend* backend = RequestedBackend(argc, argv)) {
    platform::hid::SetCurrentBackend(backend);
  }
  // The units' start-up: the server client's state, the window's tables, the window's unit.
  NivexClient::InitClientModule();
  InitStaticTables();
  InitUnitGlobals();
  {
    BoxtoolApplication app(argc, argv);
    platform::dialogs::QtDialogs dialogs;
    platform::dialogs::SetCurrent(&dialogs);
    try {
      auto form = std::make_unique<TBLXF>();
      form->DoCreate();
      BoxtoolApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
      form->show();
      BoxtoolApplication::exec();
    } catch (const std::exception& e) {
      BoxtoolApplication::HandleException(e.what());
    } catch (...) {
      BoxtoolApplication::HandleException(std::string());
    }
    platform::dialogs::SetCurrent(nullptr);
  }
  FreeUnitGlobals();
  FreeStaticTables();
  NivexClient::FinalClientModule();
  return 0;
}
