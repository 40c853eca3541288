#pragma once

#include <string>

// Appends one line to the main window's log: 2 x indent blanks (indent at most 15), text (UTF-8;
// its line breaks start new lines) and, when code is not 0, " [" + code + "]". Levels: 1 error,
// 2 warning, 3 information, 4 test; a line above LogLevel is dropped. Callable from any thread: off
// the UI thread the line is handed to the UI thread and the call waits until it is appended. Without
// a window the line is dropped.
void LogMessage(int level, const std::string& text, unsigned code = 0, unsigned indent = 0);
