/*
 * Passes log lines to the hook in the module state, reading the pointer once per call.
 */
#include "serverclient/ClientLog.h"

#include "serverclient/ClientState.h"

namespace NivexClient {

void ClientLog(int level, const std::string& text, int number, unsigned indent) {
  ClientLogFunction hook = ClientLogHook;
  if (hook) hook(level, text, number, indent);
}

}  // namespace NivexClient
