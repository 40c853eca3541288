/*
 * Builds the configuration controls and keeps them in step with the shared record while the user
 * works. User signals and focus losses lead to Update, which copies the whole panel into the
 * record and then fills it again, so that the controls show what was really stored. Fill runs
 * inside a FillingControls scope, and a copy requested during it becomes another fill. The lists
 * use the field value as their index and show nothing for a value without an item. BoostOptions is
 * special: two lists share it, and Copy needs the sender to settle which one counts.
 */
#include "settings/panels/ConfigurationPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWidget>
#include <initializer_list>
#include <utility>

#include "settings/ConfigurationPanelRules.h"
#include "settings/KeyFilters.h"
#include "settings/panels/ControlText.h"
#include "settings/panels/FocusOutHandler.h"
#include "settings/panels/KeyPressFilter.h"

namespace {

constexpr int kTitleBarHeight = 20;
// The largest torque, 32767, has five digits, but so has 99999, so the length alone does not keep
// the range.
constexpr int kTorqueDigits = 5;

// A list item for a field value: the value itself when the list has such an item, else none.
int IndexOfValue(const QComboBox* list, int value) {
  // With three items, 2 selects the last one and 3 gives -1, which shows an empty list instead of
  // a wrong choice.
  return value >= 0 && value < list->count() ? value : -1;
}

// Stores the list's index into a byte field when the list has a selection.
void CopyIndex(const QComboBox* list, uint8_t& field) {
  // Skipping -1 lets a value that the list cannot show survive a fill and a copy: a field of 5
  // behind three items stays 5.
  if (list->currentIndex() >= 0) field = static_cast<uint8_t>(list->currentIndex());
}

}  // namespace

