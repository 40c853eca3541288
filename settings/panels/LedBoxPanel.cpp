/*
 * Builds the controls of the LED box settings and moves their values between the controls and the
 * device's LedBoxSettings. A user's change runs Update, which copies the controls to the record
 * and refills them from it, so that they show what the record now holds. Showing the container
 * fills them as well. Every Sync ends by deciding anew whether sending is offered.
 */
#include "settings/panels/LedBoxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "boxlink/BootLoader.h"
#include "settings/EditGate.h"
#include "settings/KeyFilters.h"
#include "settings/LedBoxPanelRules.h"
#include "settings/panels/ControlText.h"
#include "settings/panels/FocusOutHandler.h"
#include "settings/panels/KeyPressFilter.h"

namespace {

constexpr int kTitleBarHeight = 20;
constexpr int kEditLength = 8;

// Fills the panel whenever its overlay is shown, so that nobody can show it with stale controls. The
// explicit show counts, also while the window itself is not on screen yet.
class ShowHandler : public QObject {
 public:
  // The handler is a child of owner, so deleting the owner ends the watching even if the watched
  // widget lives on.
  ShowHandler(QObject* owner, QObject* watched, std::function<void()> onShow)
      : QObject(owner), onShow_(std::move(onShow)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent) onShow_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onShow_;
};

QCheckBox* AddCheck(QWidget* parent, const QString& name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

// One filter serves twice, as the validator's character set and as the key filter with its
// message, so typed and pasted texts obey the same rule.
QLineEdit* AddEdit(QWidget* parent, const QString& name, const KeyFilter& filter, PanelHost& host) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  InstallInputFilter(edit, &filter, kEditLength, &filter, &host);
  return edit;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, const char* hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(QString::fromLatin1(hint));
  return button;
}

}  // namespace

