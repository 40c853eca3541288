// The program entry: start the units, create the main window, run its message loop, stop the units.
#include <exception>
#include <memory>

#include "app/BoxtoolApplication.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/WindowGlobals.h"
#include "app/tables/StaticTables.h"
#include "platform/dialogs/QtDialogs.h"
#include "serverclient/ClientState.h"

int main(int argc, char** argv) {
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
