// Showing, enabling and closing the overlays, and dragging them by their title bars.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "platform/widgets/OverlayPanel.h"
#include "platform/widgets/TitleBar.h"
#include "tests/app/WindowFixture.h"

namespace {

// Checks how the window shows, closes and drags its overlays over the main panel. ShowPanel
// centres an overlay, stores the background panel in it and disables that background; ClosePanel
// and EnablePanel are the ways back. The drag tests go through press, move and release in that
// order, either as mouse events on the title bar or by calling the form's handlers, and follow the
// progress in the shared PanelDragState. The last test types and pastes into the registration
// edits.
class PanelsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Create();
  }

  // Sends a mouse event to the title bar as the platform would.
  static void Mouse(QWidget* bar, QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons held) {
    // Qt wants the button that caused the event apart from those held after it: a move has no
    // causing button, and a release of the only button leaves none held.
    QMouseEvent event(type, QPointF(at), bar->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
  }
};

TEST_F(PanelsTest, ShowPanelCentresTheOverlayAndDisablesTheBackground) {
  TBLXF& form = *form_;
  form.ShowPanel(form.pReg, form.gPanel);
  EXPECT_FALSE(form.pReg->isHidden());
  EXPECT_TRUE(form.pReg->isEnabled());
  // The overlay is centred in a client area of 670 by 380.
  EXPECT_EQ(form.pReg->pos(), QPoint((670 - form.pReg->width()) / 2, (380 - form.pReg->height()) / 2));
  // ClosePanel later enables the panel stored here.
  EXPECT_EQ(form.pReg->Background, form.gPanel);
  EXPECT_FALSE(form.gPanel->isEnabled());
}

TEST_F(PanelsTest, ShowPanelHidesTheSixManagedOverlays) {
  TBLXF& form = *form_;
  form.ShowPanel(form.pSettings, form.gPanel);
  form.pComfort->show();  // one of the four that close themselves
  form.ShowPanel(form.pRegOK, form.gPanel);
  // Showing pRegOK hides pSettings, which is managed, but leaves pComfort alone.
  EXPECT_TRUE(form.pSettings->isHidden());
  EXPECT_FALSE(form.pRegOK->isHidden());
  EXPECT_FALSE(form.pComfort->isHidden());
  // With no overlay to show, the call still hides the managed ones.
  form.ShowPanel(nullptr, nullptr);
  EXPECT_TRUE(form.pRegOK->isHidden());
}

TEST_F(PanelsTest, AnOverlayWiderThanTheClientAreaIsCentredAtANegativeLeft) {
  TBLXF& form = *form_;
  // A child of the form but held on the stack: it is destroyed first, at the end of the test, and
  // takes itself off the form's list of children.
  OverlayPanel wide(QStringLiteral("pWide"), QStringLiteral("Wide"), 701, 100, &form);
  form.ShowPanel(&wide, form.gPanel);
  EXPECT_EQ(wide.x(), -15);  // (670 - 701) / 2, the fraction dropped towards zero
  EXPECT_EQ(wide.y(), 140);
}

TEST_F(PanelsTest, ClosePanelRestoresTheRememberedBackground) {
  TBLXF& form = *form_;
  form.ShowPanel(form.pFirmUpdate, form.gPanel);
  // The true asks for the background to be restored; the overlay is hidden along with that.
  form.ClosePanel(form.pFirmUpdate, true);
  EXPECT_TRUE(form.pFirmUpdate->isHidden());
  EXPECT_TRUE(form.gPanel->isEnabled());
}

