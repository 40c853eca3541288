// The development signing script against the tool's own extraction and signature check: what the
// script packs must come out of platform/zip and pass platform/signature with the development key.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "ScratchDir.h"
#include "platform/install/InstallationSettings.h"
#include "platform/signature/SignatureVerifier.h"
#include "platform/zip/ZipArchive.h"

extern char** environ;

namespace {

using platform::test::ReadFileBytes;
using platform::test::ScratchDir;
using platform::test::WriteFileBytes;

const std::string KeysDir = BOXTOOL_SOURCE_DIR "/devtools/keys";

// Runs the script with arguments; its exit status (-1 when it could not be started).
int RunScript(const std::vector<std::string>& arguments) {
  // The interpreter is spawned directly with the script's path as its first argument. No shell
  // comes between, so spaces and quotes in the arguments reach the script unchanged.
  std::vector<std::string> words = {BOXTOOL_PYTHON3, KeysDir + "/make_update_archive.py"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, so they are collected only after the insert
  // above, which can reallocate the vector and move its strings.
  for (std::string& w : words) argv.push_back(w.data());
  // posix_spawn finds the end of the argument list by this null pointer.
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // A script ended by a signal has no exit status and gives -1 too, which no real status (0 to
  // 255) can equal.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class UpdateArchiveScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(program_, program_bytes_); }

  // Must stay the first member: the paths below are initialised from it, in the order of
  // declaration.
  ScratchDir dir_;
  std::string program_ = dir_.File("boxtool");
  std::string program_bytes_ = "#!/bin/sh\ntouch \"$HOME/updated\"\n" + std::string(5000, '#');
  // Has to agree with the name the script forms from the version 2.3.0 that the tests pass.
  std::string archive_ = dir_.File("Corvane_Updater_Online_v2.3.0.zip");
  std::string publicKey_ = ReadFileBytes(KeysDir + "/publisher-dev.pub.pem");
};

TEST_F(UpdateArchiveScriptTest, TheArchiveExtractsAndItsProgramVerifies) {
  ASSERT_EQ(0, RunScript({"--program", program_, "--version", "2.3.0", "--out-dir", dir_.Path()}));
  const std::string stage = dir_.File("stage");
  // ExtractZip does not create its target folder; a missing one gives ZipWriteFailed.
  ASSERT_EQ(0, ::mkdir(stage.c_str(), 0700));
  ASSERT_EQ(platform::zip::ZipOk, platform::zip::ExtractZip(archive_, stage));
  // The whole list is compared, so a surplus entry in the archive fails the test just as a missing
  // one does.
  EXPECT_EQ((std::vector<std::string>{"Corvane_Updater_Online_v2.3.0.exe",
                                      "Corvane_Updater_Online_v2.3.0.exe.sig"}),
            dir_.Entries(stage));
  const std::string extracted = stage + "/Corvane_Updater_Online_v2.3.0.exe";
  EXPECT_EQ(program_bytes_, ReadFileBytes(extracted));

  const platform::signature::SignatureVerifier verifier(publicKey_);
  ASSERT_TRUE(verifier.HasKey());
  EXPECT_EQ(platform::signature::SignatureOk, verifier.VerifyProgram(extracted));
#if BOXTOOL_DEVELOPMENT_PUBLISHER_KEY
  // The build took the development key as the publisher's, so the installation accepts the program.
  EXPECT_EQ(publicKey_, boxtool::BuiltInInstallationSettings().PublisherPublicKeyPem);
  EXPECT_EQ(platform::signature::SignatureOk,
            platform::signature::VerifyProgramSignature(extracted, boxtool::BuiltInInstallationSettings()));
#endif
  // One added byte is enough to break the match with the untouched .sig file. This step comes last
  // because it overwrites the extracted program.
  WriteFileBytes(extracted, program_bytes_ + "\n");
  EXPECT_EQ(platform::signature::SignatureMismatch, verifier.VerifyProgram(extracted));
}

TEST_F(UpdateArchiveScriptTest, TheSameProgramGivesTheSameArchive) {
  ASSERT_EQ(0, RunScript({"--program", program_, "--version", "2.3.0", "--out-dir", dir_.Path()}));
  // Kept in memory because the second run writes to the same path. The comparison is byte for
  // byte, so nothing that differs between runs, such as the current time, may enter the archive.
  const std::string first = ReadFileBytes(archive_);
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(0, RunScript({"--program", program_, "--version", "2.3.0", "--out-dir", dir_.Path()}));
  EXPECT_EQ(first, ReadFileBytes(archive_));
}

TEST_F(UpdateArchiveScriptTest, RefusesWhatItCannotPackSoundly) {
  // One version has too few parts, one has a leading zero and one has a part that is no number.
  for (const char* version : {"2.3", "2.03.0", "2.3.x"})
    EXPECT_NE(0, RunScript({"--program", program_, "--version", version, "--out-dir", dir_.Path()}))
        << version;
  EXPECT_NE(0,
            RunScript({"--program", dir_.File("missing"), "--version", "2.3.0", "--out-dir", dir_.Path()}));
  EXPECT_NE(0, RunScript({"--program", program_, "--version", "2.3.0", "--out-dir", dir_.Path(),
                          "--program-name", "../escape"}));
  // The public half is no signing key.
  EXPECT_NE(0, RunScript({"--program", program_, "--version", "2.3.0", "--out-dir", dir_.Path(), "--key",
                          KeysDir + "/publisher-dev.pub.pem"}));
  // The output folder is also the program's folder, so this shows that none of the refused runs
  // left an archive or a partial file there.
  EXPECT_EQ(std::vector<std::string>{"boxtool"}, dir_.Entries());
}

}  // namespace