// The controls belong to the container. The handlers are connected last, when the whole panel
// exists, because a single event makes Update read and write all of it.
ConfigurationPanel::ConfigurationPanel(SettingsPanelContext& context, QWidget* container)
    : context_(context) {
  auto* grid = new QGridLayout(container);
  grid->setContentsMargins(8, kTitleBarHeight + 6, 8, 8);
  grid->setVerticalSpacing(3);
  grid->addWidget(new QLabel(QStringLiteral("Options"), container), 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Buttons"), container), 0, 2, 1, 2);

  // The list and torque lambdas advance this counter, so the order of their calls is the order on
  // screen: the eleven lists take rows 1 to 11, the torque edits rows 12 and 13.
  int row = 1;
  // An item's position is the number that Fill selects by and, apart from the two lists sharing
  // BoostOptions, the number that Copy stores. A new item belongs at the end; put in the middle,
  // it would change the meaning of values already stored.
  auto list = [&](const char* name, const char* caption, std::initializer_list<const char*> items,
                  const char* hint) {
    auto* box = new QComboBox(container);
    box->setObjectName(QString::fromLatin1(name));
    for (const char* item : items) box->addItem(QString::fromLatin1(item));
    // Adding the first item to an empty QComboBox selects it; clearing that keeps the list blank
    // until the first fill.
    box->setCurrentIndex(-1);
    box->setToolTip(QString::fromLatin1(hint));
    grid->addWidget(new QLabel(QString::fromLatin1(caption), container), row, 0);
    grid->addWidget(box, row, 1);
    ++row;
    return box;
  };
  cbNF_USAR_BUS_DIAG_MOTOR = list("cbNF_USAR_BUS_DIAG_MOTOR", "Read Options", {"Engine", "Diagnostics"},
                                  "Parameter read options (default: Engine)");
  cbNF_BOOST_MODE =
      list("cbNF_BOOST_MODE", "Boost Read", {"Auto", "Infortainment x1", "Infortainment x2", "Diagnostics"},
           "Boost read options (default: Auto)");
  cbNF_BOOST_MEAS_MODE = list("cbNF_BOOST_MEAS_MODE", "Boost Options", {"Absolute", "Relative"},
                              "Measured boost options (default: Relative)");
  cbNF_BOOST_SPE_MODE = list("cbNF_BOOST_SPE_MODE", "!Boost Options", {"Absolute", "Relative"},
                             "Specified boost options (default: Relative)");
  cbNF_OIL_MODE = list("cbNF_OIL_MODE", "Oil Options", {"Auto", "Infortainment", "Diagnostics"},
                       "Oil temperature read options (Default: Auto)");
  cbNF_UDS_LAMBDA = list("cbNF_UDS_LAMBDA", "Lambda Units", {"Standard", "AFR"},
                         "Lambda measurement units (Default: Standard)");
  cbNF_UDS_POTENCIA =
      list("cbNF_UDS_POTENCIA", "Power Units", {"CV", "HP"}, "Power measurement units (Default: CV)");
  cbNF_UDS_PRES = list("cbNF_UDS_PRES", "Pressure Units", {"mBar", "Bar", "PSI"},
                       "Pressure measurement units (Default: mBar)");
  cbNF_UDS_VOL = list("cbNF_UDS_VOL", "Gallon Type", {"UK Gallon", "UK US"},
                      "Gallon units standard (Default: UK Gallon)");
  cbNF_UDS_PAR =
      list("cbNF_UDS_PAR", "Torque Units", {"Nm", "Ft-lbf"}, "Torque measurement units (Default: Nm)");
  cbNF_INFORT_MODE = list("cbNF_INFORT_MODE", "CAN Mode", {"Auto", "Single"},
                          "CAN Mode. Only modify with problematic chinese radios");

  // Unlike the title edit, these get neither a key filter nor the host.
  auto torque = [&](const char* name, const char* caption, const char* hint) {
    auto* edit = new QLineEdit(container);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(QString::fromLatin1(hint));
    // Digits only, five at most; a text that is no torque (over 32767) is not copied.
    InstallInputFilter(edit, &kDecKeyFilter, kTorqueDigits, nullptr, nullptr);
    grid->addWidget(new QLabel(QString::fromLatin1(caption), container), row, 0);
    grid->addWidget(edit, row, 1);
    ++row;
    return edit;
  };
  tbNF_TORQUE_STOCK = torque("tbNF_TORQUE_STOCK", "Stock Torque", "Engine stock torque");
  tbNF_TORQUE_NEW = torque("tbNF_TORQUE_NEW", "Tunned Torque", "Engine torque after tunning");

  // Right column: the button functions, the title and the switches.
  int right = 1;
  grid->addWidget(new QLabel(QStringLiteral("Nivex FIS Screen"), container), right++, 2, 1, 2);
  const char* buttonCaptions[] = {"Up Button", "Down Button", "OK Button"};
  const char* nivexNames[] = {"cbNF_TECLAS_NIVEX_UP", "cbNF_TECLAS_NIVEX_DOWN", "cbNF_TECLAS_NIVEX_OK"};
  const char* audioNames[] = {"cbNF_TECLAS_AUDIO_UP", "cbNF_TECLAS_AUDIO_DOWN", "cbNF_TECLAS_AUDIO_OK"};
  const char* buttonHints[] = {"Up", "Down", "Ok"};
  // Index 0 is Up, 1 is Down and 2 is OK, in the name arrays here as in the record's button
  // arrays, so the orders must stay the same.
  for (int i = 0; i < 3; ++i) {
    auto* box = new QComboBox(container);
    box->setObjectName(QString::fromLatin1(nivexNames[i]));
    box->addItems({"Off", "Screen -", "Screen +", "Reset Values", "Voice Control", "Volume -", "Volume +",
                   "Track -", "Track +"});
    box->setToolTip(
        QStringLiteral("%1 button function when in Nivex FIS screen").arg(QLatin1String(buttonHints[i])));
    cbNF_TECLAS_NIVEX[i] = box;
    grid->addWidget(new QLabel(QString::fromLatin1(buttonCaptions[i]), container), right, 2);
    grid->addWidget(box, right++, 3);
  }
  lblAudioScreen = new QLabel(QStringLiteral("Audio Screen"), container);
  grid->addWidget(lblAudioScreen, right++, 2, 1, 2);
  // These lists number their functions differently from the Nivex ones: Voice Control is 1 here
  // and 4 there, "Track +" is 5 here and 8 there. A stored number therefore means nothing without
  // knowing which array it came from.
  for (int i = 0; i < 3; ++i) {
    auto* box = new QComboBox(container);
    box->setObjectName(QString::fromLatin1(audioNames[i]));
    box->addItems({"Off", "Voice Control", "Volume -", "Volume +", "Track -", "Track +"});
    box->setToolTip(
        QStringLiteral("%1 button function when in Audio screen").arg(QLatin1String(buttonHints[i])));
    cbNF_TECLAS_AUDIO[i] = box;
    grid->addWidget(box, right++, 3);
  }
  lblMenuTitle = new QLabel(QStringLiteral("Menu Title"), container);
  tbNF_STR_TITULO = new QLineEdit(container);
  tbNF_STR_TITULO->setObjectName(QStringLiteral("tbNF_STR_TITULO"));
  tbNF_STR_TITULO->setToolTip(QStringLiteral("Nivex FIS screen title"));
  InstallInputFilter(tbNF_STR_TITULO, &kTitleKeyFilter, kTitleMaxLength, &kTitleKeyFilter, &context.Host);
  grid->addWidget(lblMenuTitle, right, 2);
  grid->addWidget(tbNF_STR_TITULO, right++, 3);
  auto check = [&](const char* name, const char* caption, const char* hint) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), container);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(hint));
    grid->addWidget(box, right++, 2, 1, 2);
    return box;
  };
  cbNF_INFO_CAMBIO_MAPA =
      check("cbNF_INFO_CAMBIO_MAPA", "Screen info.", "Show desktop number on screen when change");
  cbNF_EMUL_BT =
      check("cbNF_EMUL_BT", "Bluetooth Emulation", "Enable bluetooth translation White dot -> Red dot");
  cbNF_LECTURA_SEG_PLANO = check("cbNF_LECTURA_SEG_PLANO", "Background reading",
                                 "Background reading of peak values on non active desktop");

  // Only what the user does raises the handler: a list picked or left, a text typed or left, a box
  // clicked or left.
  for (QComboBox* box :
       {cbNF_USAR_BUS_DIAG_MOTOR, cbNF_BOOST_MODE, cbNF_BOOST_MEAS_MODE, cbNF_BOOST_SPE_MODE, cbNF_OIL_MODE,
        cbNF_UDS_LAMBDA, cbNF_UDS_POTENCIA, cbNF_UDS_PRES, cbNF_UDS_VOL, cbNF_UDS_PAR, cbNF_TECLAS_NIVEX[0],
        cbNF_TECLAS_NIVEX[1], cbNF_TECLAS_NIVEX[2], cbNF_TECLAS_AUDIO[0], cbNF_TECLAS_AUDIO[1],
        cbNF_TECLAS_AUDIO[2], cbNF_INFORT_MODE}) {
    // The activated signal comes from the user and not from setCurrentIndex, so the fill that ends
    // Update does not call the handler again. With guard_ as the context object, Qt drops the
    // connection when that object is destroyed, and the captured this is no longer used.
    QObject::connect(box, &QComboBox::activated, guard_.get(), [this, box](int) { Update(box); });
    // The read options list is left out, so only a pick in it raises Update, not leaving it.
    if (box != cbNF_USAR_BUS_DIAG_MOTOR) new FocusOutHandler(guard_.get(), box, [this, box] { Update(box); });
  }
  for (QLineEdit* edit : {tbNF_TORQUE_STOCK, tbNF_TORQUE_NEW, tbNF_STR_TITULO}) {
    // Unlike textChanged, textEdited is not sent for setText, so filling the edit starts no
    // further copy.
    QObject::connect(edit, &QLineEdit::textEdited, guard_.get(),
                     [this, edit](const QString&) { Update(edit); });
    new FocusOutHandler(guard_.get(), edit, [this, edit] { Update(edit); });
  }
  for (QCheckBox* box : {cbNF_INFO_CAMBIO_MAPA, cbNF_EMUL_BT, cbNF_LECTURA_SEG_PLANO}) {
    // A setChecked call emits toggled but not clicked, which keeps fills from raising this.
    QObject::connect(box, &QCheckBox::clicked, guard_.get(), [this, box](bool) { Update(box); });
    new FocusOutHandler(guard_.get(), box, [this, box] { Update(box); });
  }
}

