#pragma once

#include <functional>
#include <string>
#include <vector>

class TBLXF;

// A named state of the main window to take a picture of. Run gets the window built, created and shown
// on the simulated box (not read yet) and drives it into the state; it returns false when the state
// could not be reached. The picture is the whole window.
struct Scenario {
  std::string Name;         // the picture's file name without ".png", and the name to ask for
  std::string Description;  // one line for the list
  std::function<bool(TBLXF& form)> Run;
};

// The scenarios of the program, in the order of their names. Each group's file registers its own with
// a static ScenarioRegistration, so adding a group touches no other file.
class ScenarioRegistry {
 public:
  static void Add(Scenario scenario);
  static std::vector<Scenario> All();
  // The scenario of that name, or null.
  static const Scenario* Find(const std::string& name);

 private:
  static std::vector<Scenario>& Scenarios();
};

struct ScenarioRegistration {
  explicit ScenarioRegistration(Scenario scenario) { ScenarioRegistry::Add(std::move(scenario)); }
};

// Runs the window's event loop until done() holds or timeoutMs passed; returns done() at the end.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);
