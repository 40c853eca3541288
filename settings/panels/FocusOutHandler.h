#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

// Runs a function when the watched widget loses the input focus (the "leaving it" of a control). It
// belongs to owner (the panel's guard object), so that it stops with the panel, whatever becomes of
// the widget.
class FocusOutHandler : public QObject {
 public:
  FocusOutHandler(QObject* owner, QObject* watched, std::function<void()> onLeave)
      : QObject(owner), onLeave_(std::move(onLeave)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) onLeave_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onLeave_;
};
