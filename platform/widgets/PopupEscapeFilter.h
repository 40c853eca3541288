#pragma once

#include <QObject>

// Keeps Escape for an open popup (a list's drop-down, a context menu, a completion). Installed on the
// application, it claims every Escape that is offered to the shortcuts while a popup is open, so that
// a window's Escape shortcut stands back and the key reaches the popup alone, which closes it. Some
// popups close themselves while the key is still being offered to the shortcuts and leave the offer
// unclaimed; the shortcut would then find no popup and act as well. The filter claims the offer before
// the popup sees it and lets it go on; it stops nothing else.
class PopupEscapeFilter : public QObject {
 public:
  explicit PopupEscapeFilter(QObject* parent = nullptr) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