// The connections and event filters hang on guard_, so they end when it is deleted, even if the
// container keeps the controls longer.
LedBoxPanel::LedBoxPanel(PanelHost& host, NivexClient::stDeviceInfo& device, FillingControls& filling,
                         QWidget* container)
    : host_(host), device_(device), filling_(filling) {
  auto* grid = new QGridLayout(container);
  // The layout covers the whole container, so the top margin has to clear the title bar: 20 + 8 =
  // 28 pixels.
  grid->setContentsMargins(10, kTitleBarHeight + 8, 10, 8);
  grid->setVerticalSpacing(3);

  grid->addWidget(new QLabel(QStringLiteral("Velocidad CAN"), container), 0, 0);
  QT02_CAN_Speed = new QComboBox(container);
  QT02_CAN_Speed->setObjectName(QStringLiteral("QT02_CAN_Speed"));
  // The order of the items matters: Fill and ReadBack exchange the bare index as SpeedIndex, so 0
  // stands for 100 Kbps and 1 for 500 Kbps.
  QT02_CAN_Speed->addItems({QStringLiteral("100 Kbps"), QStringLiteral("500 Kbps")});
  QT02_CAN_Speed->setCurrentIndex(0);  // the form's initial value, until the first fill
  grid->addWidget(QT02_CAN_Speed, 0, 1);

  grid->addWidget(new QLabel(QStringLiteral("CAN1"), container), 1, 0);
  QT02_ENABLE_RT = AddCheck(container, QStringLiteral("QT02_ENABLE_RT"), QStringLiteral("Terminación"));
  grid->addWidget(QT02_ENABLE_RT, 1, 1);
  // Index c belongs to CAN c + 2: element 0 is CAN2 and element 2 is CAN4. Fill and ReadBack rely
  // on this mapping.
  for (int c = 0; c < 3; ++c) {
    grid->addWidget(new QLabel(QStringLiteral("CAN%1").arg(c + 2), container), 2 + c, 0);
    QT02_ENABLE_CAN[c] =
        AddCheck(container, QStringLiteral("QT02_ENABLE_CAN%1").arg(c + 2), QStringLiteral("Activar"));
    grid->addWidget(QT02_ENABLE_CAN[c], 2 + c, 1);
  }

  for (int n = 0; n < 6; ++n) {
    // Rows 0 to 4 hold the speed and the four CAN lines, so the strips take rows 5 to 10: n = 5
    // puts strip 6 in row 10, just above the buttons in row 11.
    const int row = 5 + n;
    QT02_ENABLE_OUT[n] = AddCheck(container, QStringLiteral("QT02_ENABLE_OUT%1").arg(n + 1),
                                  QStringLiteral("Habilitar Salida Tira LED%1").arg(n + 1));
    grid->addWidget(QT02_ENABLE_OUT[n], row, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("CAN ID:"), container), row, 2);
    QT02_OUT_ID[n] = AddEdit(container, QStringLiteral("QT02_OUT%1_ID").arg(n + 1), kHexKeyFilter, host);
    grid->addWidget(QT02_OUT_ID[n], row, 3);
    grid->addWidget(new QLabel(QStringLiteral("Cantidad LEDS:"), container), row, 4);
    QT02_OUT_NUM_LEDS[n] =
        AddEdit(container, QStringLiteral("QT02_OUT%1_NUM_LEDS").arg(n + 1), kDecKeyFilter, host);
    grid->addWidget(QT02_OUT_NUM_LEDS[n], row, 5);
  }

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  QT02_LOAD_FILE =
      AddButton(container, "QT02_LOAD_FILE", QStringLiteral("Cargar fichero"), "Load settings file");
  QT02_SAVE_FILE =
      AddButton(container, "QT02_SAVE_FILE", QStringLiteral("Guardar fichero"), "Save settings file");
  QT02_SEND_TO_BOX =
      AddButton(container, "QT02_SEND_TO_BOX", QStringLiteral("Send to box"), "Send settings to box");
  buttons->addWidget(QT02_LOAD_FILE);
  buttons->addWidget(QT02_SAVE_FILE);
  buttons->addStretch(1);
  buttons->addWidget(QT02_SEND_TO_BOX);
  grid->addLayout(buttons, 11, 0, 1, 6);
  grid->setRowStretch(12, 1);
  // The file buttons stay disabled until SetFileHooks supplies their functions, and the send
  // button stays hidden until OfferSend finds sending allowed.
  QT02_LOAD_FILE->setEnabled(false);
  QT02_SAVE_FILE->setEnabled(false);
  SetOffered(QT02_SEND_TO_BOX, false);

  // Only what the user does raises a change: the fill's own settings raise nothing.
  QObject::connect(QT02_CAN_Speed, &QComboBox::activated, guard_.get(), [this](int) { Update(); });
  QObject::connect(QT02_ENABLE_RT, &QCheckBox::clicked, guard_.get(), [this] { Update(); });
  for (QCheckBox* box : QT02_ENABLE_CAN) {
    QObject::connect(box, &QCheckBox::clicked, guard_.get(), [this] { Update(); });
  }
  for (QCheckBox* box : QT02_ENABLE_OUT) {
    QObject::connect(box, &QCheckBox::clicked, guard_.get(), [this] { Update(); });
  }
  for (int n = 0; n < 6; ++n) {
    // The edits report when the focus leaves them, not at each key. Otherwise a half-typed number
    // would be copied and the refill could rewrite it under the user's hands.
    new FocusOutHandler(guard_.get(), QT02_OUT_ID[n], [this] { Update(); });
    new FocusOutHandler(guard_.get(), QT02_OUT_NUM_LEDS[n], [this] { Update(); });
  }
  QObject::connect(QT02_LOAD_FILE, &QPushButton::clicked, guard_.get(), [this] {
    if (load_) load_();
  });
  QObject::connect(QT02_SAVE_FILE, &QPushButton::clicked, guard_.get(), [this] {
    if (save_) save_();
  });
  QObject::connect(QT02_SEND_TO_BOX, &QPushButton::clicked, guard_.get(), [this] {
    // The gate is checked again at the click: the box may have gone since the panel was filled.
    if (SendAllowed() && Send) Send();
    // Runs whether or not anything was sent, so the button disappears if the gate has closed in
    // the meantime.
    OfferSend();
  });
  new ShowHandler(guard_.get(), container, [this] { Sync(false); });
  // Closing copies nothing by itself; the record is written by the change handlers connected
  // above.
  host_.SetCloseHandler(SettingsOverlay::LedBox, [this] { host_.CloseOverlay(SettingsOverlay::LedBox); });
}

