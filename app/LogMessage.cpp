#include "app/LogMessage.h"

#include "app/WindowRegistry.h"
#include "app/workflow/WindowPort.h"

void LogMessage(int level, const std::string& text, unsigned code, unsigned indent) {
  // The window's port applies the log's rule on the UI thread, where the log level and the memo live.
  if (workflow::WindowPort* port = RegisteredWindowPort()) port->Log(level, text, code, indent);
}
