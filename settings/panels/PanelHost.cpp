/*
 * Forwards the save, open and error dialogs that a host does not override to its Dialogs(), which
 * must be usable by then.
 */
#include "settings/panels/PanelHost.h"

#include "platform/dialogs/Dialogs.h"

bool PanelHost::SaveFileDialog(const std::string& filter, std::string& fileName) {
  return Dialogs().SaveFile(filter, true, fileName);
}

bool PanelHost::OpenFileDialog(const std::string& filter, std::string& fileName) {
  return Dialogs().OpenFile(filter, fileName);
}

void PanelHost::ShowError(const std::string& message) {
  Dialogs().ShowMessage("", message, platform::dialogs::Icon::Error);
}
