#pragma once

#include <QObject>

class PanelHost;
struct KeyFilter;

// The key filter of an edit: a typed character that the filter refuses (Enter and Escape included)
// is dropped and shows the filter's message in one modal message box of the host; the edit keeps its text.
// Backspace, Delete, Tab and keys with Ctrl, Alt or Meta (shortcuts such as paste, which the edit's
// validator checks) pass.
class KeyPressFilter : public QObject {
 public:
  KeyPressFilter(QObject* edit, const KeyFilter& filter, PanelHost& host);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const KeyFilter& filter_;
  PanelHost& host_;
};

class QLineEdit;

// Gives edit a CharacterValidator over charset and maxLength and, when keyFilter is given, a
// KeyPressFilter that reports refused keys with its message.
void InstallInputFilter(QLineEdit* edit, const KeyFilter* charset, int maxLength, const KeyFilter* keyFilter,
                        PanelHost* host);