void ConfigurationPanel::Update(const QObject* sender) {
  // With a negative cluster type index the user's action changes neither the record nor the
  // controls.
  if (context_.ClusterTypeIndex() < 0) return;
  // The copy has to come first: a fill before it would put the record's old values back and lose
  // what the user just did.
  Sync(true, sender);
  Sync(false);
}

// The sender matters only to a copy, and there only when it is the boost measurement list.
void ConfigurationPanel::Sync(bool toRecord, const QObject* sender) {
  if (!toRecord || context_.Filling.IsSet()) {
    Fill();
  } else {
    Copy(sender);
  }
}

// Reads the record without changing it; whatever it adjusts in the controls reaches the record
// with the next copy.
void ConfigurationPanel::Fill() {
  FillingControls::Scope filling(context_.Filling);
  const ClusterSettings& r = context_.Record();
  // BoostOptions feeds two lists. A value of 1 shows "Infortainment x1" in the first and
  // "Relative" in the second; 2 or 3 has an item in the first only, so the second goes blank.
  const std::pair<QComboBox*, int> lists[] = {
      {cbNF_USAR_BUS_DIAG_MOTOR, r.ReadOptions},
      {cbNF_BOOST_MODE, r.BoostOptions},
      {cbNF_BOOST_MEAS_MODE, r.BoostOptions},
      {cbNF_BOOST_SPE_MODE, r.BoostSpeOptions},
      {cbNF_OIL_MODE, r.OilOptions},
      {cbNF_UDS_LAMBDA, r.LambdaUnits},
      {cbNF_UDS_POTENCIA, r.PowerUnits},
      {cbNF_UDS_PRES, r.PressUnits},
      {cbNF_UDS_VOL, r.VolumeUnits},
      {cbNF_UDS_PAR, r.TorqueUnits},
      {cbNF_INFORT_MODE, r.CanInfMode},
  };
  for (const auto& [list, value] : lists) list->setCurrentIndex(IndexOfValue(list, value));
  // The number is not rewritten under the user's cursor. A refused text such as 40000 stays
  // visible while the edit has the focus, and a later fill without the focus puts the record's
  // number back.
  if (!HoldsFocus(tbNF_TORQUE_STOCK)) SetTextIfChanged(tbNF_TORQUE_STOCK, QString::number(r.TorqueStock));
  if (!HoldsFocus(tbNF_TORQUE_NEW)) SetTextIfChanged(tbNF_TORQUE_NEW, QString::number(r.TorqueTunned));
  for (int i = 0; i < 3; ++i) {
    cbNF_TECLAS_NIVEX[i]->setCurrentIndex(IndexOfValue(cbNF_TECLAS_NIVEX[i], r.NivexFisScreenButton[i]));
    cbNF_TECLAS_AUDIO[i]->setCurrentIndex(IndexOfValue(cbNF_TECLAS_AUDIO[i], r.AudioScreenButton[i]));
  }
  // There is no focus test here: even while it is being typed, the title follows what SetTitle has
  // stored.
  SetTextIfChanged(tbNF_STR_TITULO, ControlText(TitleText(r)));
  // The blockers last to the end of the method, so they also cover the untick further down.
  const QSignalBlocker b1(cbNF_INFO_CAMBIO_MAPA), b2(cbNF_EMUL_BT), b3(cbNF_LECTURA_SEG_PLANO);
  cbNF_INFO_CAMBIO_MAPA->setChecked(r.DesktopInfo != 0);
  cbNF_EMUL_BT->setChecked(r.EmulBt != 0);
  cbNF_LECTURA_SEG_PLANO->setChecked(r.BackgroundReading != 0);

  const ConfigurationVisibility v = ConfigurationVisibilityFor(context_.ClusterTypeIndex());
  SetOffered(lblAudioScreen, v.AudioTitleBluetooth);
  for (QComboBox* box : cbNF_TECLAS_AUDIO) SetOffered(box, v.AudioTitleBluetooth);
  SetOffered(lblMenuTitle, v.AudioTitleBluetooth);
  SetOffered(tbNF_STR_TITULO, v.AudioTitleBluetooth);
  SetOffered(cbNF_EMUL_BT, v.AudioTitleBluetooth);
  // Has to follow the setChecked from the record, which would tick the box again.
  if (v.UntickBluetooth) cbNF_EMUL_BT->setChecked(false);
  SetOffered(cbNF_INFO_CAMBIO_MAPA, v.ScreenInfo);
}

