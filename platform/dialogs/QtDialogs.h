#pragma once

#include "platform/dialogs/Dialogs.h"

namespace platform::dialogs {

// The real dialogs: Qt message boxes and file dialogs, modal to the active window. Call on the UI
// thread only.
class QtDialogs : public Dialogs {
 public:
  bool AskYesNo(const std::string& caption, const std::string& text, Icon icon) override;
  void ShowMessage(const std::string& caption, const std::string& text, Icon icon) override;
  bool OpenFile(const std::string& filter, std::string& fileName) override;
  bool SaveFile(const std::string& filter, bool promptOverwrite, std::string& fileName) override;
};

}  // namespace platform::dialogs
