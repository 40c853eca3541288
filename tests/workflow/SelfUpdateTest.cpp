// The self-update against the test data folder with a newer tool, and against download hosts of the
// test's own: the good archive is fetched and checked, replaces the installed program and is started
// from there, and the tool quits; every faulty one leaves the tool running and the installed program
// as it was, says why, starts nothing and leaves no staging folder behind. A program that checked out
// but cannot be installed stays staged, and the log says where.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "LoopbackServer.h"
#include "platform/files/ReadWholeFile.h"
#include "platform/http/HttpClient.h"
#include "platform/signature/SignatureVerifier.h"
#include "platform/zip/ZipArchive.h"
#include "serverclient/CommandStop.h"
#include "tests/platform-io/WithoutFileOverride.h"
#include "tests/platform-io/ZipTestArchive.h"
#include "tests/workflow/ServerWorkflowFixture.h"

namespace workflow::test {
namespace {

namespace fs = std::filesystem;
using boxtool::updateserver::ServerFault;
using platform::test::FolderEntry;
using platform::test::TestZipEntry;
using testing_support::LoopbackServer;

const std::string kPublished = BOXTOOL_UPDATE_SERVER_DIR "/testdata/newer-tool/files/UPDATER/";

std::string Bytes(const std::string& path) {
  std::string bytes;
  platform::files::ReadWholeFile(path, bytes);
  return bytes;
}

// The program that every test archive holds: it leaves "update-started" beside itself when it runs.
std::string MarkerProgram() {
  return Bytes(BOXTOOL_UPDATE_SERVER_DIR "/testdata/newer-tool/marker-program.sh");
}

std::string WithCode(const std::string& line, unsigned code) {
  return code == 0 ? line : line + " [" + std::to_string(code) + "]";
}

class SelfUpdateTest : public ServerWorkflowTest {
 protected:
  void SetUp() override {
    ServerWorkflowTest::SetUp();
    if (HasFatalFailure()) return;
    StartServer(NewerToolDataFolder());
  }
  void TearDown() override {
    host_.reset();
    NivexClient::StopCommands(false);
    ServerWorkflowTest::TearDown();
  }
  int Offer(const std::string& version, bool yes = true) {
    state_.LatestUpdaterVersion = version;
    dialogs_.AnswerYesNo(yes);
    return selfUpdate_->Run();
  }
  // Entries of the test's private folder.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool WaitFor(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
      if (fs::exists(path)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The program and signature entries of a published test archive, named for version, followed by
  // the folder entries "sub/" and "sub/deeper/" and a file "sub/deeper/x" when withFolders.
  std::vector<TestZipEntry> EntriesOf(const std::string& published, const std::string& version,
                                      bool withFolders) {
    const std::string unpacked = platform::shell::MakePrivateFolder(folder_, "source-");
    std::vector<TestZipEntry> entries;
    platform::zip::ZipArchive archive;
    EXPECT_EQ(archive.Open(kPublished + UpdateArchiveName(published)), platform::zip::ZipOk);
    EXPECT_EQ(archive.ExtractAll(unpacked), platform::zip::ZipOk);
    const std::string program = UpdateProgramName(UpdateArchiveName(version));
    entries.push_back({program, Bytes(unpacked + UpdateProgramName(UpdateArchiveName(published)))});
    entries.push_back({platform::signature::SignatureFileFor(program),
                       Bytes(platform::signature::SignatureFileFor(
                           unpacked + UpdateProgramName(UpdateArchiveName(published))))});
    platform::shell::RemovePrivateFolder(unpacked);
    if (withFolders) {
      entries.push_back(FolderEntry("sub/"));
      entries.push_back(FolderEntry("sub/deeper/"));
      entries.push_back({"sub/deeper/x", "a file two folders down"});
    }
    return entries;
  }

  // The next download goes to a loopback host of the test's own, whose handler answers it.
  void HostDownload(LoopbackServer::Handler handler) {
    host_ = std::make_unique<LoopbackServer>(std::move(handler));
    installation_.DownloadHost = "127.0.0.1:" + std::to_string(host_->Port());
  }
  // The next download gets an archive made of entries, in one answer with its length.
  void HostArchive(const std::vector<TestZipEntry>& entries) {
    const std::string path = FilePath("served.zip");
    ASSERT_TRUE(platform::test::MakeTestZip(path, entries));
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(fs::file_size(path)) +
                               "\r\nConnection: close\r\n\r\n" + Bytes(path);
    fs::remove(path);
    HostDownload([answer](int fd) {
      LoopbackServer::ReadHttpRequest(fd);
      LoopbackServer::SendAll(fd, answer);
    });
  }

  std::unique_ptr<LoopbackServer> host_;
};

struct GoodArchive {
  const char* Name;
  bool WithFolders;  // built by the test, with folder entries, and served by a host of the test's own
};

class GoodArchiveTest : public SelfUpdateTest, public testing::WithParamInterface<GoodArchive> {};

TEST_P(GoodArchiveTest, YesInstallsTheCheckedProgramOverTheInstalledOneAndStartsItThere) {
  if (GetParam().WithFolders) HostArchive(EntriesOf("2.3.0", "2.3.0", true));
  const auto before = FolderEntries();
  // While the archive arrives, the staging folder is one that only this user may enter. The download
  // runs as a server command does: on a thread of its own while the window pumps, marked as running.
  unsigned stagingMode = 0;
  window_.OnCommand([&] {
    struct stat st {};
    if (::stat(selfUpdate_->StagingFolder().c_str(), &st) == 0) stagingMode = st.st_mode & 0777;
  });
  ASSERT_EQ(Offer("2.3.0"), SelfUpdateStarted);
  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].caption, "Update available");
  EXPECT_EQ(stagingMode, 0700u);
  ASSERT_EQ(window_.CommandStarts().size(), 1u);
  EXPECT_TRUE(window_.CommandStarts()[0].Marked);
  EXPECT_EQ(state_.ServerCommandRunning, 0) << "the mark goes with the download";
  // The installed program's own file holds the new version now, with the permissions it had...
  EXPECT_EQ(Bytes(installed_), MarkerProgram());
  struct stat st {};
  ASSERT_EQ(::stat(installed_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // ...and it was started from there: its marker appears beside it.
  EXPECT_TRUE(WaitFor(FilePath("update-started")));
  EXPECT_EQ(window_.Quits(), 1);
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(34)}));
  // The staging folder is gone whole, and nothing else is left beside the installed program.
  EXPECT_FALSE(fs::exists(selfUpdate_->StagingFolder()));
  std::vector<std::string> after = before;
  after.push_back("update-started");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(FolderEntries(), after);
}

