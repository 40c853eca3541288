#pragma once

#include <QObject>
#include <array>
#include <memory>

#include "settings/panels/SettingsPanelContext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

// The configuration panel (pConfiguration): read sources, units, torque, the buttons of the box's
// own screen and of the audio screen, the menu title, the CAN mode and three switches.
class ConfigurationPanel {
 public:
  // Builds the controls into container, below its 20-pixel title bar. UI thread only.
  ConfigurationPanel(SettingsPanelContext& context, QWidget* container);

  // Fill (toRecord false, or while FillingControls is set) or copy. sender is the control whose
  // change asks for the copy (null for the close): the measured-boost list writes the byte it shares
  // with the boost-read list only when it is the sender.
  void Sync(bool toRecord, const QObject* sender = nullptr);
  // The change handler: with a cluster type selected, copy and then fill.
  void Update(const QObject* sender);

  QComboBox* cbNF_USAR_BUS_DIAG_MOTOR = nullptr;
  QComboBox* cbNF_BOOST_MODE = nullptr;
  QComboBox* cbNF_BOOST_MEAS_MODE = nullptr;
  QComboBox* cbNF_BOOST_SPE_MODE = nullptr;
  QComboBox* cbNF_OIL_MODE = nullptr;
  QComboBox* cbNF_UDS_LAMBDA = nullptr;
  QComboBox* cbNF_UDS_POTENCIA = nullptr;
  QComboBox* cbNF_UDS_PRES = nullptr;
  QComboBox* cbNF_UDS_VOL = nullptr;
  QComboBox* cbNF_UDS_PAR = nullptr;
  QLineEdit* tbNF_TORQUE_STOCK = nullptr;
  QLineEdit* tbNF_TORQUE_NEW = nullptr;
  std::array<QComboBox*, 3> cbNF_TECLAS_NIVEX{};  // up, down, OK
  std::array<QComboBox*, 3> cbNF_TECLAS_AUDIO{};  // up, down, OK
  QLabel* lblAudioScreen = nullptr;
  QLabel* lblMenuTitle = nullptr;
  QLineEdit* tbNF_STR_TITULO = nullptr;
  QComboBox* cbNF_INFORT_MODE = nullptr;
  QCheckBox* cbNF_INFO_CAMBIO_MAPA = nullptr;
  QCheckBox* cbNF_EMUL_BT = nullptr;
  QCheckBox* cbNF_LECTURA_SEG_PLANO = nullptr;

 private:
  void Fill();
  void Copy(const QObject* sender);

  SettingsPanelContext& context_;
  // Context of the panel's connections and owner of its focus handlers: they end with the panel,
  // also where the window keeps the controls longer.
  std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
};
