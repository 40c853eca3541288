/*
 * Builds the comfort controls and moves their values between the widgets and the shared
 * ClusterSettings record. Sync picks the direction: Fill shows the record and decides which groups
 * are offered, Copy parses the controls back. Nothing here is connected to a signal, so a user's
 * change reaches the record only when the caller asks for a copy. Both directions end in
 * CheckMirrorMode, which can itself reset the mirror mode in the record. The controls belong to
 * the container and the context is held by reference, so both must outlive the use of the panel.
 */
#include "settings/panels/ComfortPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidget>

#include "settings/ComfortPanelRules.h"
#include "settings/FieldText.h"
#include "settings/KeyFilters.h"
#include "settings/panels/ControlText.h"
#include "settings/panels/KeyPressFilter.h"

namespace {

constexpr int kTitleBarHeight = 20;
constexpr int kByteHexDigits = 2;
constexpr int kTimeHexDigits = 8;

// A non-zero field shows as ticked and Copy later writes 1, so a stored 5 comes back as 1. The
// blocker keeps setChecked from emitting toggled.
void SetTicked(QCheckBox* box, uint8_t field) {
  const QSignalBlocker blocker(box);
  box->setChecked(field != 0);
}

uint8_t Ticked(const QCheckBox* box) {
  return box->isChecked() ? 1 : 0;
}

// A decimal time edit read back: its number's low 8 bits; nothing for a text that is no number.
std::optional<uint8_t> TimeOf(const QLineEdit* edit) {
  // Only the low byte survives: 300 is 0x12C and gives 44, while 255 stays 255.
  const std::optional<uint32_t> value = ParseDecimal(RecordText(edit->text()), 0x7FFFFFFF);
  if (!value) return std::nullopt;
  return static_cast<uint8_t>(*value & 0xFF);
}

}  // namespace

