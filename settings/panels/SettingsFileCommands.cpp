/*
 * Saves and loads two kinds of settings file through one shared Save and one shared Load. Each
 * public command supplies its dialog filter and a function that turns its part of the record into
 * bytes, or bytes into that part. Outcomes go to report_, except a rejected file, which goes to
 * the host's error box. Cancelling a dialog ends a command without a message.
 */
#include "settings/panels/SettingsFileCommands.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "platform/dialogs/Dialogs.h"
#include "platform/files/BesideFile.h"
#include "platform/files/ReadWholeFile.h"
#include "settings/ClusterSettingsFile.h"
#include "settings/LedBoxSettingsFile.h"
#include "settings/SettingsFileName.h"
#include "tables/MessageTable.h"

namespace {

// The reader's message holds the file's bytes (8-bit); the error box takes UTF-8.
std::string Latin1ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    // Where char is signed, a byte such as 0xE9 is negative and would pass the test below as
    // ASCII; the cast prevents that.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // A byte from 0x80 up becomes two: the top two bits go into the first, the low six into the
      // second. 0xE9 gives 0xC3 and 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

SettingsFileCommands::SettingsFileCommands(PanelHost& host, NivexClient::stDeviceInfo& device,
                                           std::function<void(const std::string&)> report)
    : WriteFile([](const std::string& path, const std::string& bytes) {
        return platform::files::WriteFileBeside(path, bytes.data(), bytes.size());
      }),
      host_(host),
      device_(device),
      report_(std::move(report)) {}

void SettingsFileCommands::SaveClusterFile() {
  // The record is turned into bytes only when Save calls the lambda, after the name is settled, so
  // a cancelled save builds nothing.
  Save(std::string(settings::ClusterSettingsFile::DialogFilter),
       std::string(settings::ClusterSettingsFile::Extension),
       [this] { return settings::ClusterSettingsFile::Write(device_.ClusterSettings); });
}

void SettingsFileCommands::LoadClusterFile(const std::function<void()>& refresh) {
  Load(
      std::string(settings::ClusterSettingsFile::DialogFilter),
      [this](const std::string& bytes) {
        return settings::ClusterSettingsFile::Read(bytes, device_.ClusterSettings);
      },
      refresh);
}

void SettingsFileCommands::SaveLedBoxFile() {
  Save(std::string(settings::LedBoxSettingsFile::DialogFilter),
       std::string(settings::LedBoxSettingsFile::Extension),
       [this] { return settings::LedBoxSettingsFile::Write(device_.LedBoxSettings); });
}

void SettingsFileCommands::LoadLedBoxFile(const std::function<void()>& refresh) {
  Load(
      std::string(settings::LedBoxSettingsFile::DialogFilter),
      [this](const std::string& bytes) {
        return settings::LedBoxSettingsFile::Read(bytes, device_.LedBoxSettings);
      },
      refresh);
}

void SettingsFileCommands::Save(const std::string& filter, const std::string& extension,
                                const std::function<std::string()>& bytes) {
  std::string picked;
  if (!host_.SaveFileDialog(filter, picked)) return;
  // A dialog that was accepted but gave no name counts as a failure and is reported, unlike a
  // cancelled one.
  if (picked.empty()) {
    report_(host_.Message(kMessageCreateError));
    return;
  }
  const std::string target = settings::SettingsFileName(picked, extension);
  // Declining the replacement ends the save like a cancelled dialog, with no line in the log.
  if (!MayReplace(picked, target)) return;
  int result = 1;
  try {
    // bytes() is evaluated inside the try, so running out of memory while building the text
    // becomes an ordinary failure. Other exceptions pass through to the caller.
    result = WriteFile(target, bytes());
  } catch (const std::bad_alloc&) {
    result = 1;  // no memory for the file's text: nothing was written
  }
  report_(host_.Message(result == 0 ? kMessageFileCreated : kMessageCreateError));
}

// Picking "car" can give the target "car.nfs", a name the dialog never asked about, so the
// question is put here.
bool SettingsFileCommands::MayReplace(const std::string& picked, const std::string& target) {
  if (target == picked) return true;  // the dialog asked about this name itself
  std::error_code error;
  const std::filesystem::path path(target);
  // symlink_status does not follow links, so a link whose own target is gone still counts as an
  // existing name. With the error_code a failed query does not throw; its unknown status counts as
  // not existing.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return true;
  const std::string text = path.filename().string() + " already exists.\nDo you want to replace it?";
  return host_.Dialogs().AskYesNo("Save file", text, platform::dialogs::Icon::Question);
}

void SettingsFileCommands::Load(
    const std::string& filter,
    const std::function<settings::SettingsFileReadResult(const std::string&)>& parse,
    const std::function<void()>& refresh) {
  std::string picked;
  if (!host_.OpenFileDialog(filter, picked)) return;
  std::string bytes;
  const int read = platform::files::ReadWholeFile(picked, bytes);  // an empty name cannot be opened
  if (read != platform::files::kReadOk) {
    report_(host_.Message(kMessageOpenError));
    // A pipe, a device or a folder is refused before anything is read: say so, not only that it failed.
    if (read == platform::files::kReadNotRegular) report_(platform::files::NotRegularFileLine(picked));
    return;
  }
  // From here on the record may have changed, but only if the result code is SettingsFileLoaded.
  const settings::SettingsFileReadResult result = parse(bytes);
  if (result.Code != settings::SettingsFileLoaded) {
    // As for any conversion failure that ends a command: the application's error box says why, for a
    // file cut short or not a settings file as well.
    host_.ShowError(Latin1ToUtf8(result.Message));
    return;
  }
  report_(host_.Message(kMessageFileOpened));
  // The refresh comes last, when the record already holds the loaded values; an empty function is
  // allowed and skipped.
  if (refresh) refresh();
}
