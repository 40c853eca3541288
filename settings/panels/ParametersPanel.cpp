/*
 * Edits the screen count and the layout of one screen at a time, moving values between the
 * controls and the cluster record. Most handlers run Update, which copies and then fills; picking
 * a screen only fills, since the rows still show the previous screen at that moment. Fill settles
 * the screen first, then the count rule for the cluster type, then the rows. Controls that hold
 * the focus are skipped and catch up through their focus handlers. SetParameterOffer must supply
 * the names before a row can select a parameter.
 */
#include "settings/panels/ParametersPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QWidget>
#include <string>

#include "catalogues/ParameterNames.h"
#include "settings/ParametersPanelRules.h"
#include "settings/panels/ControlText.h"
#include "settings/panels/EditableList.h"
#include "settings/panels/FittedListComboBox.h"
#include "settings/panels/FocusOutHandler.h"

namespace {

constexpr int kTitleBarHeight = 20;

// With 0 as its first argument the lookup goes from number to name; Copy passes 1 for the way
// back. The offer and Fill both get their names here, so a row's name can be found in its list.
QString ParameterName(int number) {
  std::string name;
  catalogues::LookupParameterName(0, number, name, nullptr, "0");
  return ControlText(name);
}

}  // namespace

ParametersPanel::ParametersPanel(SettingsPanelContext& context, QWidget* container) : context_(context) {
  auto* grid = new QGridLayout(container);
  grid->setContentsMargins(8, kTitleBarHeight + 6, 8, 8);

  grid->addWidget(new QLabel(QStringLiteral("Screen qty."), container), 0, 0);
  CSpinNF_NUM_ESCRITORIOS = new QSpinBox(container);
  CSpinNF_NUM_ESCRITORIOS->setObjectName(QStringLiteral("CSpinNF_NUM_ESCRITORIOS"));
  CSpinNF_NUM_ESCRITORIOS->setRange(1, kScreenCount);
  grid->addWidget(CSpinNF_NUM_ESCRITORIOS, 0, 1);

  grid->addWidget(new QLabel(QStringLiteral("Edit screen"), container), 1, 0);
  cbNF_MAPA_ACTIVO = new QComboBox(container);  // not editable: the screen is always one of the 30
  cbNF_MAPA_ACTIVO->setObjectName(QStringLiteral("cbNF_MAPA_ACTIVO"));
  cbNF_MAPA_ACTIVO->setToolTip(QStringLiteral("Select screen to modify"));
  for (int s = 1; s <= kScreenCount; ++s) cbNF_MAPA_ACTIVO->addItem(QString::number(s));
  // No screen is selected until the first fill, and Copy skips the screen's layout as long as that
  // holds.
  cbNF_MAPA_ACTIVO->setCurrentIndex(-1);
  grid->addWidget(cbNF_MAPA_ACTIVO, 1, 1);

  lblNF_MAPAS_NUM_PARAMETROS = new QLabel(QStringLiteral("Parameter qty."), container);
  lblNF_MAPAS_NUM_PARAMETROS->setObjectName(QStringLiteral("lblNF_MAPAS_NUM_PARAMETROS"));
  grid->addWidget(lblNF_MAPAS_NUM_PARAMETROS, 2, 0);
  cbNF_MAPAS_NUM_PARAMETROS = new QComboBox(container);
  cbNF_MAPAS_NUM_PARAMETROS->setObjectName(QStringLiteral("cbNF_MAPAS_NUM_PARAMETROS"));
  cbNF_MAPAS_NUM_PARAMETROS->setToolTip(QStringLiteral("Parameter quantity in screen"));
  grid->addWidget(cbNF_MAPAS_NUM_PARAMETROS, 2, 1);

  for (int k = 0; k < kParameterRows; ++k) {
    const QString n = QString::number(k + 1);
    lblNF_MAPAS_PARAMETRO[k] = new QLabel(QStringLiteral("Parameter ") + n, container);
    lblNF_MAPAS_PARAMETRO[k]->setObjectName(QStringLiteral("lblNF_MAPAS_PARAMETRO_") + n);
    QComboBox* names = new FittedListComboBox(container);
    names->setObjectName(QStringLiteral("cbNF_MAPAS_PARAMETRO_") + n);
    MakeEditableList(names, 0);
    if (k < 2) names->setToolTip(QStringLiteral("Choose parameter"));
    cbNF_MAPAS_PARAMETRO[k] = names;
    QComboBox* types = new QComboBox(container);
    types->setObjectName(QStringLiteral("cbNF_MAPAS_MEDIDA_") + n);
    types->setToolTip(QStringLiteral("Type of value (Default: Instant value)"));
    for (std::string_view item : kValueTypeItems) types->addItem(ControlText(item));
    types->setCurrentIndex(-1);
    cbNF_MAPAS_MEDIDA[k] = types;
    // Grid rows 0 to 2 hold the controls above, so parameter 1 (k = 0) goes to row 3. The stretch
    // set after the loop belongs to the empty row below the last parameter.
    grid->addWidget(lblNF_MAPAS_PARAMETRO[k], 3 + k, 0);
    grid->addWidget(names, 3 + k, 1);
    grid->addWidget(types, 3 + k, 2);
  }
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3 + kParameterRows, 1);

  // Only what the user does raises the handlers; the fills set the controls silently.
  auto update = [this] { Update(); };
  // Unlike activated, valueChanged is also emitted when the program sets the value, which is why
  // Fill blocks this spin box's signals.
  QObject::connect(CSpinNF_NUM_ESCRITORIOS, &QSpinBox::valueChanged, guard_.get(), update);
  new FocusOutHandler(guard_.get(), CSpinNF_NUM_ESCRITORIOS, update);
  // Not Update: its copy would write the rows, which still show the previous screen, into the
  // screen just picked.
  QObject::connect(cbNF_MAPA_ACTIVO, &QComboBox::activated, guard_.get(), [this](int i) { ScreenPicked(i); });
  new FocusOutHandler(guard_.get(), cbNF_MAPA_ACTIVO, update);
  QObject::connect(cbNF_MAPAS_NUM_PARAMETROS, &QComboBox::activated, guard_.get(), update);
  new FocusOutHandler(guard_.get(), cbNF_MAPAS_NUM_PARAMETROS, update);
  for (int k = 0; k < kParameterRows; ++k) {
    QComboBox* names = cbNF_MAPAS_PARAMETRO[k];
    // Copy reads a row's selection and not its text, so the selection must follow the typed text
    // before Update runs.
    auto picked = [this, names] {
      SelectKeepingText(names, FindItemIgnoringCase(names, names->currentText()));
      Update();
    };
    QObject::connect(names, &QComboBox::activated, guard_.get(), picked);
    QObject::connect(names->lineEdit(), &QLineEdit::textEdited, guard_.get(), picked);
    new FocusOutHandler(guard_.get(), names, update);
    QObject::connect(cbNF_MAPAS_MEDIDA[k], &QComboBox::activated, guard_.get(), update);
    new FocusOutHandler(guard_.get(), cbNF_MAPAS_MEDIDA[k], update);
  }
}

