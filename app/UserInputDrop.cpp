#include "app/UserInputDrop.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

// The widget an event for receiver concerns: receiver itself, or the nearest widget above it (a
// shortcut belongs to the widget it was made on).
const QWidget* OwningWidget(QObject* receiver) {
  for (QObject* o = receiver; o != nullptr; o = o->parent()) {
    if (o->isWidgetType()) return static_cast<const QWidget*>(o);
  }
  return nullptr;
}

// Whether event, sent to receiver, is user input to window or to a popup of it (an open list).
bool IsInputTo(const QWidget* window, QObject* receiver, const QEvent* event) {
  if (window == nullptr || !IsUserInput(event->type())) return false;
  const QWidget* widget = OwningWidget(receiver);
  if (widget == nullptr) return false;
  const QWidget* top = widget->window();
  if (top == window) return true;
  // A popup (an open list, a menu) is a top-level of its own that belongs to a control of the window;
  // a dialog is not dropped, whoever its parent.
  if (!top->windowFlags().testFlag(Qt::Popup)) return false;
  for (const QWidget* w = top->parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (w == window) return true;
  }
  return false;
}

}  // namespace

UserInputDrop::UserInputDrop(QWidget* window) : window_(window) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  qApp->installEventFilter(this);
}

UserInputDrop::~UserInputDrop() {
  qApp->removeEventFilter(this);
  QApplication::restoreOverrideCursor();
}

bool UserInputDrop::eventFilter(QObject* receiver, QEvent* event) {
  if (IsInputTo(window_.data(), receiver, event)) {
    event->accept();  // eaten: neither the control nor anything above it sees it
    return true;
  }
  return false;
}
