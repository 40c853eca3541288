#pragma once

#include <functional>
#include <string>

#include "serverclient/stDeviceInfo.h"
#include "settings/SettingsFileReadResult.h"
#include "settings/panels/PanelHost.h"

// The save and load commands of the two settings files: the cluster settings file (".nfs", "Save file"
// and "Load file" of the main settings panel) and the LED-box settings file (".qlc", the LED-box
// panel's "Guardar fichero" and "Cargar fichero"). They run on the UI thread and report in the
// editor's log LogSettings through report: 11 "File opened", 12 "File created", 13 "Error opening
// file", 14 "Error creating file" (texts of the host's message table).
//
// Saving never leaves a half-written file: the bytes go to a file beside the target that takes the
// target's name only once it is whole (WriteFile), so a failure leaves an existing file as it was,
// and message 12 comes only after that rename. When the extension had to be appended to the picked
// name and a file of the longer name exists, the user is asked before it is replaced (the dialog
// asked only about the picked name). Loading reads the whole file and parses it into a copy of the
// record, which the record takes only when the reader accepts the file: a file that does not convert,
// one whose last line is cut off, or one without a line of its kind leaves the record untouched,
// shows the reader's message in the application's error box (as a conversion failure that ends a
// command), logs no 11 and refreshes nothing. A picked name that is no regular file (a named pipe, a
// device, a folder) is refused at once, before anything is read: 13 and a line that says why.
class SettingsFileCommands {
 public:
  // Writes bytes as the whole new content of path; 0 on success, else a failure code.
  using Writer = std::function<int(const std::string& path, const std::string& bytes)>;

  // host and device must outlive the commands. report appends one line to LogSettings.
  SettingsFileCommands(PanelHost& host, NivexClient::stDeviceInfo& device,
                       std::function<void(const std::string&)> report);

  // btnNF_Save_FileClick and btnNF_Load_FileClick: Device.ClusterSettings to and from a ".nfs" file.
  // After a load, refresh runs (the main panel's fill).
  void SaveClusterFile();
  void LoadClusterFile(const std::function<void()>& refresh);
  // btnQT02_Save_FileClick and btnQT02_Load_FileClick: Device.LedBoxSettings to and from a ".qlc" file.
  void SaveLedBoxFile();
  void LoadLedBoxFile(const std::function<void()>& refresh);

  // How a save writes its file; the default writes beside the target, then renames
  // (platform::files::WriteFileBeside). Tests put a failing writer here.
  Writer WriteFile;

 private:
  void Save(const std::string& filter, const std::string& extension,
            const std::function<std::string()>& bytes);
  // Picks and reads a file; parse applies its bytes to the record, all or nothing.
  void Load(const std::string& filter,
            const std::function<settings::SettingsFileReadResult(const std::string&)>& parse,
            const std::function<void()>& refresh);
  bool MayReplace(const std::string& picked, const std::string& target);

  PanelHost& host_;
  NivexClient::stDeviceInfo& device_;
  std::function<void(const std::string&)> report_;
};
