#include "app/LogMessage.h"

#include <QPlainTextEdit>

#include "app/TBLXF.h"
#include "app/UiHandOver.h"
#include "app/WindowGlobals.h"
#include "app/tables/LogLine.h"

void LogMessage(int level, const std::string& text, unsigned code, unsigned indent) {
  // LogLevel, FormInstance and the memo all belong to the UI thread, so the whole rule runs there.
  RunOnUiThread([&] {
    std::string line;
    if (!FormatLogLine(level, LogLevel, text, code, indent, line)) return;
    if (FormInstance == nullptr) return;
    FormInstance->AppendLogText(FormInstance->Log, line);
  });
}
