/*
 * Keeps one process-wide pointer to the dialogs in use, starting at a built-in object that answers
 * false and leaves the file name alone.
 */
#include "platform/dialogs/Dialogs.h"

namespace platform::dialogs {
namespace {

class SilentDialogs : public Dialogs {
 public:
  bool AskYesNo(const std::string&, const std::string&, Icon) override { return false; }
  void ShowMessage(const std::string&, const std::string&, Icon) override {}
  bool OpenFile(const std::string&, std::string&) override { return false; }
  bool SaveFile(const std::string&, bool, std::string&) override { return false; }
};

SilentDialogs silent;
// Never null, because SetCurrent swaps null for &silent.
Dialogs* current = &silent;

}  // namespace

Dialogs& Current() {
  return *current;
}

void SetCurrent(Dialogs* dialogs) {
  current = dialogs ? dialogs : &silent;
}

}  // namespace platform::dialogs