// An empty function disables its button. The click handlers read load_ and save_ at the time of
// the click, so hooks can be set or replaced after the panel is built.
void LedBoxPanel::SetFileHooks(std::function<void()> load, std::function<void()> save) {
  load_ = std::move(load);
  save_ = std::move(save);
  QT02_LOAD_FILE->setEnabled(static_cast<bool>(load_));
  QT02_SAVE_FILE->setEnabled(static_cast<bool>(save_));
}

// The copy has to come first: filling first would overwrite the user's change with the old record.
void LedBoxPanel::Update() {
  Sync(true);
  Sync(false);
}

void LedBoxPanel::Sync(bool toRecord) {
  if (!toRecord || filling_.IsSet()) {
    Fill();
  } else {
    ReadBack();
  }
  // Done on both paths, because the box's presence, the product code and the updater's state can
  // change without a change in these controls.
  OfferSend();
}

// Evaluated afresh at each call and not cached, so that both the button's visibility and the click
// handler go by the current state.
bool LedBoxPanel::SendAllowed() {
  return IsLedSendAllowed(host_.BoxLink().IsDevicePresent(), device_.ProductCode, host_.UpdaterOutOfDate());
}

void LedBoxPanel::OfferSend() {
  SetOffered(QT02_SEND_TO_BOX, SendAllowed());
}

void LedBoxPanel::Fill() {
  // Held until the end of the function. Without it, an edit losing the focus after the check boxes
  // are set but before the texts are would copy the old texts back into the record.
  FillingControls::Scope filling(filling_);
  const LedBoxControls c = LedBoxControlsOf(device_.LedBoxSettings);
  QT02_CAN_Speed->setCurrentIndex(c.SpeedIndex);
  QT02_ENABLE_RT->setChecked(c.Can1Rt);
  QT02_ENABLE_CAN[0]->setChecked(c.Can2Activo);
  QT02_ENABLE_CAN[1]->setChecked(c.Can3Activo);
  QT02_ENABLE_CAN[2]->setChecked(c.Can4Activo);
  for (std::size_t n = 0; n < 6; ++n) {
    QT02_ENABLE_OUT[n]->setChecked(c.StripActive[n]);
    SetTextIfChanged(QT02_OUT_ID[n], ControlText(c.CanIdText[n]));
    SetTextIfChanged(QT02_OUT_NUM_LEDS[n], ControlText(c.LedCountText[n]));
  }
}

// Mirrors Fill field by field. A field added to one must be added to the other, or the copy would
// carry its default instead of what the control shows.
void LedBoxPanel::ReadBack() {
  LedBoxControls c;
  c.SpeedIndex = QT02_CAN_Speed->currentIndex();
  c.Can1Rt = QT02_ENABLE_RT->isChecked();
  c.Can2Activo = QT02_ENABLE_CAN[0]->isChecked();
  c.Can3Activo = QT02_ENABLE_CAN[1]->isChecked();
  c.Can4Activo = QT02_ENABLE_CAN[2]->isChecked();
  for (std::size_t n = 0; n < 6; ++n) {
    c.StripActive[n] = QT02_ENABLE_OUT[n]->isChecked();
    // The texts are handed on as they stand, an empty edit as an empty string; no number is parsed
    // here.
    c.CanIdText[n] = RecordText(QT02_OUT_ID[n]->text());
    c.LedCountText[n] = RecordText(QT02_OUT_NUM_LEDS[n]->text());
  }
  // The record is touched only by this call, after all controls have been gathered in the local c.
  CopyLedBoxControls(c, device_.LedBoxSettings);
}
