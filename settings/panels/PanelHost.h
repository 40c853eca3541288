#pragma once

#include <functional>
#include <string>

class QPlainTextEdit;

namespace boxlink {
class BootLoader;
}
namespace platform::dialogs {
class Dialogs;
}

// The settings overlays of the window. The window owns their frames (pSettings, pParameters,
// pConfiguration, pComfort, and pLumoraine of the LED-lighting box), each with its 20-pixel title bar
// and close box; the settings panels build their controls into the frames below the title bar.
enum class SettingsOverlay { Settings, Parameters, Configuration, Comfort, LedBox };

// What the settings panels need of the window. The window implements it; tests use a fake with
// plain widgets as overlays. Every call is made on the UI thread.
class PanelHost {
 public:
  virtual ~PanelHost() = default;

  // Shows the overlay centred over the main panel (the window's ShowPanel(overlay, gPanel), which
  // first hides the overlays it manages, pSettings among them).
  virtual void ShowOverlay(SettingsOverlay overlay) = 0;
  // Hides the overlay and enables the panel it was shown over again (ClosePanel(overlay, true)).
  virtual void CloseOverlay(SettingsOverlay overlay) = 0;
  // The overlay is shown.
  virtual bool IsOverlayVisible(SettingsOverlay overlay) const = 0;
  // From now on the close box of the overlay's title bar calls handler (it replaces an earlier one).
  virtual void SetCloseHandler(SettingsOverlay overlay, std::function<void()> handler) = 0;

  // The text of a numbered message of the window's message table (MessageText).
  virtual std::string Message(int id) const = 0;
  // Modal message boxes and questions.
  virtual platform::dialogs::Dialogs& Dialogs() = 0;
  // The window's save dialog, resp. its open dialog, with filter ("Description|pattern"). Each opens
  // with the name its last use left (the window's dialogs keep it); the save dialog asks before it
  // replaces the file picked in it. True when a file was picked, whose name is then in fileName
  // (untouched on cancel). The defaults run the dialogs of Dialogs() with fileName as start name.
  virtual bool SaveFileDialog(const std::string& filter, std::string& fileName);
  virtual bool OpenFileDialog(const std::string& filter, std::string& fileName);
  // Shows message (UTF-8) in the application's error box, as for a failure that ends a command. The
  // default shows it through Dialogs() without a caption.
  virtual void ShowError(const std::string& message);
  // Appends a line to the main log (LogMessage: level 1 error .. 4 test, code 0 = none).
  virtual void LogMessage(int level, const std::string& text, unsigned code, unsigned indent) = 0;

  // The window's one box link, for the send copy and the option flags.
  virtual boxlink::BootLoader& BoxLink() = 0;
  // Starts box operation op through the window (StartDeviceOperation) and returns its start code
  // unchanged: 0 started, else the box link's refusal.
  virtual int StartDeviceOperation(int op) = 0;
  // The server lists a newer tool: settings are not sent to the box.
  virtual bool UpdaterOutOfDate() const = 0;

  // Gives memo the window's log menu (save, clear). The default gives none.
  virtual void AttachLogMenu(QPlainTextEdit* memo) { (void)memo; }
};
