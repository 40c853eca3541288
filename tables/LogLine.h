#pragma once

#include <string>

// Highest indent level of a log line; deeper nesting is written at this level.
constexpr unsigned kMaxLogIndent = 15;

// The rule of one log line. Returns false when the line is dropped (level above logLevel, signed
// comparison); else sets line to 2 x indent blanks (indent at most 15), the text and, when code is
// not 0, " [" + code as unsigned decimal + "]".
bool FormatLogLine(int level, int logLevel, const std::string& text, unsigned code, unsigned indent,
                   std::string& line);
