/*
 * Checks which archives ExtractZip and ZipArchive unpack and which they refuse, and tests the
 * rules for entry names and kinds on their own. The fixture tests build an archive in a scratch
 * folder with MakeTestZip, in some cases alter its bytes with PatchFile, extract it into the
 * sub-folder stage and then compare both the result code and what lies on disk. Unsafe entries go
 * through one parameterised test that sets each of them among good ones. A call that fails must
 * leave nothing of its own in the stage, even when earlier entries were good.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ScratchDir.h"
#include "ZipTestArchive.h"
#include "platform/zip/ZipArchive.h"
#include "platform/zip/ZipEntryCheck.h"

namespace platform::zip {
namespace {

using platform::test::FolderEntry;
using platform::test::MakeTestZip;
using platform::test::PatchFile;
using platform::test::ReadFileBytes;
using platform::test::ScratchDir;
using platform::test::TestZipEntry;
using platform::test::WriteFileBytes;

// Makes n bytes with a linear congruential generator. The fixed seed gives the same bytes in every
// run, and deflate finds hardly anything in them to shorten.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    // The top byte is used because the low bits of such a generator repeat after a few steps. The
    // product wraps modulo 2^32, which is well defined for uint32_t.
    s[i] = static_cast<char>(x >> 24);
  }
  return s;
}

// The archive lies in the scratch folder and is extracted into its sub-folder "stage", so that an
// entry that escapes by one level would show up beside the archive.
class ZipArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, ::mkdir(stage_.c_str(), 0700)); }

  int Extract(const std::vector<TestZipEntry>& entries, const ZipLimits& limits = {}) {
    // ASSERT_TRUE returns without a value and so cannot stand in a function that returns int; a
    // failed build is recorded and the extraction still runs. The archive is created anew each
    // time, so a test may call Extract more than once.
    EXPECT_TRUE(MakeTestZip(archive_, entries));
    return ExtractZip(archive_, stage_, limits);
  }
  // Only the archive and the stage lie in the scratch folder.
  void ExpectNothingBesideTheStage() {
    EXPECT_EQ((std::vector<std::string>{"archive.zip", "stage"}), dir_.Entries());
  }

  ScratchDir dir_;
  std::string archive_ = dir_.File("archive.zip");
  std::string stage_ = dir_.File("stage");
};

TEST_F(ZipArchiveTest, ExtractsFilesAndFoldersBelowTheFolder) {
  const std::string big = Pattern(300000);
  // The .sig entry is stored without compression (method 0) and claims mode 0755, which the mode
  // check below relies on. No entry exists for deep/ or deep/er/, so those folders have to be made
  // from the file's name alone.
  ASSERT_EQ(ZipOk,
            Extract({
                {"Corvane_Updater_Online_v2.3.0.exe", big},
                {"Corvane_Updater_Online_v2.3.0.exe.sig", "signature", (3 << 8) | 20, 0100755u << 16, 0},
                FolderEntry("docs/"),
                {"docs/read me.txt", "hello"},
                {"deep/er/empty.bin", ""},
            }));
  EXPECT_EQ(big, ReadFileBytes(stage_ + "/Corvane_Updater_Online_v2.3.0.exe"));
  EXPECT_EQ("signature", ReadFileBytes(stage_ + "/Corvane_Updater_Online_v2.3.0.exe.sig"));
  EXPECT_EQ("hello", ReadFileBytes(stage_ + "/docs/read me.txt"));
  EXPECT_EQ("", ReadFileBytes(stage_ + "/deep/er/empty.bin"));
  // Entries lists one level only: er does not appear, since it lies inside deep.
  EXPECT_EQ((std::vector<std::string>{"Corvane_Updater_Online_v2.3.0.exe",
                                      "Corvane_Updater_Online_v2.3.0.exe.sig", "deep", "docs"}),
            dir_.Entries(stage_));
  // Nothing comes out executable, whatever the archive says; folders are private.
  struct stat st {};
  ASSERT_EQ(0, ::stat((stage_ + "/Corvane_Updater_Online_v2.3.0.exe.sig").c_str(), &st));
  // The mask strips the file type from st_mode, so 0100600 becomes 0600.
  EXPECT_EQ(0600u, st.st_mode & 0777);
  ASSERT_EQ(0, ::stat((stage_ + "/deep/er").c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  ExpectNothingBesideTheStage();
}

TEST_F(ZipArchiveTest, ListsTheEntriesItChecked) {
  ASSERT_TRUE(MakeTestZip(archive_, {FolderEntry("a/"), {"a/b.txt", "12345"}}));
  ZipArchive zip;
  ASSERT_EQ(ZipOk, zip.Open(archive_));
  ASSERT_EQ(2u, zip.Entries().size());
  EXPECT_EQ("a/", zip.Entries()[0].Name);
  EXPECT_TRUE(zip.Entries()[0].IsFolder);
  EXPECT_EQ("a/b.txt", zip.Entries()[1].Name);
  // Size is the unpacked length, the 5 bytes of "12345", not the length of the compressed data.
  EXPECT_EQ(5u, zip.Entries()[1].Size);
  EXPECT_FALSE(zip.Entries()[1].IsFolder);
  zip.Close();
  // A closed archive must not extract from the entries it had listed before.
  EXPECT_EQ(ZipNotOpen, zip.ExtractAll(stage_));
  EXPECT_TRUE(dir_.Entries(stage_).empty());
}

struct UnsafeCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* label;
  TestZipEntry entry;
};

// Rows with only a name and data take the defaults of TestZipEntry, a regular Unix file. Where
// attributes are given, the high 16 bits hold the Unix mode: 0120777 carries the type 0120000 of a
// symbolic link, 0010644 that of a pipe. The low half holds DOS attributes, 0x10 for a folder and
// 0x400 for a reparse point. The last two rows are bad only because the test puts first.txt and
// docs/ in front of them.
const UnsafeCase unsafeCases[] = {
    {"ParentFolder", {"../escaped.txt", "x"}},
    {"ParentFolderDeeper", {"a/../../escaped.txt", "x"}},
    {"ParentAtTheEnd", {"a/..", "x"}},
    {"DotsInsideAName", {"a..b", "x"}},
    {"Absolute", {"/tmp/escaped.txt", "x"}},
    {"DriveLetter", {"C:/escaped.txt", "x"}},
    {"DriveRelative", {"c:escaped.txt", "x"}},
    {"BackslashParent", {"..\\escaped.txt", "x"}},
    {"BackslashInside", {"a\\b.txt", "x"}},
    {"CurrentFolder", {"./a.txt", "x"}},
    {"EmptyComponent", {"a//b.txt", "x"}},
    {"SymbolicLink", {"link", "/etc/passwd", (3 << 8) | 20, 0120777u << 16}},
    {"LinkMadeOnMacOs", {"link", "..", (19 << 8) | 20, 0120755u << 16}},
    {"NamedPipe", {"pipe", "", (3 << 8) | 20, 0010644u << 16}},
    {"WindowsReparsePoint", {"junction", "x", 20, 0x400}},
    {"FolderWithData", {"folder/", "data", (3 << 8) | 20, (0040755u << 16) | 0x10}},
    {"SameNameTwice", {"first.txt", "again"}},
    {"FileNamedLikeAFolder", {"docs", "x"}},
};

// ZipArchiveTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ZipUnsafeTest : public ZipArchiveTest, public ::testing::WithParamInterface<UnsafeCase> {};

// One bad entry behind good ones refuses the whole archive before anything is written.
TEST_P(ZipUnsafeTest, RefusesTheWholeArchiveAndWritesNothing) {
  const TestZipEntry& bad = GetParam().entry;
  EXPECT_EQ(ZipUnsafeEntry,
            Extract({{"first.txt", "good"}, FolderEntry("docs/"), bad, {"last.txt", "good"}}));
  EXPECT_TRUE(dir_.Entries(stage_).empty());
  ExpectNothingBesideTheStage();
}

INSTANTIATE_TEST_SUITE_P(Entries, ZipUnsafeTest, ::testing::ValuesIn(unsafeCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZipArchiveTest, ANameWithANulInsideIsRefused) {
  // minizip's writer takes C strings, so the NUL is put into the stored name afterwards.
  ASSERT_TRUE(MakeTestZip(archive_, {{"first.txt", "good"}, {"prog#/../../x", "x"}}));
  // Both strings are 6 bytes long, so the lengths and offsets stored in the archive stay right.
  // The explicit 6 keeps std::string from stopping at the NUL. Read as a C string, the patched
  // name would end at "prog" and hide the ../ parts behind it.
  ASSERT_TRUE(PatchFile(archive_, "prog#/", std::string("prog\0/", 6)));
  EXPECT_EQ(ZipUnsafeEntry, ExtractZip(archive_, stage_));
  EXPECT_TRUE(dir_.Entries(stage_).empty());
}

TEST_F(ZipArchiveTest, ALinkAlreadyInTheFolderIsNotFollowed) {
  const std::string outside = dir_.File("outside");
  ASSERT_EQ(0, ::mkdir(outside.c_str(), 0700));
  ASSERT_EQ(0, ::symlink(outside.c_str(), (stage_ + "/sub").c_str()));
  // Both names are good in themselves, so the refusal comes as a write failure and not as
  // ZipUnsafeEntry.
  EXPECT_EQ(ZipWriteFailed, Extract({{"first.txt", "good"}, {"sub/x.txt", "x"}}));
  EXPECT_TRUE(dir_.Entries(outside).empty());
  // What the call had written is gone again; what was there before stays.
  EXPECT_EQ(std::vector<std::string>{"sub"}, dir_.Entries(stage_));
}

TEST_F(ZipArchiveTest, AnExistingFileIsNeverOverwritten) {
  WriteFileBytes(stage_ + "/b.txt", "mine");
  EXPECT_EQ(ZipWriteFailed, Extract({{"a/one.txt", "1"}, {"b.txt", "theirs"}}));
  EXPECT_EQ("mine", ReadFileBytes(stage_ + "/b.txt"));
  // The clean-up has to take away the folder a as well as the file one.txt that was written into
  // it.
  EXPECT_EQ(std::vector<std::string>{"b.txt"}, dir_.Entries(stage_));
}

TEST_F(ZipArchiveTest, DamagedDataFailsItsCheckAndLeavesNothing) {
  // Method 0 stores second.bin uncompressed, so its text stands in the archive as it is and
  // PatchFile can find it.
  ASSERT_TRUE(
      MakeTestZip(archive_, {{"a/first.txt", "good"},
                             {"second.bin", "PAYLOAD-PAYLOAD-PAYLOAD", (3 << 8) | 20, 0100644u << 16, 0}}));
  // Only the last letter changes. The structure of the archive stays whole, and the stored CRC is
  // what no longer fits the data.
  ASSERT_TRUE(PatchFile(archive_, "PAYLOAD-PAYLOAD-PAYLOAD", "PAYLOAD-PAYLOAD-PAYLOAX"));
  EXPECT_EQ(ZipReadFailed, ExtractZip(archive_, stage_));
  EXPECT_TRUE(dir_.Entries(stage_).empty());
}

TEST_F(ZipArchiveTest, AnEncryptedEntryIsNotExtracted) {
  TestZipEntry secret{"secret.txt", "hidden text"};
  secret.Password = "password";
  // Encryption is reported as a read failure, not as an unsafe entry, and the good entry before it
  // must not remain either.
  EXPECT_EQ(ZipReadFailed, Extract({{"first.txt", "good"}, secret}));
  EXPECT_TRUE(dir_.Entries(stage_).empty());
}

TEST_F(ZipArchiveTest, ArchivesThatCannotBeRead) {
  EXPECT_EQ(ZipOpenFailed, ExtractZip(dir_.File("missing.zip"), stage_));
  WriteFileBytes(archive_, Pattern(5000));
  EXPECT_EQ(ZipOpenFailed, ExtractZip(archive_, stage_));
  // Cut off before its directory.
  ASSERT_TRUE(MakeTestZip(archive_, {{"a.txt", Pattern(4000)}, {"b.txt", "b"}}));
  const std::string whole = ReadFileBytes(archive_);
  // A zip archive has its directory at the end. The 4000 pattern bytes hardly compress, so the
  // middle of the file lies within the data of a.txt.
  WriteFileBytes(archive_, whole.substr(0, whole.size() / 2));
  EXPECT_EQ(ZipOpenFailed, ExtractZip(archive_, stage_));
  EXPECT_TRUE(dir_.Entries(stage_).empty());
}

TEST_F(ZipArchiveTest, AMissingFolderGivesWriteFailed) {
  ASSERT_TRUE(MakeTestZip(archive_, {{"a.txt", "a"}}));
  EXPECT_EQ(ZipWriteFailed, ExtractZip(archive_, dir_.File("no-such-folder")));
}

TEST_F(ZipArchiveTest, LimitsRefuseArchivesThatAreTooLarge) {
  ZipLimits fewEntries;
  fewEntries.MaxEntries = 2;
  EXPECT_EQ(ZipTooLarge, Extract({{"a", "1"}, {"b", "2"}, {"c", "3"}}, fewEntries));
  ZipLimits fewBytes;
  fewBytes.MaxTotalBytes = 1000;
  // Compressed it is small; what counts is what it would unpack to.
  EXPECT_EQ(ZipTooLarge, Extract({{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}}, fewBytes));
  EXPECT_TRUE(dir_.Entries(stage_).empty());
  // 500 + 500 is exactly the limit of 1000 and still passes. The 600 + 600 = 1200 above was
  // refused although each entry alone would fit, so the sum is what counts.
  EXPECT_EQ(ZipOk, Extract({{"a", std::string(500, 'a')}, {"b", std::string(500, 'b')}}, fewBytes));
}

TEST(ZipEntryCheckTest, NamesThatStayBelowTheFolder) {
  // A single slash at the end marks a folder and is allowed. "ab:c" passes while "x:y" below does
  // not, because one letter before a colon reads as a drive.
  for (const char* name : {"a", "a.txt", "dir/", "dir/file", "a/b/c/d.bin", ".hidden", "a/.b", "ab:c", "a b",
                           "Corvane_Updater_Online_v2.3.0.exe.sig"})
    EXPECT_TRUE(IsSafeEntryName(name)) << name;
  for (const char* name :
       {"", "/", "//", "a//", "dir//", ".", "./", "..", "a/./b", "\\", "C:", "z:/x", "x:y"})
    EXPECT_FALSE(IsSafeEntryName(name)) << name;
  // A name can be refused for its length alone.
  EXPECT_FALSE(IsSafeEntryName(std::string(5000, 'a')));
}

TEST(ZipEntryCheckTest, KindsAndFolders) {
  // The high byte names the system that made the entry, 3 for Unix, and the low byte 20 stands for
  // zip 2.0. The bare 20 used below therefore has system 0, where only the DOS attributes count.
  const uint16_t unix = (3 << 8) | 20;
  EXPECT_TRUE(IsPlainEntryKind(unix, 0100755u << 16));
  EXPECT_TRUE(IsPlainEntryKind(unix, 0040755u << 16));
  // A mode without any type bits is accepted as a plain entry.
  EXPECT_TRUE(IsPlainEntryKind(unix, 0));
  EXPECT_FALSE(IsPlainEntryKind(unix, 0120777u << 16));
  EXPECT_FALSE(IsPlainEntryKind(unix, 0020644u << 16));  // character device
  EXPECT_FALSE(IsPlainEntryKind(unix, 0140755u << 16));  // socket
  // On a system without Unix modes the high half means nothing.
  EXPECT_TRUE(IsPlainEntryKind(20, 0120777u << 16));
  EXPECT_FALSE(IsPlainEntryKind(20, 0x400));
  // Any one of three signs makes a folder: a slash at the end of the name, the DOS bit 0x10 or the
  // Unix type 0040000. The 0x20 in the last check is the DOS archive bit, which says nothing about
  // folders.
  EXPECT_TRUE(IsFolderEntry("a/", 20, 0));
  EXPECT_TRUE(IsFolderEntry("a", 20, 0x10));
  EXPECT_TRUE(IsFolderEntry("a", unix, 0040755u << 16));
  EXPECT_FALSE(IsFolderEntry("a", unix, 0100644u << 16));
  EXPECT_FALSE(IsFolderEntry("a", 20, 0x20));
}

}  // namespace
}  // namespace platform::zip
