#pragma once

#include <string>

#include "app/workflow/WindowPort.h"
#include "app/workflow/WorkflowContext.h"

// The window's side of the two server commands about the box's owner: AUTH, which asks whether the
// connected box is known and allowed, and REGISTER, which registers its owner when the server does not
// know the box. Decides when they are sent and what the window shows for each answer; the commands
// themselves are the server client's. Server commands go through the gate (one at a time; none from
// the UI thread while a box operation runs).
namespace workflow {

class ServerGate;

// At least five characters, IsValidText(text, 1, 64), and the first at sign with at least one
// character before it and at least three after it.
bool IsValidEmail(const std::string& text);

class ServerConversation {
 public:
  ServerConversation(WorkflowContext context, ServerGate& gate) : ctx_(context), gate_(gate) {}

  // Authenticates the connected box: nothing is sent while the tool is out of date (message 35) or
  // while there is no box identity; the box's authorisation and blacklisting are cleared before each
  // AUTH; the browsing of the server's files starts again at the root. AUTH_OK enables Update, AUTH_KO
  // opens the registration form, BLACKLIST blocks the panel and Reconnect and pauses
  // (Timing().BlockedPauseMs). Called on the box link's worker (from the device-event callback) it runs
  // there; called on the UI thread (the update-mode selector) it sends nothing while a box operation
  // or another command runs, and otherwise runs through the window's RunBlockingCommand.
  void AuthenticateDevice();

  // "Send" of the registration form (UI thread): validates the form (message 24 in the fault overlay,
  // nothing sent), sends REGISTER (through the window's RunBlockingCommand) and shows the outcome. A
  // transport failure logs message 31 and leaves the form open.
  void SendRegistration(const RegistrationForm& form);

  ServerGate& Gate() { return gate_; }

 private:
  void Authenticate();
  void ShowRegistrationFault(int message);

  WorkflowContext ctx_;
  ServerGate& gate_;
};

}  // namespace workflow