TEST_F(PanelsTest, OverlayWithoutBackgroundOrClosedWithoutRestoreStaysVisible) {
  TBLXF& form = *form_;
  form.ShowPanel(form.pRegOK, nullptr);
  EXPECT_TRUE(form.gPanel->isEnabled());
  // Hiding depends on a stored background. Here it is null, so even a close with restore leaves
  // the overlay up.
  form.ClosePanel(form.pRegOK, true);
  EXPECT_FALSE(form.pRegOK->isHidden());

  form.ShowPanel(form.pReg, form.gPanel);
  // A background is stored this time, but false asks for no restore, so the overlay stays and
  // gPanel remains disabled.
  form.ClosePanel(form.pReg, false);
  EXPECT_FALSE(form.pReg->isHidden());
  EXPECT_FALSE(form.gPanel->isEnabled());
  form.ClosePanel(nullptr, true);  // no panel: nothing changes
  EXPECT_FALSE(form.pReg->isHidden());
  EXPECT_FALSE(form.gPanel->isEnabled());
}

TEST_F(PanelsTest, EnablePanelEnablesOneAndHidesTheOther) {
  TBLXF& form = *form_;
  form.ShowPanel(form.pUpdate, form.gPanel);
  // The first argument is enabled and the second hidden; unlike ClosePanel, the caller names both.
  form.EnablePanel(form.gPanel, form.pUpdate);
  EXPECT_TRUE(form.gPanel->isEnabled());
  EXPECT_TRUE(form.pUpdate->isHidden());
  form.ShowPanel(form.pReg, form.gPanel);
  form.EnablePanel(nullptr, form.pReg);  // no panel to enable: the other is not hidden either
  EXPECT_FALSE(form.pReg->isHidden());
  EXPECT_FALSE(form.gPanel->isEnabled());
}

TEST_F(PanelsTest, CloseBoxesAndButtonsCloseTheRegistrationOverlays) {
  TBLXF& form = *form_;
  form.ShowPanel(form.pReg, form.gPanel);
  form.pReg->CloseBox()->click();
  EXPECT_TRUE(form.pReg->isHidden());
  EXPECT_TRUE(form.gPanel->isEnabled());

  // The fault overlay's Ok leads back to the form with what was typed.
  form.edRegName->setText(QStringLiteral("Ana"));
  // pReg was closed above, so its return after the click is the work of the Ok button.
  form.ShowPanel(form.pRegFault, form.gPanel);
  form.btRegFaultOK->click();
  EXPECT_TRUE(form.pRegFault->isHidden());
  EXPECT_FALSE(form.pReg->isHidden());
  EXPECT_EQ(form.edRegName->text(), QStringLiteral("Ana"));

  form.ShowPanel(form.pFirmUpdate, form.gPanel);
  form.btFirmUpdateCancel->click();
  EXPECT_TRUE(form.pFirmUpdate->isHidden());
}

