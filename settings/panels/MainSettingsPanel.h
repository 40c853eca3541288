#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogues/EcuLookup.h"
#include "settings/EcuItemList.h"
#include "settings/panels/SettingsPanelContext.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The main settings panel (pSettings): cluster type, data version, the engine, automatic-transmission
// and central-electronics choices from the catalogues, the buttons to the other panels and to the box,
// and the editor's log LogSettings. It edits Device.ClusterSettings directly: every change is copied
// into the record and the panel is filled again from it.
class MainSettingsPanel {
 public:
  // Builds the controls into container, below its 20-pixel title bar. UI thread only.
  MainSettingsPanel(SettingsPanelContext& context, QWidget* container);

  // The controls of one control unit.
  struct Unit {
    catalogues::EcuUnit Id;
    QComboBox* Protocol = nullptr;  // "TP", "UDS"
    QComboBox* Tp = nullptr;        // spare-part numbers, 11 typed characters at most
    QComboBox* Uds = nullptr;       // data-sheet names with version, 34 typed characters at most
    QLabel* Caption = nullptr;      // "Spare part number" / "Asam Datasheet and Version"
    QLabel* Status = nullptr;       // green supported, red unsupported or "No data"
    EcuItemList TpItems;            // the TP list's items in list order
    EcuItemList UdsItems;
  };

  // Fills the unit's TP and UDS lists with the given catalogue list texts (catalogue order; the
  // lists show them sorted without regard to case, none selected) and sets its caption by the
  // protocol list. The views must outlive the lists' use of them (the catalogues' texts do).
  void FillUnitLists(catalogues::EcuUnit unit, std::vector<std::string_view> tpTexts,
                     std::vector<std::string_view> udsTexts);

  // The panel's synchronisation: toRecord false (or while FillingControls is set) fills the controls
  // from the record, toRecord true copies them into it. Either way "Send to box" is hidden first when
  // the tool is out of date, and afterwards AfterSync runs.
  void Sync(bool toRecord);
  // The change handler of the panel's lists: with a cluster type selected, copy and then fill.
  void Update();

  // Appends lines to LogSettings; empties it.
  void AppendLog(const std::string& text);
  void ClearLog();

  Unit& UnitOf(catalogues::EcuUnit unit);

  // Runs at the end of every Sync (the editor rebuilds the parameter lists there).
  std::function<void()> AfterSync;

  QComboBox* cbNF_TIPO_FIS = nullptr;
  QLineEdit* tbNF_DATA_VERSION_PIC = nullptr;
  std::array<Unit, 3> Units;  // engine, automatic transmission, central electronics
  QPushButton* btnNF_Parameters = nullptr;
  QPushButton* btnNF_Configuration = nullptr;
  QPushButton* btnNF_Comfort = nullptr;
  QPushButton* btnNF_Load_File = nullptr;
  QPushButton* btnNF_Save_File = nullptr;
  QPushButton* btnNF_SEND = nullptr;
  QPlainTextEdit* LogSettings = nullptr;

 private:
  void Fill();
  void Copy();
  void FillUnit(Unit& unit);
  void CopyUnit(Unit& unit);
  void ShowProtocolLists(Unit& unit, int protocolIndex);
  void UserEditedList(Unit& unit, QComboBox* list);
  void BuildUnit(Unit& unit, QWidget* container, const char* name, const char* hintName);

  SettingsPanelContext& context_;
  // Context of the panel's connections and owner of its focus handlers: they end with the panel,
  // also where the window keeps the controls longer.
  std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
};
