#pragma once

#include <string>
#include <string_view>

// What reading a settings file gave. The readers are all or nothing: on any code but
// SettingsFileLoaded the record they were given is untouched.
namespace settings {

inline constexpr int SettingsFileLoaded = 0;
inline constexpr int SettingsFileBadNumber = 1;        // a number field's value does not convert
inline constexpr int SettingsFileBadScreenNumber = 2;  // a "DESKTOP_" tag's screen number does not convert

struct SettingsFileReadResult {
  int Code = SettingsFileLoaded;
  int LineNumber = 0;    // the failing line, counting from 1; 0 when loaded
  std::string LineText;  // its bytes, without the line end
  std::string Message;   // what the user is shown, as InvalidIntegerMessage gives it (8-bit text)
};

// The result for a line whose number text does not convert: code, the line, and the message
// InvalidIntegerMessage gives for the text.
SettingsFileReadResult ConversionFailure(int code, int lineNumber, std::string_view lineText,
                                         std::string_view text);

}  // namespace settings