TEST_F(PanelsTest, DraggingTheTitleBarMovesTheOverlay) {
  TBLXF& form = *form_;
  form.ShowPanel(form.pReg, form.gPanel);
  QWidget* bar = form.pReg->Title();
  const QPoint start = form.pReg->pos();
  Mouse(bar, QEvent::MouseButtonPress, {40, 8}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(PanelDragState, kDragOn);
  // From the press at (40, 8) to (50, 3) is +10 and -5, and the panel moves by just that.
  Mouse(bar, QEvent::MouseMove, {50, 3}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(form.pReg->pos(), start + QPoint(10, -5));
  // Title-bar coordinates move with the panel: the same point again moves it no further.
  Mouse(bar, QEvent::MouseMove, {40, 8}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(form.pReg->pos(), start + QPoint(10, -5));
  Mouse(bar, QEvent::MouseButtonRelease, {40, 8}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(PanelDragState, kDragReleased);
  // Calls the handler directly with a point far from the press, which would move the panel by (60,
  // 92) if the drag were still on.
  form.MoveDialogMouseMove(bar, Qt::NoButton, Qt::NoModifier, 100, 100);
  EXPECT_EQ(form.pReg->pos(), start + QPoint(10, -5)) << "no drag after the release";
}

TEST_F(PanelsTest, OtherButtonsStartNoDrag) {
  TBLXF& form = *form_;
  form.ShowPanel(form.pReg, form.gPanel);
  const QPoint start = form.pReg->pos();
  form.MoveDialogMouseDown(form.pReg->Title(), Qt::RightButton, Qt::NoModifier, 5, 5);
  // Expects the state from before any drag, so a drag in an earlier test, which ends in
  // kDragReleased, must not carry over into this one.
  EXPECT_EQ(PanelDragState, kDragAtLoad);
  form.MoveDialogMouseMove(form.pReg->Title(), Qt::RightButton, Qt::NoModifier, 50, 50);
  EXPECT_EQ(form.pReg->pos(), start);
  // Even the left button's release leaves the state alone, because only a drag in progress can
  // become released.
  form.MoveDialogMouseUp(form.pReg->Title(), Qt::LeftButton, Qt::NoModifier, 5, 5);
  EXPECT_EQ(PanelDragState, kDragAtLoad) << "a release with no drag on changes nothing";
}

struct DragCase {
  const char* name;
  QPoint by;        // how far the pointer moves
  // -1 is free to serve as a marker because a panel held within the bounds never ends at a
  // negative position. The far bound itself depends on the window frame and is worked out in the
  // test.
  QPoint expected;  // where the panel ends, -1 standing for the far bound
};

class DragBoundsTest : public PanelsTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragBoundsTest, TheWindowsOuterSizeBoundsTheMove) {
  TBLXF& form = *form_;
  form.ShowPanel(form.pRegOK, form.gPanel);
  QObject* bar = form.pRegOK->Title();
  // frameGeometry includes the title bar and borders of the window, so the bound lies further out
  // than the 670 by 380 client area.
  const QSize outer = form.frameGeometry().size();
  const QPoint farBound(outer.width() - form.pRegOK->width(), outer.height() - form.pRegOK->height());
  form.MoveDialogMouseDown(bar, Qt::LeftButton, Qt::NoModifier, 20, 10);
  // One move covers the whole distance from the press at (20, 10): PastLeft puts the pointer at x
  // = -1980, and the panel must stop at 0.
  form.MoveDialogMouseMove(bar, Qt::LeftButton, Qt::NoModifier, 20 + GetParam().by.x(),
                           10 + GetParam().by.y());
  const QPoint expected(GetParam().expected.x() < 0 ? farBound.x() : GetParam().expected.x(),
                        GetParam().expected.y() < 0 ? farBound.y() : GetParam().expected.y());
  EXPECT_EQ(form.pRegOK->pos(), expected);
}

// 185 and 115 are the centred start of pRegOK, kept along the axis that does not move. A new size
// for that overlay or for the client area changes both numbers.
INSTANTIATE_TEST_SUITE_P(Edges, DragBoundsTest,
                         ::testing::Values(DragCase{"PastLeft", {-2000, 0}, {0, 115}},
                                           DragCase{"PastTop", {0, -2000}, {185, 0}},
                                           DragCase{"PastRightAndBottom", {2000, 2000}, {-1, -1}},
                                           DragCase{"PastLeftAndBottom", {-2000, 2000}, {0, -1}}),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

// The registration edits refuse what the registration's check would refuse, typed or pasted.
TEST_F(PanelsTest, RegistrationEditsTakeOnlyTheCharactersTheCheckAccepts) {
  TBLXF& form = *form_;
  form.ShowPanel(form.pReg, form.gPanel);
  // The three letters are taken and the plus sign is refused, which brings up one dialog.
  QTest::keyClicks(form.edRegName, "Ann+");
  EXPECT_EQ(form.edRegName->text(), QStringLiteral("Ann"));
  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].text, "Character not allowed");
  // The e-mail edit takes "@" and ".", so the dialog count stays at one.
  QTest::keyClicks(form.edRegeMail, "a@b.es");
  EXPECT_EQ(form.edRegeMail->text(), QStringLiteral("a@b.es"));
  EXPECT_EQ(dialogs_.asked().size(), 1u) << "allowed keys show nothing";
  form.edRegPassword->clear();
  // insert sends no key events, so this reaches the validator without the check made on typed
  // keys.
  form.edRegPassword->insert(QStringLiteral("p/w"));  // as a paste: the validator refuses it whole
  EXPECT_TRUE(form.edRegPassword->text().isEmpty());
}

}  // namespace
