/*
 * Builds a bordered panel with a title bar, hidden at its parent's top left corner until it is
 * shown.
 */
#include "platform/widgets/OverlayPanel.h"

#include <QPainter>
#include <QPushButton>

#include "platform/widgets/BgrColor.h"
#include "platform/widgets/TitleBar.h"

OverlayPanel::OverlayPanel(const QString& name, const QString& caption, int width, int height,
                           QWidget* parent)
    : QFrame(parent) {
  setObjectName(name);
  SetWidgetColor(this, kMainPanelColor);
  setGeometry(0, 0, width, height);
  title_ = new TitleBar(caption, this);
  title_->setObjectName(name + QStringLiteral("Title"));
  // Inset by one pixel, since a child paints over its parent and would cover the border.
  title_->setGeometry(1, 1, width - 2, kTitleHeight);
  title_->CloseBox()->setObjectName(name + QStringLiteral("Close"));
  hide();
}

void OverlayPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setPen(ColorFromBgr(kTitleBarColor));
  // A one-pixel pen reaches one pixel beyond the given size, hence the minus 1.
  painter.drawRect(0, 0, width() - 1, height() - 1);
}

QPushButton* OverlayPanel::CloseBox() const {
  return title_->CloseBox();
}
