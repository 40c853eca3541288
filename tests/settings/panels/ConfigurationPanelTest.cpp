/*
 * Drives the configuration panel through its widgets and checks what they show against the record
 * they fill from. A fill with Sync(false) moves the record into the widgets; a user's change, or
 * the click on the close box, moves widget values back. Many cases guard the way back: a value the
 * panel cannot represent must survive it, and two lists that share a byte must not overwrite each
 * other.
 */
#include <QCheckBox>
#include <QLabel>

#include "settings/ConfigurationPanelRules.h"
#include "tests/settings/panels/EditorFixture.h"

namespace {

class ConfigurationPanelTest : public EditorTest {
 protected:
  ConfigurationPanel& C() { return editor_->Configuration(); }
  // Starts from a reset record with only the cluster type changed. The click must come after
  // OpenOn, which puts the record in place and fills the main panel that owns the button.
  void OpenConfiguration(uint8_t fisType = 1) {
    ClusterSettings rec{};
    ResetClusterSettings(rec);
    rec.FisType = fisType;
    OpenOn(rec);
    Main().btnNF_Configuration->click();
  }
};

TEST_F(ConfigurationPanelTest, FillShowsTheRecord) {
  OpenConfiguration();
  EXPECT_EQ(C().cbNF_TECLAS_NIVEX[0]->currentText(), "Screen +");
  EXPECT_EQ(C().cbNF_TECLAS_NIVEX[1]->currentText(), "Screen -");
  EXPECT_EQ(C().cbNF_TECLAS_NIVEX[2]->currentText(), "Reset Values");
  EXPECT_EQ(C().tbNF_STR_TITULO->text(), "NIVEX FIS+");
  EXPECT_EQ(C().tbNF_TORQUE_STOCK->text(), "0");
  // No list item stands for 9, so the fill leaves the list without a selection, and the close must
  // not write that -1 back.
  Record().NivexFisScreenButton[0] = 9;
  Record().TorqueStock = -5;  // as a box may hold it
  // The fourth byte is the terminating zero; without it the rest of the old title would still
  // follow "A<B".
  std::memcpy(Record().Title, "A<B\0", 4);
  C().Sync(false);
  EXPECT_EQ(C().cbNF_TECLAS_NIVEX[0]->currentIndex(), -1);
  EXPECT_EQ(C().cbNF_TECLAS_NIVEX[0]->currentText(), "");
  EXPECT_EQ(C().tbNF_TORQUE_STOCK->text(), "-5");
  EXPECT_EQ(C().tbNF_STR_TITULO->text(), "A<B");
  host_.ClickClose(SettingsOverlay::Configuration);  // what cannot be stored stays as it was
  EXPECT_EQ(Record().NivexFisScreenButton[0], 9);
  EXPECT_EQ(+Record().TorqueStock, -5);
  EXPECT_EQ(TitleText(Record()), "A<B");
}

TEST_F(ConfigurationPanelTest, ClusterTypeDecidesWhatIsOffered) {
  OpenConfiguration(1);
  EXPECT_FALSE(C().tbNF_STR_TITULO->isHidden());
  EXPECT_FALSE(C().cbNF_TECLAS_AUDIO[0]->isHidden());
  EXPECT_FALSE(C().cbNF_EMUL_BT->isHidden());
  EXPECT_TRUE(C().cbNF_INFO_CAMBIO_MAPA->isHidden());
  host_.ClickClose(SettingsOverlay::Configuration);

  OpenConfiguration(2);
  EXPECT_FALSE(C().cbNF_INFO_CAMBIO_MAPA->isHidden());
  EXPECT_TRUE(C().tbNF_STR_TITULO->isHidden());
  host_.ClickClose(SettingsOverlay::Configuration);

  OpenConfiguration(4);
  // Set behind the panel's back: for type 4 the fill leaves the box hidden and unticked although
  // the record holds 1. Picking in an unrelated list then copies the unticked box too, so EmulBt
  // drops to 0 along with the change to TorqueUnits.
  Record().EmulBt = 1;
  C().Sync(false);
  EXPECT_TRUE(C().cbNF_EMUL_BT->isHidden());
  EXPECT_FALSE(C().cbNF_EMUL_BT->isChecked());
  EXPECT_TRUE(C().cbNF_INFO_CAMBIO_MAPA->isHidden());
  EXPECT_TRUE(C().lblAudioScreen->isHidden());
  Pick(C().cbNF_UDS_PAR, 1);
  EXPECT_EQ(Record().EmulBt, 0);
  EXPECT_EQ(Record().TorqueUnits, 1);
}

// The measured-boost list shares its byte with the boost-read list: only its own change writes it.
TEST_F(ConfigurationPanelTest, MeasuredBoostDoesNotOverwriteBoostRead) {
  OpenConfiguration();
  Pick(C().cbNF_BOOST_MODE, 3);
  EXPECT_EQ(Record().BoostOptions, 3);
  EXPECT_EQ(C().cbNF_BOOST_MEAS_MODE->currentIndex(), -1);
  Pick(C().cbNF_BOOST_MODE, 1);
  EXPECT_EQ(C().cbNF_BOOST_MEAS_MODE->currentIndex(), 1);
  // A change elsewhere copies the panel as well, and must leave the shared byte at 1.
  Pick(C().cbNF_UDS_LAMBDA, 1);
  EXPECT_EQ(Record().BoostOptions, 1);
  Pick(C().cbNF_BOOST_MODE, 2);  // the measured list still shows "Relative": not stored
  EXPECT_EQ(Record().BoostOptions, 2);
  // The list's own pick does write the byte, and the boost-read list follows to its item for 0.
  Pick(C().cbNF_BOOST_MEAS_MODE, 0);
  EXPECT_EQ(Record().BoostOptions, 0);
  EXPECT_EQ(C().cbNF_BOOST_MODE->currentText(), "Auto");
}

TEST_F(ConfigurationPanelTest, TorqueTakesNumbersThatFitOnly) {
  OpenConfiguration();
  QLineEdit* stock = C().tbNF_TORQUE_STOCK;
  Focus(stock);
  stock->selectAll();
  QTest::keyClicks(stock, "350");
  EXPECT_EQ(+Record().TorqueStock, 350);
  QTest::keyClicks(stock, "00");  // 3500 is stored, 35000 would turn negative: not stored
  EXPECT_EQ(stock->text(), "35000");
  EXPECT_EQ(+Record().TorqueStock, 3500);
  QTest::keyClicks(stock, "1");  // five digits at most
  EXPECT_EQ(stock->text(), "35000");
  stock->insert("x");  // pasted text meets the same limits
  EXPECT_EQ(stock->text(), "35000");
  EXPECT_TRUE(host_.dialogs.asked().empty());
  // setText bypasses the edit's validation, unlike typing or insert. The text is no number, so the
  // torque keeps 3500 while the ticked box is still stored.
  stock->setText("4x0");  // whatever reaches the edit, the close completes
  C().cbNF_LECTURA_SEG_PLANO->setChecked(true);
  host_.ClickClose(SettingsOverlay::Configuration);
  EXPECT_EQ(+Record().TorqueStock, 3500);
  EXPECT_EQ(Record().BackgroundReading, 1);
  EXPECT_EQ(host_.closed.back(), SettingsOverlay::Configuration);
}

TEST_F(ConfigurationPanelTest, TitleKeyFilter) {
  OpenConfiguration();
  QLineEdit* title = C().tbNF_STR_TITULO;
  Focus(title);
  title->selectAll();
  QTest::keyClicks(title, "Ab 1+-.");
  EXPECT_EQ(title->text(), "Ab 1+-.");
  QTest::keyClick(title, '#');
  ASSERT_EQ(host_.dialogs.asked().size(), 1u);
  EXPECT_EQ(host_.dialogs.asked()[0].text, "Character not allowed");
  EXPECT_EQ(title->text(), "Ab 1+-.");
  QTest::keyClicks(title, "XYZW");  // ten characters at most
  EXPECT_EQ(title->text(), "Ab 1+-.XYZ");
  // Comparing eleven bytes covers the terminating zero behind a title of full length.
  EXPECT_EQ(std::string(Record().Title, 11), std::string("Ab 1+-.XYZ\0", 11));
  title->insert(QStringLiteral("<"));  // pasted: refused without a message
  EXPECT_EQ(host_.dialogs.asked().size(), 1u);
}

}  // namespace
