#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/workflow/WorkflowContext.h"

// Programming firmware into the box: the split of a package from the server or of a local file into
// its parts, each part written to its part file (TempPartFiles), and the programming of each part
// through the box link (operation 6). The device-event callback programs the next pending part when
// one ends well.
namespace workflow {

// Results of ProgramFirmwarePart besides 0.
constexpr int kPartNoFileName = 17;   // empty file name (message 13)
constexpr int kPartCannotOpen = 18;   // the file cannot be opened (message 13)
constexpr int kPartCannotRead = 19;   // the file cannot be read (message 13)
constexpr int kPartTargetBusy = 20;   // the box link refused the target ("Error: Firmware u[]")
constexpr int kPartBadFirmware = 21;  // the text fails its check or the load (message 15 with its code)
constexpr int kPartTargetBusyAgain = 22;
constexpr int kPartNotStarted = 23;  // operation 6 did not start (message 15)
// Result of the splits when a part file cannot be written (message 13).
constexpr int kSplitPartFileFailed = 48;

class FirmwareProgrammer {
 public:
  explicit FirmwareProgrammer(WorkflowContext context) : ctx_(context) {}
  virtual ~FirmwareProgrammer() = default;

  // The server road: splits a downloaded package. 0 when programming of the first part started (or
  // nothing was pending), 2 shorter than 7 characters, 16 not beginning with "1", 32 no markers
  // (message 17), 34 markers out of order, 21 a part fails its check (message 15 with the check's
  // code; nothing is erased), 48 a part file cannot be written. The keyword flags of the box link are
  // set or cleared from the text once it passed the first two tests.
  int SplitFirmwarePackage(std::string_view package);

  // The file road: a local file's text and name. With markers as the server road (without its
  // length and first-character tests); without markers the whole file is programmed on target
  // (2: both targets) after message 39, and a failure n is logged "Error [P1]: n" and returned.
  int LoadFirmwareFile(int target, std::string_view text, const std::string& fileName);

  // Programs the lowest pending part (part A on target 0 before part B on target 1); 0 when none is
  // pending, else the result of ProgramFirmwarePart.
  int ProgramNextPart();

  // Loads one Intel HEX file into blank region images and starts operation 6 on target (2: both).
  // The text is checked before anything is loaded or erased. Results: 0 started, else the codes
  // above.
  int ProgramFirmwarePart(int target, const std::string& fileName);

 private:
  // Steps of both splits after the markers were found.
  int WriteAndProgramParts(std::string_view partA, bool hasA, std::string_view partB, bool hasB);

  WorkflowContext ctx_;
};

}  // namespace workflow
