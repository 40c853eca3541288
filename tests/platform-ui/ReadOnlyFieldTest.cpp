// The read-only value field: its tooltip holds the whole value exactly when QLineEdit would scroll
// it, after every change of the text, the width and the font; the start of the value stays in view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "platform/widgets/ReadOnlyField.h"

namespace {

// A plain edit whose cursor rectangle (where the view has scrolled to) the test may read.
struct MeasuredEdit : QLineEdit {
  using QLineEdit::cursorRect;
  using QLineEdit::QLineEdit;
};

class ReadOnlyFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<QWidget>();
    window_->resize(600, 120);
    field_ = new ReadOnlyField(window_.get());
    field_->setGeometry(10, 10, 100, 22);
    reference_ = new MeasuredEdit(window_.get());
    reference_->setGeometry(10, 60, 580, 22);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  // Whether a plain QLineEdit of the field's size scrolls text when its cursor stands at the end:
  // its cursor then stands left of where a wide edit's does.
  bool LineEditScrolls(const QString& text, int width) {
    MeasuredEdit edit(window_.get());
    edit.setGeometry(10, 35, width, 22);
    edit.setFont(field_->font());
    edit.show();
    edit.setText(text);
    edit.setCursorPosition(static_cast<int>(text.size()));
    edit.grab();  // the scroll is worked out when the edit is drawn
    reference_->setFont(field_->font());
    reference_->setText(text);
    reference_->setCursorPosition(static_cast<int>(text.size()));
    reference_->grab();
    return edit.cursorRect().x() < reference_->cursorRect().x();
  }

  std::unique_ptr<QWidget> window_;
  ReadOnlyField* field_ = nullptr;
  MeasuredEdit* reference_ = nullptr;
};

// Around the width where each text just fits, pixel by pixel.
TEST_F(ReadOnlyFieldTest, TheTooltipHoldsTheValueExactlyWhenTheLineEditWouldScrollIt) {
  for (const QString& text :
       {QStringLiteral("1.3.2b05"), QStringLiteral("Demo Workshop"), QStringLiteral("Wj")}) {
    field_->setText(text);
    const int advance = field_->fontMetrics().horizontalAdvance(text);
    for (int width = advance; width <= advance + 14; ++width) {
      SCOPED_TRACE(text.toStdString() + " in " + std::to_string(width) + " pixels");
      field_->resize(width, 22);
      const bool scrolls = LineEditScrolls(text, width);
      EXPECT_EQ(field_->TextFits(), !scrolls);
      EXPECT_EQ(field_->toolTip(), scrolls ? text : QString());
    }
  }
}

TEST_F(ReadOnlyFieldTest, TheTooltipFollowsTheTextTheWidthAndTheFont) {
  const QString name = QStringLiteral("Autoelectricidad Hermanos Garcia");
  field_->setText(name);
  EXPECT_EQ(field_->toolTip(), name);
  EXPECT_EQ(field_->cursorPosition(), 0) << "the start of the value is in view";
  field_->resize(400, 22);
  EXPECT_TRUE(field_->toolTip().isEmpty());
  QFont large = field_->font();
  large.setPointSizeF(large.pointSizeF() * 3);
  field_->setFont(large);
  EXPECT_EQ(field_->toolTip(), name);
  field_->setText(QStringLiteral("NF03"));
  EXPECT_TRUE(field_->toolTip().isEmpty());
  field_->resize(4, 22);
  EXPECT_EQ(field_->toolTip(), QStringLiteral("NF03"));
  field_->clear();
  EXPECT_TRUE(field_->toolTip().isEmpty()) << "an empty field has nothing to show";
}

// Tab selects the whole value with its start in view; when the focus leaves, the selection goes and
// the start stays in view, except for the field's own context menu, whose Copy needs the selection.
TEST_F(ReadOnlyFieldTest, FocusByTabSelectsTheValueAndKeepsItsStartInView) {
  const QString name = QStringLiteral("Autoelectricidad Hermanos Garcia");
  field_->setText(name);
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window_.get(); }));
  reference_->setFocus(Qt::OtherFocusReason);  // the window gave the field the focus when it opened
  field_->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(field_->hasFocus());
  EXPECT_EQ(field_->selectedText(), name);
  EXPECT_EQ(field_->cursorPosition(), 0);

  QFocusEvent menu(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(field_, &menu);
  EXPECT_EQ(field_->selectedText(), name);

  field_->setCursorPosition(static_cast<int>(name.size()));  // the user went to the end
  reference_->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(field_->hasSelectedText());
  EXPECT_EQ(field_->cursorPosition(), 0);
}

}  // namespace
