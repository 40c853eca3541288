// boxtool-screenshots SCENARIO OUT.png | --list
// Builds the main window offscreen with the simulated box and the development update server (on the
// demo data, in-process on an ephemeral port), drives it into a named scenario and saves the window (or
// the scenario's widget) as a PNG. scripts/screenshot.sh runs it for every scenario it is given.
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/BoxtoolApplication.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/tables/StaticTables.h"
#include "app/tables/ToolVersion.h"
#include "devtools/boxsim/DemoBox.h"
#include "devtools/screenshots/Scenario.h"
#include "devtools/update-server/UpdateServer.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/hid/HidDevice.h"
#include "platform/install/InstallationSettings.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/shell/Shell.h"
#include "serverclient/ClientState.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: boxtool-screenshots SCENARIO OUT.png | --list\n");
  return 2;
}

const screenshots::Scenario* Find(const std::string& name) {
  for (const auto& s : screenshots::Scenarios()) {
    if (s.Name == name) return &s;
  }
  return nullptr;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& s : screenshots::Scenarios())
      std::printf("%-24s %s\n", s.Name.c_str(), s.Description.c_str());
    return 0;
  }
  if (argc != 3) return Usage();
  const screenshots::Scenario* scenario = Find(argv[1]);
  if (!scenario) {
    std::fprintf(stderr, "boxtool-screenshots: no scenario %s (--list names them)\n", argv[1]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  // The box of the scenario.
  std::unique_ptr<boxsim::SimulatedBox> box;
  if (scenario->Box == "demo") {
    box = std::make_unique<boxsim::SimulatedBox>(boxsim::DemoBoxConfig());
    boxsim::BoxIdentity identity = boxsim::DemoBoxIdentity();
    identity.Serial = scenario->Serial;
    box->WriteIdentity(0, identity);
  } else if (scenario->Box == "two-target") {
    box = std::make_unique<boxsim::SimulatedBox>(boxsim::DemoTwoTargetBoxConfig());
    box->WriteIdentity(0, boxsim::DemoTwoTargetBoxIdentity(0));
    box->WriteIdentity(1, boxsim::DemoTwoTargetBoxIdentity(1));
  } else {
    boxsim::BoxConfig config = boxsim::DemoBoxConfig();
    config.Present = false;
    box = std::make_unique<boxsim::SimulatedBox>(config);
  }
  platform::hid::SetCurrentBackend(box.get());

  // The development server on the demo data.
  boxtool::updateserver::ServerData data;
  std::string error;
  if (data.Load(BOXTOOL_UPDATE_SERVER_DATA, error) != boxtool::updateserver::ServerData::Ok) {
    std::fprintf(stderr, "boxtool-screenshots: %s\n", error.c_str());
    return 1;
  }
  boxtool::updateserver::UpdateServer server(std::move(data));
  uint16_t port = 0;
  if (server.Start(0, port) != boxtool::updateserver::UpdateServer::Started) {
    std::fprintf(stderr, "boxtool-screenshots: the development server did not start\n");
    return 1;
  }
  boxtool::InstallationSettings installation = boxtool::BuiltInInstallationSettings();
  installation.ServerHost = "127.0.0.1";
  installation.ServerPort = port;
  installation.DownloadHost = "127.0.0.1:" + std::to_string(port);
  boxtool::SetCurrentInstallationSettings(&installation);

  NivexClient::InitClientModule();
  InitStaticTables();
  InitUnitGlobals();
  int result = 0;
  {
    BoxtoolApplication app(argc, argv);
    BoxtoolApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    platform::dialogs::ScriptedDialogs dialogs;
    platform::dialogs::SetCurrent(&dialogs);
    {
      auto form = std::make_unique<TBLXF>();
      form->DoCreate();
      form->show();
      if (!QTest::qWaitForWindowExposed(form.get()))
        std::fprintf(stderr, "boxtool-screenshots: window not exposed\n");
      screenshots::ScenarioContext context{*form, WaitFor};
      if (!scenario->Drive || scenario->Drive(context)) {
        QTest::qWait(50);
        QWidget* target = scenario->Target ? scenario->Target(*form) : form.get();
        if (!target->grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
          std::fprintf(stderr, "boxtool-screenshots: cannot write %s\n", argv[2]);
          result = 1;
        }
      } else {
        result = 1;
      }
      WaitFor([&] { return !form->IsDeviceBusy(); }, 30000);
    }
    platform::dialogs::SetCurrent(nullptr);
  }
  FreeUnitGlobals();
  FreeStaticTables();
  server.Stop();
  platform::hid::SetCurrentBackend(nullptr);
  boxtool::SetCurrentInstallationSettings(nullptr);
  return result;
}
