/*
 * Runs the dialog on a copy of FileName, so that a cancel leaves the start name as it was.
 */
#include "app/FileDialog.h"

#include "platform/dialogs/Dialogs.h"

bool FileDialog::Execute() {
  platform::dialogs::Dialogs& dialogs = platform::dialogs::Current();
  std::string name = FileName;
  const bool chosen =
      kind_ == Kind::Open ? dialogs.OpenFile(Filter, name) : dialogs.SaveFile(Filter, promptOverwrite_, name);
  if (chosen) FileName = name;
  return chosen;
}