INSTANTIATE_TEST_SUITE_P(Archives, GoodArchiveTest,
                         testing::Values(GoodArchive{"AsPublished", false}, GoodArchive{"WithFolders", true}),
                         [](const testing::TestParamInfo<GoodArchive>& i) {
                           return std::string(i.param.Name);
                         });

TEST_F(SelfUpdateTest, NoFetchesNothing) {
  EXPECT_EQ(Offer("2.3.0", false), SelfUpdateDeclined);
  EXPECT_EQ(ServerSaw("ARCHIVE"), 0);
  EXPECT_EQ(window_.Quits(), 0);
  EXPECT_EQ(Bytes(installed_), kInstalledContent);
}

struct BadArchive {
  const char* Name;
  const char* Version;
  int Result;
  const char* Line;  // the start of the log line that says why
  unsigned Code;     // the code at its end
  // Served as published, or built by the test from the published archive of Version with folder
  // entries added and served by a host of the test's own.
  bool WithFolders = false;
  uint64_t MaxUnpackedBytes = 0;  // 0: the production limit
};

class BadArchiveTest : public SelfUpdateTest, public testing::WithParamInterface<BadArchive> {};

TEST_P(BadArchiveTest, NothingIsStartedOrWrittenOutsideAndTheToolRuns) {
  if (GetParam().WithFolders) HostArchive(EntriesOf(GetParam().Version, GetParam().Version, true));
  if (GetParam().MaxUnpackedBytes != 0) {
    SelfUpdateOptions options;
    options.InstalledProgram = installed_;
    options.MaxUnpackedBytes = GetParam().MaxUnpackedBytes;
    UseSelfUpdateOptions(options);
  }
  const auto before = FolderEntries();
  EXPECT_EQ(Offer(GetParam().Version), GetParam().Result);
  EXPECT_EQ(window_.Quits(), 0);
  const std::vector<std::string> history = window_.History();
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back().rfind(GetParam().Line, 0), 0u) << history.back();
  EXPECT_TRUE(history.back().ends_with(WithCode("", GetParam().Code))) << history.back();
  // Nothing was called downloaded: no program checked out.
  EXPECT_FALSE(window_.HistoryHasInOrder({Message(34)}));
  // The staging folder is gone with everything in it, every level, and nothing else appeared or changed.
  EXPECT_FALSE(fs::exists(selfUpdate_->StagingFolder()));
  EXPECT_EQ(FolderEntries(), before);
  EXPECT_EQ(Bytes(installed_), kInstalledContent);
  EXPECT_FALSE(fs::exists("/tmp/absolute-update"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(FilePath("update-started")));
}

