// boxtool-screenshots [--out FOLDER] NAME... | all | --list
// For each named scenario: builds the main window offscreen with a simulated box and the development
// update server (on the demo data, in-process on an ephemeral port), drives it into the scenario and
// saves the window (or the scenario's widget) as FOLDER/NAME.png (FOLDER: build/screenshots). Prints
// the path of each picture; ends with 1 when a scenario could not be reached. scripts/screenshot.sh
// runs it.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/BoxtoolApplication.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "boxsim/DemoBox.h"
#include "devtools/screenshots/Scenario.h"
#include "devtools/update-server/UpdateServer.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/hid/HidDevice.h"
#include "platform/install/InstallationSettings.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/shell/Shell.h"
#include "serverclient/ClientState.h"
#include "tables/StaticTables.h"
#include "tables/ToolVersion.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: boxtool-screenshots [--out FOLDER] NAME... | all | --list\n");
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

// The simulated box of a scenario, plugged in as the scenario wants it.
std::unique_ptr<boxsim::SimulatedBox> MakeBox(const screenshots::Scenario& scenario) {
  std::unique_ptr<boxsim::SimulatedBox> box;
  if (scenario.Box == "demo") {
    box = std::make_unique<boxsim::SimulatedBox>(boxsim::DemoBoxConfig());
    boxsim::BoxIdentity identity = boxsim::DemoBoxIdentity();
    identity.Serial = scenario.Serial;
    box->WriteIdentity(0, identity);
  } else if (scenario.Box == "two-target") {
    box = std::make_unique<boxsim::SimulatedBox>(boxsim::DemoTwoTargetBoxConfig());
    box->WriteIdentity(0, boxsim::DemoTwoTargetBoxIdentity(0));
    box->WriteIdentity(1, boxsim::DemoTwoTargetBoxIdentity(1));
  } else {
    boxsim::BoxConfig config = boxsim::DemoBoxConfig();
    config.Present = false;
    box = std::make_unique<boxsim::SimulatedBox>(config);
  }
  return box;
}

// One scenario in a window of its own, on a box and a development server of its own; saves the
// picture at path. False when the scenario's state was not reached or the picture not written.
bool TakePicture(const screenshots::Scenario& scenario, const QString& path) {
  std::unique_ptr<boxsim::SimulatedBox> box = MakeBox(scenario);
  platform::hid::SetCurrentBackend(box.get());

  boxtool::updateserver::ServerData data;
  std::string error;
  if (data.Load(BOXTOOL_UPDATE_SERVER_DATA, error) != boxtool::updateserver::ServerData::Ok) {
    std::fprintf(stderr, "boxtool-screenshots: %s\n", error.c_str());
    return false;
  }
  boxtool::updateserver::UpdateServer server(std::move(data));
  uint16_t port = 0;
  if (server.Start(0, port) != boxtool::updateserver::UpdateServer::Started) {
    std::fprintf(stderr, "boxtool-screenshots: the development server did not start\n");
    return false;
  }
  boxtool::InstallationSettings installation = boxtool::BuiltInInstallationSettings();
  installation.ServerHost = "127.0.0.1";
  installation.ServerPort = port;
  installation.DownloadHost = "127.0.0.1:" + std::to_string(port);
  boxtool::SetCurrentInstallationSettings(&installation);

  InitUnitGlobals();
  bool saved = false;
  platform::dialogs::ScriptedDialogs dialogs;
  platform::dialogs::SetCurrent(&dialogs);
  {
    auto form = std::make_unique<TBLXF>();
    form->DoCreate();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
      std::fprintf(stderr, "boxtool-screenshots: window not exposed\n");
    screenshots::ScenarioContext context{*form, WaitFor};
    if (!scenario.Drive || scenario.Drive(context)) {
      QTest::qWait(50);  // the last changes paint first
      QWidget* target = scenario.Target ? scenario.Target(*form) : form.get();
      saved = target->grab().save(path, "PNG");
      if (!saved)
        std::fprintf(stderr, "boxtool-screenshots: cannot write %s\n", path.toLocal8Bit().constData());
    } else {
      std::fprintf(stderr, "%s: the scenario's state was not reached\n", scenario.Name.c_str());
    }
    // A box operation still running ends before the window goes.
    WaitFor([&] { return !form->IsDeviceBusy(); }, 30000);
  }
  platform::dialogs::SetCurrent(nullptr);
  FreeUnitGlobals();
  server.Stop();
  platform::hid::SetCurrentBackend(nullptr);
  boxtool::SetCurrentInstallationSettings(nullptr);
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QString folder = QStringLiteral("build/screenshots");
  bool list = false;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      folder = QString::fromLocal8Bit(argv[++i]);
    } else if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else {
      names.push_back(argv[i]);
    }
  }
  if (list) {
    for (const auto& s : screenshots::Scenarios())
      std::printf("%-24s %s\n", s.Name.c_str(), s.Description.c_str());
    return 0;
  }
  if (names.size() == 1 && names[0] == "all") {
    names.clear();
    for (const auto& s : screenshots::Scenarios()) names.push_back(s.Name);
  }
  if (names.empty()) return Usage();
  for (const std::string& name : names) {
    if (!Find(name)) {
      std::fprintf(stderr, "boxtool-screenshots: no scenario %s (--list names them)\n", name.c_str());
      return 2;
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  NivexClient::InitClientModule();
  InitStaticTables();
  int result = 0;
  {
    BoxtoolApplication app(argc, argv);
    BoxtoolApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QDir().mkpath(folder);
    for (const std::string& name : names) {
      const QString path = QDir(folder).filePath(QString::fromStdString(name) + ".png");
      if (TakePicture(*Find(name), path)) {
        std::printf("%s\n", path.toLocal8Bit().constData());
      } else {
        result = 1;
      }
    }
  }
  FreeStaticTables();
  return result;
}
