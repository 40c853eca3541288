/*
 * Checks how the settings editor reacts as a whole when boxes come and go, when the settings are
 * reset and when its file buttons are used. Tests open the main panel with btEditSettingsClick and
 * go on to a sub-panel through its buttons. A close through the host copies the panel into the
 * record, while BoxDisconnected closes without a copy and BoxRead refills what is open.
 */
#include <QSpinBox>

#include "tests/settings/panels/EditorFixture.h"

namespace {

class SettingsEditorTest : public EditorTest {};

// A box that goes while a sub-panel is open: the panel closes without copying, so what it showed of
// the last box never reaches the next box's record.
TEST_F(SettingsEditorTest, DisconnectClosesEveryOverlayWithoutCopying) {
  editor_->btEditSettingsClick();
  Main().btnNF_Configuration->click();
  // Left uncopied in the control: a close through the host would bring it into the record, which
  // must still hold 0 after the disconnect.
  editor_->Configuration().tbNF_TORQUE_STOCK->setText("999");
  ASSERT_TRUE(host_.IsOverlayVisible(SettingsOverlay::Configuration));
  editor_->BoxDisconnected();
  for (SettingsOverlay o : {SettingsOverlay::Settings, SettingsOverlay::Parameters,
                            SettingsOverlay::Configuration, SettingsOverlay::Comfort}) {
    EXPECT_FALSE(host_.IsOverlayVisible(o));
  }
  EXPECT_EQ(+Record().TorqueStock, 0);
}

// A box read while a sub-panel is open: the panel shows the new record, and its close copies that.
TEST_F(SettingsEditorTest, ReadRefillsTheOpenOverlays) {
  editor_->btEditSettingsClick();
  Main().btnNF_Parameters->click();
  EXPECT_EQ(editor_->Parameters().CSpinNF_NUM_ESCRITORIOS->value(), 5);
  Record().DesktopQty = 17;  // the new box's record
  Record().FisType = 5;
  editor_->BoxRead();
  EXPECT_EQ(editor_->Parameters().CSpinNF_NUM_ESCRITORIOS->value(), 17);
  host_.ClickClose(SettingsOverlay::Parameters);
  EXPECT_EQ(Record().DesktopQty, 17);
  EXPECT_EQ(Record().FisType, 5);
}

TEST_F(SettingsEditorTest, ResetAfterAFactoryResetShowsTheDefaults) {
  editor_->btEditSettingsClick();
  Record().FisType = 4;
  // The text splits the number by its digits: 32015 gives 3, 2, 0 and build 15. The four-digit
  // default 1664 gives 1, 6, 6 and build 4.
  Record().SwVer = 32015;
  editor_->SyncSettingsPanel(false);
  EXPECT_EQ(Main().tbNF_DATA_VERSION_PIC->text(), "3.2.0b15");
  editor_->ResetClusterSettings();
  EXPECT_EQ(+Record().SwVer, 1664u);
  EXPECT_EQ(Main().tbNF_DATA_VERSION_PIC->text(), "1.6.6b4");
  EXPECT_EQ(Main().cbNF_TIPO_FIS->currentIndex(), 0);
}

TEST_F(SettingsEditorTest, FocusTestOfTheMainPanel) {
  editor_->btEditSettingsClick();
  Focus(Main().cbNF_TIPO_FIS);
  EXPECT_TRUE(editor_->SettingsPanelHasFocus());
  // Focus moves to a field of a sub-panel, which must not count as focus in the main panel.
  Main().btnNF_Configuration->click();
  Focus(editor_->Configuration().tbNF_STR_TITULO);
  EXPECT_FALSE(editor_->SettingsPanelHasFocus());
}

TEST_F(SettingsEditorTest, FileButtonsCallTheirHooksOnceSet) {
  EXPECT_FALSE(Main().btnNF_Load_File->isEnabled());
  EXPECT_FALSE(Main().btnNF_Save_File->isEnabled());
  int loads = 0;
  int saves = 0;
  // Until the hooks are set the buttons are disabled, and Qt ignores click() on a disabled button.
  // The lambdas hold references to the local counters, so they must not run after this test ends.
  editor_->SetFileHooks([&] { ++loads; }, [&] { ++saves; });
  Main().btnNF_Load_File->click();
  Main().btnNF_Save_File->click();
  Main().btnNF_Save_File->click();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(saves, 2);
  editor_->AppendSettingsLog("File opened");
  EXPECT_EQ(LogLines(), QStringList{"File opened"});
}

TEST_F(SettingsEditorTest, CloseBoxOfTheMainPanelClosesIt) {
  editor_->btEditSettingsClick();
  // Without this check the last expectation would also pass for a panel that never opened.
  ASSERT_TRUE(host_.IsOverlayVisible(SettingsOverlay::Settings));
  host_.ClickClose(SettingsOverlay::Settings);
  EXPECT_FALSE(host_.IsOverlayVisible(SettingsOverlay::Settings));
}

}  // namespace
