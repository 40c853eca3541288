// Linked into a program for the start-up benchmark: when the program's first top-level window is
// exposed, prints "shown " and its title on standard output and ends the program's event loop. Nothing else
// of the program changes; the probe hooks in as the application object is built.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>
#include <cstdio>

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
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new ShownProbe(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallShownProbe)
