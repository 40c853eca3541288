#pragma once

#include <string>

namespace NivexClient {

// The client's log: hands the line to ClientLogHook when it is set, else does nothing. The client
// itself logs only at level 1 (error), number 0, indent 0.
void ClientLog(int level, const std::string& text, int number = 0, unsigned indent = 0);

}  // namespace NivexClient