// offer_ starts out empty, so an empty first offer would look unchanged; offerSet_ makes that
// first call go through.
bool ParametersPanel::SetParameterOffer(const std::vector<int>& numbers) {
  if (offerSet_ && numbers == offer_) return false;
  offer_ = numbers;
  offerSet_ = true;
  QStringList names;
  names.reserve(static_cast<qsizetype>(numbers.size()));
  for (int number : numbers) names.push_back(ParameterName(number));
  // The record's parameters are not selected again here; that is left to the next fill, and the
  // returned true tells the caller that the lists changed.
  for (QComboBox* list : cbNF_MAPAS_PARAMETRO) SetListItems(list, names);
  return true;
}

// Copies first so that the fill shows the new values and not the old ones. During a fill both
// calls only fill.
void ParametersPanel::Update() {
  if (context_.ClusterTypeIndex() < 0) return;
  Sync(true);
  Sync(false);
}

// Hands the screen on explicitly because the record's ActiveDesktop still names the previous one.
void ParametersPanel::ScreenPicked(int screen) {
  if (context_.ClusterTypeIndex() < 0) return;
  Fill(screen);
}

void ParametersPanel::Sync(bool toRecord) {
  if (!toRecord || context_.Filling.IsSet()) {
    Fill(std::nullopt);
  } else {
    Copy();
  }
}

