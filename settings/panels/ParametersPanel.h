#pragma once

#include <QObject>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "settings/panels/SettingsPanelContext.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QWidget;

// The parameters panel (pParameters): the number of screens and, for the screen picked in the screen
// list, the number of values it shows, each value's parameter and its kind. The six parameter lists
// offer what the main panel's control units provide (SetParameterOffer).
class ParametersPanel {
 public:
  // Builds the controls into container, below its 20-pixel title bar. UI thread only.
  ParametersPanel(SettingsPanelContext& context, QWidget* container);

  // Fill (toRecord false, or while FillingControls is set) or copy, as the main panel's Sync.
  void Sync(bool toRecord);
  // The change handler: with a cluster type selected, copy and then fill.
  void Update();
  // A screen picked in the screen list: shows it (fill only); ActiveDesktop follows at the next copy.
  void ScreenPicked(int screen);

  // Makes the six parameter lists offer the names of these parameter numbers, in this order. Nothing
  // changes when the lists offer them already; returns whether the lists were rebuilt.
  bool SetParameterOffer(const std::vector<int>& numbers);
  const std::vector<int>& ParameterOffer() const { return offer_; }

  QSpinBox* CSpinNF_NUM_ESCRITORIOS = nullptr;
  QComboBox* cbNF_MAPA_ACTIVO = nullptr;
  QLabel* lblNF_MAPAS_NUM_PARAMETROS = nullptr;
  QComboBox* cbNF_MAPAS_NUM_PARAMETROS = nullptr;
  std::array<QLabel*, 6> lblNF_MAPAS_PARAMETRO{};
  std::array<QComboBox*, 6> cbNF_MAPAS_PARAMETRO{};
  std::array<QComboBox*, 6> cbNF_MAPAS_MEDIDA{};

 private:
  void Fill(std::optional<int> pickedScreen);
  void Copy();
  void ApplyCountRule(int screen);
  void ShowRows(int rows);

  SettingsPanelContext& context_;
  // Context of the panel's connections and owner of its focus handlers: they end with the panel,
  // also where the window keeps the controls longer.
  std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
  std::vector<int> offer_;
  bool offerSet_ = false;
};
