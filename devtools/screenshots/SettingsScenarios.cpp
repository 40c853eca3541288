// Scenarios of the settings editor: each settings panel open on the demo box.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/TBLXF.h"
#include "app/WindowPanelHost.h"
#include "devtools/screenshots/ScenarioRegistry.h"
#include "platform/widgets/OverlayPanel.h"
#include "settings/panels/SettingsEditor.h"

namespace {

// The demo box read and shown, then "Edit Settings" clicked as a user would once it is enabled.
bool OpenSettingsOnTheDemoBox(TBLXF& form) {
  if (!WaitFor([&] { return form.textBox_PID1->text() == QStringLiteral("NF04") && !form.IsDeviceBusy(); })) {
    return false;
  }
  if (!WaitFor([&] { return form.btEditSettings->isEnabled(); })) return false;
  form.btEditSettings->click();
  return !form.pSettings->isHidden();
}

bool OpenSubPanel(TBLXF& form, QPushButton* (*button)(MainSettingsPanel&), OverlayPanel* TBLXF::*panel) {
  if (!OpenSettingsOnTheDemoBox(form)) return false;
  button(form.SettingsHost().Editor().Main())->click();
  return !(form.*panel)->isHidden();
}

const ScenarioRegistration kSettings{
    {"settings", "the main settings panel after Edit Settings on the demo box", OpenSettingsOnTheDemoBox}};
const ScenarioRegistration kParameters{
    {"parameters", "the parameters panel on the demo box", [](TBLXF& form) {
       return OpenSubPanel(
           form, [](MainSettingsPanel& m) { return m.btnNF_Parameters; }, &TBLXF::pParameters);
     }}};
const ScenarioRegistration kConfiguration{
    {"configuration", "the configuration panel on the demo box", [](TBLXF& form) {
       return OpenSubPanel(
           form, [](MainSettingsPanel& m) { return m.btnNF_Configuration; }, &TBLXF::pConfiguration);
     }}};
const ScenarioRegistration kComfort{{"comfort", "the comfort panel on the demo box", [](TBLXF& form) {
                                       return OpenSubPanel(
                                           form, [](MainSettingsPanel& m) { return m.btnNF_Comfort; },
                                           &TBLXF::pComfort);
                                     }}};
// No control opens the LED-box panel; it is shown over the main panel as the window would.
const ScenarioRegistration kLedBox{
    {"ledbox", "the LED-box panel shown over the main panel (the demo box is no LED box)", [](TBLXF& form) {
       if (!WaitFor(
               [&] { return form.textBox_PID1->text() == QStringLiteral("NF04") && !form.IsDeviceBusy(); })) {
         return false;
       }
       form.ShowPanel(form.pLumoraine, form.gPanel);
       return !form.pLumoraine->isHidden();
     }}};

}  // namespace
