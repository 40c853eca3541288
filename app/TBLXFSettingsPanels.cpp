// The overlays of the settings editor and the LED-box panel, which fill them with their controls, and
// the common overlay construction.
#include <QComboBox>
#include <QPushButton>

#include "app/TBLXF.h"
#include "app/WindowPanelHost.h"
#include "platform/widgets/BgrColor.h"
#include "platform/widgets/OverlayPanel.h"
#include "platform/widgets/TitleBar.h"
#include "settings/panels/SettingsEditor.h"

OverlayPanel* TBLXF::AddOverlay(const char* name, const QString& caption, int width, int height) {
  auto* panel = new OverlayPanel(QString::fromLatin1(name), caption, width, height, this);
  connect(panel->Title(), &TitleBar::MouseDown, this,
          [this](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
            MoveDialogMouseDown(s, b, m, x, y);
          });
  connect(panel->Title(), &TitleBar::MouseUp, this,
          [this](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
            MoveDialogMouseUp(s, b, m, x, y);
          });
  connect(panel->Title(), &TitleBar::MouseMove, this,
          [this](QObject* s, Qt::MouseButtons b, Qt::KeyboardModifiers m, int x, int y) {
            MoveDialogMouseMove(s, b, m, x, y);
          });
  return panel;
}

void TBLXF::BuildSettingsPanels() {
  pSettings = AddOverlay("pSettings", QStringLiteral("Settings"), 640, 350);
  pConfiguration = AddOverlay("pConfiguration", QStringLiteral("Configuration"), 600, 330);
  pComfort = AddOverlay("pComfort", QStringLiteral("Comfort"), 600, 330);
  pParameters = AddOverlay("pParameters", QStringLiteral("Parameters"), 600, 330);
  // The LED-box panel is white and waits outside the client area; nothing in the window opens it.
  pLumoraine = AddOverlay("pLumoraine", QStringLiteral("Configuración Lumoraine"), 528, 352);
  SetWidgetColor(pLumoraine, 0xFFFFFF);
  pLumoraine->move(gPanel->width() + 2, 0);

  settingsHost_ = std::make_unique<WindowPanelHost>(*this);
  btnNF_SEND = settingsHost_->Editor().btnNF_SEND;
  cbNF_TIPO_FIS = settingsHost_->Editor().cbNF_TIPO_FIS;
  connect(btEditSettings, &QPushButton::clicked, this, [this] { btEditSettingsClick(btEditSettings); });
}