// The container must not have a layout yet, since Qt does not install a second one. The record is
// not read here; its values appear with the first Sync(false).
ComfortPanel::ComfortPanel(SettingsPanelContext& context, QWidget* container) : context_(context) {
  auto* grid = new QGridLayout(container);
  grid->setContentsMargins(8, kTitleBarHeight + 6, 8, 8);
  grid->setVerticalSpacing(3);
  auto label = [&](const char* text, int row, int column) {
    auto* l = new QLabel(QString::fromLatin1(text), container);
    grid->addWidget(l, row, column);
    return l;
  };
  auto check = [&](const char* name, const char* caption, const char* hint, int row, int column) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), container);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(hint));
    grid->addWidget(box, row, column, 1, 2);
    return box;
  };
  // The character set and the length go in for every edit; the flag adds the same set as a key
  // filter. The two decimal time edits pass 0 and false, the hexadecimal ones a digit limit and
  // true.
  auto edit = [&](const char* name, const char* hint, const KeyFilter& charset, int maxLength,
                  bool keyFilter) {
    auto* e = new QLineEdit(container);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(QString::fromLatin1(hint));
    InstallInputFilter(e, &charset, maxLength, keyFilter ? &charset : nullptr, &context.Host);
    return e;
  };

  // Left column: Parktronic, Climatronic, windows, turn signals.
  lblParktronic = label("Parktronic", 0, 0);
  cbNF_PANT_PARK =
      check("cbNF_PANT_PARK", "Parktronic FIS Screen", "Show Parktronic sensors measurement on FIS", 1, 0);
  cbNF_EMUL_PARK = check("cbNF_EMUL_PARK", "Parktronic OPS  Emulation",
                         "Parktronic OPS Emulation for Parktronic PDC", 2, 0);
  lblClimatronic = label("Climatronic", 3, 0);
  cbNF_EMUL_CLIMA = check("cbNF_EMUL_CLIMA", "Climatronic Emulation",
                          "Climatronic Emulation for Visualization on RNS units", 4, 0);
  lblNF_CLIMATRONIC_TIME = label("Time", 5, 0);
  tbNF_EMUL_CLIMA_TIME =
      edit("tbNF_EMUL_CLIMA_TIME", "Climatronic messages duration in seconds", kDecKeyFilter, 0, false);
  grid->addWidget(tbNF_EMUL_CLIMA_TIME, 5, 1);
  lblWindows = label("Windows", 6, 0);
  cbNF_AUTO_CIERRE =
      check("cbNF_AUTO_CIERRE", "Automatic Closing", "Automatic windows closing after switch off car", 7, 0);
  lblNF_CIERRE_AUTO_TIME = label("Time", 8, 0);
  tbNF_AUTO_CIERRE_TIME =
      edit("tbNF_AUTO_CIERRE_TIME", "Time to wait before closing", kDecKeyFilter, 0, false);
  grid->addWidget(tbNF_AUTO_CIERRE_TIME, 8, 1);
  cbNF_CIERRE_ONE_TOUCH_APERTURA = check("cbNF_CIERRE_ONE_TOUCH_APERTURA", "One Touch Opening",
                                         "Windows one touch closing with remote", 9, 0);
  lblTurnSignals = label("Turn signals", 10, 0);
  cbNF_INTERMITENTES_MODO = new QComboBox(container);
  cbNF_INTERMITENTES_MODO->setObjectName(QStringLiteral("cbNF_INTERMITENTES_MODO"));
  cbNF_INTERMITENTES_MODO->setToolTip(QStringLiteral("Turn signals number of blinks"));
  cbNF_INTERMITENTES_MODO->addItem(QStringLiteral("Stock"));
  // Index 0 is Stock and n blinks sit at index n - 3, so 4 to 10 blinks take 1 to 7.
  // BlinkersIndexOf and BlinkersModeOf translate between these positions and the record, so the
  // items and those rules have to change together.
  for (int n = 4; n <= 10; ++n) cbNF_INTERMITENTES_MODO->addItem(QStringLiteral("%1 Blinks").arg(n));
  grid->addWidget(cbNF_INTERMITENTES_MODO, 10, 1);

  // Right column: the mirror.
  label("Mirrors", 0, 2);
  label("Mode", 1, 2);
  cbNF_ESPEJOS_MODO = new QComboBox(container);
  cbNF_ESPEJOS_MODO->setObjectName(QStringLiteral("cbNF_ESPEJOS_MODO"));
  cbNF_ESPEJOS_MODO->setToolTip(QStringLiteral("Passenger mirror automatic lowering mode"));
  // The position is the stored MirrorsMode: 0 Off, 1 Manual, 2 Auto. Reordering the items would
  // change the meaning of stored records.
  cbNF_ESPEJOS_MODO->addItems({QStringLiteral("Off"), QStringLiteral("Manual"), QStringLiteral("Auto")});
  grid->addWidget(cbNF_ESPEJOS_MODO, 1, 3, 1, 2);
  label("Offset", 2, 2);
  CSpinNF_ESPEJOS_OFFSET = new QSpinBox(container);
  CSpinNF_ESPEJOS_OFFSET->setObjectName(QStringLiteral("CSpinNF_ESPEJOS_OFFSET"));
  // QSpinBox clamps what Fill sets to this range, and Copy then stores the clamped number.
  CSpinNF_ESPEJOS_OFFSET->setRange(-10, 10);
  grid->addWidget(CSpinNF_ESPEJOS_OFFSET, 2, 3, 1, 2);
  label("Multiplier", 3, 2);
  cbNF_ESPEJOS_MULTIP_OFFSET = new QComboBox(container);
  cbNF_ESPEJOS_MULTIP_OFFSET->setObjectName(QStringLiteral("cbNF_ESPEJOS_MULTIP_OFFSET"));
  cbNF_ESPEJOS_MULTIP_OFFSET->setToolTip(QStringLiteral("Mirror lowering offset multiplier"));
  for (int n = 1; n <= 10; ++n) cbNF_ESPEJOS_MULTIP_OFFSET->addItem(QStringLiteral("%1x").arg(n));
  grid->addWidget(cbNF_ESPEJOS_MULTIP_OFFSET, 3, 3, 1, 2);
  label("Switch", 4, 2);
  const char* mirrorHint = "Mirror lowering function internal data";
  tbNF_ESPEJOS_POS_SWITCH_R_MEM =
      edit("tbNF_ESPEJOS_POS_SWITCH_R_MEM", mirrorHint, kHexKeyFilter, kByteHexDigits, true);
  grid->addWidget(tbNF_ESPEJOS_POS_SWITCH_R_MEM, 4, 3, 1, 2);
  label("No positions configured", 5, 2);
  label("Value", 6, 3);
  label("Time", 6, 4);
  for (int k = 0; k < 4; ++k) {
    // Both arrays must live through the edit calls below, which take plain pointers into them. The
    // number in the name equals the index in the control arrays and in MirrorsPosition.
    const QByteArray value = "tbNF_ESPEJOS_POSICIONES_VALOR_" + QByteArray::number(k);
    const QByteArray time = "tbNF_ESPEJOS_POSICIONES_TIME_" + QByteArray::number(k);
    // All four positions get the filter and the limits of the first ones.
    tbNF_ESPEJOS_POSICIONES_VALOR[k] =
        edit(value.constData(), mirrorHint, kHexKeyFilter, kByteHexDigits, true);
    tbNF_ESPEJOS_POSICIONES_TIME[k] = edit(time.constData(), mirrorHint, kHexKeyFilter, kTimeHexDigits, true);
    grid->addWidget(new QLabel(QStringLiteral("Data %1").arg(k), container), 7 + k, 2);
    grid->addWidget(tbNF_ESPEJOS_POSICIONES_VALOR[k], 7 + k, 3);
    grid->addWidget(tbNF_ESPEJOS_POSICIONES_TIME[k], 7 + k, 4);
  }
  // Rows 0 to 10 hold controls; the empty row 11 takes the spare height, so they stay together at
  // the top.
  grid->setRowStretch(11, 1);
}

