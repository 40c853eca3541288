#pragma once

#include <functional>
#include <string>

#include "app/workflow/WorkflowContext.h"

// The tool's self-update: on the user's Yes the archive of the newest listed version is fetched into a
// fresh staging folder that only the user may enter, unpacked there (an archive with any entry that
// could leave the folder is refused whole), the program in it is checked against its detached
// signature with the publisher's key, made executable only then, started by exactly the path that was
// checked, and the running tool quits. Any failure leaves the tool running, says why in the log and
// removes what was staged; nothing is written outside the staging folder.
namespace workflow {

// Results of SelfUpdate::Run.
enum SelfUpdateResult : int {
  SelfUpdateStarted = 0,         // the new program runs; the quit function was called
  SelfUpdateDeclined = 1,        // the user said No
  SelfUpdateNoStaging = 2,       // no private staging folder could be made
  SelfUpdateDownloadFailed = 3,  // the archive could not be fetched (message 18)
  SelfUpdateUnpackFailed = 4,    // the archive is damaged or unsafe, or cannot be written
  SelfUpdateBadSignature = 5,    // the program's signature does not check out under the publisher's key
  SelfUpdateBoxBusy = 6,         // a box operation runs: nothing is started
  SelfUpdateStartFailed = 7,     // the system could not start the program
};

// The archive's name for a version text, and the program's entry name in it: the archive name's
// ".zip" suffix (only the suffix) replaced by ".exe".
std::string UpdateArchiveName(const std::string& version);
std::string UpdateProgramName(const std::string& archiveName);
// The archive's URL: "http://" + host + "/support/files/UPDATER/" + archive name; a host without a
// port gets the download endpoint's port 8000.
std::string UpdateArchiveUrl(const std::string& downloadHost, const std::string& archiveName);

class SelfUpdate {
 public:
  // quit ends the program; it is called only after the new program was started.
  SelfUpdate(WorkflowContext context, std::function<void()> quit) : ctx_(context), quit_(std::move(quit)) {}

  // OfferSelfUpdate (UI thread, once per run): asks, then Run's steps.
  void Offer() { Run(); }
  // Asks and, on Yes, fetches, unpacks, checks and starts the version in LatestUpdaterVersion. Returns
  // what happened.
  int Run();

  // The staging folder of the last run (with a trailing '/'); empty before one.
  const std::string& StagingFolder() const { return staging_; }

 private:
  int Fail(int result, int level, const std::string& line, unsigned code = 0);

  WorkflowContext ctx_;
  std::function<void()> quit_;
  std::string staging_;
};

}  // namespace workflow
