/*
 * Exercises writing a file through a temporary one beside the target, which takes the target's
 * name only on Commit. The tests drive BesideFile through Open, Write and Commit or Abandon, and
 * also the one-shot helpers WriteFileBeside and CopyFileBeside. After success and failure alike
 * they compare the target's bytes and the folder's listing, since a left-over part file is as much
 * a failure as a damaged target. Cases that depend on permissions run through
 * RunWithoutFileOverride, because root would pass the access checks.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "ScratchDir.h"
#include "WithoutFileOverride.h"
#include "platform/files/BesideFile.h"

namespace platform::files {
namespace {

using platform::test::FileSizeLimit;
using platform::test::ReadFileBytes;
using platform::test::ScratchDir;
using platform::test::WriteFileBytes;

// The bytes run 5, 18, 31 and so on modulo 256. As 13 is odd, each stretch of 256 bytes holds
// every value once, zero included, so text handling or a stop at a zero byte would be noticed.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 13 + 5) & 0xFF);
  return s;
}

class BesideFileTest : public ::testing::Test {
 protected:
  // Must be declared before target_, whose initializer calls dir_.File; members are initialized in
  // order of declaration.
  ScratchDir dir_;
  std::string target_ = dir_.File("settings.nfs");
};

TEST_F(BesideFileTest, TheTargetAppearsOnlyOnCommitAndNothingElseStays) {
  const std::string data = Pattern(200000);
  BesideFile file;
  ASSERT_EQ(FilesOk, file.Open(target_));
  // The temporary file lies beside the target, named after it.
  const std::string temporary = file.TemporaryPath();
  // A search that may match only at position 0 is a prefix test. The next check requires something
  // after ".part", the piece that can tell two writers apart.
  EXPECT_EQ(0u, temporary.rfind(target_ + ".part", 0)) << temporary;
  EXPECT_GT(temporary.size(), (target_ + ".part").size());
  ASSERT_EQ(FilesOk, file.Write(data.data(), 1));
  ASSERT_EQ(FilesOk, file.Write(data.data() + 1, data.size() - 1));
  EXPECT_EQ(static_cast<int64_t>(data.size()), file.BytesWritten());
  // Entries lists bare names, so the folder and its slash are cut off the path. The target must
  // not be listed yet.
  EXPECT_EQ(std::vector<std::string>{temporary.substr(dir_.Path().size() + 1)}, dir_.Entries());

  ASSERT_EQ(FilesOk, file.Commit());
  EXPECT_EQ(data, ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"settings.nfs"}, dir_.Entries());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(FilesNotOpen, file.Write("x", 1));
  // A second Commit is refused and leaves the committed file as it is.
  EXPECT_EQ(FilesNotOpen, file.Commit());
  EXPECT_EQ(data, ReadFileBytes(target_));
}

TEST_F(BesideFileTest, ReplacesAnExistingTargetWhole) {
  WriteFileBytes(target_, Pattern(5000));
  // Five bytes over 5000: no tail of the longer old content may remain.
  ASSERT_EQ(FilesOk, WriteFileBeside(target_, "short", 5));
  EXPECT_EQ("short", ReadFileBytes(target_));
  // Zero bytes are a valid content and give an empty file, not an error.
  ASSERT_EQ(FilesOk, WriteFileBeside(target_, "", 0));
  EXPECT_EQ("", ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"settings.nfs"}, dir_.Entries());
}

TEST_F(BesideFileTest, AFailingWriteRemovesThePartFileAndLeavesTheTargetAlone) {
  WriteFileBytes(target_, "previous");
  BesideFile file;
  ASSERT_EQ(FilesOk, file.Open(target_));
  {
    // Of the 4096 bytes allowed, the first write uses 1000, so the second finds room for only 3096
    // of its 10000.
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Applied());
    const std::string data = Pattern(10000);
    // The first part fits; the write that crosses the limit is cut short, then refused.
    EXPECT_EQ(FilesOk, file.Write(data.data(), 1000));
    EXPECT_EQ(FilesWriteFailed, file.Write(data.data(), data.size()));
  }
  // The failed Write itself closes the writer and removes the part file, without waiting for
  // Commit or the destructor.
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(std::vector<std::string>{"settings.nfs"}, dir_.Entries());
  // The failure sticks: a caller that checks only the end still learns of it.
  EXPECT_EQ(FilesWriteFailed, file.Write("x", 1));
  EXPECT_EQ(FilesWriteFailed, file.Commit());
  EXPECT_EQ("previous", ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"settings.nfs"}, dir_.Entries());
}

TEST_F(BesideFileTest, AFullDiskDuringAOneShotWriteGivesWriteFailed) {
  WriteFileBytes(target_, "previous");
  const std::string data = Pattern(64 * 1024);
  // 64 KiB against a limit of 8 KiB, so the helper must fail midway and clean up without the
  // caller's help.
  FileSizeLimit limit(8192);
  ASSERT_TRUE(limit.Applied());
  EXPECT_EQ(FilesWriteFailed, WriteFileBeside(target_, data.data(), data.size()));
  EXPECT_EQ("previous", ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"settings.nfs"}, dir_.Entries());
}

TEST_F(BesideFileTest, NoFileCanBeMadeInAReadOnlyFolder) {
  const std::string folder = dir_.File("locked");
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
  const std::string target = folder + "/fw.bin";
  WriteFileBytes(target, "previous");
  // Locked only after the old file is in place. The folder's mode is what counts, since the part
  // file has to be created in it.
  ASSERT_EQ(0, ::chmod(folder.c_str(), 0555));
  // The results are carried out of the callback and checked after it. The value -1 would show that
  // a call never ran.
  int openResult = -1;
  int oneShotResult = -1;
  const bool writable = platform::test::RunWithoutFileOverride(folder, [&] {
    BesideFile file;
    openResult = file.Open(target);
    oneShotResult = WriteFileBeside(target, "new", 3);
  });
  ASSERT_FALSE(writable) << "the folder is not read-only for this test";
  EXPECT_EQ(FilesCreateFailed, openResult);
  EXPECT_EQ(FilesCreateFailed, oneShotResult);
  EXPECT_EQ("previous", ReadFileBytes(target));
  EXPECT_EQ(std::vector<std::string>{"fw.bin"}, dir_.Entries(folder));
}

TEST_F(BesideFileTest, TargetsThatCannotBeMade) {
  BesideFile file;
  EXPECT_EQ(FilesCreateFailed, file.Open(dir_.File("no-such-folder/fw.bin")));
  EXPECT_EQ(FilesCreateFailed, file.Open(""));
  // A path ending in a slash names no file to create.
  EXPECT_EQ(FilesCreateFailed, file.Open(dir_.Path() + "/"));
  // A failed Open sticks as a failed Write does: the writer answers with its code and not with
  // FilesNotOpen.
  EXPECT_EQ(FilesCreateFailed, file.Write("x", 1));
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(BesideFileTest, ARenameThatFailsRemovesThePartFile) {
  // A folder with something in it cannot be replaced by a file.
  ASSERT_EQ(0, ::mkdir(target_.c_str(), 0755));
  WriteFileBytes(target_ + "/inside", "kept");
  BesideFile file;
  // Open succeeds although the target is a folder, as the part file lies beside it; the trouble
  // shows only at the rename.
  ASSERT_EQ(FilesOk, file.Open(target_));
  ASSERT_EQ(FilesOk, file.Write("data", 4));
  EXPECT_EQ(FilesRenameFailed, file.Commit());
  EXPECT_EQ(std::vector<std::string>{"settings.nfs"}, dir_.Entries());
  EXPECT_EQ("kept", ReadFileBytes(target_ + "/inside"));
}

TEST_F(BesideFileTest, KeepExistingNeverReplacesATarget) {
  // The false turns replacing off; the other options keep their defaults.
  const BesideOptions keep{false};
  WriteFileBytes(target_, "previous");
  BesideFile file;
  // An existing target is refused at Open, before any data is written, and no part file stays
  // behind.
  EXPECT_EQ(FilesTargetExists, file.Open(target_, keep));
  EXPECT_EQ(std::vector<std::string>{"settings.nfs"}, dir_.Entries());

  // A target that appears while the new file is written wins too.
  const std::string other = dir_.File("other.bin");
  // The same writer is usable again: a new Open clears the earlier refusal.
  ASSERT_EQ(FilesOk, file.Open(other, keep));
  ASSERT_EQ(FilesOk, file.Write("mine", 4));
  WriteFileBytes(other, "theirs");
  // The check at Open is not enough, since the target came later, so Commit must refuse to replace
  // it as well.
  EXPECT_EQ(FilesTargetExists, file.Commit());
  EXPECT_EQ("theirs", ReadFileBytes(other));

  // With no target in the way the file is made as usual.
  const std::string fresh = dir_.File("fresh.bin");
  EXPECT_EQ(FilesOk, WriteFileBeside(fresh, "new", 3, keep));
  EXPECT_EQ("new", ReadFileBytes(fresh));
  EXPECT_EQ((std::vector<std::string>{"fresh.bin", "other.bin", "settings.nfs"}), dir_.Entries());
}

TEST_F(BesideFileTest, AbandoningOrDroppingTheWriterRemovesThePartFile) {
  WriteFileBytes(target_, "previous");
  {
    // Leaving the block without Commit or Abandon leaves the cleanup to the destructor.
    BesideFile dropped;
    ASSERT_EQ(FilesOk, dropped.Open(target_));
    ASSERT_EQ(FilesOk, dropped.Write("half", 4));
  }
  EXPECT_EQ(std::vector<std::string>{"settings.nfs"}, dir_.Entries());
  BesideFile file;
  ASSERT_EQ(FilesOk, file.Open(target_));
  ASSERT_EQ(FilesOk, file.Write("half", 4));
  file.Abandon();
  // Abandoning is not a failure, so Commit answers FilesNotOpen here, while after a failed Write
  // it repeats that failure.
  EXPECT_EQ(FilesNotOpen, file.Commit());
  // Opening again drops an open file first.
  ASSERT_EQ(FilesOk, file.Open(target_));
  ASSERT_EQ(FilesOk, file.Open(target_));
  // The two entries are the old target and one part file; a third would be the part file of the
  // first Open.
  EXPECT_EQ(2u, dir_.Entries().size());
  file.Abandon();
  EXPECT_EQ("previous", ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"settings.nfs"}, dir_.Entries());
}

TEST_F(BesideFileTest, TwoWritersOfOneTargetDoNotShareAPartFile) {
  BesideFile first;
  BesideFile second;
  ASSERT_EQ(FilesOk, first.Open(target_));
  ASSERT_EQ(FilesOk, second.Open(target_));
  EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
  ASSERT_EQ(FilesOk, first.Write("first", 5));
  ASSERT_EQ(FilesOk, second.Write("second", 6));
  ASSERT_EQ(FilesOk, second.Commit());
  // The last Commit wins, whole: first commits after second, so its content replaces the other.
  ASSERT_EQ(FilesOk, first.Commit());
  EXPECT_EQ("first", ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"settings.nfs"}, dir_.Entries());
}

TEST_F(BesideFileTest, TheNewFileGetsTheAskedPermissions) {
  BesideOptions privateFile;
  privateFile.Permissions = 0600;
  ASSERT_EQ(FilesOk, WriteFileBeside(target_, "secret", 6, privateFile));
  struct stat st {};
  ASSERT_EQ(0, ::stat(target_.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(BesideFileTest, ExactPermissionsAreKeptWhateverTheUmask) {
  BesideOptions program;
  program.Permissions = 0755;
  program.ExactPermissions = true;
  // A umask of 077 takes all group and other bits: 0755 becomes 0700 unless exact permissions are
  // asked for. The umask belongs to the whole process, so it is put back before any ASSERT can
  // leave the test.
  const mode_t saved = ::umask(077);
  const int exact = WriteFileBeside(target_, "new", 3, program);
  program.ExactPermissions = false;
  const int narrowed = WriteFileBeside(dir_.File("narrowed"), "new", 3, program);
  ::umask(saved);
  ASSERT_EQ(FilesOk, exact);
  ASSERT_EQ(FilesOk, narrowed);
  struct stat st {};
  ASSERT_EQ(0, ::stat(target_.c_str(), &st));
  EXPECT_EQ(0755u, st.st_mode & 0777);
  ASSERT_EQ(0, ::stat(dir_.File("narrowed").c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
}

TEST_F(BesideFileTest, CopyFileBesideReplacesTheTargetByACopyOrLeavesItAlone) {
  const std::string source = dir_.File("source.bin");
  const std::string data = Pattern(300000);
  WriteFileBytes(source, data);
  WriteFileBytes(target_, "previous");
  ASSERT_EQ(FilesOk, CopyFileBeside(source, target_));
  EXPECT_EQ(data, ReadFileBytes(target_));
  EXPECT_EQ(data, ReadFileBytes(source));

  // The old content is put back so that the three failing copies below can be seen to leave it
  // alone.
  WriteFileBytes(target_, "previous");
  EXPECT_EQ(FilesReadFailed, CopyFileBeside(dir_.File("missing"), target_));
  // A folder opens but cannot be read as a file.
  EXPECT_EQ(FilesReadFailed, CopyFileBeside(dir_.Path(), target_));
  // Here the source is readable and the target's folder is missing, so the code names the creating
  // side, not the reading side.
  EXPECT_EQ(FilesCreateFailed, CopyFileBeside(source, dir_.File("no-such-folder/fw.bin")));
  EXPECT_EQ("previous", ReadFileBytes(target_));
  EXPECT_EQ((std::vector<std::string>{"settings.nfs", "source.bin"}), dir_.Entries());
}

TEST_F(BesideFileTest, CanReplaceFileFollowsTheAccessCheck) {
  WriteFileBytes(target_, "previous");
  EXPECT_TRUE(CanReplaceFile(target_));
  // With no file there is nothing to replace, so the answer is false even though one could be
  // created in this folder.
  EXPECT_FALSE(CanReplaceFile(dir_.File("missing")));
  EXPECT_FALSE(CanReplaceFile(dir_.Path())) << "a folder is no file to replace";

  // Without the root override: a read-only file in a writable folder, a writable file in a read-only one.
  const std::string readOnlyFile = dir_.File("read-only");
  WriteFileBytes(readOnlyFile, "x");
  ASSERT_EQ(0, ::chmod(readOnlyFile.c_str(), 0444));
  const std::string folder = dir_.File("locked");
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
  const std::string inLockedFolder = folder + "/fw.bin";
  WriteFileBytes(inLockedFolder, "x");
  ASSERT_EQ(0, ::chmod(folder.c_str(), 0555));
  // Each flag starts as the opposite of what is expected, so a callback that did not run would
  // fail the checks.
  bool fileReplaceable = true;
  bool lockedReplaceable = true;
  bool openReplaceable = false;
  const bool writable = platform::test::RunWithoutFileOverride(folder, [&] {
    fileReplaceable = CanReplaceFile(readOnlyFile);
    lockedReplaceable = CanReplaceFile(inLockedFolder);
    // The counter-check under the same reduced rights: an ordinary file in an ordinary folder is
    // still replaceable, so the other two answers come from their modes.
    openReplaceable = CanReplaceFile(target_);
  });
  ASSERT_FALSE(writable) << "the folder is not read-only for this test";
  EXPECT_FALSE(fileReplaceable);
  EXPECT_FALSE(lockedReplaceable);
  EXPECT_TRUE(openReplaceable);
}

}  // namespace
}  // namespace platform::files
