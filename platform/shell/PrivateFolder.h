#pragma once

#include <string>

namespace platform::shell {

// Creates a new folder parent + prefix + six random characters that only the current user may enter
// (mode 0700), and returns its path with a trailing '/'; an empty text when it cannot be created.
// Files written there cannot be planted or replaced by another local user.
std::string MakePrivateFolder(const std::string& parent, const std::string& prefix);

// Removes folder with everything in it, every level deep. Links are never followed: a link inside is
// removed as a link, and a folder path that is itself a link is left alone (its target untouched).
// Every step is taken relative to an open folder reached from folder without links, and only a few
// descriptors are held whatever the depth. Quietly leaves what cannot be removed (the folders on the
// way to it stay too). Harmless for an empty text or a path that does not exist.
void RemovePrivateFolder(const std::string& folder);

}  // namespace platform::shell
