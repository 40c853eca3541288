// The main panel gPanel and its controls.
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/TBLXF.h"
#include "app/WindowGlobals.h"
#include "app/workflow/WindowColors.h"
#include "platform/widgets/BgrColor.h"
#include "platform/widgets/ControlBuilders.h"
#include "platform/widgets/ReadOnlyField.h"
#include "platform/widgets/ShapeWidget.h"
#include "platform/widgets/StatusLabel.h"
#include "tables/MessageTable.h"

// The pictures are compiled into the program; their registration must run at global scope.
static void RegisterPictures() {
  // The macro declares the resource's init function in the scope where it stands. Inside the
  // unnamed namespace below, it would refer to a different function and fail to link.
  Q_INIT_RESOURCE(pictures);
}

namespace {

using widgets::Button;
using widgets::HiddenPanel;
using widgets::PictureBox;
using widgets::Q;

// Layout of the main panel: products at the left, the box's identity in the middle, the commands at
// the right and the log along the bottom.
constexpr int kLeft = 10;
// The products and the log start at 10, and the log is 516 wide, so the left part ends at 526; a
// gap of 10 gives 536.
constexpr int kRightColumn = 536;
// The column ends at 536 + 123 = 659, inside the panel's width of 668. The busy mark and btOps are
// placed to end there too.
constexpr int kRightWidth = 123;

}  // namespace

