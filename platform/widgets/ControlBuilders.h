#pragma once

#include <QString>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Small builders of the window's controls: each makes a child of parent, gives it its object name
// (tests and later code find controls by it) and places it.
namespace widgets {

// A UTF-8 text as a QString.
inline QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent, int x, int y, int w = 86,
                    int h = 26);
// A plain label (no object name).
QLabel* Label(const QString& text, QWidget* parent, int x, int y, int w, int h);
// A one-line edit that takes at most maxLength characters.
QLineEdit* Edit(const char* name, int maxLength, QWidget* parent, int x, int y, int w);
// A read-only multi-line text.
QPlainTextEdit* Memo(const char* name, QWidget* parent, int x, int y, int w, int h);
// A picture from the program's resources (":/pictures/" + picture), scaled to the label's size.
QLabel* PictureBox(const char* name, const char* picture, QWidget* parent);
// A hidden panel.
QFrame* HiddenPanel(const char* name, QWidget* parent);

}  // namespace widgets
