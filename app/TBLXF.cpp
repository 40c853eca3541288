#include "app/TBLXF.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>

#include "app/BoxtoolApplication.h"
#include "app/LogMessage.h"
#include "app/TBLXFWindowPort.h"
#include "app/UiHandOver.h"
#include "app/UnitGlobals.h"
#include "app/WindowGlobals.h"
#include "app/WindowPanelHost.h"
#include "app/WindowRegistry.h"
#include "app/workflow/DeveloperCommands.h"
#include "app/workflow/DeviceHandling.h"
#include "app/workflow/FileBrowser.h"
#include "app/workflow/FirmwareProgrammer.h"
#include "app/workflow/SelfUpdate.h"
#include "app/workflow/ServerConversation.h"
#include "app/workflow/ServerGate.h"
#include "app/workflow/ToolVersionCheck.h"
#include "app/workflow/WindowColors.h"
#include "boxlink/BootLoader.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/shell/Shell.h"
#include "platform/widgets/BgrColor.h"
#include "platform/widgets/ControlBuilders.h"
#include "platform/widgets/OverlayPanel.h"
#include "platform/widgets/ShapeWidget.h"
#include "serverclient/CommandStop.h"
#include "tables/MessageTable.h"
#include "tables/ProductTable.h"
#include "tables/StaticTables.h"

namespace {

using widgets::Q;

}  // namespace

TBLXF::TBLXF(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint) {
  setObjectName(QStringLiteral("BLXF"));
  if (UnitBootLoader == nullptr) throw std::logic_error("the window needs the unit's BootLoader");
  // An earlier window's close stopped the server commands; this one's run.
  NivexClient::StopCommands(false);
  port_ = std::make_unique<TBLXFWindowPort>(this);
  const workflow::WorkflowContext context{*UnitBootLoader, *port_, State};
  programmer_ = std::make_unique<workflow::FirmwareProgrammer>(context);
  device_ = std::make_unique<workflow::DeviceHandling>(context, *programmer_);
  browser_ = std::make_unique<workflow::FileBrowser>(context, *device_, *programmer_);
  developer_ = std::make_unique<workflow::DeveloperCommands>(context, *device_);
  CreateServerWorkflows(context);
  OpenUiHandOver();

  // The frame is drawn first so that the main panel covers all of it but its right and bottom edges.
  sContour = new ShapeWidget(ShapeWidget::Kind::Rectangle, this);
  sContour->setObjectName(QStringLiteral("sContour"));
  sContour->SetBrush(QColor());
  sContour->SetPen(Qt::gray);

  BuildMainPanel();
  BuildRegisterPanels();
  BuildFirmwarePanels();
  BuildSettingsPanels();
  InstallRegistrationFilters();
  BuildComponents();
  ConnectHandlers();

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
  // From here on the box link's events and log lines reach nobody, and a worker still handing work
  // over returns at once; its operation is let finish before the workflows it uses go.
  WithdrawWindow();
  CloseUiHandOver();
  while (UnitBootLoader != nullptr && UnitBootLoader->IsWorkerRunning()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The server workflows go before the device handling that calls them.
  device_->Attach(nullptr, nullptr);
  platform::shell::RemovePrivateFolder(partFolder_);
  if (FormInstance == this) FormInstance = nullptr;
}

bool TBLXF::CloseMustWait() {
  // A server command holds the UI thread's stack while the window's timers run, and what follows it
  // (programming a downloaded package) still needs the window: a put-off close waits for it too.
  return IsDeviceBusy() || State.ServerCommandRunning != 0;
}

void TBLXF::closeEvent(QCloseEvent* event) {
  // Whether the close goes ahead now or later, the window starts and offers nothing new from here on:
  // its timers run until the event loop has ended.
  const bool askedBefore = State.ClosePending != 0;
  State.ClosePending = 1;
  if (CloseMustWait()) {
    event->ignore();
    closeWaits_ = true;
    // A server command gives up at once (the AUTH inside a box read included): a transfer cut off
    // brings nothing that could be programmed or installed, and the close goes ahead once it returned.
    // A box operation is let finish.
    NivexClient::StopCommands(true);
    if (!askedBefore && IsDeviceBusy())
      LogMessage(2, "A box operation is running: the window closes when it has ended");
    return;
  }
  closeWaits_ = false;
  event->accept();
}

void TBLXF::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (versionCheckArmed_) QueueVersionCheck();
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
  RegisterWindow(device_.get(), port_.get());

  // The box link's worker inherits the program's class; the UI thread itself stays at normal
  // priority. Both are requests: an unprivileged user keeps the priority it has.
  platform::shell::SetProcessPriorityClass(platform::shell::PriorityClass::Realtime);
  platform::shell::SetCurrentThreadPriority(platform::shell::ThreadPriority::Normal);

  lbl_Productos->setText(Q(MessageText(kCaptionProducts)));
  btConnect->setText(Q(MessageText(kCaptionReconnect)));
  btUpdate->setText(Q(MessageText(kCaptionUpdate)));
  btFactory->setText(Q(MessageText(kCaptionResetSettings)));
  btEditSettings->setText(Q(MessageText(kCaptionEditSettings)));
  lbl_PID->setText(Q(MessageText(kCaptionProduct)));
  lbl_Serial->setText(Q(MessageText(kCaptionSerial)));
  lbl_Prog_date->setText(Q(MessageText(kCaptionProgDate)));
  lbl_Reseller->setText(Q(MessageText(kCaptionReseller)));
  lbl_HW_Ver->setText(Q(MessageText(kCaptionHwVersion)));
  lbl_FW_Ver->setText(Q(MessageText(kCaptionFwVersion)));
  lbl_FW_Detail->setText(Q(MessageText(kCaptionFwDetails)));

  ImageQuib->hide();
  ImageCorvane->show();

  FillControlUnitLists();

  lbl_FW_Detail->show();
  textBox_fwtype->show();

  cb_Update_Mode->setGeometry(536, 143, 123, 20);
  cb_Update_Mode->clear();
  cb_Update_Mode->addItem(Q(MessageText(kCaptionUpdateFromFile)));
  cb_Update_Mode->addItem(Q(MessageText(kCaptionUpdateFromServer)));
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

  // The part files go into a folder of this run that only the user may enter, so that no other
  // local user can plant or swap them; without one there are no part files (a split says so).
  partFolder_ = platform::shell::MakePrivateFolder(platform::shell::TemporaryFolder(), "boxtool-parts-");
  TempPartFiles = partFolder_.empty() ? std::array<std::string, 2>{} : PartFileNames(partFolder_);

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
  lConnected->setText(Q(MessageText(kMessageDisconnected)));

  EnterDisconnectedState();

  ConfigureBootLoader();

  textBox_hwversion2->hide();
  textBox_fwversion2->hide();
  textBox_hwversion1->resize(kSingleVersionWidth, textBox_hwversion1->height());
  textBox_fwversion1->resize(kSingleVersionWidth, textBox_fwversion1->height());

  CheckToolVersion();
}