// A copy asked for while a fill is running turns into a fill, since half-filled controls would
// overwrite good record values.
void ComfortPanel::Sync(bool toRecord) {
  if (!toRecord || context_.Filling.IsSet()) {
    Fill();
  } else {
    Copy();
  }
}

// Two groups are switched as a whole, from the cluster type and the type of Ecu[4]. The mirror
// controls belong to neither. Copy does not look at this state and reads the controls whether they
// are offered or not.
void ComfortPanel::ApplyVisibility() {
  const ComfortVisibility v =
      ComfortVisibilityFor(context_.ClusterTypeIndex(), context_.Record().Ecu[4].Type);
  // The list type is spelled out because the pointers have different classes, from which no common
  // element type could be deduced.
  for (QWidget* w :
       std::initializer_list<QWidget*>{lblParktronic, cbNF_PANT_PARK, cbNF_EMUL_PARK, lblClimatronic,
                                       cbNF_EMUL_CLIMA, lblNF_CLIMATRONIC_TIME, tbNF_EMUL_CLIMA_TIME}) {
    SetOffered(w, v.ParktronicClimatronic);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{lblWindows, cbNF_AUTO_CIERRE, lblNF_CIERRE_AUTO_TIME,
                                                    tbNF_AUTO_CIERRE_TIME, cbNF_CIERRE_ONE_TOUCH_APERTURA,
                                                    lblTurnSignals, cbNF_INTERMITENTES_MODO}) {
    SetOffered(w, v.WindowsBlinkers);
  }
}

void ComfortPanel::Fill() {
  {
    FillingControls::Scope filling(context_.Filling);
    ApplyVisibility();
    const ClusterSettings& r = context_.Record();
    SetTicked(cbNF_PANT_PARK, r.ParktronicFis);
    SetTicked(cbNF_EMUL_PARK, r.ParktronicOpsEmulation);
    SetTicked(cbNF_EMUL_CLIMA, r.ClimatronicOpsEmulation);
    // An edit that has the focus keeps the text being typed; the same test guards the other edits
    // and the spin box.
    if (!HoldsFocus(tbNF_EMUL_CLIMA_TIME)) {
      SetTextIfChanged(tbNF_EMUL_CLIMA_TIME, QString::number(r.ClimatronicOpsEmulationTime));
    }
    SetTicked(cbNF_AUTO_CIERRE, r.WindowsAutoClosing);
    if (!HoldsFocus(tbNF_AUTO_CIERRE_TIME)) {
      SetTextIfChanged(tbNF_AUTO_CIERRE_TIME, QString::number(r.WindowsAutoClosingTime));
    }
    SetTicked(cbNF_CIERRE_ONE_TOUCH_APERTURA, r.WindowsOtOpening);
    cbNF_INTERMITENTES_MODO->setCurrentIndex(BlinkersIndexOf(r.BlinkersMode));
    // A mode without an item, such as 3, selects nothing, and Copy then skips the field.
    cbNF_ESPEJOS_MODO->setCurrentIndex(r.MirrorsMode < cbNF_ESPEJOS_MODO->count() ? r.MirrorsMode : -1);
    if (!HoldsFocus(CSpinNF_ESPEJOS_OFFSET)) {
      const QSignalBlocker blocker(CSpinNF_ESPEJOS_OFFSET);
      // Two record fields, the offset and its negative flag, become one signed number; StoreOffset
      // takes it back in Copy.
      CSpinNF_ESPEJOS_OFFSET->setValue(OffsetSpinValue(r.MirrorsOffset, r.MirrorsOffsetNegative));
    }
    cbNF_ESPEJOS_MULTIP_OFFSET->setCurrentIndex(MultiplierIndexOf(r.MirrorsOffsetMult));
    if (!HoldsFocus(tbNF_ESPEJOS_POS_SWITCH_R_MEM)) {
      SetTextIfChanged(tbNF_ESPEJOS_POS_SWITCH_R_MEM, ControlText(HexText(r.MirrorsPosSw)));
    }
    for (int k = 0; k < 4; ++k) {
      const MirrorPosition& p = r.MirrorsPosition[k];
      if (!HoldsFocus(tbNF_ESPEJOS_POSICIONES_VALOR[k])) {
        SetTextIfChanged(tbNF_ESPEJOS_POSICIONES_VALOR[k], ControlText(MirrorValueText(p.Val)));
      }
      if (!HoldsFocus(tbNF_ESPEJOS_POSICIONES_TIME[k])) {
        SetTextIfChanged(tbNF_ESPEJOS_POSICIONES_TIME[k], ControlText(MirrorTimeText(p.Time)));
      }
    }
  }
  // Runs after the filling scope has closed and can write to the record even on a fill, by zeroing
  // MirrorsMode.
  CheckMirrorMode();
}

