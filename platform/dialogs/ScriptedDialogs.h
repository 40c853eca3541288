#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/dialogs/Dialogs.h"

namespace platform::dialogs {

// Dialogs for tests: answers from a script given beforehand and a record of every dialog asked.
// A dialog with no scripted answer left answers No / Cancel.
class ScriptedDialogs : public Dialogs {
 public:
  enum class Kind { YesNo, Message, Open, Save };

  struct Asked {
    Kind kind;
    std::string caption;  // YesNo and Message
    std::string text;     // YesNo and Message
    Icon icon = Icon::None;
    std::string filter;            // Open and Save
    bool promptOverwrite = false;  // Save
    std::string fileName;          // Open and Save: the name the dialog was opened with
  };

  // Scripted answers, used in order by the dialog of each kind.
  void AnswerYesNo(bool yes) { yesNo_.push_back(yes); }
  // The file name that the next Open or Save dialog returns.
  void AnswerFile(const std::string& fileName) { files_.push_back({true, fileName}); }
  void AnswerFileCancel() { files_.push_back({false, {}}); }

  const std::vector<Asked>& asked() const { return asked_; }

  bool AskYesNo(const std::string& caption, const std::string& text, Icon icon) override;
  void ShowMessage(const std::string& caption, const std::string& text, Icon icon) override;
  bool OpenFile(const std::string& filter, std::string& fileName) override;
  bool SaveFile(const std::string& filter, bool promptOverwrite, std::string& fileName) override;

 private:
  struct FileAnswer {
    bool chosen;
    std::string name;
  };
  bool NextFile(std::string& fileName);

  std::deque<bool> yesNo_;
  std::deque<FileAnswer> files_;
  std::vector<Asked> asked_;
};

}  // namespace platform::dialogs
