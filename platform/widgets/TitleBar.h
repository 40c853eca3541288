#pragma once

#include <QLabel>

class QPushButton;

// Title bar of an overlay panel: the overlay's caption in white on the title colour, a black "x"
// close box at its right end, and the three mouse events that drag the overlay (positions in the
// title bar's own coordinates).
class TitleBar : public QLabel {
  Q_OBJECT
 public:
  TitleBar(const QString& caption, QWidget* parent);

  QPushButton* CloseBox() const { return closeBox_; }

 signals:
  void MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MouseMove(QObject* sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPushButton* closeBox_;
};
