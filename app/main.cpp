// The program entry: start the units, create the main window, run its message loop, stop the units.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "app/BoxtoolApplication.h"
#include "app/CloseOnSignal.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/WindowGlobals.h"
#include "boxsim/DemoBox.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/hid/HidDevice.h"
#include "platform/shell/StopSignals.h"
#include "serverclient/ClientState.h"
#include "tables/StaticTables.h"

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

// The options of the program, for --help (or -h).
constexpr const char* kUsage =
    "Usage: boxtool [--simulated-box | --simulated-box=two-target]\n"
    "\n"
    "Finds a box on USB, shows its identity, updates its firmware and edits its settings.\n"
    "\n"
    "Options:\n"
    "  --simulated-box             talk to the simulated demo box instead of a box on USB\n"
    "  --simulated-box=two-target  talk to the simulated two-target demo box\n"
    "  -h, --help                  print this text and exit\n"
    "Without either option it talks to a box on USB (hidraw).\n"
    "\n"
    "Environment:\n"
    "  BOXTOOL_HID_BACKEND=sim             as --simulated-box\n"
    "  BOXTOOL_HID_BACKEND=sim-two-target  as --simulated-box=two-target\n"
    "\n"
    "The window needs a display (X11 or Wayland).\n";

bool HelpRequested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, and without the window's toolkit: --help works without a display.
  if (HelpRequested(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A logout, a shutdown, kill or Ctrl+C closes the window as its close box does, so that the run's
  // private folders go with it: caught from here on, before any of them exists.
  const int stopSignals = platform::shell::CatchStopSignals();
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
      // A signal that came before this point waits in the pipe and closes the window once the loop runs.
      CloseOnSignal closeOnSignal(form.get(), stopSignals);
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
