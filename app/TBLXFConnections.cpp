// Binds the controls' events to the window's handlers, by the handler names of the controls.
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "app/TBLXF.h"

// Ties the controls and timers of the window to its handler methods, passing each handler the
// control that raised the event as its sender. The signals go through lambdas whose context object
// is the window, so Qt drops the connections when the window is destroyed. The controls, both
// timers and the menu actions must exist before ConnectHandlers runs, because connect reads their
// pointers at once. Presses on Panel8 take another road, through eventFilter, since a label has no
// signal for them.
void TBLXF::ConnectHandlers() {
  connect(tmConnect, &QTimer::timeout, this, [this] { tmConnectTimer(tmConnect); });
  connect(tmUpdateStatus, &QTimer::timeout, this, [this] { tmUpdateStatusTimer(tmUpdateStatus); });

  connect(btConnect, &QPushButton::clicked, this, [this] { btConnectClick(btConnect); });
  connect(btUpdate, &QPushButton::clicked, this, [this] { btUpdateClick(btUpdate); });
  connect(btFactory, &QPushButton::clicked, this, [this] { btFactoryClick(btFactory); });
  connect(btOps, &QPushButton::clicked, this, [this] { btOpsClick(btOps); });
  connect(lbProducts, &QListWidget::itemClicked, this, [this] { lbProductsClick(lbProducts); });
  // Only a change the user makes: the window's own filling of the list raises nothing.
  connect(cb_Update_Mode, &QComboBox::activated, this, [this] { cb_Update_ModeChange(cb_Update_Mode); });
  Panel8->installEventFilter(this);
  ConnectServerHandlers();
  ConnectKeys();

  const std::pair<QAction*, void (TBLXF::*)(QObject*)> items[] = {
      {Read1, &TBLXF::Read1Click},
      {Loadfirmware1, &TBLXF::Loadfirmware1Click},
      {ckVirtualDeviceMode, &TBLXF::ckVirtualDeviceModeClick},
      {Real1, &TBLXF::Real1Click},
      {Blacklist1, &TBLXF::Blacklist1Click},
      {OK1, &TBLXF::OK1Click},
      {Error1, &TBLXF::Error1Click},
      {Otro1, &TBLXF::Otro1Click},
      {Debug1, &TBLXF::Debug1Click},
      {ckCrypt1, &TBLXF::ckCrypt1Click},
      {ckEditFields, &TBLXF::ckEditFieldsClick},
      {Establecer1, &TBLXF::Establecer1Click},
      {Mododebug1, &TBLXF::Mododebug1Click},
      {estcifrado1, &TBLXF::estcifrado1Click},
  };
  for (const auto& [action, handler] : items) {
    // The init captures copy the action and the method pointer into the lambda. The table is a
    // local array that is gone by the time an action fires, so captured references would dangle.
    connect(action, &QAction::triggered, this,
            [this, action = action, handler = handler] { (this->*handler)(action); });
  }
}

bool TBLXF::eventFilter(QObject* watched, QEvent* event) {
  // The second press of a double click arrives as MouseButtonDblClick and does not match here, so
  // it is not reported as another press.
  if (watched == Panel8 && event->type() == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    const QPoint at = press->position().toPoint();
    Panel8MouseDown(Panel8, press->button(), press->modifiers(), at.x(), at.y());
  }
  // The press is passed on, not swallowed: the base class decides the result, and the label still
  // gets its event.
  return QWidget::eventFilter(watched, event);
}