void ConfigurationPanel::Copy(const QObject* sender) {
  ClusterSettings& r = context_.Record();
  // ReadOptions is signed, while CopyIndex takes a uint8_t. With nothing selected the two casts
  // cancel out: -1 becomes 255 and comes back as -1.
  uint8_t readOptions = static_cast<uint8_t>(r.ReadOptions);
  CopyIndex(cbNF_USAR_BUS_DIAG_MOTOR, readOptions);
  r.ReadOptions = static_cast<int8_t>(readOptions);
  // Both boost lists show this one field, so after a pick they can disagree. The old value, both
  // indices and whether the measurement list was the sender go in, and the fill in Update then
  // brings both lists back to the one result.
  r.BoostOptions =
      BoostOptionsAfterCopy(r.BoostOptions, cbNF_BOOST_MODE->currentIndex(),
                            cbNF_BOOST_MEAS_MODE->currentIndex(), sender == cbNF_BOOST_MEAS_MODE);
  // Byte fields of the packed record go through locals: no reference to a packed member.
  auto copy = [](const QComboBox* list, auto get, auto set) {
    // Starts from the stored value, so without a selection the setter only writes back what the
    // getter returned.
    uint8_t value = get();
    CopyIndex(list, value);
    set(value);
  };
  copy(
      cbNF_BOOST_SPE_MODE, [&] { return r.BoostSpeOptions; }, [&](uint8_t v) { r.BoostSpeOptions = v; });
  copy(
      cbNF_OIL_MODE, [&] { return r.OilOptions; }, [&](uint8_t v) { r.OilOptions = v; });
  copy(
      cbNF_UDS_LAMBDA, [&] { return r.LambdaUnits; }, [&](uint8_t v) { r.LambdaUnits = v; });
  copy(
      cbNF_UDS_POTENCIA, [&] { return r.PowerUnits; }, [&](uint8_t v) { r.PowerUnits = v; });
  copy(
      cbNF_UDS_PRES, [&] { return r.PressUnits; }, [&](uint8_t v) { r.PressUnits = v; });
  copy(
      cbNF_UDS_VOL, [&] { return r.VolumeUnits; }, [&](uint8_t v) { r.VolumeUnits = v; });
  copy(
      cbNF_UDS_PAR, [&] { return r.TorqueUnits; }, [&](uint8_t v) { r.TorqueUnits = v; });
  // A refused text leaves the last accepted torque in place. Since each keystroke copies, typing
  // 350 hands over 3, 35 and 350 in turn.
  if (const auto stock = ParseTorque(RecordText(tbNF_TORQUE_STOCK->text()))) r.TorqueStock = *stock;
  if (const auto tuned = ParseTorque(RecordText(tbNF_TORQUE_NEW->text()))) r.TorqueTunned = *tuned;
  // The lambdas hold r and i by reference, which works because copy calls them before it returns.
  for (int i = 0; i < 3; ++i) {
    copy(
        cbNF_TECLAS_NIVEX[i], [&] { return r.NivexFisScreenButton[i]; },
        [&](uint8_t v) { r.NivexFisScreenButton[i] = v; });
    copy(
        cbNF_TECLAS_AUDIO[i], [&] { return r.AudioScreenButton[i]; },
        [&](uint8_t v) { r.AudioScreenButton[i] = v; });
  }
  // Unlike the torque texts, the title is handed over on every copy, even when the edit is empty
  // or not offered.
  SetTitle(r, RecordText(tbNF_STR_TITULO->text()));
  copy(
      cbNF_INFORT_MODE, [&] { return r.CanInfMode; }, [&](uint8_t v) { r.CanInfMode = v; });
  r.BackgroundReading = cbNF_LECTURA_SEG_PLANO->isChecked() ? 1 : 0;
  r.DesktopInfo = cbNF_INFO_CAMBIO_MAPA->isChecked() ? 1 : 0;
  // Boxes that are not offered are copied as well; this is how an untick made by Fill reaches the
  // record as 0.
  r.EmulBt = cbNF_EMUL_BT->isChecked() ? 1 : 0;
}
