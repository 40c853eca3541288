#pragma once

#include <QColor>
#include <QWidget>

// A drawn shape: a rectangle or a rounded rectangle with a pen and a brush (a clear brush leaves the
// inside unpainted). Used for the busy indicator and the window's frame. Mouse clicks pass through.
class ShapeWidget : public QWidget {
 public:
  enum class Kind { Rectangle, RoundRect };

  ShapeWidget(Kind kind, QWidget* parent);

  void SetBrush(const QColor& color);  // an invalid colour means a clear brush
  void SetPen(const QColor& color);
  QColor Brush() const { return brush_; }

  // The spare integer of the control (the busy indicator blinks by it).
  int Tag = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Kind kind_;
  QColor brush_ = Qt::white;
  QColor pen_ = Qt::black;
};
