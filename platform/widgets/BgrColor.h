#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The window's colours are kept as 24-bit values with blue in the high byte and red in the low byte
// (0x00BBGGRR), the form in which the window's design gives them; these turn them into Qt colours.
inline QColor ColorFromBgr(int bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Paints widget's own background in the colour bgr (its edit fields keep their own colours).
inline void SetWidgetColor(QWidget* widget, int bgr) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ColorFromBgr(bgr));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Colours of the window's panels and overlays.
constexpr int kMainPanelColor = 16310219;  // gPanel and the overlays, light blue
constexpr int kTitleBarColor = 10309376;   // overlay title bars, dark blue
