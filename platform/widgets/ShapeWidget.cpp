/*
 * Paints one outlined shape over the widget's whole area; the setters only store a colour and
 * schedule the repaint that uses it.
 */
#include "platform/widgets/ShapeWidget.h"

#include <QPainter>

ShapeWidget::ShapeWidget(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeWidget::SetBrush(const QColor& color) {
  brush_ = color;
  update();
}

void ShapeWidget::SetPen(const QColor& color) {
  pen_ = color;
  update();
}

void ShapeWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, kind_ == Kind::RoundRect);
  painter.setPen(pen_);
  painter.setBrush(brush_.isValid() ? QBrush(brush_) : QBrush(Qt::NoBrush));
  // The half-pixel inset centres a one-pixel outline on the outermost pixels: a width of 10 gives
  // edges at 0.5 and 9.5.
  const QRectF box(0.5, 0.5, width() - 1.0, height() - 1.0);
  if (kind_ == Kind::RoundRect) {
    const qreal radius = qMin(width(), height()) / 4.0;
    painter.drawRoundedRect(box, radius, radius);
  } else {
    painter.drawRect(box);
  }
}
