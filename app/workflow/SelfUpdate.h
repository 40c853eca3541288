#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/workflow/WorkflowContext.h"

// The tool's self-update: on the user's Yes the archive of the newest listed version is fetched into a
// fresh staging folder that only the user may enter (the download is bounded in size and in time),
// unpacked there (an archive with any entry that could leave the folder, or whose entries announce
// more than the unpacked limit, is refused whole before anything is inflated), and the program in it
// is checked against its detached signature with the publisher's key. Only a program that checked
// out replaces the installed one: it is written beside the installed program and renamed over it, and
// started from there, so the next start of the tool is the new version too; the running tool quits.
// When the installed program cannot be replaced (installed by another user, as root installs it),
// nothing is replaced: the verified program stays in the staging folder, and an error message box and
// the log say where (the message box because a box found meanwhile empties the log). Any
// other failure leaves the tool running, says why in the log and removes the staging folder whole;
// nothing else is written outside it.
namespace workflow {

// Results of SelfUpdate::Run.
enum SelfUpdateResult : int {
  SelfUpdateStarted = 0,         // the new program replaced the installed one and runs; quit was called
  SelfUpdateDeclined = 1,        // the user said No
  SelfUpdateNoStaging = 2,       // no private staging folder could be made
  SelfUpdateDownloadFailed = 3,  // the archive could not be fetched, or was too large (message 18)
  SelfUpdateUnpackFailed = 4,    // the archive is damaged, unsafe or too large, or cannot be written
  SelfUpdateBadSignature = 5,    // the program's signature does not check out under the publisher's key
  SelfUpdateBoxBusy = 6,         // a box operation runs: nothing is replaced or started
  SelfUpdateStartFailed = 7,     // installed, but the system could not start it
  SelfUpdateNotInstalled = 8,    // verified, but the installed program cannot be replaced; it stays staged
};

// What the self-update replaces and how much it may take. Production uses the defaults; tests point
// the installed program at a file of their own and shorten the limits (the download's deadline is
// WindowTiming::SelfUpdateDownloadMs).
struct SelfUpdateOptions {
  // The installed program that a verified update replaces; empty: the running program's own file
  // (platform::shell::RunningProgram) at the time of the update.
  std::string InstalledProgram;
  // The most archive bytes the download keeps: a longer announced length is refused at once, a
  // longer body is cut off as soon as it passes this. Far above any real archive of the tool.
  uint64_t MaxArchiveBytes = 256ull << 20;
  // The most bytes all entries of the archive may inflate to together, as its directory announces
  // them, checked before anything is inflated.
  uint64_t MaxUnpackedBytes = 256ull << 20;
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
  // quit ends the program; it is called only after the new program was installed and started.
  SelfUpdate(WorkflowContext context, std::function<void()> quit, SelfUpdateOptions options = {})
      : ctx_(context), quit_(std::move(quit)), options_(std::move(options)) {}

  // Replaces the options (UI thread, while no update runs): the window builds its updater with the
  // defaults, and tests point it at a program of their own.
  void SetOptions(SelfUpdateOptions options) { options_ = std::move(options); }

  // OfferSelfUpdate (UI thread, once per run): asks, then Run's steps.
  void Offer() { Run(); }
  // Asks and, on Yes, fetches, unpacks, checks, installs and starts the version in
  // LatestUpdaterVersion. Returns what happened. Message 34 is logged only once the checked program
  // has replaced the installed one.
  int Run();

  // The staging folder of the last run (with a trailing '/'); empty before one. It is gone after every
  // run but one that ended SelfUpdateNotInstalled, where it holds the verified program.
  const std::string& StagingFolder() const { return staging_; }

 private:
  int Fail(int result, int level, const std::string& line, unsigned code = 0);

  WorkflowContext ctx_;
  std::function<void()> quit_;
  SelfUpdateOptions options_;
  std::string staging_;
};

}  // namespace workflow
