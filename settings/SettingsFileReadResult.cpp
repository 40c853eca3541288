#include "settings/SettingsFileReadResult.h"

#include "settings/SettingsNumber.h"

namespace settings {

SettingsFileReadResult ConversionFailure(int code, int lineNumber, std::string_view lineText,
                                         std::string_view text) {
  SettingsFileReadResult result;
  result.Code = code;
  result.LineNumber = lineNumber;
  result.LineText.assign(lineText);
  result.Message = InvalidIntegerMessage(text);
  return result;
}

}  // namespace settings
