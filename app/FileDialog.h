#pragma once

#include <string>

// An open or save dialog of the window, as a component with its settings: the filter
// ("Description|pattern|..."), the file name (the start name, and the chosen name after Execute) and,
// for a save dialog, whether replacing an existing file is confirmed. Execute runs it through the
// program's dialogs (platform::dialogs::Current()).
class FileDialog {
 public:
  enum class Kind { Open, Save };

  explicit FileDialog(Kind kind, bool promptOverwrite = false)
      : kind_(kind), promptOverwrite_(promptOverwrite) {}

  std::string Filter;
  std::string FileName;

  bool PromptOverwrite() const { return promptOverwrite_; }

  // Shows the dialog; true when the user chose a file (FileName then holds it), false on cancel.
  bool Execute();

 private:
  Kind kind_;
  bool promptOverwrite_;
};
