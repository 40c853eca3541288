#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <memory>

#include "serverclient/stDeviceInfo.h"
#include "settings/panels/FillingControls.h"
#include "settings/panels/PanelHost.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The panel of the LED-lighting box (pLumoraine): CAN speed, the four CAN channel switches and, per
// LED strip, its enable, CAN identifier (8 hexadecimal digits) and LED count. It edits
// Device.LedBoxSettings directly: the speed list and the check boxes copy on a change, the edits when
// they are left, and every copy is followed by a fill. No control of the window opens it: whoever
// shows its overlay (ShowOverlay, the window's ShowPanel) gets it filled from the record first.
class LedBoxPanel {
 public:
  // Builds the controls into container, below its 20-pixel title bar, and registers the overlay's
  // close handler with the host. host, device, filling and container must outlive the panel. UI
  // thread only.
  LedBoxPanel(PanelHost& host, NivexClient::stDeviceInfo& device, FillingControls& filling,
              QWidget* container);

  // pLumoraine_Datos: fill (toRecord false, or while FillingControls is set) or read back. Either way
  // "Send to box" is then offered only by IsLedSendAllowed (a present QT02 box, the tool current).
  void Sync(bool toRecord);
  // pLumoraineUpdate, the change handler: read back, then fill.
  void Update();

  // "Send to box", the common send of the settings editor; runs only while the send is allowed.
  std::function<void()> Send;
  // The file commands ("Cargar fichero", "Guardar fichero"); a button without its hook is disabled.
  void SetFileHooks(std::function<void()> load, std::function<void()> save);

  QComboBox* QT02_CAN_Speed = nullptr;
  QCheckBox* QT02_ENABLE_RT = nullptr;
  std::array<QCheckBox*, 3> QT02_ENABLE_CAN{};  // CAN2 .. CAN4
  std::array<QCheckBox*, 6> QT02_ENABLE_OUT{};
  std::array<QLineEdit*, 6> QT02_OUT_ID{};
  std::array<QLineEdit*, 6> QT02_OUT_NUM_LEDS{};
  QPushButton* QT02_LOAD_FILE = nullptr;
  QPushButton* QT02_SAVE_FILE = nullptr;
  QPushButton* QT02_SEND_TO_BOX = nullptr;

 private:
  void Fill();
  void ReadBack();
  bool SendAllowed();
  void OfferSend();

  PanelHost& host_;
  NivexClient::stDeviceInfo& device_;
  FillingControls& filling_;
  std::function<void()> load_;
  std::function<void()> save_;
  // Context of the panel's connections and owner of its event handlers: they end with the panel.
  std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
};