// Creates gPanel and the controls on it at fixed pixel positions, in the state that fits a window
// with no box connected. Everything is a child of gPanel, so disabling that one panel, as
// ShowPanel does behind an overlay, blocks all of its controls at once. Must run before
// ConnectHandlers, which needs the controls.
void TBLXF::BuildMainPanel() {
  // Comes before the first picture is loaded, because the resource paths are found only once the
  // resource is registered.
  RegisterPictures();
  const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  gPanel = new QFrame(this);
  gPanel->setObjectName(QStringLiteral("gPanel"));
  gPanel->setGeometry(0, 0, 668, 378);
  gPanel->setFrameShape(QFrame::Panel);
  gPanel->setFrameShadow(QFrame::Raised);
  SetWidgetColor(gPanel, kMainPanelColor);

  // Made before the other children: siblings stack in the order of creation, so a background added
  // later would cover the controls.
  ImageBack = PictureBox("ImageBack", "back.jpg", gPanel);
  ImageBack->setGeometry(0, 0, gPanel->width(), gPanel->height());
  ImageCorvane = PictureBox("ImageCorvane", "logo.png", gPanel);
  ImageCorvane->setGeometry(kLeft, 8, 220, 48);
  ImageQuib = PictureBox("ImageQuib", "quib.png", gPanel);
  ImageQuib->setGeometry(kLeft, 8, 220, 48);
  // Both logos occupy the same rectangle, so one has to be hidden when the other is shown. An
  // explicit hide also lasts when the parent is shown, whereas a child that was merely never shown
  // would appear with it.
  ImageQuib->hide();

  pButtons = HiddenPanel("pButtons", gPanel);
  pStatus = HiddenPanel("pStatus", gPanel);

  lbVersion = new QLabel(QStringLiteral("v") + QString::fromLatin1(kToolVersion), gPanel);
  lbVersion->setObjectName(QStringLiteral("lbVersion"));
  lbVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbVersion->setGeometry(kRightColumn, 10, kRightWidth, 16);

  lbl_Productos = new QLabel(Q(MessageText(kCaptionProducts)), gPanel);
  lbl_Productos->setObjectName(QStringLiteral("lbl_Productos"));
  lbl_Productos->setGeometry(kLeft, 64, 250, 18);
  // This bold copy is used again for lConnected further down.
  QFont bold = lbl_Productos->font();
  bold.setBold(true);
  lbl_Productos->setFont(bold);

  lbProducts = new QListWidget(gPanel);
  lbProducts->setObjectName(QStringLiteral("lbProducts"));
  lbProducts->setGeometry(kLeft, 84, 250, 142);
  lbProducts->setFont(fixedFont);
  // A disabled list reports no clicks, so lbProductsClick cannot be reached from here until the
  // list is enabled.
  lbProducts->setEnabled(false);

  BuildIdentityBoxes();

  // Stays whole and readable while the main panel is disabled, as it is for a blocked box.
  lConnected = new StatusLabel(Q(MessageText(kMessageDisconnected)), gPanel);
  lConnected->setObjectName(QStringLiteral("lConnected"));
  lConnected->setGeometry(kRightColumn, 64, 100, 26);
  lConnected->setAlignment(Qt::AlignCenter);
  lConnected->setFrameShape(QFrame::Panel);
  lConnected->setFrameShadow(QFrame::Sunken);
  lConnected->setFont(bold);
  // The colour belongs to the disconnected text given above. A change of state has to change both,
  // or the label contradicts itself.
  SetWidgetColor(lConnected, workflow::kDisconnectedColor);

  sBussy = new ShapeWidget(ShapeWidget::Kind::RoundRect, gPanel);
  sBussy->setObjectName(QStringLiteral("sBussy"));
  // Starts 4 after the label's right edge at 636 and ends at 640 + 19 = 659, the edge of the
  // column.
  sBussy->setGeometry(kRightColumn + 104, 68, 19, 19);
  sBussy->SetBrush(Qt::white);

  btConnect = Button("btConnect", QString(), gPanel, kRightColumn, 98, kRightWidth, 28);
  btConnect->setText(Q(MessageText(kCaptionReconnect)));

  cb_Update_Mode = new QComboBox(gPanel);
  cb_Update_Mode->setObjectName(QStringLiteral("cb_Update_Mode"));
  cb_Update_Mode->setGeometry(kRightColumn, 143, kRightWidth, 20);
  // A slightly smaller type and a narrow arrow let "Update from server" fit the list's fixed width.
  QFont small = cb_Update_Mode->font();
  // The floating-point size keeps the fraction: 9 points become 7.65, which a whole-number size
  // could not hold.
  small.setPointSizeF(small.pointSizeF() * 0.85);
  cb_Update_Mode->setFont(small);
  cb_Update_Mode->setStyleSheet(
      QStringLiteral("QComboBox { padding-left: 3px; padding-right: 0px; } "
                     "QComboBox::drop-down { width: 14px; }"));

  btUpdate = Button("btUpdate", QString(), gPanel, kRightColumn, 170, kRightWidth, 28);
  btUpdate->setText(Q(MessageText(kCaptionUpdate)));
  // Matches the disconnected start. Enter cannot press it either, since keyPressEvent checks that
  // the focused button is enabled.
  btUpdate->setEnabled(false);
  btFactory = Button("btFactory", QString(), gPanel, kRightColumn, 204, kRightWidth, 28);
  btFactory->setText(Q(MessageText(kCaptionResetSettings)));
  btFactory->setEnabled(false);
  // Unlike the two buttons above, this one is left enabled, so the settings can be opened while no
  // box is connected. The three buttons are 34 apart, 28 high with a gap of 6.
  btEditSettings = Button("btEditSettings", QString(), gPanel, kRightColumn, 238, kRightWidth, 28);
  btEditSettings->setText(Q(MessageText(kCaptionEditSettings)));

  Panel8 = new QLabel(QStringLiteral("Status"), gPanel);
  Panel8->setObjectName(QStringLiteral("Panel8"));
  Panel8->setGeometry(kRightColumn, 350, 96, 18);
  Panel8->setAlignment(Qt::AlignCenter);
  Panel8->setFrameShape(QFrame::Panel);
  Panel8->setFrameShadow(QFrame::Sunken);
  btOps = Button("btOps", QString(), gPanel, kRightColumn + 100, 349, 23, 20);
  btOps->setText(QStringLiteral(">"));
  btOps->hide();

  ProgressBar = new QProgressBar(gPanel);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  // Fits between the product list, which ends at 84 + 142 = 226, and the log, which starts at 252.
  ProgressBar->setGeometry(kLeft, 234, 516, 12);
  // Progress has to be given in percent: QProgressBar ignores a value outside its range.
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  ProgressBar->hide();

  Log = new QPlainTextEdit(gPanel);
  Log->setObjectName(QStringLiteral("Log"));
  Log->setGeometry(kLeft, 252, 516, 116);
  Log->setFont(fixedFont);
  // Stops the user's typing only; AppendLogText and Clear1Click still change the text from code.
  Log->setReadOnly(true);
  // Without wrapping, each log line stays on one row and the fixed font keeps columns aligned. The
  // bars are always on, so the visible area does not change size as text arrives.
  Log->setLineWrapMode(QPlainTextEdit::NoWrap);
  Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// Creates a label and a box for each table row, then adds the second version boxes beside the
// first ones. gPanel must exist already, as it is the parent of them all.
void TBLXF::BuildIdentityBoxes() {
  struct Row {
    // The address of the window's member, not its value: the member has no label yet when the
    // table is built, and the loop stores the new one through this pointer.
    QLabel** label;
    const char* labelName;
    MessageId message;
    QLineEdit** box;
    const char* boxName;
  };
  // The order here is the order on screen, top to bottom.
  const Row rows[] = {
      {&lbl_PID, "lbl_PID", kCaptionProduct, &textBox_PID1, "textBox_PID1"},
      {&lbl_Serial, "lbl_Serial", kCaptionSerial, &textBox_Serial1, "textBox_Serial1"},
      {&lbl_Prog_date, "lbl_Prog_date", kCaptionProgDate, &textBox_Date1, "textBox_Date1"},
      {&lbl_Reseller, "lbl_Reseller", kCaptionReseller, &textBox_Reseller1, "textBox_Reseller1"},
      {&lbl_HW_Ver, "lbl_HW_Ver", kCaptionHwVersion, &textBox_hwversion1, "textBox_hwversion1"},
      {&lbl_FW_Ver, "lbl_FW_Ver", kCaptionFwVersion, &textBox_fwversion1, "textBox_fwversion1"},
      {&lbl_FW_Detail, "lbl_FW_Detail", kCaptionFwDetails, &textBox_fwtype, "textBox_fwtype"},
  };
  constexpr int kLabelX = 272;
  constexpr int kBoxX = 352;
  // The boxes end at 352 + 174 = 526, in line with the right edge of the log and the progress bar.
  constexpr int kBoxWidth = 174;
  constexpr int kTop = 64;
  // Seven rows start at 64, 88 and so on up to 208, and the last ends at 228, above the progress
  // bar at 234. An eighth would start at 232 and run into the bar.
  constexpr int kStep = 24;
  int y = kTop;
  for (const Row& row : rows) {
    *row.label = new QLabel(Q(MessageText(row.message)), gPanel);
    (*row.label)->setObjectName(QString::fromLatin1(row.labelName));
    (*row.label)->setGeometry(kLabelX, y, kBoxX - kLabelX - 4, 20);
    *row.box = new ReadOnlyField(gPanel);
    (*row.box)->setObjectName(QString::fromLatin1(row.boxName));
    (*row.box)->setGeometry(kBoxX, y, kBoxWidth, 20);
    y += kStep;
  }
  // Target 0's versions share their row with target 1's, which two-target boxes show.
  static_assert(2 * kPairedVersionWidth + kVersionGap == kBoxWidth,
                "the pair of version boxes fills the row");
  // With the widths asserted above, the second box ends exactly at the right edge of the row.
  constexpr int kSecondX = kBoxX + kPairedVersionWidth + kVersionGap;
  // The loop gave both version boxes the full row width; this sets the width for a box with one
  // target. Code that shows the second boxes must also resize these to kPairedVersionWidth, the
  // width the second ones are placed for.
  textBox_hwversion1->resize(kSingleVersionWidth, 20);
  textBox_fwversion1->resize(kSingleVersionWidth, 20);
  textBox_hwversion2 = new ReadOnlyField(gPanel);
  textBox_hwversion2->setObjectName(QStringLiteral("textBox_hwversion2"));
  // The height is taken from the first box, so the pair stays level if the table's rows are
  // reordered.
  textBox_hwversion2->setGeometry(kSecondX, textBox_hwversion1->y(), kPairedVersionWidth, 20);
  textBox_hwversion2->hide();
  textBox_fwversion2 = new ReadOnlyField(gPanel);
  textBox_fwversion2->setObjectName(QStringLiteral("textBox_fwversion2"));
  textBox_fwversion2->setGeometry(kSecondX, textBox_fwversion1->y(), kPairedVersionWidth, 20);
  textBox_fwversion2->hide();
}
