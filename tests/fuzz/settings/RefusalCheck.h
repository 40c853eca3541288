#pragma once

#include <string>
#include <string_view>

#include "settings/SettingsFileReadResult.h"

// What a settings-file reader's refusal must look like, whatever the bytes: a known code; a
// conversion failure or a cut-off line names a line of the input (a cut-off one is the input's end);
// a file of no settings names none; the message says which, and stays short however long the line.
namespace settings_fuzz {

inline bool IsWellFormedRefusal(const settings::SettingsFileReadResult& result, std::string_view bytes,
                                std::string_view kindName) {
  if (result.Message.size() > 100) return false;
  switch (result.Code) {
    case settings::SettingsFileBadNumber:
    case settings::SettingsFileBadScreenNumber:
      return result.LineNumber >= 1 && bytes.find(result.LineText) != std::string_view::npos &&
             result.Message.ends_with("' is not a valid integer value");
    case settings::SettingsFileIncomplete:
      return result.LineNumber >= 1 && bytes.ends_with(result.LineText) &&
             result.Message ==
                 "The file is incomplete: line " + std::to_string(result.LineNumber) + " is cut off";
    case settings::SettingsFileNotASettingsFile:
      return result.LineNumber == 0 && result.LineText.empty() &&
             result.Message == "The file is not a " + std::string(kindName) + " file";
    default:
      return false;
  }
}

}  // namespace settings_fuzz
