// The window's keys. Return and Enter press the focused button and open the selected row of the
// server's file list; Escape closes the innermost thing that is open: an open list, menu or completion
// first, else the overlay on top as its close box does.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include "app/TBLXF.h"
#include "platform/widgets/OverlayPanel.h"
#include "platform/widgets/PopupEscapeFilter.h"

void TBLXF::ConnectKeys() {
  // A shortcut of the window, so that Escape also works while an edit has the focus: the edits'
  // key filters would refuse it as a character otherwise. A held Escape closes one overlay only.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setObjectName(QStringLiteral("EscapeKey"));
  escape->setContext(Qt::WindowShortcut);
  escape->setAutoRepeat(false);
  connect(escape, &QShortcut::activated, this, [this] { CloseTopOverlay(); });
  // An open popup takes Escape for itself: one Escape closes the list, the next one the overlay.
  if (qApp != nullptr) qApp->installEventFilter(new PopupEscapeFilter(this));
}

OverlayPanel* TBLXF::TopOverlay() const {
  // The children are kept in stacking order, the top one last; ShowPanel raises what it shows.
  const QObjectList& stack = children();
  for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
    auto* overlay = qobject_cast<OverlayPanel*>(*it);
    if (overlay != nullptr && overlay->isVisibleTo(this)) return overlay;
  }
  return nullptr;
}

void TBLXF::CloseTopOverlay() {
  // The close box runs what it is bound to, workflow steps included; while it is disabled (pUpdate,
  // or the file browser during a download) its click does nothing, and the overlays below stay too.
  if (OverlayPanel* top = TopOverlay()) top->CloseBox()->click();
}

void TBLXF::keyPressEvent(QKeyEvent* event) {
  // Keys reach the window only when the focused control left them alone: a button takes Space but
  // not Return, and the file list reports Return without acting on it.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  // A held key presses once, as Space does.
  if (event->isAutoRepeat()) return;
  QWidget* focused = focusWidget();
  if (focused == lvListFW) {
    // The same road as a double click: the file browser decides what the selected row does.
    lvListFWDblClick(lvListFW);
  } else if (auto* button = qobject_cast<QPushButton*>(focused); button != nullptr && button->isEnabled()) {
    button->click();
  } else {
    event->ignore();
  }
}
