#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;
class TBLXF;

// A named state of the window that boxtool-screenshots can show: each scenario file registers its
// scenarios (one file per group), and the program drives the window into the one asked for and saves
// it as a picture.
namespace screenshots {

// What a scenario works with: the window (created, its box connected or not as the scenario needs) and
// a wait that lets the window run until a condition holds.
struct ScenarioContext {
  TBLXF& Window;
  // Runs the window's events until done() holds or timeoutMs pass; false on the time-out.
  std::function<bool(const std::function<bool()>& done, int timeoutMs)> WaitFor;
};

struct Scenario {
  std::string Name;
  std::string Description;
  // Before the window is built: the simulated box to plug in ("demo", "two-target", "none") and the
  // demo box's serial when it is the demo box (4711 known, 4712 unknown, 666 blacklisted).
  std::string Box = "demo";
  unsigned Serial = 4711;
  // Drives the window into the state to show; false (and a line on standard error) when it cannot.
  std::function<bool(ScenarioContext&)> Drive;
  // The widget to picture; the whole window when null.
  std::function<QWidget*(TBLXF&)> Target;
};

// Every registered scenario, in registration order.
std::vector<Scenario>& Scenarios();

// Registers a scenario at start-up (a static object in a scenario file).
struct RegisterScenario {
  explicit RegisterScenario(Scenario s) { Scenarios().push_back(std::move(s)); }
};

}  // namespace screenshots
