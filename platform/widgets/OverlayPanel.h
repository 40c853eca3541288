#pragma once

#include <QFrame>

class QPushButton;
class TitleBar;

// A secondary screen of the window: a framed panel with a title bar and a close box, shown centred
// over a background panel by TBLXF::ShowPanel. Its controls sit below the title bar.
class OverlayPanel : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kTitleHeight = 20;

  // name is the object name of the panel; the title bar is named name + "Title" and the close box
  // name + "Close".
  OverlayPanel(const QString& name, const QString& caption, int width, int height, QWidget* parent);

  TitleBar* Title() const { return title_; }
  QPushButton* CloseBox() const;

  // The background panel that the overlay was last shown over (null when none was given).
  QWidget* Background = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TitleBar* title_;
};
