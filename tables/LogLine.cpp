/*
 * Formats one log line, or leaves line untouched when it is dropped; indent 2 and code 5 turn
 * "Failed" into four blanks and "Failed [5]".
 */
#include "tables/LogLine.h"

bool FormatLogLine(int level, int logLevel, const std::string& text, unsigned code, unsigned indent,
                   std::string& line) {
  if (level > logLevel) return false;
  if (indent > kMaxLogIndent) indent = kMaxLogIndent;
  line.assign(2 * indent, ' ');
  line += text;
  if (code != 0) {
    line += " [";
    line += std::to_string(code);
    line += "]";
  }
  return true;
}
