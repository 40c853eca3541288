/*
 * Builds the main settings controls and moves values between them and the cluster record in both
 * directions. A user change reaches Update, which copies the controls into the record and then
 * fills them from it, so the panel ends up showing what the rules made of the input. Decisions per
 * control unit are left to FillEcuUnit and CopyEcuUnit, which get a snapshot of the controls. The
 * context's Filling flag ties the two directions together: while it is set, a requested copy turns
 * into a fill, so half-filled controls are not stored. FillUnitLists has to supply the catalogue
 * items before the unit lists offer anything.
 */
#include "settings/panels/MainSettingsPanel.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "settings/EcuUnitRules.h"
#include "settings/MainPanelRules.h"
#include "settings/panels/ControlText.h"
#include "settings/panels/EditableList.h"
#include "settings/panels/FittedListComboBox.h"
#include "settings/panels/FocusOutHandler.h"

namespace {

using catalogues::EcuUnit;

// Added to the layout's top margin, because the title bar lies inside the same container as the
// controls.
constexpr int kTitleBarHeight = 20;
constexpr int kTpTypedLength = 11;
constexpr int kUdsTypedLength = 34;

QLabel* AddLabel(QWidget* parent, const QString& text) {
  return new QLabel(text, parent);
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// Runs for each unit on every fill, so text and style are set only when they differ; setting a
// style sheet makes Qt restyle the label even if it is the same.
void SetStatus(QLabel* label, bool supported, std::string_view text) {
  SetTextIfChanged(label, ControlText(text));
  // Green and red as the window's colours clGreen and clRed.
  const QString style = supported ? QStringLiteral("color: #008000;") : QStringLiteral("color: #FF0000;");
  if (label->styleSheet() != style) label->setStyleSheet(style);
}

}  // namespace

MainSettingsPanel::MainSettingsPanel(SettingsPanelContext& context, QWidget* container) : context_(context) {
  auto* grid = new QGridLayout(container);
  grid->setContentsMargins(8, kTitleBarHeight + 6, 8, 8);
  grid->setVerticalSpacing(4);

  grid->addWidget(AddLabel(container, QStringLiteral("Cluster Type")), 0, 0);
  cbNF_TIPO_FIS = new QComboBox(container);
  cbNF_TIPO_FIS->setObjectName(QStringLiteral("cbNF_TIPO_FIS"));
  cbNF_TIPO_FIS->setToolTip(QStringLiteral("Choose car cluster type"));
  for (std::string_view item : kClusterTypeItems) cbNF_TIPO_FIS->addItem(ControlText(item));
  // Adding the first item to an empty combo box selects it. Undoing that keeps Update inactive
  // until a type is filled in or picked.
  cbNF_TIPO_FIS->setCurrentIndex(-1);
  grid->addWidget(cbNF_TIPO_FIS, 0, 1, 1, 2);
  grid->addWidget(AddLabel(container, QStringLiteral("Data Version")), 0, 3);
  tbNF_DATA_VERSION_PIC = new QLineEdit(container);
  tbNF_DATA_VERSION_PIC->setObjectName(QStringLiteral("tbNF_DATA_VERSION_PIC"));
  tbNF_DATA_VERSION_PIC->setToolTip(QStringLiteral("Data firmware version"));
  tbNF_DATA_VERSION_PIC->setReadOnly(true);
  grid->addWidget(tbNF_DATA_VERSION_PIC, 0, 4);

  // The ids must be set before BuildUnit, which tests for the engine, and their order must match
  // the four text arrays below.
  Units[0].Id = EcuUnit::Engine;
  Units[1].Id = EcuUnit::AutoTrans;
  Units[2].Id = EcuUnit::CentElect;
  const char* names[] = {"Engine", "AutoTrans", "CentElect"};
  const char* captions[] = {"Engine ECU:", "Auto Trans. ECU:", "Cent. Elect. ECU:"};
  const char* labelNames[] = {"ENGINE", "AUTO_TRANS", "CENT_ELECT"};
  const char* hints[] = {"Engine ECU", "Auto Trans. ECU", "Cent. Elect. ECU"};
  for (int i = 0; i < 3; ++i) {
    Unit& unit = Units[i];
    BuildUnit(unit, container, names[i], hints[i]);
    unit.Caption->setObjectName(QStringLiteral("lbl_NF_ECU_%1_SPARE_PART").arg(QLatin1String(labelNames[i])));
    unit.Status->setObjectName(QStringLiteral("lblNF_ECU_%1_TIPO").arg(QLatin1String(labelNames[i])));
    // Each unit takes two grid rows: unit 0 uses rows 1 and 2, unit 2 uses rows 5 and 6. The
    // buttons therefore start at row 7 and the log at row 8; a fourth unit would collide with
    // them.
    const int row = 1 + 2 * i;
    grid->addWidget(AddLabel(container, QString::fromLatin1(captions[i])), row + 1, 0);
    grid->addWidget(AddLabel(container, QStringLiteral("Protocol")), row, 1);
    grid->addWidget(unit.Protocol, row + 1, 1);
    grid->addWidget(unit.Caption, row, 2, 1, 2);
    // The TP and the UDS list lie on the same spot; the protocol decides which one is shown.
    grid->addWidget(unit.Tp, row + 1, 2, 1, 2);
    grid->addWidget(unit.Uds, row + 1, 2, 1, 2);
    grid->addWidget(unit.Status, row + 1, 4);
  }

  auto* buttons = new QHBoxLayout();
  btnNF_Parameters = AddButton(container, "btnNF_Parameters", QStringLiteral("Parameters"));
  btnNF_Configuration = AddButton(container, "btnNF_Configuration", QStringLiteral("Configuration"));
  btnNF_Comfort = AddButton(container, "btnNF_Comfort", QStringLiteral("Comfort"));
  btnNF_Load_File = AddButton(container, "btnNF_Load_File", QStringLiteral("Load file"));
  btnNF_Save_File = AddButton(container, "btnNF_Save_File", QStringLiteral("Save file"));
  btnNF_SEND = AddButton(container, "btnNF_SEND", QStringLiteral("Send to box"));
  for (QPushButton* b :
       {btnNF_Parameters, btnNF_Configuration, btnNF_Comfort, btnNF_Load_File, btnNF_Save_File, btnNF_SEND}) {
    buttons->addWidget(b);
  }
  grid->addLayout(buttons, 7, 0, 1, 5);

  LogSettings = new QPlainTextEdit(container);
  LogSettings->setObjectName(QStringLiteral("LogSettings"));
  LogSettings->setReadOnly(true);
  LogSettings->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  grid->addWidget(LogSettings, 8, 0, 1, 5);
  grid->setRowStretch(8, 1);

  // QComboBox emits activated for the user's choices but not for setCurrentIndex, so a fill does
  // not come back through this handler.
  QObject::connect(cbNF_TIPO_FIS, &QComboBox::activated, guard_.get(), [this](int) { Update(); });
}

// Creates one unit's controls and handlers; the constructor places them in the grid. The initial
// state matches protocol index 0: TP list visible, UDS list hidden and disabled.
void MainSettingsPanel::BuildUnit(Unit& unit, QWidget* container, const char* name, const char* hintName) {
  const QString n = QString::fromLatin1(name);
  const QString hint = QString::fromLatin1(hintName);
  unit.Protocol = new QComboBox(container);
  unit.Protocol->setObjectName(QStringLiteral("cb_%1_Protocol").arg(n));
  unit.Protocol->addItems({QStringLiteral("TP"), QStringLiteral("UDS")});
  unit.Protocol->setCurrentIndex(0);
  unit.Protocol->setToolTip(QStringLiteral("%1 Diagnostics protocol").arg(hint));
  unit.Tp = new FittedListComboBox(container);
  unit.Tp->setObjectName(QStringLiteral("cb_%1_ECUs_TP").arg(n));
  unit.Tp->setToolTip(QStringLiteral("%1 Spare part number").arg(hint));
  MakeEditableList(unit.Tp, kTpTypedLength);
  unit.Uds = new FittedListComboBox(container);
  unit.Uds->setObjectName(QStringLiteral("cb_%1_ECUs_UDS").arg(n));
  unit.Uds->setToolTip(QStringLiteral("%1 ASAM Datasheet").arg(hint));
  MakeEditableList(unit.Uds, kUdsTypedLength);
  unit.Uds->hide();
  unit.Uds->setEnabled(false);
  unit.Caption = new QLabel(ControlText(catalogues::kEcuLabelInitial), container);
  unit.Status = new QLabel(container);
  SetStatus(unit.Status, false, "Not set");

  // The handlers keep this address and the panel's own. Units is an array member, so both stay
  // valid as long as the panel object is not moved.
  Unit* u = &unit;
  QObject::connect(unit.Protocol, &QComboBox::activated, guard_.get(), [this](int) { Update(); });
  for (QComboBox* list : {unit.Tp, unit.Uds}) {
    QObject::connect(list, &QComboBox::activated, guard_.get(),
                     [this, u, list](int) { UserEditedList(*u, list); });
    // textEdited reports typing but not text set by the program, so filling the list does not
    // count as an edit.
    QObject::connect(list->lineEdit(), &QLineEdit::textEdited, guard_.get(),
                     [this, u, list](const QString&) { UserEditedList(*u, list); });
  }
  // The lists that a fill leaves alone while the user types in them show the record again when left.
  for (QComboBox* list : {unit.Tp, unit.Uds}) {
    // The engine's TP list gets no such handler: leaving it does not start an Update.
    if (list == unit.Tp && unit.Id == EcuUnit::Engine) continue;
    new FocusOutHandler(guard_.get(), list, [this] { Update(); });
  }
}

// Finds the unit by its Id. An id that none of the three has yields the engine's unit, so the
// result always refers to a real unit.
MainSettingsPanel::Unit& MainSettingsPanel::UnitOf(EcuUnit unit) {
  for (Unit& u : Units) {
    if (u.Id == unit) return u;
  }
  return Units[0];
}

void MainSettingsPanel::FillUnitLists(EcuUnit id, std::vector<std::string_view> tpTexts,
                                      std::vector<std::string_view> udsTexts) {
  Unit& unit = UnitOf(id);
  SetTextIfChanged(unit.Caption, ControlText(catalogues::EcuLabelText(unit.Protocol->currentIndex())));
  // The item lists are rebuilt together with the combo boxes because an index found in TpItems or
  // UdsItems is used directly as a combo box row. Changing one without the other would select the
  // wrong entry.
  unit.TpItems = EcuItemList(std::move(tpTexts));
  unit.UdsItems = EcuItemList(std::move(udsTexts));
  SetListItems(unit.Tp, unit.TpItems.Items());
  SetListItems(unit.Uds, unit.UdsItems.Items());
}

// Moves the selection to the item that matches the typed text regardless of case, while the text
// stays as typed. This has to precede Update, since the copy takes both the selection and the text
// from the list.
void MainSettingsPanel::UserEditedList(Unit& unit, QComboBox* list) {
  const EcuItemList& items = list == unit.Tp ? unit.TpItems : unit.UdsItems;
  SelectKeepingText(list, items.FindIgnoringCase(RecordText(list->currentText())));
  Update();
}

// The copy must come first, or the fill would overwrite the user's change with the old record.
// Without a cluster type nothing is stored and nothing is refilled.
void MainSettingsPanel::Update() {
  if (cbNF_TIPO_FIS->currentIndex() < 0) return;
  Sync(true);
  Sync(false);
}

void MainSettingsPanel::Sync(bool toRecord) {
  // Sync only withdraws the button; when the tool is current it leaves the button as it is.
  if (context_.Host.UpdaterOutOfDate()) SetOffered(btnNF_SEND, false);
  if (!toRecord || context_.Filling.IsSet()) {
    Fill();
  } else {
    Copy();
  }
  // Update calls Sync twice, so the hook runs twice per user change. A hook that calls Sync itself
  // would recurse.
  if (AfterSync) AfterSync();
}

void MainSettingsPanel::Fill() {
  // Held until Fill returns; a Sync(true) that a control triggers meanwhile fills instead of
  // copying.
  FillingControls::Scope filling(context_.Filling);
  ClusterSettings& record = context_.Record();
  // Works on the record before any control reads it, so the controls show the values it leaves
  // there.
  CorrectMainPanelFields(record);
  // A list the user is working in is not changed under them.
  if (!HoldsFocus(cbNF_TIPO_FIS)) cbNF_TIPO_FIS->setCurrentIndex(ClusterTypeIndexOf(record.FisType));
  // Goes by the list's index rather than the record, so a focused list counts with the type it
  // shows.
  SetOffered(btnNF_Comfort, IsComfortOffered(cbNF_TIPO_FIS->currentIndex()));
  SetTextIfChanged(tbNF_DATA_VERSION_PIC, ControlText(DataVersionText(static_cast<int32_t>(record.SwVer))));
  for (Unit& unit : Units) FillUnit(unit);
}

namespace {

// Captures selection, text and focus as plain values, so that the unit rules need no access to the
// widgets.
EcuUnitControls ControlsOf(const MainSettingsPanel::Unit& unit) {
  EcuUnitControls now;
  now.ProtocolIndex = unit.Protocol->currentIndex();
  now.TpFocused = HoldsFocus(unit.Tp);
  now.TpSelection = unit.Tp->currentIndex();
  now.TpText = RecordText(unit.Tp->currentText());
  now.UdsFocused = HoldsFocus(unit.Uds);
  now.UdsSelection = unit.Uds->currentIndex();
  now.UdsText = RecordText(unit.Uds->currentText());
  return now;
}

}  // namespace

// Hands the slot and the current controls to the rules and applies the resulting view. The
// snapshot is taken before the first control is changed, so the rules see the state the user left.
void MainSettingsPanel::FillUnit(Unit& unit) {
  EcuSelection& slot = context_.Record().Ecu[EcuSlotOf(unit.Id)];
  const EcuUnitView view = FillEcuUnit(unit.Id, slot, unit.TpItems, unit.UdsItems, ControlsOf(unit));
  unit.Protocol->setCurrentIndex(view.ProtocolIndex);
  SetTextIfChanged(unit.Caption, ControlText(view.Caption));
  ShowProtocolLists(unit, view.ProtocolIndex);
  QComboBox* shown = view.ProtocolIndex == 0 ? unit.Tp : unit.Uds;
  // A given text replaces what the list shows, with no selection (-1) if the view names none. A
  // selection alone leaves the text as typed. With neither, the list is not touched.
  if (view.Text) {
    ShowListText(shown, ControlText(*view.Text), view.Selection.value_or(-1));
  } else if (view.Selection) {
    SelectKeepingText(shown, *view.Selection);
  }
  SetStatus(unit.Status, view.Supported, view.Status);
}

// Stores the type one-based: list index 0 becomes FisType 1. With no type selected the record
// keeps its old one, which matters when Sync(true) is called directly rather than through Update.
void MainSettingsPanel::Copy() {
  for (Unit& unit : Units) CopyUnit(unit);
  if (cbNF_TIPO_FIS->currentIndex() >= 0) {
    context_.Record().FisType = static_cast<uint8_t>(cbNF_TIPO_FIS->currentIndex() + 1);
  }
}

void MainSettingsPanel::CopyUnit(Unit& unit) {
  // Taken before the lists are switched, because hiding a focused list would take the focus away
  // and change the snapshot.
  const EcuUnitControls now = ControlsOf(unit);
  // Index 0 means TP; any other index, even -1, is treated as UDS.
  ShowProtocolLists(unit, now.ProtocolIndex == 0 ? 0 : 1);
  CopyEcuUnit(unit.Id, context_.Record().Ecu[EcuSlotOf(unit.Id)], unit.TpItems, unit.UdsItems, now);
}

// Offers exactly one of the two lists, which share a grid cell and would otherwise overlap.
void MainSettingsPanel::ShowProtocolLists(Unit& unit, int protocolIndex) {
  SetOffered(unit.Tp, protocolIndex == 0);
  SetOffered(unit.Uds, protocolIndex != 0);
}

// Expects UTF-8. appendPlainText starts a new paragraph itself, so text needs no final line break;
// one at the end shows as an empty line.
void MainSettingsPanel::AppendLog(const std::string& text) {
  QString lines = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // The pair is replaced before the single character: "a\r\nb" becomes two lines, whereas the
  // reverse order would put an empty line between them.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  LogSettings->appendPlainText(lines);
}

void MainSettingsPanel::ClearLog() {
  LogSettings->clear();
}
