// The program entry: start the units, create the main window, run its message loop, stop the units.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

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
// demonstrations and development without a box.
bool SimulatedBoxRequested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--simulated-box") == 0) return true;
  }
  const char* backend = std::getenv("BOXTOOL_HID_BACKEND");
  return backend != nullptr && std::strcmp(backend, "sim") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (SimulatedBoxRequested(argc, argv)) platform::hid::SetCurrentBackend(&boxsim::DemoBox());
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
