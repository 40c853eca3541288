// Linked into a program for the start-up benchmark: when the program's first top-level window is
// exposed, prints "shown " and its title on standard output and ends the program's event loop. With
// BOXTOOL_PROBE_SERVER_PORT in its environment, the program's update server is 127.0.0.1 at that port
// (the benchmark's own development server). Nothing else of the program changes; the probe hooks in as
// the application object is built.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/install/InstallationSettings.h"

namespace {

class ShownProbe : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!reported_ && event->type() == QEvent::Expose && watched->isWindowType() &&
        static_cast<QWindow*>(watched)->isExposed()) {
      reported_ = true;
      std::printf("shown %s\n", static_cast<QWindow*>(watched)->title().toUtf8().constData());
      std::fflush(stdout);
      QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
    return false;
  }

 private:
  bool reported_ = false;
};

void InstallShownProbe() {
  if (const char* port = std::getenv("BOXTOOL_PROBE_SERVER_PORT")) {
    static boxtool::InstallationSettings settings = boxtool::BuiltInInstallationSettings();
    settings.ServerHost = "127.0.0.1";
    settings.ServerPort = static_cast<uint16_t>(std::atoi(port));
    settings.DownloadHost = "127.0.0.1:" + std::string(port);
    boxtool::SetCurrentInstallationSettings(&settings);
  }
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new ShownProbe(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallShownProbe)
