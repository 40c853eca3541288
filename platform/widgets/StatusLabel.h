#pragma once

#include <QFont>
#include <QLabel>

// A framed one-line status caption (the window's connection label). Unlike a plain label it stays
// whole and readable in every state the window puts it in:
// - its text is drawn in a font made smaller, step by step, until the whole text fits between the
//   frame's edges (no smaller than kSmallestPointSize), so a long caption is never cut off;
// - its text and background are drawn in the active colours also while the label is disabled, as it
//   is when the panel under it is disabled: the caption then says why the window does not respond.
// Only the text and the alignment of the label are drawn; pictures and rich text are not.
class StatusLabel : public QLabel {
  Q_OBJECT
 public:
  static constexpr double kSmallestPointSize = 6.0;
  // Blank pixels kept between the text and each side of the frame.
  static constexpr int kTextMargin = 2;

  StatusLabel(const QString& text, QWidget* parent);

  // The font the current text is drawn in: the label's font, or a smaller size of it when the text
  // is wider than the room inside the frame less the margins.
  QFont TextFont() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
