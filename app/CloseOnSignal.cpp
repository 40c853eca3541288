#include "app/CloseOnSignal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <utility>

#include "platform/shell/StopSignals.h"

CloseOnSignal::CloseOnSignal(QPointer<QWidget> window, int readEnd, QObject* parent)
    : QObject(parent), window_(std::move(window)), readEnd_(readEnd) {
  if (readEnd_ < 0) return;
  auto* notifier = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &CloseOnSignal::SignalCame);
  if (!window_.isNull()) window_->installEventFilter(this);
}

void CloseOnSignal::SignalCame() {
  // Drained first: the notifier reports a readable pipe for as long as bytes wait in it.
  if (!platform::shell::DrainStopSignals(readEnd_) || window_.isNull()) return;
  stopAsked_ = true;
  window_->close();
}

bool CloseOnSignal::eventFilter(QObject* watched, QEvent* event) {
  // The window hides once its close went ahead, at once or when the box operation it waited for has
  // ended. Closing the last window ends the loops by itself, but a message box that no window owns
  // counts as a window of its own and would keep the program running until someone answers it; one
  // that the window owns returns unanswered here as well. A minimised window stays visible.
  if (stopAsked_ && watched == window_.data() && event->type() == QEvent::Hide && !window_->isVisible())
    QCoreApplication::exit(0);
  return QObject::eventFilter(watched, event);
}