// Shows the record in the controls, but can also write to it, as ApplyCountRule stores the count
// it settles on.
void ParametersPanel::Fill(std::optional<int> pickedScreen) {
  FillingControls::Scope filling(context_.Filling);
  ClusterSettings& record = context_.Record();
  if (!HoldsFocus(CSpinNF_NUM_ESCRITORIOS)) {
    // Without the blocker setValue would raise valueChanged and run Update, which would start
    // another fill inside this one. The spin box limits the value to its range, so a DesktopQty of
    // 0 shows as 1.
    const QSignalBlocker blocker(CSpinNF_NUM_ESCRITORIOS);
    CSpinNF_NUM_ESCRITORIOS->setValue(record.DesktopQty);
  }
  // The screen first, so that the count rules and the rows below apply to the screen shown.
  int screen = EditedScreenOf(record.ActiveDesktop);
  // A picked screen wins over the list's own index, and that over the record. With ActiveDesktop 2
  // and screen index 5 picked, 5 is shown, and later fills keep it while the list has the focus.
  // The range check protects the access to Desktop below.
  if (pickedScreen && *pickedScreen >= 0 && *pickedScreen < kScreenCount) {
    screen = *pickedScreen;
  } else if (HoldsFocus(cbNF_MAPA_ACTIVO) && cbNF_MAPA_ACTIVO->currentIndex() >= 0) {
    screen = cbNF_MAPA_ACTIVO->currentIndex();
  }
  if (cbNF_MAPA_ACTIVO->currentIndex() != screen) cbNF_MAPA_ACTIVO->setCurrentIndex(screen);
  ApplyCountRule(screen);

  const ScreenLayout& layout = record.Desktop[screen];
  for (int k = 0; k < kParameterRows; ++k) {
    QComboBox* names = cbNF_MAPAS_PARAMETRO[k];
    if (!HoldsFocus(names)) {
      const QString name = ParameterName(layout.Parameter[k]);
      const int index = FindItemIgnoringCase(names, name);
      // A match is shown in the list's own spelling. A parameter that is not offered still shows
      // its name but has no selection, so the next copy leaves its number in the record alone.
      ShowListText(names, index >= 0 ? names->itemText(index) : name, index);
    }
    QComboBox* types = cbNF_MAPAS_MEDIDA[k];
    if (!HoldsFocus(types)) {
      const int type = layout.ParameterType[k];
      // A stored kind beyond the end of the list shows as no selection, and Copy then keeps the
      // stored value.
      types->setCurrentIndex(type < types->count() ? type : -1);
    }
  }
}