INSTANTIATE_TEST_SUITE_P(
    Archives, BadArchiveTest,
    testing::Values(
        BadArchive{"OtherKey", "2.3.1", SelfUpdateBadSignature,
                   "Error: the new updater does not carry a valid", platform::signature::SignatureMismatch},
        BadArchive{"ChangedAfterSigning", "2.3.2", SelfUpdateBadSignature,
                   "Error: the new updater does not carry", platform::signature::SignatureMismatch},
        BadArchive{"EntryLeavesTheFolder", "2.3.3", SelfUpdateUnpackFailed,
                   "Error: the update archive is damaged", platform::zip::ZipUnsafeEntry},
        BadArchive{"AbsoluteEntry", "2.3.4", SelfUpdateUnpackFailed, "Error: the update archive is damaged",
                   platform::zip::ZipUnsafeEntry},
        BadArchive{"Missing", "2.3.5", SelfUpdateDownloadFailed, "Error downloading new updater",
                   platform::http::HttpStatusFailed},
        BadArchive{"FoldersSignedWithAnotherKey", "2.3.1", SelfUpdateBadSignature,
                   "Error: the new updater does not carry a valid", platform::signature::SignatureMismatch,
                   true},
        // The good archive's two entries announce 536 bytes together.
        BadArchive{"InflatesPastTheLimit", "2.3.0", SelfUpdateUnpackFailed,
                   "Error: the update archive is damaged", platform::zip::ZipTooLarge, false, 500}),
    [](const testing::TestParamInfo<BadArchive>& i) { return std::string(i.param.Name); });

// A download host that never ends its answer: the download is cut off at the archive limit or at its
// deadline, whichever the host runs into, and no more than the limit ever lands in the staging folder.
struct EndlessHost {
  const char* Name;
  const char* Head;    // the answer's status line and header
  size_t PieceBytes;   // sent again and again...
  int PauseMs;         // ...with this pause after each piece...
  size_t GiveUpBytes;  // ...until the client hangs up or this much was sent (so a broken bound still ends)
  unsigned Code;       // the download's result in the log line
};

class EndlessHostTest : public SelfUpdateTest, public testing::WithParamInterface<EndlessHost> {};

