// Scenarios of the settings editor: each settings panel open on the demo box.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/TBLXF.h"
#include "app/WindowPanelHost.h"
#include "devtools/screenshots/Scenario.h"
#include "platform/widgets/OverlayPanel.h"
#include "settings/panels/SettingsEditor.h"

namespace screenshots {
namespace {

// The demo box read and shown, then "Edit Settings" clicked as a user would once it is enabled.
bool OpenSettingsOnTheDemoBox(ScenarioContext& c) {
  TBLXF& form = c.Window;
  if (!c.WaitFor([&] { return form.textBox_PID1->text() == QStringLiteral("NF04") && !form.IsDeviceBusy(); },
                 15000)) {
    return false;
  }
  if (!c.WaitFor([&] { return form.btEditSettings->isEnabled(); }, 10000)) return false;
  form.btEditSettings->click();
  return !form.pSettings->isHidden();
}

bool OpenSubPanel(ScenarioContext& c, QPushButton* (*button)(MainSettingsPanel&),
                  OverlayPanel* TBLXF::*panel) {
  TBLXF& form = c.Window;
  if (!OpenSettingsOnTheDemoBox(c)) return false;
  button(form.SettingsHost().Editor().Main())->click();
  return !(form.*panel)->isHidden();
}

// Each on the demo box, which the development server knows.
Scenario OnDemoBox(const char* name, const char* description, std::function<bool(ScenarioContext&)> drive) {
  Scenario s;
  s.Name = name;
  s.Description = description;
  s.Drive = std::move(drive);
  return s;
}

const RegisterScenario kSettings{OnDemoBox(
    "settings", "the main settings panel after Edit Settings on the demo box", OpenSettingsOnTheDemoBox)};
const RegisterScenario kParameters{
    OnDemoBox("parameters", "the parameters panel on the demo box", [](ScenarioContext& c) {
      return OpenSubPanel(
          c, [](MainSettingsPanel& m) { return m.btnNF_Parameters; }, &TBLXF::pParameters);
    })};
const RegisterScenario kConfiguration{
    OnDemoBox("configuration", "the configuration panel on the demo box", [](ScenarioContext& c) {
      return OpenSubPanel(
          c, [](MainSettingsPanel& m) { return m.btnNF_Configuration; }, &TBLXF::pConfiguration);
    })};
const RegisterScenario kComfort{
    OnDemoBox("comfort", "the comfort panel on the demo box", [](ScenarioContext& c) {
      return OpenSubPanel(
          c, [](MainSettingsPanel& m) { return m.btnNF_Comfort; }, &TBLXF::pComfort);
    })};
// No control opens the LED-box panel; it is shown over the main panel as the window would.
const RegisterScenario kLedBox{OnDemoBox(
    "ledbox", "the LED-box panel shown over the main panel (the demo box is no LED box)",
    [](ScenarioContext& c) {
      TBLXF& form = c.Window;
      if (!c.WaitFor(
              [&] { return form.textBox_PID1->text() == QStringLiteral("NF04") && !form.IsDeviceBusy(); },
              15000)) {
        return false;
      }
      form.ShowPanel(form.pLumoraine, form.gPanel);
      return !form.pLumoraine->isHidden();
    })};

}  // namespace
}  // namespace screenshots
