#include "platform/widgets/ReadOnlyField.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The blank pixels QLineEdit keeps at each side of its text, inside the style's contents rectangle.
constexpr int kLineEditTextMargin = 2;

}  // namespace

ReadOnlyField::ReadOnlyField(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  // The program sets the text; the start of a long value stays in view, not its end.
  connect(this, &QLineEdit::textChanged, this, [this] {
    setCursorPosition(0);
    UpdateToolTip();
  });
}

bool ReadOnlyField::TextFits() const {
  // The test by which QLineEdit scrolls its text when the cursor stands at the end.
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents =
      style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
  // The text's width and one pixel for the cursor at its end.
  return fontMetrics().horizontalAdvance(text()) + 1 <= contents.width() - 2 * kLineEditTextMargin;
}

void ReadOnlyField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Tab selected the whole value with the cursor at its end, which scrolls a long value to its end:
  // the same selection, made from the end back to the start, keeps the start in view.
  if (!text().isEmpty() && selectedText() == text()) setSelection(text().size(), -text().size());
}

void ReadOnlyField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // As QLineEdit keeps its selection for its context menu and while the window is in the background,
  // so does this field; for every other reason the focus leaves, the start comes back into view.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
    setCursorPosition(0);
  }
}

void ReadOnlyField::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  UpdateToolTip();
}

void ReadOnlyField::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) UpdateToolTip();
}

void ReadOnlyField::UpdateToolTip() {
  setToolTip(text().isEmpty() || TextFits() ? QString() : text());
}
