/*
 * Loads data folders from disk and checks what ServerData keeps or refuses, together with the
 * password hashes that owner records carry. One test looks up boxes, folders, files and tool
 * versions in the demo folder. The parameterised test writes a small valid folder, loads it,
 * spoils one file and loads again into the same object. Load returns a result code and fills an
 * error text; the damage cases check both, since several kinds of damage share a code.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ServerTestSupport.h"
#include "devtools/update-server/PasswordHash.h"
#include "devtools/update-server/ServerData.h"

using boxtool::updateserver::BoxState;
using boxtool::updateserver::PasswordHash;
using boxtool::updateserver::ServerData;

TEST(ServerData, DemoFolderHoldsTheDemoBoxOwnerFilesAndTools) {
  ServerData d;
  std::string error;
  ASSERT_EQ(d.Load(servertest::DemoDataFolder(), error), ServerData::Ok) << error;

  ASSERT_GE(d.Boxes().size(), 3u);
  // Relies on Boxes() starting with this box, so putting another one first in the demo data breaks
  // the test.
  EXPECT_EQ(d.Boxes()[0].Product, "NF04");
  EXPECT_EQ(d.Boxes()[0].Serial, "00004711");
  EXPECT_EQ(d.Boxes()[0].State, BoxState::Known);
  // The other two states may stand at any position, so the loop collects them over all boxes.
  bool unknown = false, blacklisted = false;
  for (const auto& b : d.Boxes()) {
    unknown |= b.State == BoxState::Unknown;
    blacklisted |= b.State == BoxState::Blacklisted;
  }
  EXPECT_TRUE(unknown && blacklisted);
  ASSERT_EQ(d.Owners().size(), 1u);
  EXPECT_TRUE(PasswordHash::Check("demo-password", d.Owners()[0].PasswordHash));

  EXPECT_EQ(d.FolderPath("11"), "NF04/Beta");
  // Id 0 is the root that top-level entries name as their parent; it adds nothing to a path.
  EXPECT_EQ(d.FolderPath("0"), "");
  // Visibility depends on the product: the same folder 11 shows for NF04 and stays hidden for
  // NF05.
  EXPECT_TRUE(d.FolderVisible("11", "NF04"));
  EXPECT_FALSE(d.FolderVisible("11", "NF05"));
  EXPECT_FALSE(d.FolderVisible("20", "NF04"));
  const auto* pkg = d.FindFile("101");
  ASSERT_NE(pkg, nullptr);
  EXPECT_EQ(pkg->Name, "NF04_firmware_1.0.0.hex");
  // The size held for the entry must match the file on disk.
  EXPECT_EQ(pkg->Size, std::filesystem::file_size(d.FilePath(*pkg)));
  EXPECT_EQ(d.FindFile("10"), nullptr);  // a folder id is no file

  ASSERT_FALSE(d.ToolVersions().empty());
  EXPECT_EQ(d.ToolVersions().back(), "2.2.1");
  EXPECT_TRUE(std::filesystem::exists(d.ArchivePath("2.2.1")));
}

TEST(PasswordHash, ChecksOnlyTheRightPasswordAndRefusesMalformedHashes) {
  const std::string h = PasswordHash::Make("s3cret", 1000);
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h.find("s3cret"), std::string::npos);
  EXPECT_TRUE(PasswordHash::Check("s3cret", h));
  // A trailing space makes it another password: input is not trimmed before hashing.
  EXPECT_FALSE(PasswordHash::Check("s3cret ", h));
  EXPECT_NE(PasswordHash::Make("s3cret", 1000), h);  // fresh salt each time
  // In turn: empty, a bare password equal to the one checked, missing fields, a count that is no
  // number, a salt that is not hex, and a hash of 2 bytes where SHA-256 gives 32. Each must return
  // false.
  for (const char* bad : {"", "s3cret", "pbkdf2-sha256$", "pbkdf2-sha256$x$00$00", "pbkdf2-sha256$10$zz$00",
                          "pbkdf2-sha256$10$00$0011"})
    EXPECT_FALSE(PasswordHash::Check("s3cret", bad)) << bad;
}

// One damaged data folder per case: a valid folder with one file replaced.
struct DamagedCase {
  const char* Name;
  const char* File;  // replaced file; "-" removes boxes.txt; "" takes no folder at all
  // Becomes the entire new content of the file; unused when File is "-" or empty.
  const char* Content;
  ServerData::Result Expected;
  const char* Mentions;  // part of the error line
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.Name;
}

// Holds no state; the test body builds a new scratch folder for each case.
class DamagedDataFolder : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedDataFolder, IsRefusedWithFileAndLine) {
  const DamagedCase& c = GetParam();
  servertest::ScratchFolder dir;
  // 64 hex digits are the 32 bytes of a SHA-256 result. Only the form counts, as no password is
  // checked against it.
  const std::string hash = "pbkdf2-sha256$10$00$" + std::string(64, '0');
  dir.Write("owners.txt", "a@b.cd|A|ES|" + hash + "\n");
  dir.Write("boxes.txt", "NF04|1|known|a@b.cd\n");
  // The records lean on each other: the box names the owner above, and file 1 lies in folder 10
  // and points to x.hex. Replacing one file can therefore break a reference as well as a line.
  dir.Write("catalogue.txt", "folder|10|0|F|\nfile|1|10|10|0|x.hex\n");
  dir.Write("tools.txt", "2.2.1\n");
  dir.Write("files/x.hex", "1 pkg\n");
  ServerData d;
  std::string error;
  // Proves the starting folder valid, so the later refusal comes from the damage alone. It also
  // fills d, which gives the final check for an empty box list its meaning.
  ASSERT_EQ(d.Load(dir.Path(), error), ServerData::Ok) << error;

  std::string path = dir.Path();
  if (std::string(c.File) == "-")
    std::filesystem::remove(dir.Path() + "/boxes.txt");
  else if (std::string(c.File).empty())
    path += "/missing";
  else
    dir.Write(c.File, c.Content);
  EXPECT_EQ(d.Load(path, error), c.Expected);
  EXPECT_NE(error.find(c.Mentions), std::string::npos) << error;
  EXPECT_TRUE(d.Boxes().empty());  // nothing kept of a refused folder
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDataFolder,
    testing::Values(
        DamagedCase{"NoFolder", "", "", ServerData::NoFolder, "no such folder"},
        DamagedCase{"NoBoxesFile", "-", "", ServerData::Unreadable, "boxes.txt"},
        DamagedCase{"BoxFieldsMissing", "boxes.txt", "# c\nNF04|1|known\n", ServerData::BadLine, "line 2"},
        DamagedCase{"BoxState", "boxes.txt", "NF04|1|lost|\n", ServerData::BadLine, "state"},
        DamagedCase{"BoxOwner", "boxes.txt", "NF04|1|known|x@y.zz\n", ServerData::BadReference, "owner"},
        DamagedCase{"BoxTwice", "boxes.txt", "NF04|1|known|\nNF04|1|unknown|\n", ServerData::BadReference,
                    "twice"},
        DamagedCase{"OwnerPlainPassword", "owners.txt", "a@b.cd|A|ES|secret\n", ServerData::BadLine, "hash"},
        DamagedCase{"CatalogueKind", "catalogue.txt", "shelf|1|0|x\n", ServerData::BadLine, "line 1"},
        DamagedCase{"ParentAfterChild", "catalogue.txt", "folder|11|10|G|\nfolder|10|0|F|\n",
                    ServerData::BadReference, "parent"},
        DamagedCase{"OwnParent", "catalogue.txt", "folder|10|10|F|\n", ServerData::BadReference, "parent"},
        DamagedCase{"FolderTwice", "catalogue.txt", "folder|10|0|F|\nfolder|10|0|G|\n",
                    ServerData::BadReference, "twice"},
        DamagedCase{"PathLeavesFiles", "catalogue.txt", "file|1|0|10|0|../owners.txt\n",
                    ServerData::BadReference, "below files/"},
        DamagedCase{"AbsolutePath", "catalogue.txt", "file|1|0|10|0|/etc/hostname\n",
                    ServerData::BadReference, "below files/"},
        DamagedCase{"FileMissing", "catalogue.txt", "file|1|0|10|0|y.hex\n", ServerData::BadReference,
                    "no file"},
        DamagedCase{"FileType", "catalogue.txt", "file|1|0|00|0|x.hex\n", ServerData::BadLine, "type"},
        DamagedCase{"FileIdTwice", "catalogue.txt", "file|1|0|10|0|x.hex\nfile|1|0|10|0|x.hex\n",
                    ServerData::BadReference, "twice"},
        DamagedCase{"LinkKind", "catalogue.txt", "link|0|0|L2|up\n", ServerData::BadLine, "L0 or L1"},
        DamagedCase{"LinkTarget", "catalogue.txt", "link|99|0|L1|up\n", ServerData::BadReference,
                    "unknown folder"},
        DamagedCase{"ToolVersion", "tools.txt", "2.2\n", ServerData::BadLine, "tools.txt line 1"}),
    [](const testing::TestParamInfo<DamagedCase>& i) { return std::string(i.param.Name); });
