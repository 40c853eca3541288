/*
 * Joins each folder to the BOXTOOL_UPDATE_SERVER_DIR macro by literal concatenation, so the macro
 * must expand to a string literal.
 */
#include "tests/workflow/ServerWorkflowFixture.h"

namespace workflow::test {

std::string DemoDataFolder() {
  return BOXTOOL_UPDATE_SERVER_DIR "/data";
}

std::string NewerToolDataFolder() {
  return BOXTOOL_UPDATE_SERVER_DIR "/testdata/newer-tool";
}

}  // namespace workflow::test
