/*
 * Each dialog call adds a record to asked_ before it takes an answer from the front of a queue.
 * Open and Save share files_ through NextFile, so file answers must be scripted in the order those
 * dialogs will come, whichever kind they are.
 */
#include "platform/dialogs/ScriptedDialogs.h"

namespace platform::dialogs {

bool ScriptedDialogs::AskYesNo(const std::string& caption, const std::string& text, Icon icon) {
  asked_.push_back({Kind::YesNo, caption, text, icon, {}, false, {}});
  if (yesNo_.empty()) return false;
  const bool yes = yesNo_.front();
  yesNo_.pop_front();
  return yes;
}

void ScriptedDialogs::ShowMessage(const std::string& caption, const std::string& text, Icon icon) {
  asked_.push_back({Kind::Message, caption, text, icon, {}, false, {}});
}

bool ScriptedDialogs::OpenFile(const std::string& filter, std::string& fileName) {
  // Recorded before NextFile may overwrite fileName, so the record keeps the caller's initial
  // name.
  asked_.push_back({Kind::Open, {}, {}, Icon::None, filter, false, fileName});
  return NextFile(fileName);
}

bool ScriptedDialogs::SaveFile(const std::string& filter, bool promptOverwrite, std::string& fileName) {
  asked_.push_back({Kind::Save, {}, {}, Icon::None, filter, promptOverwrite, fileName});
  return NextFile(fileName);
}

bool ScriptedDialogs::NextFile(std::string& fileName) {
  if (files_.empty()) return false;
  const FileAnswer answer = files_.front();
  files_.pop_front();
  if (answer.chosen) fileName = answer.name;
  return answer.chosen;
}

}  // namespace platform::dialogs
