/*
 * Keeps the registered scenarios in one list that Add extends, All copies and sorts, and Find
 * searches, and provides a wait that keeps events running.
 */
#include "devtools/screenshots/ScenarioRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

std::vector<Scenario>& ScenarioRegistry::Scenarios() {
  // Built on first use: the groups register from their static initialisers, in no set order.
  static std::vector<Scenario> scenarios;
  return scenarios;
}

void ScenarioRegistry::Add(Scenario scenario) {
  Scenarios().push_back(std::move(scenario));
}

std::vector<Scenario> ScenarioRegistry::All() {
  std::vector<Scenario> all = Scenarios();
  std::sort(all.begin(), all.end(), [](const Scenario& a, const Scenario& b) { return a.Name < b.Name; });
  return all;
}

// The pointer leads into the vector itself, so a later Add can invalidate it.
const Scenario* ScenarioRegistry::Find(const std::string& name) {
  for (const Scenario& s : Scenarios()) {
    if (s.Name == name) return &s;
  }
  return nullptr;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  // Asks again because the last round may have met the condition; done() therefore runs once more
  // even after success and must stand repeated calls.
  return done();
}
