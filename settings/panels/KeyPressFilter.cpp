/*
 * Judges each key press before the line edit sees it: returning false lets the key through,
 * returning true swallows it. InstallInputFilter always sets the validator and adds this filter
 * only when both a key filter and a host are given.
 */
#include "settings/panels/KeyPressFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <string>

#include "platform/dialogs/Dialogs.h"
#include "settings/KeyFilters.h"
#include "settings/panels/CharacterValidator.h"
#include "settings/panels/PanelHost.h"

// The edit is the parent, so the filter is deleted with it; filter and host are held by reference
// and must outlive it.
KeyPressFilter::KeyPressFilter(QObject* edit, const KeyFilter& filter, PanelHost& host)
    : QObject(edit), filter_(filter), host_(host) {
  edit->installEventFilter(this);
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const QString text = key->text();
  if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    return false;
  }
  // These keys can carry a control character as text, which the character check below could
  // refuse.
  switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return false;
    default:
      break;
  }
  for (QChar c : text) {
    if (!filter_.Allows(c.unicode())) {
      host_.Dialogs().ShowMessage("", std::string(filter_.Message), platform::dialogs::Icon::Warning);
      return true;  // the key is dropped
    }
  }
  return false;
}

void InstallInputFilter(QLineEdit* edit, const KeyFilter* charset, int maxLength, const KeyFilter* keyFilter,
                        PanelHost* host) {
  edit->setValidator(new CharacterValidator(edit, charset, maxLength));
  if (keyFilter != nullptr && host != nullptr) new KeyPressFilter(edit, *keyFilter, *host);
}
