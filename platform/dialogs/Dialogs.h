#pragma once

#include <string>

namespace platform::dialogs {

enum class Icon { None, Information, Warning, Error, Question };

// The program's modal dialogs. Texts are UTF-8. File filters take the form
// "Description|pattern|Description|pattern" (e.g. "Log (*.log)|*.log|All files (*.*)|*.*").
// Every call blocks the caller (the UI thread) until the user answers.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Asks a yes/no question; true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text, Icon icon) = 0;
  // Shows a message with an Ok button.
  virtual void ShowMessage(const std::string& caption, const std::string& text, Icon icon) = 0;
  // Lets the user pick an existing file. fileName holds the start name on entry and the chosen name
  // on return; false when the user cancels (fileName untouched).
  virtual bool OpenFile(const std::string& filter, std::string& fileName) = 0;
  // Lets the user name a file to write; with promptOverwrite the user confirms replacing an existing
  // file. Same contract as OpenFile.
  virtual bool SaveFile(const std::string& filter, bool promptOverwrite, std::string& fileName) = 0;
};

// The dialogs the program uses. Until SetCurrent is called these answer No and Cancel and show
// nothing (a program without a window has nobody to ask).
Dialogs& Current();
// Replaces the dialogs (the program installs the Qt ones, tests scripted ones). The object must
// outlive its use; null restores the silent default.
void SetCurrent(Dialogs* dialogs);

}  // namespace platform::dialogs