TEST_P(EndlessHostTest, TheDownloadIsCutOffAndNothingStays) {
  constexpr uint64_t kLimit = 64 * 1024;
  SelfUpdateOptions options;
  options.InstalledProgram = installed_;
  options.MaxArchiveBytes = kLimit;
  UseSelfUpdateOptions(options);
  Timing().SelfUpdateDownloadMs = 300;
  const EndlessHost host = GetParam();
  HostDownload([host](int fd) {
    LoopbackServer::ReadHttpRequest(fd);
    if (!LoopbackServer::SendAll(fd, host.Head)) return;
    const std::string piece(host.PieceBytes, 'z');
    for (size_t sent = 0; sent < host.GiveUpBytes; sent += piece.size()) {
      if (!LoopbackServer::SendAll(fd, piece)) return;
      if (host.PauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(host.PauseMs));
    }
  });
  // The largest file seen in the staging folder while the download ran.
  uintmax_t largest = 0;
  window_.OnPump([&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(selfUpdate_->StagingFolder(), ec))
      largest = std::max(largest, e.file_size(ec));
  });
  const auto before = FolderEntries();
  EXPECT_EQ(Offer("2.3.0"), SelfUpdateDownloadFailed);
  EXPECT_EQ(window_.History().back(), WithCode(Message(18), host.Code));
  EXPECT_LE(largest, kLimit);
  EXPECT_FALSE(fs::exists(selfUpdate_->StagingFolder()));
  EXPECT_EQ(FolderEntries(), before);
  EXPECT_EQ(Bytes(installed_), kInstalledContent);
  EXPECT_EQ(window_.Quits(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, EndlessHostTest,
    testing::Values(
        // Announces 10 GiB: refused before any of it is kept.
        EndlessHost{"AnnouncesTenGigabytes", "HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\n", 16384,
                    0, 16u << 20, platform::http::HttpTooLarge},
        // Announces nothing and keeps sending: cut off once past the limit.
        EndlessHost{"NoLengthAndNoEnd", "HTTP/1.0 200 OK\r\n\r\n", 16384, 0, 16u << 20,
                    platform::http::HttpTooLarge},
        // Never stalls, never gets anywhere: ended at the deadline.
        EndlessHost{"TricklesPastTheDeadline", "HTTP/1.0 200 OK\r\n\r\n", 1, 5, 2000,
                    platform::http::HttpTransferFailed}),
    [](const testing::TestParamInfo<EndlessHost>& i) { return std::string(i.param.Name); });

// A close of the window stops the download at once, however the host trickles: nothing is unpacked,
// installed or started, and the staging folder goes.
TEST_F(SelfUpdateTest, AStopDuringTheDownloadInstallsNothing) {
  HostDownload([](int fd) {
    LoopbackServer::ReadHttpRequest(fd);
    if (!LoopbackServer::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
    while (LoopbackServer::SendAll(fd, "z")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  // The close comes once the first bytes arrived.
  window_.OnPump([] { NivexClient::StopCommands(true); });
  const auto before = FolderEntries();
  EXPECT_EQ(Offer("2.3.0"), SelfUpdateDownloadFailed);
  EXPECT_EQ(window_.History().back(), WithCode(Message(18), platform::http::HttpStopped));
  EXPECT_FALSE(fs::exists(selfUpdate_->StagingFolder()));
  EXPECT_EQ(FolderEntries(), before);
  EXPECT_EQ(Bytes(installed_), kInstalledContent);
  EXPECT_EQ(window_.Quits(), 0);
}

// A checked program whose installed counterpart cannot be replaced is not installed and not started;
// it stays in the staging folder, executable, and an error message box and the log say where it lies.
// Nothing is called downloaded. A box is present: found by the polling timer after the offer, it
// empties the log, and the message box is what the user is left with.
struct LockedInstall {
  const char* Name;
  bool ReadOnlyFolder;  // the installed program's folder is read-only (and this user no root override)
  size_t NameLength;    // the installed program's name length (0: "boxtool")
  unsigned Code;        // 0: nothing was tried; else the write's result
};

class LockedInstallTest : public SelfUpdateTest, public testing::WithParamInterface<LockedInstall> {};

TEST_P(LockedInstallTest, TheVerifiedProgramStaysStagedAndTheLogSaysWhere) {
  const std::string folder = FilePath("installed");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string name = GetParam().NameLength ? std::string(GetParam().NameLength, 'b') : "boxtool";
  const std::string installed = folder + "/" + name;
  // Written in place: a long name leaves no room for a name beside it.
  std::ofstream(installed, std::ios::binary) << kInstalledContent;
  ASSERT_EQ(::chmod(installed.c_str(), 0755), 0);
  SelfUpdateOptions options;
  options.InstalledProgram = installed;
  UseSelfUpdateOptions(options);
  PlugDemoBox();

  int result = -1;
  if (GetParam().ReadOnlyFolder) {
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // As root the folder would be writable all the same; the update runs without that override.
    const bool writable = platform::test::RunWithoutFileOverride(folder, [&] { result = Offer("2.3.0"); });
    ::chmod(folder.c_str(), 0755);
    ASSERT_FALSE(writable) << "the folder is not read-only for this test";
  } else {
    result = Offer("2.3.0");
  }
  EXPECT_EQ(result, SelfUpdateNotInstalled);
  EXPECT_EQ(Bytes(installed), kInstalledContent);
  EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), name);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  const std::string program = selfUpdate_->StagingFolder() + "Corvane_Updater_Online_v2.3.0.exe";
  const std::string error = WithCode("Error: the new updater was verified but cannot be installed at " +
                                         installed + "; the verified program lies at " + program,
                                     GetParam().Code);
  EXPECT_EQ(window_.Lines().back(), error);
  EXPECT_FALSE(window_.HistoryHasInOrder({Message(34)})) << "nothing new was installed";
  ASSERT_EQ(dialogs_.asked().size(), 2u);
  const auto& shown = dialogs_.asked()[1];
  EXPECT_EQ(shown.kind, platform::dialogs::ScriptedDialogs::Kind::Message);
  EXPECT_EQ(shown.icon, platform::dialogs::Icon::Error);
  EXPECT_EQ(shown.caption, "Update not installed");
  EXPECT_EQ(shown.text, "The new updater was verified but cannot be installed at " + installed +
                            ".\n\nThe verified program lies at " + program + "; install it there by hand.");
  // The box is found: the log is emptied and shows the box's product; the message box was shown all
  // the same.
  Poll();
  EXPECT_EQ(window_.Connection(), Message(1));
  const std::vector<std::string> after = window_.Lines();
  EXPECT_EQ(std::count(after.begin(), after.end(), error), 0);
  EXPECT_EQ(Bytes(program), MarkerProgram());
  struct stat st {};
  ASSERT_EQ(::stat(program.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(window_.Quits(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(selfUpdate_->StagingFolder() + "update-started"));
  EXPECT_FALSE(fs::exists(folder + "/update-started"));
}

INSTANTIATE_TEST_SUITE_P(
    Installs, LockedInstallTest,
    testing::Values(LockedInstall{"ReadOnlyFolder", true, 0, 0},
                    // The folder takes files, but not one named after this program with a suffix.
                    LockedInstall{"NoRoomForANameBesideIt", false, 250, platform::files::FilesCreateFailed}),
    [](const testing::TestParamInfo<LockedInstall>& i) { return std::string(i.param.Name); });

TEST_F(SelfUpdateTest, ADamagedOrCutArchiveIsNotStarted) {
  for (ServerFault fault : {ServerFault::BrokenCrc, ServerFault::ShortBody, ServerFault::ErrorAnswer}) {
    server_->SetFault(fault, "ARCHIVE");
    const int result = Offer("2.3.0");
    EXPECT_NE(result, SelfUpdateStarted);
    EXPECT_FALSE(fs::exists(selfUpdate_->StagingFolder()));
  }
  EXPECT_EQ(window_.Quits(), 0);
  EXPECT_EQ(Bytes(installed_), kInstalledContent);
}

TEST_F(SelfUpdateTest, AnEmptyPublisherKeyFailsTheCheck) {
  installation_.PublisherPublicKeyPem.clear();
  EXPECT_EQ(Offer("2.3.0"), SelfUpdateBadSignature);
  EXPECT_EQ(window_.Quits(), 0);
  EXPECT_EQ(Bytes(installed_), kInstalledContent);
}

}  // namespace
}  // namespace workflow::test
