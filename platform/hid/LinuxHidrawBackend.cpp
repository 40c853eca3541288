/*
 * Lists HID interfaces from the hidraw class folder in sysfs and opens their device nodes.
 * Enumerate collects the hidrawN names, sorts them by number, reads each one's ids from its uevent
 * file and, for USB, the release number, and formats these as the hardware-ID text. The paths it
 * returns are meant for Open, which hands a descriptor to a LinuxHidrawDevice only after checking
 * what kind of node it got. Entries whose ids cannot be read or parsed are skipped without an
 * error.
 */
#include "platform/hid/LinuxHidrawBackend.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "platform/hid/LinuxHidrawDevice.h"

namespace platform::hid {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBusUsb = 0x0003;

// Value of one hex digit; the caller has checked it is one.
uint32_t HexDigit(char c) {
  // In ASCII the digits come before the letters, so one comparison with '9' separates them: 'B'
  // becomes 'b' and gives 1 + 10 = 11.
  const int lower = std::tolower(static_cast<unsigned char>(c));
  return lower <= '9' ? static_cast<uint32_t>(lower - '0') : static_cast<uint32_t>(lower - 'a' + 10);
}

struct HidId {
  uint32_t bus;
  uint32_t vendor;
  uint32_t product;
};

// N of a "hidrawN" folder name, or nothing for any other name.
std::optional<unsigned long> HidrawNumber(const std::string& name) {
  static const std::string prefix = "hidraw";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  // At most nine digits keep n below 1,000,000,000, which fits even a 32-bit unsigned long.
  if (name.size() - prefix.size() > 9) return std::nullopt;
  unsigned long n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    n = n * 10 + static_cast<unsigned long>(name[i] - '0');
  }
  return n;
}

// Parses "bus:vendor:product" in hex, e.g. "0003:000004D8:00000053".
std::optional<HidId> ParseHidId(const std::string& value) {
  uint32_t parts[3] = {0, 0, 0};
  size_t part = 0, digits = 0;
  for (char c : value) {
    if (c == ':') {
      // A colon must end a non-empty field, and a third colon is refused before part could index
      // past parts[2].
      if (digits == 0 || ++part > 2) return std::nullopt;
      digits = 0;
      continue;
    }
    // Eight hex digits fill a uint32_t; a ninth would shift the first one out.
    if (!std::isxdigit(static_cast<unsigned char>(c)) || ++digits > 8) return std::nullopt;
    parts[part] = (parts[part] << 4) | HexDigit(c);
  }
  if (part != 2 || digits == 0) return std::nullopt;
  return HidId{parts[0], parts[1], parts[2]};
}

std::optional<HidId> ReadHidId(const fs::path& uevent) {
  std::ifstream in(uevent);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("HID_ID=", 0) == 0) return ParseHidId(line.substr(7));
  }
  return std::nullopt;
}

// The USB device's release number (bcdDevice, four hex digits), two levels above the HID device:
// hidrawN/device -> HID device -> USB interface -> USB device.
std::optional<uint32_t> ReadUsbRevision(const fs::path& hidDevice) {
  std::error_code ec;
  // The device entry is a symbolic link in sysfs. It has to be resolved first, as parent_path only
  // cuts names off the text and would otherwise climb the class folder instead of the device tree.
  const fs::path real = fs::canonical(hidDevice, ec);
  if (ec) return std::nullopt;
  std::ifstream in(real.parent_path().parent_path() / "bcdDevice");
  std::string text;
  if (!(in >> text) || text.empty() || text.size() > 4) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = (value << 4) | HexDigit(c);
  }
  return value;
}

std::string HardwareIdText(const HidId& id, std::optional<uint32_t> revision) {
  // The masks hold each number to four digits, so the longest text is 30 characters plus the
  // terminator.
  char text[48];
  if (revision) {
    std::snprintf(text, sizeof text, "HID\\VID_%04X&PID_%04X&REV_%04X", id.vendor & 0xFFFFu,
                  id.product & 0xFFFFu, *revision & 0xFFFFu);
  } else {
    std::snprintf(text, sizeof text, "HID\\VID_%04X&PID_%04X", id.vendor & 0xFFFFu, id.product & 0xFFFFu);
  }
  return text;
}

}  // namespace

LinuxHidrawBackend::LinuxHidrawBackend(std::string sysRoot, std::string devRoot, bool acceptFifoStandIns)
    : sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot)), acceptFifoStandIns_(acceptFifoStandIns) {}

bool LinuxHidrawBackend::EnumerationAvailable() {
  std::error_code ec;
  return fs::is_directory(fs::path(sysRoot_) / "class" / "hidraw", ec);
}

std::vector<HidInterface> LinuxHidrawBackend::Enumerate() {
  std::vector<std::pair<unsigned long, std::string>> nodes;
  std::error_code ec;
  const fs::path classDir = fs::path(sysRoot_) / "class" / "hidraw";
  // The error_code overloads keep a missing or vanishing folder from throwing; the loop then ends
  // with the names gathered so far.
  for (fs::directory_iterator it(classDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (auto n = HidrawNumber(name)) nodes.emplace_back(*n, name);
  }
  // The number comes first in each pair, so hidraw2 sorts before hidraw10, which a sort by name
  // would reverse.
  std::sort(nodes.begin(), nodes.end());

  std::vector<HidInterface> found;
  for (const auto& [number, name] : nodes) {
    const fs::path device = classDir / name / "device";
    const std::optional<HidId> id = ReadHidId(device / "uevent");
    if (!id) continue;
    const std::optional<uint32_t> revision = id->bus == kBusUsb ? ReadUsbRevision(device) : std::nullopt;
    found.push_back(HidInterface{HardwareIdText(*id, revision), (fs::path(devRoot_) / name).string()});
  }
  return found;
}

std::unique_ptr<HidDevice> LinuxHidrawBackend::Open(const std::string& path, OpenMode mode, uint32_t* error) {
  auto fail = [error](int code) -> std::unique_ptr<HidDevice> {
    if (error != nullptr) *error = static_cast<uint32_t>(code);
    return nullptr;
  };
  // Non-blocking, so that a node that is not what it should be (a pipe without a peer, a terminal)
  // cannot hold the opening up; a read handle stays non-blocking, as Read waits with poll.
  const int access = mode == OpenMode::Write ? O_WRONLY : O_RDONLY;
  const int fd = ::open(path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail(errno);

  hidraw_devinfo info{};
  // Only whether the request succeeds matters here; the contents of info are not used.
  bool accepted = ::ioctl(fd, HIDIOCGRAWINFO, &info) == 0;
  if (!accepted && acceptFifoStandIns_) {
    struct stat st {};
    accepted = ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
  }
  if (!accepted) {
    ::close(fd);
    return fail(static_cast<int>(kNotHidDevice));
  }
  // A report write waits until the device took it.
  if (mode == OpenMode::Write && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    // Saved before close, which may itself change errno.
    const int code = errno;
    ::close(fd);
    return fail(code);
  }
  if (error != nullptr) *error = 0;
  // From here the device object owns fd and closes it in its destructor.
  return std::make_unique<LinuxHidrawDevice>(fd);
}

}  // namespace platform::hid
