// Removing a private folder: every level goes, links are removed as links and never followed, and
// what cannot be removed is left without the walk getting stuck.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ScratchDir.h"
#include "WithoutFileOverride.h"
#include "platform/shell/PrivateFolder.h"

namespace platform::shell {
namespace {

namespace fs = std::filesystem;
using platform::test::ReadFileBytes;
using platform::test::ScratchDir;
using platform::test::WriteFileBytes;

// Each test's private folder lies in a scratch folder of its own, beside whatever the test keeps
// outside it.
class PrivateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    folder_ = MakePrivateFolder(scratch_.Path() + "/", "private-");
    ASSERT_FALSE(folder_.empty());
  }
  ScratchDir scratch_;
  std::string folder_;  // with a trailing '/'
};

TEST_F(PrivateFolderTest, EveryLevelGoes) {
  ASSERT_TRUE(fs::create_directories(folder_ + "sub/deeper/deepest"));
  ASSERT_TRUE(fs::create_directories(folder_ + "empty"));
  WriteFileBytes(folder_ + "top", "1");
  WriteFileBytes(folder_ + "sub/x", "2");
  WriteFileBytes(folder_ + "sub/deeper/y", "3");
  WriteFileBytes(folder_ + "sub/deeper/deepest/z", "4");
  ::mkfifo((folder_ + "sub/pipe").c_str(), 0600);
  RemovePrivateFolder(folder_);
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_TRUE(scratch_.Entries().empty());
}

TEST_F(PrivateFolderTest, LinksInsideAreRemovedAsLinksAndTheirTargetsStay) {
  const std::string outside = scratch_.File("outside");
  ASSERT_TRUE(fs::create_directories(outside + "/inner"));
  WriteFileBytes(outside + "/kept", "kept");
  WriteFileBytes(outside + "/inner/kept", "kept too");
  ASSERT_TRUE(fs::create_directories(folder_ + "sub"));
  fs::create_directory_symlink(outside, folder_ + "sub/to-folder");
  fs::create_symlink(outside + "/kept", folder_ + "to-file");
  fs::create_symlink(scratch_.File("nowhere"), folder_ + "dangling");
  RemovePrivateFolder(folder_);
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_EQ(ReadFileBytes(outside + "/kept"), "kept");
  EXPECT_EQ(ReadFileBytes(outside + "/inner/kept"), "kept too");
  EXPECT_EQ(scratch_.Entries(), std::vector<std::string>{"outside"});
}

TEST_F(PrivateFolderTest, AFolderPathThatIsALinkIsLeftAlone) {
  WriteFileBytes(folder_ + "kept", "kept");
  const std::string link = scratch_.File("link");
  fs::create_directory_symlink(folder_, link);
  RemovePrivateFolder(link);
  RemovePrivateFolder(link + "/");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(folder_ + "kept"), "kept");
  // Missing and empty paths are no error.
  RemovePrivateFolder(scratch_.File("missing"));
  RemovePrivateFolder("");
}

TEST_F(PrivateFolderTest, ADeepTreeGoesWithFewDescriptors) {
  // Deeper than the descriptors the process may hold while it is removed: a walk that kept one per
  // level would run out and leave the tree.
  constexpr int kDepth = 200;
  int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < kDepth; ++i) {
    ASSERT_EQ(::mkdirat(fd, "d", 0700), 0);
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  const int file = ::openat(fd, "bottom", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ::close(file);
  ::close(fd);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit lowered = saved;
  lowered.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  RemovePrivateFolder(folder_);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(PrivateFolderTest, WhatCannotBeRemovedStaysAndTheRestGoes) {
  const std::string locked = folder_ + "a/locked";
  ASSERT_TRUE(fs::create_directories(locked + "/inner"));
  WriteFileBytes(locked + "/stuck", "stuck");
  WriteFileBytes(folder_ + "a/free", "free");
  ASSERT_TRUE(fs::create_directories(folder_ + "b/c"));
  WriteFileBytes(folder_ + "b/c/free", "free");
  ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
  const bool writable = platform::test::RunWithoutFileOverride(locked, [&] { RemovePrivateFolder(folder_); });
  ::chmod(locked.c_str(), 0700);
  ASSERT_FALSE(writable) << "the folder is not read-only for this test";
  // The locked folder keeps its content and the folders on the way to it stay; nothing else does.
  EXPECT_EQ(ReadFileBytes(locked + "/stuck"), "stuck");
  EXPECT_TRUE(fs::is_directory(locked + "/inner"));
  EXPECT_EQ(scratch_.Entries(folder_), std::vector<std::string>{"a"});
  EXPECT_EQ(scratch_.Entries(folder_ + "a"), std::vector<std::string>{"locked"});
  // Once it can be, it goes whole.
  RemovePrivateFolder(folder_);
  EXPECT_FALSE(fs::exists(folder_));
}

}  // namespace
}  // namespace platform::shell
