#include "app/workflow/SelfUpdate.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/workflow/ToolVersionCheck.h"
#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "app/workflow/WindowTiming.h"
#include "boxlink/BootLoader.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/files/BesideFile.h"
#include "platform/http/HttpClient.h"
#include "platform/install/InstallationSettings.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/shell/Shell.h"
#include "platform/signature/SignatureVerifier.h"
#include "platform/zip/ZipArchive.h"
#include "serverclient/CommandStop.h"
#include "tables/MessageTable.h"

namespace workflow {

namespace {

constexpr const char* kQuestion =
    "Updater software is out of date, do you want to download latest version? If not, update box firmware "
    "will not be possible";
constexpr const char* kNotInstalledCaption = "Update not installed";
constexpr const char* kUpdaterPath = "/support/files/UPDATER/";
constexpr const char* kDownloadPort = ":8000";

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string UpdateArchiveName(const std::string& version) {
  return std::string(kArchivePrefix) + version + ".zip";
}

std::string UpdateProgramName(const std::string& archiveName) {
  if (!EndsWith(archiveName, ".zip")) return archiveName + ".exe";
  return archiveName.substr(0, archiveName.size() - 4) + ".exe";
}

std::string UpdateArchiveUrl(const std::string& downloadHost, const std::string& archiveName) {
  const bool hasPort = downloadHost.find(':') != std::string::npos;
  return "http://" + downloadHost + (hasPort ? "" : kDownloadPort) + kUpdaterPath + archiveName;
}

int SelfUpdate::Fail(int result, int level, const std::string& line, unsigned code) {
  ctx_.Window.Log(level, line, code);
  // What was staged goes, every level of it: the archive, the unpacked entries, the signature.
  platform::shell::RemovePrivateFolder(staging_);
  return result;
}

int SelfUpdate::Run() {
  WindowPort& w = ctx_.Window;
  if (!platform::dialogs::Current().AskYesNo("Update available", kQuestion,
                                             platform::dialogs::Icon::Information)) {
    return SelfUpdateDeclined;
  }
  const std::string version = ctx_.State.LatestUpdaterVersion;
  const std::string archiveName = UpdateArchiveName(version);
  // A fresh folder per attempt that only this user may enter: nothing in it can be planted or swapped
  // by another local user between the check and the install.
  staging_ = platform::shell::MakePrivateFolder(platform::shell::TemporaryFolder(), "boxtool-update-");
  if (staging_.empty()) {
    LogMessageId(w, 1, kMessageUpdaterDownloadFailed);
    w.Log(1, "Error: no private folder for the update can be made");
    return SelfUpdateNoStaging;
  }
  const std::string archivePath = staging_ + archiveName;
  const boxtool::InstallationSettings& installation = boxtool::CurrentInstallationSettings();
  int fetched = platform::http::HttpSetupFailed;
  {
    platform::http::HttpClient http;
    http.SetLimits(options_.MaxArchiveBytes, Timing().SelfUpdateDownloadMs);
    // A close of the window ends the download at once; nothing of a cut-off archive is installed.
    http.SetStopCheck(&NivexClient::CommandsStopped);
    http.Events.Work = [&w](int64_t) { w.PumpEvents(); };
    const std::string url = UpdateArchiveUrl(installation.DownloadHost, archiveName);
    // Like a server command: on a thread of its own while the window paints and drops the user's
    // input, its light blinking; a close waits for it and stops it.
    struct Running {
      WindowState& state;
      explicit Running(WindowState& s) : state(s) { state.ServerCommandRunning = 1; }
      ~Running() { state.ServerCommandRunning = 0; }
    } running(ctx_.State);
    if (http.Valid()) w.RunBlockingCommand([&] { fetched = http.GetFile(url, archivePath); });
  }
  w.Log(3, "");
  if (fetched != platform::http::HttpOk) {
    return Fail(SelfUpdateDownloadFailed, 1, MessageText(kMessageUpdaterDownloadFailed),
                static_cast<unsigned>(fetched));
  }

  platform::zip::ZipLimits limits;
  limits.MaxTotalBytes = options_.MaxUnpackedBytes;
  const int unpacked = platform::zip::ExtractZip(archivePath, staging_, limits);
  ::unlink(archivePath.c_str());
  if (unpacked != platform::zip::ZipOk) {
    return Fail(SelfUpdateUnpackFailed, 1,
                "Error: the update archive is damaged or unsafe; nothing was started",
                static_cast<unsigned>(unpacked));
  }
  const std::string program = staging_ + UpdateProgramName(archiveName);
  const int checked = platform::signature::VerifyProgramSignature(program, installation);
  if (checked != platform::signature::SignatureOk) {
    return Fail(
        SelfUpdateBadSignature, 1,
        "Error: the new updater does not carry a valid signature of the publisher; it was not started",
        static_cast<unsigned>(checked));
  }
  // Quitting in the middle of a box operation could leave the box half programmed.
  if (ctx_.Box.IsWorkerRunning()) {
    return Fail(SelfUpdateBoxBusy, 1, "Error: a box operation is running; the new updater was not started");
  }
  // The checked program takes the installed one's place, so that every later start is the new version.
  // A running program's file may be replaced by a rename on Linux; the running tool keeps its old copy.
  const std::string installed =
      options_.InstalledProgram.empty() ? platform::shell::RunningProgram() : options_.InstalledProgram;
  // A program that may not be replaced is not tried (code 0); a replacement that failed gives its code.
  bool replaced = false;
  unsigned installCode = 0;
  if (!installed.empty() && platform::files::CanReplaceFile(installed)) {
    struct stat st {};
    platform::files::BesideOptions options;
    // The installed program's permissions, executable for its owner at least.
    options.Permissions = (::stat(installed.c_str(), &st) == 0 ? st.st_mode & 0777 : 0755) | S_IRWXU;
    options.ExactPermissions = true;
    const int copied = platform::files::CopyFileBeside(program, installed, options);
    replaced = copied == platform::files::FilesOk;
    installCode = static_cast<unsigned>(copied);
  }
  if (!replaced) {
    // Left where it is, executable now that it checked out, for the user to install by hand.
    ::chmod(program.c_str(), S_IRWXU);
    const std::string place = installed.empty() ? "the running program's place" : installed;
    // A box found meanwhile empties the log (its product's text replaces it), so where the program
    // lies is also said in a message box, which stays until the user has read it. The log line comes
    // after it: a box found while the message box is open no longer wipes it.
    platform::dialogs::Current().ShowMessage(kNotInstalledCaption,
                                             "The new updater was verified but cannot be installed at " +
                                                 place + ".\n\nThe verified program lies at " + program +
                                                 "; install it there by hand.",
                                             platform::dialogs::Icon::Error);
    w.Log(1,
          "Error: the new updater was verified but cannot be installed at " + place +
              "; the verified program lies at " + program,
          installCode);
    return SelfUpdateNotInstalled;
  }
  // Only now is there a new program in the installed one's place to speak of.
  LogMessageId(w, 3, kMessageUpdaterDownloaded);
  const int started = platform::shell::StartProgram(installed, {});
  if (started != 0) {
    return Fail(SelfUpdateStartFailed, 1, "Error: the new updater cannot be started",
                static_cast<unsigned>(started));
  }
  platform::shell::RemovePrivateFolder(staging_);
  if (quit_) quit_();
  return SelfUpdateStarted;
}

}  // namespace workflow
