#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/workflow/WorkflowContext.h"

// The tool's version check at start: the update server's list of published tool versions (UPDATERLIST)
// against the running tool's own version. A newer listed version marks the tool out of date: the
// caption warns, the box is no longer authenticated and the status timer offers the self-update once.
namespace workflow {

class ServerGate;

// The self-update archives are named this prefix + "major.minor.patch" + ".zip".
inline constexpr const char* kArchivePrefix = "Corvane_Updater_Online_v";

// A tool version. Ordered major first, then minor, then patch.
struct UpdaterVersion {
  int32_t Major = 0;
  int32_t Minor = 0;
  int32_t Patch = 0;
  auto operator<=>(const UpdaterVersion&) const = default;
};

// The version in a version text ("2.10.0"), or in the first archive name of a text (the characters
// between kArchivePrefix and the next ".zip"). Each of the three pieces must be a decimal integer
// (an optional sign, then digits) that fits 32 bits; anything else, an empty piece included, throws
// std::invalid_argument whose text names the piece ("'x' is not a valid integer value").
UpdaterVersion ParseUpdaterVersion(std::string_view text);

// The newest version among the archive names of a version list (0.0.0 when it names none). The text is
// scanned, not parsed as XML: each occurrence of kArchivePrefix is read from where it stands. Throws
// as ParseUpdaterVersion for a name whose version does not convert.
UpdaterVersion LatestListedVersion(std::string_view answer);

// "major.minor.patch", each as signed decimal.
std::string VersionText(const UpdaterVersion& version);

class ToolVersionCheck {
 public:
  ToolVersionCheck(WorkflowContext context, ServerGate& gate) : ctx_(context), gate_(gate) {}

  // CheckToolVersion, on the UI thread once the window is shown: sends UPDATERLIST through the gate
  // (the window keeps repainting while the server answers), logs the two versions and either message
  // 33 or the out-of-date warning (message 32, the caption, UpdaterOutOfDate), still holding the gate.
  // A transport failure logs message 31 with its code and leaves the tool current; so does a box
  // operation or another command that holds the gate (code -1).
  // A listed name whose version does not convert throws (std::invalid_argument) with the state
  // unchanged: LatestUpdaterVersion empty, not out of date.
  void Run();

 private:
  WorkflowContext ctx_;
  ServerGate& gate_;
};

}  // namespace workflow
