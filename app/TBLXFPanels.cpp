// Showing, enabling and closing the overlays, and dragging them by their title bars.
#include <QThread>
#include <algorithm>

#include "app/TBLXF.h"
#include "app/WindowGlobals.h"
#include "platform/widgets/OverlayPanel.h"

void TBLXF::ShowPanel(OverlayPanel* panel, QWidget* background) {
  // The other four overlays are closed by their own handlers.
  for (OverlayPanel* overlay : {pReg, pFirmUpdate, pSettings, pRegOK, pRegFault, pUpdate}) overlay->hide();
  if (panel != nullptr) {
    // Integer division drops the fraction towards zero, also for a panel wider than the client area.
    panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
    panel->show();
    panel->setEnabled(true);
    panel->raise();
    panel->Background = background;
    if (background != nullptr) background->setEnabled(false);
    panel->update();
  }
  update();
}

void TBLXF::EnablePanel(QWidget* panel, QWidget* hide) {
  if (panel == nullptr) return;
  panel->setEnabled(true);
  if (hide != nullptr) hide->hide();
  update();
}

void TBLXF::ClosePanel(OverlayPanel* panel, bool restore) {
  if (panel == nullptr) return;
  EnablePanel(restore ? panel->Background : nullptr, panel);
  update();
}

void TBLXF::MoveDialogMouseDown(QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
  if (button != Qt::LeftButton) return;
  PanelDragState = kDragOn;
  PanelDragX = x;
  PanelDragY = y;
}

void TBLXF::MoveDialogMouseUp(QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
  if (button != Qt::LeftButton || PanelDragState != kDragOn) return;
  PanelDragState = kDragReleased;
  PanelDragX = x;
  PanelDragY = y;
}

void TBLXF::MoveDialogMouseMove(QObject* sender, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
  auto* bar = qobject_cast<QWidget*>(sender);
  if (bar == nullptr || bar->parentWidget() == nullptr) return;
  QWidget* panel = bar->parentWidget();
  if (PanelDragState == kDragOn) {
    // The window's outer size, frame included, bounds the move.
    const QRect outer = frameGeometry();
    int left = panel->x() + x - PanelDragX;
    int top = panel->y() + y - PanelDragY;
    left = std::max(left, 0);
    top = std::max(top, 0);
    left = std::min(left, outer.width() - panel->width());
    top = std::min(top, outer.height() - panel->height());
    panel->move(left, top);
  }
  // A short pause keeps a fast stream of moves from flooding the repaints.
  QThread::msleep(1);
  update();
}
