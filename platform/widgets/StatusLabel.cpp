#include "platform/widgets/StatusLabel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr double kPointStep = 0.5;

// Whether text fits in width pixels in font.
bool Fits(const QFont& font, const QString& text, int width) {
  return QFontMetrics(font).horizontalAdvance(text) <= width;
}

}  // namespace

StatusLabel::StatusLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

QFont StatusLabel::TextFont() const {
  QFont font = this->font();
  const int room = contentsRect().width() - 2 * kTextMargin;
  const QString caption = text();
  if (Fits(font, caption, room)) return font;
  // Fonts given in pixels are turned into points once, so that one step rule serves both.
  double size = font.pointSizeF();
  if (size <= 0) size = QFontInfo(font).pointSizeF();
  while (size - kPointStep >= kSmallestPointSize) {
    size -= kPointStep;
    font.setPointSizeF(size);
    if (Fits(font, caption, room)) break;
  }
  return font;
}

void StatusLabel::paintEvent(QPaintEvent* event) {
  // The background was filled from the palette of the label's state; a disabled palette may differ.
  if (autoFillBackground()) {
    QPainter background(this);
    background.fillRect(rect(), palette().color(QPalette::Active, QPalette::Window));
  }
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setFont(TextFont());
  painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
  painter.drawText(contentsRect().adjusted(kTextMargin, 0, -kTextMargin, 0), int(alignment()), text());
}
