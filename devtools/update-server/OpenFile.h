#pragma once

#include <cstdint>
#include <string>

namespace boxtool::updateserver {

// A served file, open for reading: an answer sends its bytes straight from the file to the socket, so
// a request never copies a whole file into memory. Several connections may share one (reads never move
// a file position).
class OpenFile {
 public:
  // Opens path for reading; Valid() is false when it cannot be opened, is not a regular file or is
  // larger than maxBytes.
  OpenFile(const std::string& path, uint64_t maxBytes);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool Valid() const { return fd_ >= 0; }
  // The size when it was opened.
  uint64_t Size() const { return size_; }
  // Sends the first count bytes to a connected socket (its send time-out applies). False when the peer
  // is gone, the send times out or the file ends early. A peer that is gone raises no SIGPIPE.
  bool SendTo(int socketFd, uint64_t count) const;
  // The whole file, read into memory (for callers that need the bytes themselves). False on a failure.
  bool ReadAll(std::string& out) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace boxtool::updateserver
