#include "app/workflow/ToolVersionCheck.h"

#include <cstdint>
#include <stdexcept>

#include "app/workflow/ServerGate.h"
#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "serverclient/ServerTransaction.h"
#include "serverclient/XmlCommands.h"
#include "tables/MessageTable.h"
#include "tables/ToolVersion.h"

namespace workflow {

namespace {

// A decimal integer as the whole piece: an optional sign, then at least one digit, within 32 bits.
int32_t StrictInteger(std::string_view piece) {
  std::string_view digits = piece;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  int64_t value = 0;
  bool ok = !digits.empty() && digits.size() <= 10;
  for (char c : digits) {
    if (!ok) break;
    if (c < '0' || c > '9') ok = false;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (!ok || value > INT32_MAX || value < INT32_MIN) {
    throw std::invalid_argument("'" + std::string(piece) + "' is not a valid integer value");
  }
  return static_cast<int32_t>(value);
}

// The characters before the first dot (all of them when there is none), and the rest behind it.
std::string_view TakePiece(std::string_view& rest) {
  const size_t dot = rest.find('.');
  const std::string_view piece = rest.substr(0, dot);
  rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  return piece;
}

}  // namespace

UpdaterVersion ParseUpdaterVersion(std::string_view text) {
  std::string_view s = text;
  if (const size_t at = s.find(kArchivePrefix); at != std::string_view::npos) {
    s.remove_prefix(at + std::char_traits<char>::length(kArchivePrefix));
    const size_t zip = s.find(".zip");
    s = zip == std::string_view::npos ? std::string_view() : s.substr(0, zip);
  }
  // A text without a dot has an empty major piece, which does not convert.
  if (s.find('.') == std::string_view::npos) StrictInteger(std::string_view());
  UpdaterVersion v;
  v.Major = StrictInteger(TakePiece(s));
  v.Minor = StrictInteger(TakePiece(s));
  v.Patch = StrictInteger(s);
  return v;
}

UpdaterVersion LatestListedVersion(std::string_view answer) {
  UpdaterVersion latest;
  std::string_view rest = answer;
  for (size_t at = rest.find(kArchivePrefix); at != std::string_view::npos; at = rest.find(kArchivePrefix)) {
    const UpdaterVersion candidate = ParseUpdaterVersion(rest);
    // The next search starts just behind the start of this occurrence.
    rest.remove_prefix(at + 1);
    if (candidate > latest) latest = candidate;
  }
  return latest;
}

std::string VersionText(const UpdaterVersion& version) {
  return std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." +
         std::to_string(version.Patch);
}

void ToolVersionCheck::Run() {
  WindowPort& w = ctx_.Window;
  WindowState& s = ctx_.State;
  // The gate is held until the tool is marked current or out of date: a box read meanwhile waits with
  // its AUTH, which must know.
  ServerGate::UiHold gate = gate_.EnterFromUi(ctx_);
  std::string answer;
  int result = NivexClient::TransactionOtherFailure;
  // Should a box operation or another command run, the check counts as a server that could not be
  // asked.
  if (gate.Held()) {
    gate.Send([&answer, &result] {
      result = NivexClient::RunServerCommand(NivexClient::CmdUpdaterList, answer, nullptr, true, nullptr);
    });
  }
  if (result != 0) {
    LogMessageId(w, 1, kMessageServerError, static_cast<unsigned>(result));
    return;
  }
  w.Log(3, std::string("Updater version: ") + kToolVersion);
  const UpdaterVersion own = ParseUpdaterVersion(kToolVersion);
  const UpdaterVersion latest = LatestListedVersion(answer);
  s.LatestUpdaterVersion = VersionText(latest);
  w.Log(3, "Latest version:  " + s.LatestUpdaterVersion);
  if (latest > own) {
    w.Log(3, "");
    LogMessageId(w, 2, kMessageOutOfDate);
    w.SetCaption(std::string(" ") + kApplicationTitle + " v" + kToolVersion +
                 " ****** VERSION OUT OF DATE, PLEASE DOWNLOAD UPDATER SOFTWARE v" + s.LatestUpdaterVersion +
                 " ******");
    s.UpdaterOutOfDate = 1;
  } else {
    LogMessageId(w, 3, kMessageLatest);
    s.UpdaterOutOfDate = 0;
  }
}

}  // namespace workflow
