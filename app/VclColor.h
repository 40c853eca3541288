#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The window's colours are kept as the design's 24-bit values with blue in the high byte and red in
// the low byte (0x00BBGGRR); these turn them into Qt colours.
inline QColor VclColor(int bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Paints widget's own background in the colour bgr (its edit fields keep their own colours).
inline void SetWidgetColor(QWidget* widget, int bgr) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, VclColor(bgr));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Colours the window uses.
constexpr int kMainPanelColor = 16310219;     // gPanel, light blue
constexpr int kTitleBarColor = 10309376;      // overlay title bars, dark blue
constexpr int kDisconnectedColor = 13750737;  // lConnected, grey
constexpr int kConnectedColor = 9240460;      // lConnected, light green
constexpr int kBlockedColor = 11579647;       // lConnected, light red
