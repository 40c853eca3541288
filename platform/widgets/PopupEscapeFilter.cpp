#include "platform/widgets/PopupEscapeFilter.h"

#include <QApplication>
#include <QKeyEvent>

bool PopupEscapeFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      QApplication::activePopupWidget() != nullptr) {
    // Accepted, the offer tells the shortcut map that a widget wants the key as a key press.
    event->accept();
  }
  return QObject::eventFilter(watched, event);
}
