#pragma once

#include <string>

namespace platform::shell {

// Creates a new folder parent + prefix + six random characters that only the current user may enter
// (mode 0700), and returns its path with a trailing '/'; an empty text when it cannot be created.
// Files written there cannot be planted or replaced by another local user.
std::string MakePrivateFolder(const std::string& parent, const std::string& prefix);

// Removes the files directly inside folder (not following links) and then the folder itself. Quietly
// leaves what cannot be removed.
void RemovePrivateFolder(const std::string& folder);

}  // namespace platform::shell
