// The window's non-visual components: timers, the log menu and the developer menu.
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "app/TBLXF.h"
#include "app/workflow/WindowTiming.h"

namespace {

// The menu owns the new action: the returned pointer is valid as long as the menu and must not be
// deleted.
QAction* Item(QMenu* menu, const char* name, const QString& caption, bool checkable = false) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  action->setCheckable(checkable);
  return action;
}

}  // namespace

void TBLXF::BuildComponents() {
  tmConnect = new QTimer(this);
  tmConnect->setObjectName(QStringLiteral("tmConnect"));
  // Only the interval is set here. ActiveFormCreate starts this timer, after the window is
  // registered and its lists are filled.
  tmConnect->setInterval(workflow::Timing().ConnectPollMs);
  tmUpdateStatus = new QTimer(this);
  tmUpdateStatus->setObjectName(QStringLiteral("tmUpdateStatus"));
  tmUpdateStatus->setInterval(workflow::Timing().StatusStartMs);
  // Started at once, yet a timeout comes only from a running event loop, so none can interrupt the
  // construction.
  tmUpdateStatus->start();

  pmLog = new QMenu(this);
  pmLog->setObjectName(QStringLiteral("pmLog"));
  pmiSaveLog = Item(pmLog, "pmiSaveLog", QStringLiteral("Save to disk..."));
  Clear1 = Item(pmLog, "Clear1", QStringLiteral("Clear"));
  connect(pmiSaveLog, &QAction::triggered, this, [this] { pmiSaveLogClick(pmiSaveLog); });
  connect(Clear1, &QAction::triggered, this, [this] { Clear1Click(Clear1); });
  // Needs pmLog from above and the main panel's Log, so BuildMainPanel has to run before this
  // method.
  AttachLogMenu(Log);

  BuildOpsMenu();
}

// Builds the entries and their start states; unlike the log menu's, their triggered signals are
// not connected here.
void TBLXF::BuildOpsMenu() {
  // Attached to no control: nothing in the window opens it.
  pmOps = new QMenu(this);
  pmOps->setObjectName(QStringLiteral("pmOps"));
  Read1 = Item(pmOps, "Read1", QStringLiteral("Read data"));
  Loadfirmware1 = Item(pmOps, "Loadfirmware1", QStringLiteral("Load firmware..."));
  Loadfirmware1->setVisible(false);
  pmOps->addSeparator();
  ckVirtualDeviceMode = Item(pmOps, "ckVirtualDeviceMode", QStringLiteral("Virtual mode"), true);
  // pmOps owns its submenus, so local pointers are enough; the window keeps just the actions
  // inside them.
  QMenu* virtualDevice = pmOps->addMenu(QStringLiteral("Virtual Device"));
  virtualDevice->setObjectName(QStringLiteral("VirtualDevice1"));
  Real1 = Item(virtualDevice, "Real1", QStringLiteral("Real"));
  Virtual1 = Item(virtualDevice, "Virtual1", QStringLiteral("Virtual"));
  // A disabled action emits no triggered signal: the entry is shown but cannot be chosen.
  Virtual1->setEnabled(false);
  Blacklist1 = Item(virtualDevice, "Blacklist1", QStringLiteral("NF01"));
  OK1 = Item(virtualDevice, "OK1", QStringLiteral("NF02"));
  Error1 = Item(virtualDevice, "Error1", QStringLiteral("NF03"));
  Otro1 = Item(virtualDevice, "Otro1", QStringLiteral("VIRN"));
  QMenu* serverMode = pmOps->addMenu(QStringLiteral("Server mode"));
  serverMode->setObjectName(QStringLiteral("ServerMode1"));
  Debug1 = Item(serverMode, "Debug1", QStringLiteral("Debug"), true);
  ckCrypt1 = Item(serverMode, "ckCrypt1", QStringLiteral("Crypt"), true);
  // setChecked emits toggled but not triggered, so setting this start state runs no handler
  // connected to triggered.
  ckCrypt1->setChecked(true);
  QMenu* fields = pmOps->addMenu(QStringLiteral("Fields"));
  fields->setObjectName(QStringLiteral("Fields1"));
  ckEditFields = Item(fields, "ckEditFields", QStringLiteral("Editable"));
  Establecer1 = Item(fields, "Establecer1", QStringLiteral("Set"));
  Mododebug1 = Item(pmOps, "Mododebug1", QStringLiteral("Debug mode"), true);
  // Hidden together with the entry after it, so that the visible menu does not end in a stray
  // line.
  QAction* secondSeparator = pmOps->addSeparator();
  secondSeparator->setVisible(false);
  estcifrado1 = Item(pmOps, "estcifrado1", QStringLiteral("Crypt test"));
  estcifrado1->setVisible(false);
}
