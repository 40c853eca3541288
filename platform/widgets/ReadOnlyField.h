#pragma once

#include <QLineEdit>

// A read-only one-line field for a value the program shows (the box's identity). It always shows the
// start of its value: after every change of the text, and when the focus leaves it; Tab into it selects
// the whole value as an edit does, but keeps the start in view. A value wider than the field is whole
// in the field's tooltip, which is empty while the value fits; both follow every change of the text,
// of the size and of the font.
class ReadOnlyField : public QLineEdit {
 public:
  explicit ReadOnlyField(QWidget* parent = nullptr);

  // Whether the whole text fits between the field's margins, as QLineEdit lays it out.
  bool TextFits() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateToolTip();
};
