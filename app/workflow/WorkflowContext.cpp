/*
 * Forwards operation starts to the box link and message texts to the window's log.
 */
#include "app/workflow/WorkflowContext.h"

#include "app/workflow/WindowPort.h"
#include "boxlink/BootLoader.h"
#include "tables/MessageTable.h"

namespace workflow {

int StartDeviceOperation(boxlink::BootLoader& box, int op) {
  return box.StartOperation(op);
}

void LogMessageId(WindowPort& window, int level, int id, unsigned code, unsigned indent) {
  // The id only selects the text; the log line does not carry it.
  window.Log(level, MessageText(id), code, indent);
}

}  // namespace workflow
