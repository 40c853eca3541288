// Reading a whole file into memory, and refusing what is not a regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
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
  for (const std::string& path : {std::string(), folder_ + "missing", folder_ + "missing/inside"}) {
    EXPECT_EQ(platform::files::ReadWholeFile(path, read), platform::files::kReadCannotOpen) << path;
    EXPECT_TRUE(read.empty());
  }
}

// What a careless user or a script can leave where a file is expected. A named pipe that nobody writes
// to is refused at once: without that, the read would wait for a writer for ever (the test's TIMEOUT
// ends it then), and the window with it.
struct NotRegularCase {
  const char* name;
  // Makes the thing in folder (with a trailing '/') and returns its path.
  std::function<std::string(const std::string& folder)> make;
};

class NotRegularFileTest : public ReadWholeFileTest, public ::testing::WithParamInterface<NotRegularCase> {};

TEST_P(NotRegularFileTest, IsRefusedWithoutWaitingAndNothingIsRead) {
  const std::string path = GetParam().make(folder_);
  ASSERT_FALSE(path.empty());
  std::string read = "old";
  EXPECT_EQ(platform::files::ReadWholeFile(path, read), platform::files::kReadNotRegular);
  EXPECT_TRUE(read.empty());
  EXPECT_EQ(platform::files::NotRegularFileLine(path),
            "Error: " + path + " is not a regular file (a pipe, a device or a folder); nothing was read");
}

std::string MakeFifo(const std::string& folder) {
  const std::string path = folder + "pipe.hex";
  return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotRegularFileTest,
    ::testing::Values(NotRegularCase{"NamedPipe", MakeFifo},
                      // The name stands for a pipe only behind a link.
                      NotRegularCase{"LinkToANamedPipe",
                                     [](const std::string& folder) {
                                       const std::string fifo = MakeFifo(folder);
                                       const std::string link = folder + "settings.nfs";
                                       return !fifo.empty() && ::symlink(fifo.c_str(), link.c_str()) == 0
                                                  ? link
                                                  : std::string();
                                     }},
                      NotRegularCase{"Folder", [](const std::string& folder) { return folder; }},
                      NotRegularCase{"Device", [](const std::string&) { return std::string("/dev/null"); }}),
    [](const ::testing::TestParamInfo<NotRegularCase>& info) { return std::string(info.param.name); });

// A named pipe with a writer at its other end opens at once even without the fix; it is refused all
// the same, and the writer's bytes stay unread.
TEST_F(ReadWholeFileTest, ANamedPipeWithAWriterIsRefusedAndLeftUnread) {
  const std::string path = MakeFifo(folder_);
  ASSERT_FALSE(path.empty());
  const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);  // O_RDWR: opens without a reader
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "data", 4), 4);
  std::string read = "old";
  EXPECT_EQ(platform::files::ReadWholeFile(path, read), platform::files::kReadNotRegular);
  EXPECT_TRUE(read.empty());
  char back[8] = {};
  EXPECT_EQ(::read(writer, back, sizeof back), 4);
  ::close(writer);
}

}  // namespace
