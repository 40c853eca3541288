/*
 * Binds the workflows' hand-over object to Qt by posting its pieces to the application object's
 * event loop.
 */
#include "app/UiHandOver.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <thread>

#include "app/workflow/UiHandOver.h"

bool OnUiThread() {
  return workflow::UiThreadHandOver().OnUiThread();
}

void RunOnUiThread(const std::function<void()>& work) {
  workflow::UiThreadHandOver().Run(work);
}

void OpenUiHandOver() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  workflow::UiThreadHandOver().Open(
      [app](std::function<void()> piece) {
        // Queued delivery runs the piece from the event loop, not inside this call.
        QMetaObject::invokeMethod(app, std::move(piece), Qt::QueuedConnection);
      },
      std::this_thread::get_id());
}

void CloseUiHandOver() {
  workflow::UiThreadHandOver().Close();
}
