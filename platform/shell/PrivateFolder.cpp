#include "platform/shell/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <vector>

namespace platform::shell {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the folder reached from root through the named sub-folders, one step at a time and never
// through a link: -1 when a step is missing or is no folder. Holds at most two descriptors.
int OpenBelow(int root, const std::vector<std::string>& path, size_t depth) {
  int fd = ::fcntl(root, F_DUPFD_CLOEXEC, 0);
  for (size_t i = 0; i < depth && fd >= 0; ++i) {
    const int next = ::openat(fd, path[i].c_str(), kFolderFlags);
    ::close(fd);
    fd = next;
  }
  return fd;
}

std::string Key(const std::vector<std::string>& path) {
  std::string key;
  for (const std::string& part : path) key += part + '/';
  return key;
}

// Empties the folder open as root, depth first. Instead of one open descriptor per level the walk
// keeps the path of names from root and reopens the folder it is in, so a hostile depth cannot run
// out of descriptors. A sub-folder that cannot be emptied or removed is noted and not entered again,
// so the walk always ends.
void EmptyFolder(int root) {
  std::vector<std::string> path;  // the folder being emptied, below root
  std::set<std::string> givenUp;
  while (true) {
    const int fd = OpenBelow(root, path, path.size());
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
      if (fd >= 0) ::close(fd);
      if (path.empty()) return;
      givenUp.insert(Key(path));
      path.pop_back();
      continue;
    }
    // The root's copy shares its reading position with the root and every earlier copy: start over.
    ::rewinddir(dir);
    std::string descend;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // Anything but a folder goes at once; a link goes as a link.
      if (::unlinkat(::dirfd(dir), name.c_str(), 0) == 0) continue;
      struct stat st {};
      if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
        continue;
      path.push_back(name);
      const bool known = givenUp.count(Key(path)) != 0;
      path.pop_back();
      if (!known) {
        descend = name;
        break;
      }
    }
    ::closedir(dir);
    if (!descend.empty()) {
      path.push_back(descend);
      continue;
    }
    if (path.empty()) return;
    // This folder is as empty as it gets: remove it from its parent.
    const int parent = OpenBelow(root, path, path.size() - 1);
    if (parent < 0 || ::unlinkat(parent, path.back().c_str(), AT_REMOVEDIR) != 0) givenUp.insert(Key(path));
    if (parent >= 0) ::close(parent);
    path.pop_back();
  }
}

}  // namespace

std::string MakePrivateFolder(const std::string& parent, const std::string& prefix) {
  std::string pattern = parent + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp creates the folder with mode 0700 and fails if the name exists.
  if (mkdtemp(buffer.data()) == nullptr) return {};
  return std::string(buffer.data()) + "/";
}

void RemovePrivateFolder(const std::string& folder) {
  std::string path = folder;
  // A trailing '/' would make the system follow a link at the end of the path.
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return;
  const int root = ::open(path.c_str(), kFolderFlags);
  if (root < 0) return;  // missing, no folder, or a link: nothing of ours to remove
  EmptyFolder(root);
  ::close(root);
  ::rmdir(path.c_str());
}

}  // namespace platform::shell
