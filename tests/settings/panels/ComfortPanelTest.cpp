/*
 * Drives the comfort panel through its widgets and checks what it shows and what it writes back to
 * the settings record. A test builds a record from Defaults, opens the editor and the panel on it,
 * reads or edits the widgets and closes the panel through the host, which copies the widgets into
 * the record. Clicking the comfort button again, without OpenComfort, shows the record as that
 * close left it.
 */
#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <ostream>

#include "tests/settings/panels/EditorFixture.h"

namespace {

class ComfortPanelTest : public EditorTest {
 protected:
  ComfortPanel& K() { return editor_->Comfort(); }
  void OpenComfort(const ClusterSettings& rec) {
    OpenOn(rec);
    Main().btnNF_Comfort->click();
  }
  // Sets the two fields that the visibility test varies, FisType and the Type of Ecu[4]. Their
  // default arguments, 1 and 0, are the values ResetClusterSettings gives them anyway.
  static ClusterSettings Defaults(uint8_t fisType = 1, int16_t centElectGroup = 0) {
    ClusterSettings rec{};
    ResetClusterSettings(rec);
    rec.FisType = fisType;
    rec.Ecu[4].Type = centElectGroup;
    return rec;
  }
};

TEST_F(ComfortPanelTest, VisibilityByClusterAndCentralElectronics) {
  OpenComfort(Defaults(1, 3));
  EXPECT_FALSE(K().cbNF_PANT_PARK->isHidden());
  EXPECT_FALSE(K().tbNF_EMUL_CLIMA_TIME->isHidden());
  EXPECT_FALSE(K().cbNF_AUTO_CIERRE->isHidden());
  EXPECT_FALSE(K().cbNF_INTERMITENTES_MODO->isHidden());
  host_.ClickClose(SettingsOverlay::Comfort);

  ClusterSettings rec = Defaults(3, 0x10);
  // Both fields get values other than 0, so a close that stored a blank state for the hidden
  // controls would be noticed.
  rec.WindowsAutoClosingTime = 9;
  rec.BlinkersMode = 5;
  OpenComfort(rec);
  EXPECT_TRUE(K().cbNF_PANT_PARK->isHidden());
  EXPECT_TRUE(K().lblClimatronic->isHidden());
  EXPECT_TRUE(K().cbNF_AUTO_CIERRE->isHidden());
  EXPECT_TRUE(K().cbNF_INTERMITENTES_MODO->isHidden());
  host_.ClickClose(SettingsOverlay::Comfort);  // hidden fields are still copied, unchanged
  EXPECT_EQ(Record().WindowsAutoClosingTime, 9);
  EXPECT_EQ(Record().BlinkersMode, 5);
}

TEST_F(ComfortPanelTest, TurnSignalsOffsetAndMultiplier) {
  // A stored 3 shows as Stock and therefore comes back as 0. A stored 2 shows an empty text, and
  // the close leaves the 2 in place.
  const struct {
    uint8_t Stored;
    const char* Shown;
    uint8_t AfterClose;
  } blinkers[] = {{6, "6 Blinks", 6}, {0, "Stock", 0}, {3, "Stock", 0}, {2, "", 2}};
  for (const auto& b : blinkers) {
    SCOPED_TRACE(b.Stored);
    ClusterSettings rec = Defaults(1, 1);
    rec.BlinkersMode = b.Stored;
    // The offset is held as magnitude and sign: 3 with the negative flag set shows as -3 and is
    // split again on close. A multiplier of 0 shows as 1x and so comes back as 1.
    rec.MirrorsOffset = 3;
    rec.MirrorsOffsetNegative = 1;
    rec.MirrorsOffsetMult = 0;
    OpenComfort(rec);
    EXPECT_EQ(K().cbNF_INTERMITENTES_MODO->currentText(), b.Shown);
    EXPECT_EQ(K().CSpinNF_ESPEJOS_OFFSET->value(), -3);
    EXPECT_EQ(K().cbNF_ESPEJOS_MULTIP_OFFSET->currentText(), "1x");
    host_.ClickClose(SettingsOverlay::Comfort);
    EXPECT_EQ(Record().BlinkersMode, b.AfterClose);
    EXPECT_EQ(Record().MirrorsOffsetNegative, 1);
    EXPECT_EQ(Record().MirrorsOffset, 3);
    EXPECT_EQ(Record().MirrorsOffsetMult, 1);
  }
}

TEST_F(ComfortPanelTest, MirrorPositionsInHexadecimal) {
  ClusterSettings rec = Defaults();
  // Val is a signed byte, so 0x80 is -128 in the record. The edit must show 80 and not the
  // sign-extended FFFFFF80. The 32-bit time 0x80000001 below needs all eight digits.
  rec.MirrorsPosition[0].Val = static_cast<int8_t>(0x80);
  rec.MirrorsPosition[0].Time = 5;
  rec.MirrorsPosition[1].Time = static_cast<int32_t>(0x80000001u);
  rec.MirrorsPosSw = 1;
  rec.MirrorsMode = 2;
  OpenComfort(rec);
  EXPECT_EQ(K().tbNF_ESPEJOS_POSICIONES_VALOR[0]->text(), "80");  // the byte, as in its 2-digit edit
  EXPECT_EQ(K().tbNF_ESPEJOS_POSICIONES_TIME[1]->text(), "80000001");
  EXPECT_EQ(K().tbNF_ESPEJOS_POS_SWITCH_R_MEM->text(), "1");
  EXPECT_TRUE(K().cbNF_ESPEJOS_MODO->isEnabled());  // the position is present
  EXPECT_EQ(K().cbNF_ESPEJOS_MODO->currentText(), "Auto");
  host_.ClickClose(SettingsOverlay::Comfort);
  EXPECT_EQ(Record().MirrorsPosition[0].Val, static_cast<int8_t>(0x80));
  // The unary plus passes a copy of the value, so the reference parameters of EXPECT_EQ do not
  // bind to the record's field itself.
  EXPECT_EQ(+Record().MirrorsPosition[1].Time, static_cast<int32_t>(0x80000001u));
  EXPECT_EQ(Record().MirrorsConfigured, 0);  // a value above 127 configures nothing
  EXPECT_EQ(Record().MirrorsMode, 2);

  // Usable positions but no switch value: the mode is forced off and locked.
  Record().MirrorsPosSw = 0;
  Main().btnNF_Comfort->click();
  // Checked before any close: opening the panel is enough to change the record's mode from 2 to 0.
  EXPECT_EQ(Record().MirrorsMode, 0);
  EXPECT_EQ(K().cbNF_ESPEJOS_MODO->currentText(), "Off");
  EXPECT_FALSE(K().cbNF_ESPEJOS_MODO->isEnabled());
}

TEST_F(ComfortPanelTest, HexEditsTakeHexDigitsOnly) {
  OpenComfort(Defaults());
  for (QLineEdit* edit : {K().tbNF_ESPEJOS_POSICIONES_VALOR[0], K().tbNF_ESPEJOS_POSICIONES_VALOR[3],
                          K().tbNF_ESPEJOS_POSICIONES_TIME[3]}) {
    SCOPED_TRACE(Text(edit->objectName()));
    // Drops the dialogs of the previous round, so the single one expected below must come from the
    // g typed into this edit.
    host_.dialogs = {};
    Focus(edit);
    edit->clear();
    QTest::keyClick(edit, 'g');
    ASSERT_EQ(host_.dialogs.asked().size(), 1u);
    EXPECT_EQ(host_.dialogs.asked()[0].text, "Only hexadecimal digits");
    EXPECT_EQ(edit->text(), "");
    QTest::keyClicks(edit, "Ff");
    EXPECT_EQ(edit->text(), "Ff");
    // insert() adds text without a key event, so a filter on key presses alone would let zz
    // through.
    edit->insert(QStringLiteral("zz"));  // pasted
    EXPECT_EQ(edit->text(), "Ff");
  }
  QTest::keyClicks(K().tbNF_ESPEJOS_POSICIONES_VALOR[0], "a");  // two digits at most
  EXPECT_EQ(K().tbNF_ESPEJOS_POSICIONES_VALOR[0]->text(), "Ff");
  Focus(K().tbNF_ESPEJOS_POSICIONES_TIME[0]);
  K().tbNF_ESPEJOS_POSICIONES_TIME[0]->clear();
  QTest::keyClicks(K().tbNF_ESPEJOS_POSICIONES_TIME[0], "123456789");  // eight at most
  EXPECT_EQ(K().tbNF_ESPEJOS_POSICIONES_TIME[0]->text(), "12345678");
  K().tbNF_EMUL_CLIMA_TIME->setText("x1");  // no number: the field keeps its value, the close completes
  host_.ClickClose(SettingsOverlay::Comfort);
  // Ff is 0xFF, which reads as -1 in the signed byte; the same digits in the 32-bit time at index
  // 3 are 255. The time at index 0 holds the eight digits that remained of the nine typed.
  EXPECT_EQ(Record().MirrorsPosition[0].Val, -1);
  EXPECT_EQ(+Record().MirrorsPosition[0].Time, 0x12345678);
  EXPECT_EQ(+Record().MirrorsPosition[3].Time, 0xFF);
  EXPECT_EQ(Record().ClimatronicOpsEmulationTime, 0);
  EXPECT_EQ(host_.closed.back(), SettingsOverlay::Comfort);
}

// The mirror offset the record holds (magnitude and sign) is shown by the spin (-10..10) and stored
// back unchanged when the panel closes; an offset the spin cannot show comes back as its nearest bound.
struct OffsetCase {
  const char* Name;
  uint8_t Magnitude;
  uint8_t Negative;
  int Shown;
  uint8_t MagnitudeAfterClose;
  uint8_t NegativeAfterClose;
};

// Test output names the case, not its bytes.
void PrintTo(const OffsetCase& c, std::ostream* os) {
  *os << c.Name;
}

// The fixture comes from ComfortPanelTest, so only the parameter interface is added. TestWithParam
// would bring in a second ::testing::Test base.
class MirrorOffsetTest : public ComfortPanelTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(MirrorOffsetTest, TheSpinShowsTheRecordsOffsetAndTheCloseKeepsIt) {
  const OffsetCase& c = GetParam();
  ClusterSettings rec = Defaults();
  rec.MirrorsOffset = c.Magnitude;
  rec.MirrorsOffsetNegative = c.Negative;
  OpenComfort(rec);
  EXPECT_EQ(K().CSpinNF_ESPEJOS_OFFSET->value(), c.Shown);
  host_.ClickClose(SettingsOverlay::Comfort);
  EXPECT_EQ(Record().MirrorsOffset, c.MagnitudeAfterClose);
  EXPECT_EQ(Record().MirrorsOffsetNegative, c.NegativeAfterClose);
}

// NegativeZeroIsZero is the one row whose sign flag changes: the spin's 0 has no sign, so the flag
// comes back as 0. For magnitude 11 the flag survives and only the magnitude drops to 10.
INSTANTIATE_TEST_SUITE_P(
    Offsets, MirrorOffsetTest,
    ::testing::Values(OffsetCase{"MinusTen", 10, 1, -10, 10, 1}, OffsetCase{"MinusNine", 9, 1, -9, 9, 1},
                      OffsetCase{"MinusThree", 3, 1, -3, 3, 1}, OffsetCase{"Zero", 0, 0, 0, 0, 0},
                      OffsetCase{"NegativeZeroIsZero", 0, 1, 0, 0, 0}, OffsetCase{"Nine", 9, 0, 9, 9, 0},
                      OffsetCase{"Ten", 10, 0, 10, 10, 0}, OffsetCase{"BeyondTenShowsTen", 11, 0, 10, 10, 0},
                      OffsetCase{"BeyondMinusTenShowsMinusTen", 11, 1, -10, 10, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// Two hexadecimal digits typed into a value edit show as the same two digits when the panel is opened
// again, and another close stores the same byte.
TEST_F(ComfortPanelTest, AValueTypedAsTwoDigitsReadsBackAsTwoDigits) {
  OpenComfort(Defaults());
  for (int k = 0; k < 4; ++k) {
    QLineEdit* value = K().tbNF_ESPEJOS_POSICIONES_VALOR[k];
    Focus(value);
    // With the old text selected, the typed digits replace it. Otherwise the digits already there
    // would count towards the limit of two.
    value->selectAll();
    // Even indices get FF and odd ones 80. Both have the top bit set, so a byte widened with its
    // sign would show more than two digits on reopening.
    QTest::keyClicks(value, k % 2 ? "80" : "FF");
  }
  host_.ClickClose(SettingsOverlay::Comfort);
  Main().btnNF_Comfort->click();
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(K().tbNF_ESPEJOS_POSICIONES_VALOR[k]->text(), k % 2 ? "80" : "FF") << k;
  // This second close stores what the reopened panel showed, so the bytes checked next have gone
  // through text twice.
  host_.ClickClose(SettingsOverlay::Comfort);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(Record().MirrorsPosition[k].Val, static_cast<int8_t>(k % 2 ? 0x80 : 0xFF)) << k;
}

}  // namespace
