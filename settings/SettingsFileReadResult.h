#pragma once

#include <string>
#include <string_view>

// What reading a settings file gave. The readers are all or nothing: on any code but
// SettingsFileLoaded the record they were given is untouched.
namespace settings {

inline constexpr int SettingsFileLoaded = 0;
inline constexpr int SettingsFileBadNumber = 1;        // a number field's value does not convert
inline constexpr int SettingsFileBadScreenNumber = 2;  // a "DESKTOP_" tag's screen number does not convert
inline constexpr int SettingsFileIncomplete = 3;  // the last line breaks off (IsCutOff): a file cut short
inline constexpr int SettingsFileNotASettingsFile = 4;  // no line carries a tag of the file's kind

struct SettingsFileReadResult {
  int Code = SettingsFileLoaded;
  int LineNumber = 0;    // the failing line, counting from 1; 0 when loaded or not a settings file
  std::string LineText;  // its bytes, without the line end
  std::string Message;   // what the user is shown (8-bit text, at most some 80 characters)
};

// The result for a line whose number text does not convert: code, the line, and the message
// InvalidIntegerMessage gives for the text.
SettingsFileReadResult ConversionFailure(int code, int lineNumber, std::string_view lineText,
                                         std::string_view text);

// The result for a last line that breaks off: SettingsFileIncomplete, the line, and the message
// "The file is incomplete: line <n> is cut off".
SettingsFileReadResult IncompleteFile(int lineNumber, std::string_view lineText);

// The result for a file none of whose lines carries a tag of its kind: SettingsFileNotASettingsFile, no
// line, and the message "The file is not a " + kindName + " file".
SettingsFileReadResult NotASettingsFile(std::string_view kindName);

}  // namespace settings