void ComfortPanel::Copy() {
  ClusterSettings& r = context_.Record();
  r.ParktronicFis = Ticked(cbNF_PANT_PARK);
  r.ParktronicOpsEmulation = Ticked(cbNF_EMUL_PARK);
  r.ClimatronicOpsEmulation = Ticked(cbNF_EMUL_CLIMA);
  if (const auto time = TimeOf(tbNF_EMUL_CLIMA_TIME)) r.ClimatronicOpsEmulationTime = *time;
  r.WindowsAutoClosing = Ticked(cbNF_AUTO_CIERRE);
  if (const auto time = TimeOf(tbNF_AUTO_CIERRE_TIME)) r.WindowsAutoClosingTime = *time;
  r.WindowsOtOpening = Ticked(cbNF_CIERRE_ONE_TOUCH_APERTURA);
  if (const auto mode = BlinkersModeOf(cbNF_INTERMITENTES_MODO->currentIndex())) r.BlinkersMode = *mode;
  // No selection is -1, which the cast would turn into 255.
  if (cbNF_ESPEJOS_MODO->currentIndex() >= 0)
    r.MirrorsMode = static_cast<uint8_t>(cbNF_ESPEJOS_MODO->currentIndex());
  StoreOffset(r, CSpinNF_ESPEJOS_OFFSET->value());
  r.MirrorsOffsetMult = OffsetMultOf(cbNF_ESPEJOS_MULTIP_OFFSET->currentIndex());
  if (const auto sw = ParseHexByte(RecordText(tbNF_ESPEJOS_POS_SWITCH_R_MEM->text()))) r.MirrorsPosSw = *sw;
  for (int k = 0; k < 4; ++k) {
    if (const auto value = ParseHexByte(RecordText(tbNF_ESPEJOS_POSICIONES_VALOR[k]->text()))) {
      // The byte is stored as a signed one: FF is 255 and becomes -1, while 7F stays 127.
      r.MirrorsPosition[k].Val = static_cast<int8_t>(*value);
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (const auto time = ParseHex32(RecordText(tbNF_ESPEJOS_POSICIONES_TIME[k]->text()))) {
      // The same reading for 32 bits: FFFFFFFF becomes -1.
      r.MirrorsPosition[k].Time = static_cast<int32_t>(*time);
    }
  }
  // Computed from the record, so it has to follow the writes above; sooner it would judge the old
  // values.
  r.MirrorsConfigured = MirrorsConfiguredOf(r);
  // Comes last because it may override the mode stored above.
  CheckMirrorMode();
}

// Keeps the record's mode, the list and its enabled state in step. An unusable mode is not
// remembered: once the record allows a mode again, the list is enabled but still stands at Off
// until another one is chosen.
void ComfortPanel::CheckMirrorMode() {
  ClusterSettings& r = context_.Record();
  if (MirrorModeUsable(r)) {
    cbNF_ESPEJOS_MODO->setEnabled(true);
    return;
  }
  r.MirrorsMode = 0;
  cbNF_ESPEJOS_MODO->setCurrentIndex(0);
  cbNF_ESPEJOS_MODO->setEnabled(false);
}
