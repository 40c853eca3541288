// The self-update against the test data folder with a newer tool: the good archive is fetched, checked
// and started and the tool quits; every faulty one leaves the tool running, says why, starts nothing
// and writes nothing outside its staging folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/workflow/ServerWorkflowFixture.h"

namespace workflow::test {
namespace {

namespace fs = std::filesystem;
using boxtool::updateserver::ServerFault;

class SelfUpdateTest : public ServerWorkflowTest {
 protected:
  void SetUp() override {
    ServerWorkflowTest::SetUp();
    if (HasFatalFailure()) return;
    StartServer(NewerToolDataFolder());
  }
  int Offer(const std::string& version, bool yes = true) {
    state_.LatestUpdaterVersion = version;
    dialogs_.AnswerYesNo(yes);
    return selfUpdate_->Run();
  }
  // Entries of the test's private folder besides the part files' folder contents.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    return names;
  }
  static bool WaitFor(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
      if (fs::exists(path)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

TEST_F(SelfUpdateTest, YesFetchesChecksStartsTheNewProgramAndQuits) {
  ASSERT_EQ(Offer("2.3.0"), SelfUpdateStarted);
  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].caption, "Update available");
  const std::string staging = selfUpdate_->StagingFolder();
  ASSERT_FALSE(staging.empty());
  EXPECT_EQ(fs::path(staging).parent_path().parent_path().string() + "/", folder_);
  struct stat st {};
  ASSERT_EQ(::stat(staging.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string program = staging + "Corvane_Updater_Online_v2.3.0.exe";
  ASSERT_EQ(::stat(program.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(WaitFor(staging + "update-started"));
  EXPECT_FALSE(fs::exists(staging + "Corvane_Updater_Online_v2.3.0.zip"));
  EXPECT_EQ(window_.Quits(), 1);
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(34)}));
}

TEST_F(SelfUpdateTest, NoFetchesNothing) {
  EXPECT_EQ(Offer("2.3.0", false), SelfUpdateDeclined);
  EXPECT_EQ(ServerSaw("ARCHIVE"), 0);
  EXPECT_EQ(window_.Quits(), 0);
}

struct BadArchive {
  const char* Name;
  const char* Version;
  int Result;
  const char* Line;  // the start of the log line that says why
};

class BadArchiveTest : public SelfUpdateTest, public testing::WithParamInterface<BadArchive> {};

TEST_P(BadArchiveTest, NothingIsStartedOrWrittenOutsideAndTheToolRuns) {
  const auto before = FolderEntries();
  EXPECT_EQ(Offer(GetParam().Version), GetParam().Result);
  EXPECT_EQ(window_.Quits(), 0);
  const std::vector<std::string> history = window_.History();
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back().rfind(GetParam().Line, 0), 0u) << history.back();
  // The staging folder is gone with everything in it, and nothing else appeared.
  EXPECT_FALSE(fs::exists(selfUpdate_->StagingFolder()));
  EXPECT_EQ(FolderEntries(), before);
  EXPECT_FALSE(fs::exists("/tmp/absolute-update"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(selfUpdate_->StagingFolder() + "update-started"));
}

INSTANTIATE_TEST_SUITE_P(Archives, BadArchiveTest,
                         testing::Values(BadArchive{"OtherKey", "2.3.1", SelfUpdateBadSignature,
                                                    "Error: the new updater does not carry a valid"},
                                         BadArchive{"ChangedAfterSigning", "2.3.2", SelfUpdateBadSignature,
                                                    "Error: the new updater does not carry"},
                                         BadArchive{"EntryLeavesTheFolder", "2.3.3", SelfUpdateUnpackFailed,
                                                    "Error: the update archive is damaged"},
                                         BadArchive{"AbsoluteEntry", "2.3.4", SelfUpdateUnpackFailed,
                                                    "Error: the update archive is damaged"},
                                         BadArchive{"Missing", "2.3.5", SelfUpdateDownloadFailed,
                                                    "Error downloading new updater"}),
                         [](const testing::TestParamInfo<BadArchive>& i) {
                           return std::string(i.param.Name);
                         });

TEST_F(SelfUpdateTest, ADamagedOrCutArchiveIsNotStarted) {
  for (ServerFault fault : {ServerFault::BrokenCrc, ServerFault::ShortBody, ServerFault::ErrorAnswer}) {
    server_->SetFault(fault, "ARCHIVE");
    const int result = Offer("2.3.0");
    EXPECT_NE(result, SelfUpdateStarted);
    EXPECT_FALSE(fs::exists(selfUpdate_->StagingFolder()));
  }
  EXPECT_EQ(window_.Quits(), 0);
}

TEST_F(SelfUpdateTest, AnEmptyPublisherKeyFailsTheCheck) {
  installation_.PublisherPublicKeyPem.clear();
  EXPECT_EQ(Offer("2.3.0"), SelfUpdateBadSignature);
  EXPECT_EQ(window_.Quits(), 0);
}

}  // namespace
}  // namespace workflow::test
