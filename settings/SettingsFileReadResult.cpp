/*
 * Builds the failure results of the settings-file readers, pairing a code with a message for the
 * user; no record is touched here.
 */
#include "settings/SettingsFileReadResult.h"

#include "settings/SettingsNumber.h"

namespace settings {

SettingsFileReadResult ConversionFailure(int code, int lineNumber, std::string_view lineText,
                                         std::string_view text) {
  SettingsFileReadResult result;
  result.Code = code;
  result.LineNumber = lineNumber;
  // The line is copied into the result, which therefore stays valid after the file's bytes are
  // gone.
  result.LineText.assign(lineText);
  result.Message = InvalidIntegerMessage(text);
  return result;
}

SettingsFileReadResult IncompleteFile(int lineNumber, std::string_view lineText) {
  SettingsFileReadResult result;
  result.Code = SettingsFileIncomplete;
  result.LineNumber = lineNumber;
  result.LineText.assign(lineText);
  result.Message = "The file is incomplete: line " + std::to_string(lineNumber) + " is cut off";
  return result;
}

SettingsFileReadResult NotASettingsFile(std::string_view kindName) {
  // LineNumber and LineText keep their defaults, since the refusal concerns the whole file and no
  // single line.
  SettingsFileReadResult result;
  result.Code = SettingsFileNotASettingsFile;
  result.Message = "The file is not a ";
  result.Message += kindName;
  result.Message += " file";
  return result;
}

}  // namespace settings
