#include "app/workflow/ServerConversation.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "app/workflow/IdentityChecks.h"
#include "app/workflow/ServerGate.h"
#include "app/workflow/WindowColors.h"
#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "app/workflow/WindowTiming.h"
#include "boxlink/BootLoader.h"
#include "serverclient/AnswerParsers.h"
#include "serverclient/ClientState.h"
#include "serverclient/CountryTable.h"
#include "serverclient/ServerTransaction.h"
#include "serverclient/XmlCommands.h"
#include "tables/MessageTable.h"

namespace workflow {

namespace {

constexpr const char* kServerBusy =
    "A box operation or server command is running: try again when it has ended";

constexpr int kAuthKo = 1;
constexpr int kAuthOk = 2;
constexpr int kBlacklist = 3;
constexpr int kRegisterOk = 4;
constexpr int kRegError = 5;
constexpr int kRegisterAlready = 6;

}  // namespace

bool IsValidEmail(const std::string& text) {
  const size_t n = text.size();
  if (n < 5) return false;
  if (!IsValidText(text, 1, 64)) return false;
  const size_t at = text.find('@');
  if (at == std::string::npos) return false;
  // 1-based position p of the first at sign: 1 < p < n - 2.
  const size_t p = at + 1;
  return p > 1 && p + 2 < n;
}

void ServerConversation::AuthenticateDevice() {
  // On the worker (inside the device-event callback) the AUTH waits for a command that the UI thread
  // may be running; on the UI thread nothing waits, and the whole exchange, the pause after a
  // blacklisted box included, runs while the window keeps repainting.
  if (ctx_.Box.IsWorkerRunning()) {
    const std::unique_lock<std::mutex> gate = gate_.EnterFromWorker();
    Authenticate();
    return;
  }
  ServerGate::UiHold gate = gate_.EnterFromUi(ctx_);
  if (!gate.Held()) {
    ctx_.Window.Log(2, kServerBusy);
    return;
  }
  gate.Send([this] { Authenticate(); });
}

void ServerConversation::Authenticate() {
  WindowPort& w = ctx_.Window;
  // A box swapped in must not inherit the last one's road to the server, nor the folder the last one
  // browsed (which its product may not even see): its browsing starts at the root.
  NivexClient::DeviceAuthorised = 0;
  NivexClient::DeviceBlacklisted = 0;
  NivexClient::FolderId.assign(1, '0');
  NivexClient::FolderName.clear();
  NivexClient::CurrentPath.clear();
  if (ctx_.State.UpdaterOutOfDate) {
    LogMessageId(w, 1, kMessageOutdatedUpdater);
    w.SetEnabled(Control::Update, false);
    return;
  }
  bool hasIdentity = false;
  w.OnWindowThread([&hasIdentity] {
    hasIdentity = !NivexClient::DeviceInfo.ProductCode.empty() && !NivexClient::DeviceInfo.Serial.empty();
  });
  if (!hasIdentity) {
    w.SetEnabled(Control::Update, false);
    return;
  }
  LogMessageId(w, 3, kMessageServerConnecting);
  std::string answer;
  const int result = NivexClient::RunServerCommand(NivexClient::CmdAuth, answer, nullptr, true, nullptr);
  if (result != 0) {
    LogMessageId(w, 1, kMessageServerError, static_cast<unsigned>(result));
    return;
  }
  switch (NivexClient::ParseAuthAnswer(answer)) {
    case kAuthKo:
      LogMessageId(w, 3, kMessageServerConnected);
      w.ShowOverlay(Overlay::Reg);
      break;
    case kAuthOk:
      LogMessageId(w, 3, kMessageServerConnected);
      w.SetEnabled(Control::Update, true);
      break;
    case kBlacklist:
      w.SetEnabled(Control::MainPanel, false);
      w.SetEnabled(Control::Connect, false);
      w.SetConnectionLabel("Device blocked", kBlockedColor);
      LogMessageId(w, 1, kMessageBlocked);
      if (Timing().BlockedPauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(Timing().BlockedPauseMs));
      break;
    default:
      // The parser has logged its own fault lines.
      break;
  }
}

void ServerConversation::SendRegistration(const RegistrationForm& form) {
  WindowPort& w = ctx_.Window;
  const bool valid = IsValidText(form.Name, 1, 64) && IsValidEmail(form.EMail) &&
                     IsValidText(form.Password, 1, 64) && form.CountryIndex >= 0 &&
                     static_cast<size_t>(form.CountryIndex) < NivexClient::CountryCount;
  if (!valid) {
    w.CloseOverlay(Overlay::Reg);
    ShowRegistrationFault(kMessageInvalidData);
    return;
  }
  ServerGate::UiHold gate = gate_.EnterFromUi(ctx_);
  if (!gate.Held()) {
    w.Log(2, kServerBusy);
    return;
  }
  NivexClient::UserInfo.Name = form.Name;
  NivexClient::UserInfo.EMail = form.EMail;
  NivexClient::UserInfo.Password = form.Password;
  NivexClient::UserInfo.CountryCode = NivexClient::CountryCodes[form.CountryIndex];
  std::string answer;
  int result = NivexClient::TransactionOtherFailure;
  gate.Send([&answer, &result] {
    result = NivexClient::RunServerCommand(NivexClient::CmdRegister, answer, nullptr, true, nullptr);
  });
  if (result != 0) {
    LogMessageId(w, 1, kMessageServerError, static_cast<unsigned>(result));
    return;
  }
  const int code = NivexClient::ParseAuthAnswer(answer);
  w.CloseOverlay(Overlay::Reg);
  switch (code) {
    case kRegisterOk:
      w.SetOverlayText(Overlay::RegOK, MessageText(kMessageRegistered));
      w.ShowOverlay(Overlay::RegOK);
      w.SetEnabled(Control::Update, true);
      break;
    case kRegisterAlready:
      ShowRegistrationFault(kMessageAlreadyRegistered);
      break;
    case kRegError:
      // The server's refusal names no reason the user could act on; the memo keeps its last text.
      w.ShowOverlay(Overlay::RegFault);
      break;
    default:
      ShowRegistrationFault(kMessageInvalidData);
      break;
  }
}

void ServerConversation::ShowRegistrationFault(int message) {
  ctx_.Window.SetOverlayText(Overlay::RegFault, MessageText(message));
  ctx_.Window.ShowOverlay(Overlay::RegFault);
}

}  // namespace workflow
