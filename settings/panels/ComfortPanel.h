#pragma once

#include <array>

#include "settings/panels/SettingsPanelContext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

// The comfort panel (pComfort): Parktronic, Climatronic, windows, turn signals and the passenger
// mirror's lowering with its stored positions. None of its controls raises a change: it is filled
// when opened and copied into the record when closed.
class ComfortPanel {
 public:
  // Builds the controls into container, below its 20-pixel title bar. UI thread only.
  ComfortPanel(SettingsPanelContext& context, QWidget* container);

  // Fill (toRecord false, or while FillingControls is set) or copy. A text that is no number of
  // its edit's kind leaves its field as it was; the copy always completes.
  void Sync(bool toRecord);

  QLabel* lblParktronic = nullptr;
  QCheckBox* cbNF_PANT_PARK = nullptr;
  QCheckBox* cbNF_EMUL_PARK = nullptr;
  QLabel* lblClimatronic = nullptr;
  QCheckBox* cbNF_EMUL_CLIMA = nullptr;
  QLabel* lblNF_CLIMATRONIC_TIME = nullptr;
  QLineEdit* tbNF_EMUL_CLIMA_TIME = nullptr;
  QLabel* lblWindows = nullptr;
  QCheckBox* cbNF_AUTO_CIERRE = nullptr;
  QLabel* lblNF_CIERRE_AUTO_TIME = nullptr;
  QLineEdit* tbNF_AUTO_CIERRE_TIME = nullptr;
  QCheckBox* cbNF_CIERRE_ONE_TOUCH_APERTURA = nullptr;
  QLabel* lblTurnSignals = nullptr;
  QComboBox* cbNF_INTERMITENTES_MODO = nullptr;
  QComboBox* cbNF_ESPEJOS_MODO = nullptr;
  QSpinBox* CSpinNF_ESPEJOS_OFFSET = nullptr;
  QComboBox* cbNF_ESPEJOS_MULTIP_OFFSET = nullptr;
  QLineEdit* tbNF_ESPEJOS_POS_SWITCH_R_MEM = nullptr;
  std::array<QLineEdit*, 4> tbNF_ESPEJOS_POSICIONES_VALOR{};
  std::array<QLineEdit*, 4> tbNF_ESPEJOS_POSICIONES_TIME{};

 private:
  void Fill();
  void Copy();
  void ApplyVisibility();
  void CheckMirrorMode();

  SettingsPanelContext& context_;
};
