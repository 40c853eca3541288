// Reading a whole file into memory.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/files/ReadWholeFile.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/shell/Shell.h"

namespace {

class ReadWholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = platform::shell::MakePrivateFolder(platform::shell::TemporaryFolder(), "read-test-");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { platform::shell::RemovePrivateFolder(folder_); }
  std::string folder_;
};

TEST_F(ReadWholeFileTest, GivesEveryByteAsItStands) {
  std::string content;
  for (int i = 0; i < 300000; ++i) content += static_cast<char>(i * 7);  // 8-bit bytes, NULs, CR LF
  const std::string path = folder_ + "bytes.bin";
  std::ofstream(path, std::ios::binary) << content;
  std::string read = "old";
  ASSERT_EQ(platform::files::ReadWholeFile(path, read), platform::files::kReadOk);
  EXPECT_EQ(read, content);
  std::ofstream(path, std::ios::binary | std::ios::trunc).close();
  ASSERT_EQ(platform::files::ReadWholeFile(path, read), platform::files::kReadOk);
  EXPECT_TRUE(read.empty());
}

TEST_F(ReadWholeFileTest, ANameThatIsNoReadableFileGivesCannotOpenAndNoBytes) {
  std::string read = "old";
  for (const std::string& path : {std::string(), folder_ + "missing", folder_}) {
    EXPECT_EQ(platform::files::ReadWholeFile(path, read), platform::files::kReadCannotOpen) << path;
    EXPECT_TRUE(read.empty());
  }
}

}  // namespace