// Settles how many values the screen shows for the cluster type and adapts the count list and the
// rows. If the rule does not apply, record and controls stay as they were.
void ParametersPanel::ApplyCountRule(int screen) {
  const int cluster = context_.ClusterTypeIndex();
  ScreenLayout& layout = context_.Record().Desktop[screen];
  // The leading :: is needed because the member of the same name hides the free function.
  const ParameterCountView view = ::ApplyCountRule(cluster, layout.ParameterQty);
  if (!view.Applies) return;
  layout.ParameterQty = view.Count;
  SetOffered(lblNF_MAPAS_NUM_PARAMETROS, view.ListShown);
  SetOffered(cbNF_MAPAS_NUM_PARAMETROS, view.ListShown);
  if (view.ListShown) {
    QStringList items;
    for (std::string_view item : CountRuleFor(cluster).Items) items.push_back(ControlText(item));
    QStringList shown;
    for (int i = 0; i < cbNF_MAPAS_NUM_PARAMETROS->count(); ++i)
      shown.push_back(cbNF_MAPAS_NUM_PARAMETROS->itemText(i));
    // Rebuilt only when the items differ, as clear would drop the selection and any choice the
    // user is making.
    if (shown != items) {
      cbNF_MAPAS_NUM_PARAMETROS->clear();
      cbNF_MAPAS_NUM_PARAMETROS->addItems(items);
    }
    if (!HoldsFocus(cbNF_MAPAS_NUM_PARAMETROS)) cbNF_MAPAS_NUM_PARAMETROS->setCurrentIndex(view.ListIndex);
  } else {
    // Keeps a choice made under another cluster type from reaching CountOfChoice in the next copy.
    cbNF_MAPAS_NUM_PARAMETROS->setCurrentIndex(-1);
  }
  ShowRows(view.RowsShown);
}

// Offers the first rows and withdraws the rest: 4 shows k = 0 to 3. Withdrawn rows keep their
// contents, and Copy still stores them.
void ParametersPanel::ShowRows(int rows) {
  for (int k = 0; k < kParameterRows; ++k) {
    const bool shown = k < rows;
    SetOffered(lblNF_MAPAS_PARAMETRO[k], shown);
    SetOffered(cbNF_MAPAS_PARAMETRO[k], shown);
    SetOffered(cbNF_MAPAS_MEDIDA[k], shown);
  }
}

// Stores what is selected; a control without a selection leaves its field in the record unchanged.
// The rows go to the screen the list shows, so they must belong to that screen when this runs.
void ParametersPanel::Copy() {
  ClusterSettings& record = context_.Record();
  if (CSpinNF_NUM_ESCRITORIOS->value() > 0)
    record.DesktopQty = static_cast<uint8_t>(CSpinNF_NUM_ESCRITORIOS->value());
  const int screen = cbNF_MAPA_ACTIVO->currentIndex();
  if (screen >= 0 && screen < kScreenCount) {
    // Zero-based, while the list counts from 1: the entry "5" is stored as 4.
    record.ActiveDesktop = static_cast<uint8_t>(screen);
    ScreenLayout& layout = record.Desktop[screen];
    for (int k = 0; k < kParameterRows; ++k) {
      QComboBox* names = cbNF_MAPAS_PARAMETRO[k];
      if (names->currentIndex() >= 0) {
        // Through a local: the packed field is never passed by address.
        int16_t number = layout.Parameter[k];
        std::string unused;
        // The selected item's name: the selection follows the typed text ignoring case.
        catalogues::LookupParameterName(1, 0, unused, &number,
                                        RecordText(names->itemText(names->currentIndex())));
        layout.Parameter[k] = number;
      }
      if (cbNF_MAPAS_MEDIDA[k]->currentIndex() >= 0) {
        layout.ParameterType[k] = static_cast<uint8_t>(cbNF_MAPAS_MEDIDA[k]->currentIndex());
      }
    }
    const int count = CountOfChoice(context_.ClusterTypeIndex(), cbNF_MAPAS_NUM_PARAMETROS->currentIndex());
    // A count of 0 or less is not stored, so the screen keeps the count it had.
    if (count > 0) layout.ParameterQty = static_cast<uint8_t>(count);
  }
  const int cluster = context_.ClusterTypeIndex();
  // One-based like the main panel's copy: index 0 is stored as 1.
  if (cluster >= 0) record.FisType = static_cast<uint8_t>(cluster + 1);
}
