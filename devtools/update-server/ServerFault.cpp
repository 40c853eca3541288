/*
 * Turns a fault's flag name into its enum value by a linear search through a fixed table.
 */
#include "devtools/update-server/ServerFault.h"

namespace boxtool::updateserver {

// The text must match exactly, in case too. Unknown text leaves out untouched, so the caller's
// earlier value survives a false.
bool ParseServerFault(const std::string& text, ServerFault& out) {
  static const struct {
    const char* Name;
    ServerFault Fault;
  } kNames[] = {
      {"none", ServerFault::None},
      {"error-answer", ServerFault::ErrorAnswer},
      {"wrong-id", ServerFault::WrongRequestId},
      {"broken-crc", ServerFault::BrokenCrc},
      {"short-body", ServerFault::ShortBody},
      {"early-close", ServerFault::EarlyClose},
      {"stall", ServerFault::Stall},
      {"bad-version-name", ServerFault::BadVersionName},
      {"slow-body", ServerFault::SlowBody},
  };
  for (const auto& n : kNames) {
    if (text == n.Name) {
      out = n.Fault;
      return true;
    }
  }
  return false;
}

}  // namespace boxtool::updateserver
