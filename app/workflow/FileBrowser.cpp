/*
 * Serves the Update button in two ways: it programs a firmware file from disk, or it browses the
 * server's folders and fetches a file from them. On the server way a listing fills list_, the
 * selected row picks an entry, and that entry opens another folder or is downloaded. A firmware
 * package stays in memory for the programmer, any other file goes to disk. Both kinds of request
 * need a hold on the gate first, and transferring_ turns away handlers that run while a download
 * pumps events. The current folder and selected file are shared client state, set before the
 * command is sent.
 */
#include "app/workflow/FileBrowser.h"

#include <cstdint>

#include "app/workflow/DeviceHandling.h"
#include "app/workflow/FirmwareProgrammer.h"
#include "app/workflow/ServerConversation.h"
#include "app/workflow/ServerGate.h"
#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "boxlink/BootLoader.h"
#include "boxlink/DeviceDiscovery.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/files/ReadWholeFile.h"
#include "serverclient/AnswerParsers.h"
#include "serverclient/ClientState.h"
#include "serverclient/ServerTransaction.h"
#include "serverclient/XmlCommands.h"
#include "serverclient/stProgress.h"
#include "tables/MessageTable.h"

namespace workflow {

namespace {

constexpr const char* kServerBusy =
    "A box operation or server command is running: try again when it has ended";
constexpr const char* kAllFilesFilter = "All files (*.*)|*.*";

// Download results found here besides the dispatcher's (they share its table of messages).
constexpr int kDownloadNoData = 2;
// Same number as the dispatcher's result that DownloadMessage turns into kMessageNotFound, so both
// refusals read alike to the user.
constexpr int kDownloadRefused = 4;
constexpr int kDownloadShort = 8;

constexpr int kTypeFolder = 2;
constexpr int kTypeLink = 3;

// The entry's size as a decimal number; -1 when it is none.
int64_t EntrySize(const std::string& size) {
  // At most 15 digits are taken, so the sum below cannot overflow an int64_t. "1024" builds up as
  // 1, 10, 102, 1024; an empty text, a sign or a letter gives -1, which Download treats as size
  // unknown.
  if (size.empty() || size.size() > 15) return -1;
  int64_t value = 0;
  for (char c : size) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

int DownloadMessage(int result) {
  switch (result) {
    case 2:
      return kMessageNoData;
    case 4:
      return kMessageNotFound;
    case 5:
      return kMessageLocalData;
    case 6:
    case 7:
      return kMessageServerError;
    case 8:
      return kMessageCorrupt;
    default:
      return kMessageRequestFailed;
  }
}
constexpr const char* kHexFilter = "Hex files (*.hex)|*.hex|All files (*.*)|*.*";
constexpr const char* kApplicationModeCaption = "Device detected";
constexpr const char* kApplicationModeText =
    "Device detected, but it is on application mode. Do you want to change to update mode?\n\n"
    "Please note that after choose Yes, operation will be stopped until you exit update mode by "
    "disconnecting USB cable.";

}  // namespace

void FileBrowser::UpdateModeChanged(int index) {
  if (index != 1) {
    ctx_.Window.SetEnabled(Control::Update, true);
  } else if (!device_.IsDeviceBusy() && !NivexClient::DeviceAuthorised) {
    // While a box operation runs, its read authenticates the box when it ends.
    device_.AuthenticateDevice();
  }
}

void FileBrowser::UpdateClick() {
  if (device_.IsDeviceBusy() || transferring_) return;
  // The click ends here whatever the answer: ResetClick only starts the reset, so the user presses
  // Update again once the box is in update mode.
  if (boxlink::ApplicationMode == 1) {
    if (platform::dialogs::Current().AskYesNo(kApplicationModeCaption, kApplicationModeText,
                                              platform::dialogs::Icon::Information)) {
      device_.ResetClick();
    }
    return;
  }
  if (boxlink::ApplicationMode != 0) return;
  if (ctx_.Window.UpdateModeIndex() == 0) {
    FileRoad();
  } else {
    ServerRoad();
  }
}

void FileBrowser::FileRoad() {
  ctx_.State.EventsEnabled = 1;
  if (!device_.EnsureDeviceConnected()) {
    LogMessageId(ctx_.Window, 1, kMessageNotConnected);
    return;
  }
  if (!platform::dialogs::Current().OpenFile(kHexFilter, fileName_)) return;
  std::string text;
  const int read = platform::files::ReadWholeFile(fileName_, text);
  if (read != platform::files::kReadOk) {
    LogMessageId(ctx_.Window, 1,
                 read == platform::files::kReadNoMemory ? kMessageOutOfMemory : kMessageOpenError);
    if (read == platform::files::kReadNotRegular)
      ctx_.Window.Log(1, platform::files::NotRegularFileLine(fileName_));
    return;
  }
  // Target 2 matters only for a file without part markers, whose whole image then goes to both
  // targets; with markers, each part has its own target. The name goes along because a file
  // without markers is read again from disk.
  programmer_.LoadFirmwareFile(2, text, fileName_);
}

void FileBrowser::ServerRoad() {
  ListFolder(nullptr);
}

void FileBrowser::ListFolder(const NivexClient::FileInfo* open) {
  WindowPort& w = ctx_.Window;
  ServerConversation* server = device_.Server();
  if (!server) return;
  ServerGate::UiHold gate = server->Gate().EnterFromUi(ctx_);
  if (!gate.Held()) {
    w.Log(2, kServerBusy);
    return;
  }
  // The shared folder is changed only once the gate is held, so a refused attempt leaves the
  // current folder as it was.
  if (open) {
    NivexClient::SelectedFileId = open->FileId;
    NivexClient::SelectedFileName = open->Name;
    NivexClient::FolderId = open->FileId;
    NivexClient::FolderName = open->Name;
  }
  if (!NivexClient::DeviceAuthorised) {
    LogMessageId(w, 1, kMessageNotLogged);
    return;
  }
  std::string answer;
  // Starts as a failure, so that only a command that has run can report success.
  int result = NivexClient::TransactionOtherFailure;
  gate.Send([&answer, &result] {
    result = NivexClient::RunServerCommand(NivexClient::CmdFileList, answer, nullptr, true, nullptr);
  });
  if (result != 0) {
    LogMessageId(w, 1, kMessageServerError, static_cast<unsigned>(result));
    return;
  }
  // The old entries go only after the request has succeeded; a failed one leaves the browser's
  // list usable.
  list_.Clear();
  const int parsed = NivexClient::ParseFileListAnswer(
      answer,
      [this](std::unique_ptr<NivexClient::FileInfo> entry, int, void*) {
        return list_.Add(std::move(entry));
      },
      0, nullptr);
  w.SetFileList(list_.Rows());
  // The new rows need a new selection; FileSelectionChanged enables the button again.
  w.SetEnabled(Control::SelectFirmware, false);
  w.SetBrowserPath("/" + NivexClient::CurrentPath);
  if (parsed != 7) return;
  if (!list_.Entries().empty()) {
    w.ShowOverlay(Overlay::FirmUpdate);
    return;
  }
  LogMessageId(w, 3, kMessageNoUpdates);
  // A folder that lists nothing offers no way on, not even back: the next Update lists the root
  // again instead of this folder for good.
  NivexClient::FolderId.assign(1, '0');
  NivexClient::CurrentPath.clear();
}

void FileBrowser::FileSelectionChanged() {
  // Without this test a selection event during a download would enable the button that LockBrowser
  // has disabled.
  if (transferring_) return;
  const NivexClient::FileInfo* entry = list_.At(ctx_.Window.SelectedFileRow());
  ctx_.Window.SetEnabled(Control::SelectFirmware, entry != nullptr);
  if (entry) ctx_.Window.SetButtonCaption(Control::SelectFirmware, ServerFileList::SelectCaption(*entry));
}

void FileBrowser::FileListDoubleClick() {
  if (transferring_) return;
  if (!list_.At(ctx_.Window.SelectedFileRow())) return;
  ctx_.Window.SetEnabled(Control::SelectFirmware, false);
  SelectFirmwareClick();
  // The click may have listed another folder, so the button is set again from the row selected
  // now.
  FileSelectionChanged();
}

void FileBrowser::SelectFirmwareClick() {
  WindowPort& w = ctx_.Window;
  if (transferring_) {
    w.Log(2, kServerBusy);
    return;
  }
  const int row = w.SelectedFileRow();
  if (row < 0) return;
  // The options are read first so that adding the worker-thread bit keeps the others.
  ctx_.Box.GetOptions(&ctx_.State.FormOptions);
  ctx_.State.FormOptions |= boxlink::UseWorkerThread;
  ctx_.Box.SetOptions(&ctx_.State.FormOptions);
  const NivexClient::FileInfo* selected = list_.At(row);
  if (!selected) {
    LogMessageId(w, 1, kMessageSelectedFile);
    return;
  }
  // A copy: listing another folder replaces the list's entries.
  const NivexClient::FileInfo entry = *selected;
  const int type = NivexClient::FileTypeCode(&entry, nullptr);
  if (type == kTypeFolder || type == kTypeLink) {
    ListFolder(&entry);
    return;
  }
  // For a package target stays empty, and that is what makes Download fetch into memory.
  const bool package = ServerFileList::IsFirmwarePackage(entry);
  std::string target;
  if (!package) {
    target = ServerFileList::SaveName(entry.Name);
    if (!platform::dialogs::Current().SaveFile(kAllFilesFilter, true, target)) return;
  }
  std::string answer;
  const int result = Download(entry, target, answer);
  if (result != 0) {
    LogMessageId(w, 1, DownloadMessage(result));
    return;
  }
  LogMessageId(w, 3, kMessageDownloaded);
  w.SetProgress(0);
  w.SetProgressMaximum(100);
  w.CloseOverlay(Overlay::FirmUpdate);
  if (package) {
    // Zero means that the parts were written and the first was handed on, not that programming
    // succeeded: its failures are logged by the programmer.
    const int split = programmer_.SplitFirmwarePackage(answer);
    if (split != 0) LogMessageId(w, 1, kMessageUpdateFailed, static_cast<unsigned>(split));
  }
}

int FileBrowser::Download(const NivexClient::FileInfo& entry, const std::string& target,
                          std::string& answer) {
  WindowPort& w = ctx_.Window;
  ServerConversation* server = device_.Server();
  if (!server) return NivexClient::TransactionOtherFailure;
  ServerGate::UiHold gate = server->Gate().EnterFromUi(ctx_);
  if (!gate.Held()) {
    w.Log(2, kServerBusy);
    return NivexClient::TransactionOtherFailure;
  }
  // The GETFILE request names them.
  NivexClient::SelectedFileId = entry.FileId;
  NivexClient::SelectedFileName = entry.Name;
  const int64_t size = EntrySize(entry.Size);
  // An unknown size, zero or one beyond an int gives the maximum 0; "1024" gives 1024, so the byte
  // counts reported below fill the bar directly.
  w.SetProgressMaximum(size > 0 && size <= INT32_MAX ? static_cast<int>(size) : 0);
  NivexClient::stProgress progress{};
  progress.OnBegin = [&w](void*, uint32_t, int64_t) {
    w.SetProgress(0);
    w.ShowProgress(true);
    w.PumpEvents();
  };
  progress.OnProgress = [&w](void*, uint32_t, int64_t count) {
    w.SetProgress(static_cast<int>(static_cast<uint32_t>(count)));
    w.PumpEvents();
  };
  progress.OnEnd = [&w](void*, uint32_t) {
    w.SetProgress(0);
    w.PumpEvents();
  };
  LockBrowser(true);
  // Disabled controls alone are not enough: timers and pumped events can still reach the handlers,
  // which test this flag.
  transferring_ = true;
  int result = NivexClient::TransactionOtherFailure;
  gate.Send([&] {
    if (target.empty()) {
      result =
          NivexClient::RunServerCommand(NivexClient::CmdGetFileToMemory, answer, &progress, false, nullptr);
    } else {
      result =
          NivexClient::DownloadServerFile(NivexClient::CmdGetFileToFile, target, &progress, false, nullptr);
    }
  });
  transferring_ = false;
  LockBrowser(false);
  // Whatever the download brought, the bar has nothing more to show: a package's programming shows
  // its own.
  w.ShowProgress(false);
  // The checks below look at answer, which only a download into memory fills; a saved file's
  // result stands as it is.
  if (result != 0 || !target.empty()) return result;
  // The memory road takes whatever arrived: the server's refusal or a body cut short is no package.
  if (answer.empty()) return kDownloadNoData;
  if (NivexClient::IsErrorAnswer(reinterpret_cast<const uint8_t*>(answer.data()),
                                 static_cast<int>(std::min<size_t>(answer.size(), INT32_MAX))) == 3) {
    return answer.compare(0, 4, "EC04") == 0 ? kDownloadRefused : NivexClient::TransactionOtherFailure;
  }
  // With a listed size of 1024 and 1000 bytes received the result is 8, logged as kMessageCorrupt,
  // and nothing is split or programmed. A size of -1 skips the test.
  if (size >= 0 && static_cast<int64_t>(answer.size()) != size) return kDownloadShort;
  return 0;
}

void FileBrowser::LockBrowser(bool locked) {
  WindowPort& w = ctx_.Window;
  // The selector is included because switching it can start an authentication, and the connect
  // timer because its tick could attach or drop the box in mid-transfer. Update is left out, since
  // UpdateClick tests transferring_ itself.
  for (Control c : {Control::BrowserList, Control::SelectFirmware, Control::BrowserCancel,
                    Control::UpdateMode, Control::ConnectTimer}) {
    w.SetEnabled(c, !locked);
  }
}

}  // namespace workflow
