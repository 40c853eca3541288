#include "app/TBLXF.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <exception>

#include "app/BoxtoolApplication.h"
#include "app/LogMessage.h"
#include "app/WindowGlobals.h"
#include "app/tables/MessageTable.h"
#include "app/tables/ProductTable.h"
#include "app/tables/StaticTables.h"
#include "app/workflow/WindowColors.h"
#include "platform/shell/Shell.h"
#include "platform/widgets/BgrColor.h"
#include "platform/widgets/ControlBuilders.h"
#include "platform/widgets/OverlayPanel.h"
#include "platform/widgets/ShapeWidget.h"

namespace {

using widgets::Q;

// Width of the hardware and firmware version boxes of target 0 when target 1's are hidden.
constexpr int kSingleVersionWidth = 111;

}  // namespace

TBLXF::TBLXF(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint) {
  setObjectName(QStringLiteral("BLXF"));
  // The frame is drawn first so that the main panel covers all of it but its right and bottom edges.
  sContour = new ShapeWidget(ShapeWidget::Kind::Rectangle, this);
  sContour->setObjectName(QStringLiteral("sContour"));
  sContour->SetBrush(QColor());
  sContour->SetPen(Qt::gray);

  BuildMainPanel();
  BuildRegisterPanels();
  BuildFirmwarePanels();
  BuildSettingsPanels();
  BuildComponents();

  setWindowTitle(QStringLiteral(" Corvane Updater") + QStringLiteral(" v") +
                 QString::fromLatin1(kToolVersion));
  // A tool window: no resizing; the client area is the main panel's size.
  setFixedSize(gPanel->width(), gPanel->height());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

TBLXF::~TBLXF() {
  if (FormInstance == this) FormInstance = nullptr;
}

void TBLXF::DoCreate() {
  try {
    ActiveFormCreate(this);
  } catch (const std::exception& e) {
    BoxtoolApplication::HandleException(e.what());
  } catch (...) {
    BoxtoolApplication::HandleException(std::string());
  }
}

void TBLXF::ActiveFormCreate(QObject*) {
  FormInstance = this;

  // The box link's worker inherits the program's class; the UI thread itself stays at normal
  // priority. Both are requests: an unprivileged user keeps the priority it has.
  platform::shell::SetProcessPriorityClass(platform::shell::PriorityClass::Realtime);
  platform::shell::SetCurrentThreadPriority(platform::shell::ThreadPriority::Normal);

  lbl_Productos->setText(Q(MessageText(49)));
  btConnect->setText(Q(MessageText(50)));
  btUpdate->setText(Q(MessageText(51)));
  btFactory->setText(Q(MessageText(52)));
  btEditSettings->setText(Q(MessageText(53)));
  lbl_PID->setText(Q(MessageText(54)));
  lbl_Serial->setText(Q(MessageText(55)));
  lbl_Prog_date->setText(Q(MessageText(56)));
  lbl_Reseller->setText(Q(MessageText(57)));
  lbl_HW_Ver->setText(Q(MessageText(58)));
  lbl_FW_Ver->setText(Q(MessageText(59)));
  lbl_FW_Detail->setText(Q(MessageText(60)));

  ImageQuib->hide();
  ImageCorvane->show();

  FillControlUnitLists();

  lbl_FW_Detail->show();
  textBox_fwtype->show();

  cb_Update_Mode->setGeometry(536, 143, 123, 20);
  cb_Update_Mode->clear();
  cb_Update_Mode->addItem(Q(MessageText(61)));
  cb_Update_Mode->addItem(Q(MessageText(62)));
  cb_Update_Mode->setCurrentIndex(1);

  InstallClientLogHook();

  lbVersion->setText(QStringLiteral("v") + QString::fromLatin1(kToolVersion));

  LogMessage(3, kWelcomeLine, 0, 0);

  ImageBack->setGeometry(0, 0, gPanel->width(), gPanel->height());
  gPanel->move(0, 0);
  setFixedSize(gPanel->width(), gPanel->height());

  lbProducts->clear();
  for (int i = 0; i < ProductCount; ++i) {
    lbProducts->addItem(Q("[" + ProductTable[i].Reference + "] " + ProductTable[i].Name));
  }
  lbProducts->setCurrentRow(-1);
  lbProducts->clearSelection();

  TempPartFiles = PartFileNames(platform::shell::TemporaryFolder());

  // Also seeds the server client's generator (request ids, envelope keys).
  SetServerEndpoint();

  btOps->hide();

  setFixedSize(gPanel->x() + gPanel->width() + 2, gPanel->y() + gPanel->height() + 2);
  gPanel->setFrameShape(QFrame::NoFrame);
  SetWidgetColor(gPanel, kMainPanelColor);
  pButtons->setAutoFillBackground(false);
  pStatus->setAutoFillBackground(false);

  FillCountryList();

  sContour->setGeometry(0, 0, width(), height());
  sContour->lower();

  tmConnect->start();
  SetWidgetColor(lConnected, workflow::kDisconnectedColor);
  lConnected->setText(Q(MessageText(2)));

  EnterDisconnectedState();

  ConfigureBootLoader();

  textBox_hwversion2->hide();
  textBox_fwversion2->hide();
  textBox_hwversion1->resize(kSingleVersionWidth, textBox_hwversion1->height());
  textBox_fwversion1->resize(kSingleVersionWidth, textBox_fwversion1->height());

  CheckToolVersion();
}
