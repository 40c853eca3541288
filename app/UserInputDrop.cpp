#include "app/UserInputDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsDrag(QEvent::Type type) {
  return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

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
    case QEvent::InputMethod:
      return true;
    default:
      return IsDrag(type);
  }
}

// The widget of a top-level window of the window system, or null.
const QWidget* WidgetOf(const QWindow* window) {
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowHandle() == window) return w;
  }
  return nullptr;
}

// The widget an event for receiver concerns. The window system's input reaches a top-level window
// first, before Qt hands it to a control (and gives that control the focus, or its hover look): there
// it concerns the open popup while one is open, since Qt hands every click and key to that popup,
// else the window's own widget. Elsewhere it concerns receiver itself or the nearest widget above it
// (a shortcut belongs to the widget it was made on).
const QWidget* TargetOf(QObject* receiver, const QEvent* event) {
  if (receiver->isWindowType()) {
    if (!IsDrag(event->type())) {
      if (const QWidget* popup = QApplication::activePopupWidget()) return popup;
    }
    return WidgetOf(static_cast<const QWindow*>(receiver));
  }
  for (QObject* o = receiver; o != nullptr; o = o->parent()) {
    if (o->isWidgetType()) return static_cast<const QWidget*>(o);
  }
  return nullptr;
}

// Whether widget lies in window or in a popup of it (an open list, a menu, a menu's submenu). A dialog
// is a window of its own, whoever its parent, and so are the popups that belong to it.
bool BelongsTo(const QWidget* widget, const QWidget* window) {
  const QWidget* top = widget->window();
  while (top != window && top->windowFlags().testFlag(Qt::Popup)) {
    const QWidget* owner = top->parentWidget();
    if (owner == nullptr) return false;
    top = owner->window();
  }
  return top == window;
}

// Whether event, sent to receiver, is user input to window or to a popup of it.
bool IsInputTo(const QWidget* window, QObject* receiver, const QEvent* event) {
  if (window == nullptr) return false;
  const QEvent::Type type = event->type();
  // The pointer crossing into or out of the window would give a control its hover look.
  const bool crossing = receiver->isWindowType() && (type == QEvent::Enter || type == QEvent::Leave);
  if (!crossing && !IsUserInput(type)) return false;
  const QWidget* widget = TargetOf(receiver, event);
  return widget != nullptr && BelongsTo(widget, window);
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
  if (!IsInputTo(window_.data(), receiver, event)) return false;
  if (IsDrag(event->type())) {
    // Refused, not taken: a drag source told that its move succeeded would delete what was dragged.
    auto* drop = static_cast<QDropEvent*>(event);
    drop->setDropAction(Qt::IgnoreAction);
    drop->ignore();
  } else {
    event->accept();  // eaten: neither the control nor anything above it sees it
  }
  return true;
}
