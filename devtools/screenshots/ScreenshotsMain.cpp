// boxtool-screenshots: pictures of the main window in named states, taken offscreen on the simulated
// demo box. Usage: boxtool-screenshots [--out FOLDER] [--list] NAME... ("all" for every scenario).
// Each picture is FOLDER/NAME.png (FOLDER defaults to build/screenshots); the program prints the path
// of each picture it saved and ends with 1 when a name is unknown or a scenario could not be reached.
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/BoxtoolApplication.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/WindowGlobals.h"
#include "app/tables/StaticTables.h"
#include "devtools/boxsim/DemoBox.h"
#include "devtools/screenshots/ScenarioRegistry.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/hid/HidDevice.h"
#include "serverclient/ClientState.h"

namespace {

// Builds a window, runs the scenario in it and saves the window's picture; false on any failure.
bool TakePicture(const Scenario& scenario, const QString& folder) {
  InitUnitGlobals();
  bool saved = false;
  {
    auto form = std::make_unique<TBLXF>();
    form->DoCreate();
    form->show();
    WaitFor([&] { return form->isVisible(); }, 2000);
    const bool reached = scenario.Run(*form);
    // Let the last changes paint before the picture is taken.
    WaitFor([] { return false; }, 100);
    const QString path = QDir(folder).filePath(QString::fromStdString(scenario.Name) + ".png");
    if (!reached) {
      std::fprintf(stderr, "%s: the scenario's state was not reached\n", scenario.Name.c_str());
    } else if (!form->grab().save(path, "PNG")) {
      std::fprintf(stderr, "%s: cannot write %s\n", scenario.Name.c_str(), path.toLocal8Bit().constData());
    } else {
      std::printf("%s\n", path.toLocal8Bit().constData());
      saved = true;
    }
    // A box operation still running ends before the window goes.
    WaitFor([&] { return !form->IsDeviceBusy(); });
  }
  FreeUnitGlobals();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
    for (const Scenario& s : ScenarioRegistry::All())
      std::printf("%-16s %s\n", s.Name.c_str(), s.Description.c_str());
    return 0;
  }
  if (names.size() == 1 && names[0] == "all") {
    names.clear();
    for (const Scenario& s : ScenarioRegistry::All()) names.push_back(s.Name);
  }
  if (names.empty()) {
    std::fprintf(stderr, "usage: %s [--out FOLDER] [--list] NAME... | all\n", argv[0]);
    return 2;
  }

  platform::hid::SetCurrentBackend(&boxsim::DemoBox());
  NivexClient::InitClientModule();
  InitStaticTables();
  int failures = 0;
  {
    BoxtoolApplication app(argc, argv);
    BoxtoolApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    // No dialog may wait for a person: every question is answered No, every file dialog cancelled.
    platform::dialogs::ScriptedDialogs dialogs;
    platform::dialogs::SetCurrent(&dialogs);
    QDir().mkpath(folder);
    for (const std::string& name : names) {
      const Scenario* scenario = ScenarioRegistry::Find(name);
      if (scenario == nullptr) {
        std::fprintf(stderr, "%s: no such scenario (--list shows them)\n", name.c_str());
        ++failures;
      } else if (!TakePicture(*scenario, folder)) {
        ++failures;
      }
    }
    platform::dialogs::SetCurrent(nullptr);
  }
  FreeStaticTables();
  NivexClient::FinalClientModule();
  return failures == 0 ? 0 : 1;
}
