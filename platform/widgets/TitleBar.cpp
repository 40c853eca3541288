/*
 * Presents a caption label with a child button at its right end. Press, release and move events on
 * the label are not acted on here: each becomes a signal with the sender and the position in whole
 * pixels, and the dragging is left to whoever is connected. Every resize places the button anew.
 */
#include "platform/widgets/TitleBar.h"

#include <QMouseEvent>
#include <QPushButton>

#include "platform/widgets/BgrColor.h"

namespace {
constexpr int kCloseBoxSize = 16;
}

TitleBar::TitleBar(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  SetWidgetColor(this, kTitleBarColor);
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  setPalette(palette);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  setIndent(6);
  // Mouse moves count only with the button down, as the drag needs.
  setMouseTracking(false);

  closeBox_ = new QPushButton(QStringLiteral("x"), this);
  closeBox_->setFixedSize(kCloseBoxSize, kCloseBoxSize);
  closeBox_->setFocusPolicy(Qt::NoFocus);
  closeBox_->setCursor(Qt::ArrowCursor);
  closeBox_->setStyleSheet(QStringLiteral(
      "QPushButton { color: black; background: #E8E8E8; border: 1px solid #404040; font-weight: bold; "
      "padding: 0px; } QPushButton:disabled { color: #808080; }"));
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // A move has no single button that caused it, so the set of buttons held down is sent instead.
  emit MouseMove(this, event->buttons(), event->modifiers(), p.x(), p.y());
}

void TitleBar::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // Centres the box vertically: a height of 20 gives margin 2, and at width 200 the box starts at
  // x = 181.
  const int margin = (height() - kCloseBoxSize) / 2;
  closeBox_->move(width() - kCloseBoxSize - margin - 1, margin);
}
