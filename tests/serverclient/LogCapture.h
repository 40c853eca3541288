#pragma once

#include <string>
#include <vector>

#include "serverclient/ClientState.h"

namespace testing_support {

// Installs a ClientLogHook that records every line while it lives. Lines are "level|text|number|indent".
class LogCapture {
 public:
  LogCapture() { Install(); }
  // Installs the hook again (InitClientModule removes it) and forgets the lines so far.
  void Install() {
    Lines().clear();
    NivexClient::ClientLogHook = &Record;
  }
  ~LogCapture() { NivexClient::ClientLogHook = nullptr; }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  // The texts of the lines logged at level 1, number 0, indent 0 (any other line fails to match).
  static std::vector<std::string> ErrorTexts() {
    std::vector<std::string> texts;
    for (const std::string& l : Lines()) {
      if (l.rfind("1|", 0) == 0 && l.size() > 6 && l.compare(l.size() - 4, 4, "|0|0") == 0)
        texts.push_back(l.substr(2, l.size() - 6));
      else
        texts.push_back("unexpected: " + l);
    }
    return texts;
  }

 private:
  static void Record(int level, const std::string& text, int number, unsigned indent) {
    Lines().push_back(std::to_string(level) + "|" + text + "|" + std::to_string(number) + "|" +
                      std::to_string(indent));
  }
};

}  // namespace testing_support
