/*
 * Keeps the scenario list in a function static, so registrations during static initialisation find
 * it already constructed.
 */
#include "devtools/screenshots/Scenario.h"

namespace screenshots {

std::vector<Scenario>& Scenarios() {
  static std::vector<Scenario> all;
  return all;
}

}  // namespace screenshots
