// The LED-box panel driven through its widgets: what each control shows and writes, the key filters,
// and its Send, gated to a present LED box and going through the editor's common send.
#include <QCheckBox>
#include <QPushButton>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "settings/panels/LedBoxPanel.h"
#include "tests/settings/panels/BoxFixture.h"
#include "tests/settings/panels/BoxMapEffects.h"

namespace {

class LedBoxPanelTest : public BoxEditorTest {
 protected:
  // The base runs first because the panel is built from its host, device and editor. The Send hook
  // leads to the editor's own send, so both buttons share one path.
  void SetUp() override {
    BoxEditorTest::SetUp();
    led_ = std::make_unique<LedBoxPanel>(host_, device_, editor_->Filling(),
                                         host_.frames[SettingsOverlay::LedBox]);
    led_->Send = [this] { editor_->btnNF_SENDClick(); };
  }
  // The panel goes before the base's teardown, as it was built on the editor's Filling() and its
  // hook calls the editor.
  void TearDown() override {
    led_.reset();
    BoxEditorTest::TearDown();
  }

  LedBoxSettings& Led() { return device_.LedBoxSettings; }
  // Showing the overlay's frame is enough to fill the panel; the tests call no fill of their own.
  void Show() { host_.ShowOverlay(SettingsOverlay::LedBox); }
  // Types text into edit as a user would, then leaves it (the edit's "exit").
  void TypeAndLeave(QLineEdit* edit, const char* text) {
    Focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Moving the focus to another control is what makes the edit hand over its text.
    Focus(led_->QT02_CAN_Speed);
  }

  std::unique_ptr<LedBoxPanel> led_;
};

LedBoxSettings ErasedBox() {
  LedBoxSettings record{};
  SetErasedBoxValues(record);
  return record;
}

TEST_F(LedBoxPanelTest, ShowingThePanelFillsItFromTheRecord) {
  Led() = ErasedBox();
  // 250 has no item of its own: the list shows 500 Kbps, yet the record must still hold 250
  // afterwards, since a fill writes nothing.
  Led().CanVelocidad = 250;
  Led().TiraLed[2].Activa = 7;
  Led().TiraLed[4].Activa = 0;
  Led().TiraLed[0].CanId = 0x123;
  Led().TiraLed[5].NumLeds = 300;
  // The CAN boxes count from Can2, so Can3Activo belongs to index 1.
  Led().Can3Activo = 0;
  Show();
  EXPECT_EQ(led_->QT02_CAN_Speed->currentText(), "500 Kbps");
  EXPECT_FALSE(led_->QT02_ENABLE_RT->isChecked());
  EXPECT_TRUE(led_->QT02_ENABLE_CAN[0]->isChecked());
  EXPECT_FALSE(led_->QT02_ENABLE_CAN[1]->isChecked());
  EXPECT_TRUE(led_->QT02_ENABLE_OUT[2]->isChecked()) << "7 counts as enabled";
  EXPECT_FALSE(led_->QT02_ENABLE_OUT[4]->isChecked());
  EXPECT_EQ(led_->QT02_OUT_ID[0]->text(), "00000123");
  EXPECT_EQ(led_->QT02_OUT_ID[1]->text(), "000007FF");
  EXPECT_EQ(led_->QT02_OUT_NUM_LEDS[5]->text(), "300");
  EXPECT_EQ(led_->QT02_OUT_NUM_LEDS[0]->text(), "150");
  EXPECT_EQ(led_->QT02_OUT_ID[0]->objectName(), "QT02_OUT1_ID");
  EXPECT_EQ(led_->QT02_ENABLE_OUT[5]->text(), "Habilitar Salida Tira LED6");
  // Showing alone changes nothing in the record.
  EXPECT_EQ(+Led().CanVelocidad, 250u);
  EXPECT_EQ(+Led().TiraLed[2].Activa, 7u);
}

TEST_F(LedBoxPanelTest, EachControlWritesItsFieldAndThePanelShowsTheRecordAgain) {
  Led() = ErasedBox();
  Led().CanVelocidad = 250;
  Show();
  Pick(led_->QT02_CAN_Speed, 0);
  EXPECT_EQ(+Led().CanVelocidad, 100u);
  Pick(led_->QT02_CAN_Speed, 1);
  EXPECT_EQ(+Led().CanVelocidad, 500u);

  // The erased box has this field off and the other enables on, so a click gives 1 here and 0 for
  // the two below.
  led_->QT02_ENABLE_RT->click();
  EXPECT_EQ(Led().Can1Rt, 1);
  led_->QT02_ENABLE_CAN[2]->click();
  EXPECT_EQ(Led().Can4Activo, 0);
  led_->QT02_ENABLE_OUT[3]->click();
  EXPECT_EQ(+Led().TiraLed[3].Activa, 0u);

  TypeAndLeave(led_->QT02_OUT_ID[1], "7fe");
  EXPECT_EQ(+Led().TiraLed[1].CanId, 0x7FEu);
  EXPECT_EQ(led_->QT02_OUT_ID[1]->text(), "000007FE") << "shown again as the record holds it";
  // The largest value eight digits can give; it must arrive with all 32 bits set.
  TypeAndLeave(led_->QT02_OUT_ID[5], "FFFFFFFF");
  EXPECT_EQ(+Led().TiraLed[5].CanId, 0xFFFFFFFFu);
  TypeAndLeave(led_->QT02_OUT_NUM_LEDS[4], "42");
  EXPECT_EQ(+Led().TiraLed[4].NumLeds, 42u);

  // An emptied edit keeps its field, and the fill shows the field again.
  Focus(led_->QT02_OUT_NUM_LEDS[2]);
  led_->QT02_OUT_NUM_LEDS[2]->clear();
  Focus(led_->QT02_CAN_Speed);
  EXPECT_EQ(+Led().TiraLed[2].NumLeds, 150u);
  EXPECT_EQ(led_->QT02_OUT_NUM_LEDS[2]->text(), "150");
}

// Each check box shows its own field and a click on it writes that field and no other: the record
// after the click is the erased box's with only that field turned over, and the panel shows the same.
struct CheckBoxCase {
  // Also the key by which a test finds its own row, and part of the test's name, so it must be
  // unique and made of letters, digits or underscores.
  const char* Name;
  // A function rather than a pointer to the box, because the table exists before any panel does
  // and each test builds a new one.
  QCheckBox* (*Box)(LedBoxPanel&);
  void (*TurnOver)(LedBoxSettings&);  // the field the box stands for, from the erased box's value
};

// Test output names the case, not its bytes.
void PrintTo(const CheckBoxCase& c, std::ostream* os) {
  *os << c.Name;
}

class LedCheckBoxTest : public LedBoxPanelTest, public ::testing::WithParamInterface<CheckBoxCase> {
 protected:
  // The tick of every check box, in the table's order.
  std::vector<bool> Ticks();
};

// Each TurnOver sets the opposite of the erased box's value: 1 for Can1Rt, 0 for the others. A row
// whose value equalled the erased one would expect no change and fail on the click.
const CheckBoxCase kCheckBoxes[] = {
    {"Can1Rt", [](LedBoxPanel& p) { return p.QT02_ENABLE_RT; }, [](LedBoxSettings& r) { r.Can1Rt = 1; }},
    {"Can2", [](LedBoxPanel& p) { return p.QT02_ENABLE_CAN[0]; },
     [](LedBoxSettings& r) { r.Can2Activo = 0; }},
    {"Can3", [](LedBoxPanel& p) { return p.QT02_ENABLE_CAN[1]; },
     [](LedBoxSettings& r) { r.Can3Activo = 0; }},
    {"Can4", [](LedBoxPanel& p) { return p.QT02_ENABLE_CAN[2]; },
     [](LedBoxSettings& r) { r.Can4Activo = 0; }},
    {"Out1", [](LedBoxPanel& p) { return p.QT02_ENABLE_OUT[0]; },
     [](LedBoxSettings& r) { r.TiraLed[0].Activa = 0; }},
    {"Out2", [](LedBoxPanel& p) { return p.QT02_ENABLE_OUT[1]; },
     [](LedBoxSettings& r) { r.TiraLed[1].Activa = 0; }},
    {"Out3", [](LedBoxPanel& p) { return p.QT02_ENABLE_OUT[2]; },
     [](LedBoxSettings& r) { r.TiraLed[2].Activa = 0; }},
    {"Out4", [](LedBoxPanel& p) { return p.QT02_ENABLE_OUT[3]; },
     [](LedBoxSettings& r) { r.TiraLed[3].Activa = 0; }},
    {"Out5", [](LedBoxPanel& p) { return p.QT02_ENABLE_OUT[4]; },
     [](LedBoxSettings& r) { r.TiraLed[4].Activa = 0; }},
    {"Out6", [](LedBoxPanel& p) { return p.QT02_ENABLE_OUT[5]; },
     [](LedBoxSettings& r) { r.TiraLed[5].Activa = 0; }},
};

// Defined below the table because it walks it; position i in the result belongs to row i.
std::vector<bool> LedCheckBoxTest::Ticks() {
  std::vector<bool> ticks;
  for (const CheckBoxCase& c : kCheckBoxes) ticks.push_back(c.Box(*led_)->isChecked());
  return ticks;
}

// For "Can3", the click must leave a record equal to the erased one with Can3Activo at 0, and of
// all the ticks only the one at position 2 may change.
TEST_P(LedCheckBoxTest, ShowsAndWritesItsOwnFieldOnly) {
  const CheckBoxCase& c = GetParam();
  LedBoxSettings turned = ErasedBox();
  c.TurnOver(turned);
  Led() = ErasedBox();
  Show();
  const std::vector<bool> erasedTicks = Ticks();

  c.Box(*led_)->click();
  // Comparing the whole record, not just the field, is what reveals a stray write.
  EXPECT_EQ(std::memcmp(&Led(), &turned, sizeof turned), 0) << "the click wrote another field";
  std::vector<bool> expectedTicks = erasedTicks;
  // The search needs no end check, since the parameter itself comes from this table.
  size_t own = 0;
  while (std::string(kCheckBoxes[own].Name) != c.Name) ++own;
  expectedTicks[own] = !expectedTicks[own];
  EXPECT_EQ(Ticks(), expectedTicks);

  // The other way: the record with only this field turned over shows only this box turned over.
  Led() = turned;
  // The frame must be hidden first: showing a visible widget again raises no show event, so the
  // panel would not refill.
  host_.CloseOverlay(SettingsOverlay::LedBox);
  Show();
  EXPECT_EQ(Ticks(), expectedTicks);
}

INSTANTIATE_TEST_SUITE_P(Boxes, LedCheckBoxTest, ::testing::ValuesIn(kCheckBoxes),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LedBoxPanelTest, TheKeyFiltersRefuseOtherCharactersWithOneMessageEach) {
  Led() = ErasedBox();
  Show();
  QLineEdit* id = led_->QT02_OUT_ID[0];
  Focus(id);
  // Puts the cursor at the end with nothing selected, so a key that slipped through would change
  // the text.
  id->end(false);
  QTest::keyClicks(id, "g");
  QTest::keyClicks(led_->QT02_OUT_NUM_LEDS[0], "a");
  ASSERT_EQ(host_.dialogs.asked().size(), 2u);
  EXPECT_EQ(host_.dialogs.asked()[0].text, "Only hexadecimal digits");
  EXPECT_EQ(host_.dialogs.asked()[1].text, "Only decimal digits");
  EXPECT_EQ(id->text(), "000007FF");
  // Eight characters at most, also for pasted text.
  id->selectAll();
  id->insert("123456789");
  // The nine characters are refused as a whole, not cut to the first eight.
  EXPECT_EQ(id->text(), "000007FF");
}

// One situation of box and tool, with whether Send must be offered in it.
struct GateCase {
  const char* Name;
  const char* ProductCode;  // nullptr: no box
  bool OutOfDate;
  bool Offered;
};

class LedSendGateTest : public LedBoxPanelTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(LedSendGateTest, SendIsOfferedOnlyForAPresentLedBoxWhileTheToolIsCurrent) {
  const GateCase& c = GetParam();
  // The box and the out-of-date flag must be set before Show, because the fill decides about Send.
  if (c.ProductCode != nullptr) Attach(c.ProductCode, "1.0.0b01");
  host_.outOfDate = c.OutOfDate;
  Show();
  EXPECT_EQ(!led_->QT02_SEND_TO_BOX->isHidden(), c.Offered);
  EXPECT_EQ(led_->QT02_SEND_TO_BOX->isEnabled(), c.Offered);
}

// The two QT02 rows differ only in the flag, which shows that an outdated tool alone withdraws
// Send. The other boxes are present but are not LED boxes.
INSTANTIATE_TEST_SUITE_P(Boxes, LedSendGateTest,
                         ::testing::Values(GateCase{"NoBox", nullptr, false, false},
                                           GateCase{"LedBox", "QT02", false, true},
                                           GateCase{"LedBoxOutOfDate", "QT02", true, false},
                                           GateCase{"ClusterBox", "NF04", false, false},
                                           GateCase{"TwoTargetBox", "NF03", false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LedBoxPanelTest, SendGoesThroughTheCommonSendAndTheBoxReadsBackTheRecord) {
  Attach("QT02", "1.0.0b01");
  Show();
  Pick(led_->QT02_CAN_Speed, 0);
  led_->QT02_ENABLE_OUT[1]->click();
  TypeAndLeave(led_->QT02_OUT_ID[3], "1A5");
  TypeAndLeave(led_->QT02_OUT_NUM_LEDS[0], "77");
  // Copied before the click, as the record is wiped and read back below.
  const LedBoxSettings sent = Led();
  led_->QT02_SEND_TO_BOX->click();
  EXPECT_EQ(host_.started, std::vector<int>{boxlink::OpWriteSettings});
  EXPECT_EQ(LogLines().back(), "Writing settings to box");
  // The message belongs in the editor's own log; the window's main log stays empty.
  EXPECT_TRUE(host_.log.empty());

  // Wiped so that the values compared below can only have come from the box.
  Led() = LedBoxSettings{};
  ReadBox();
  // The comparison is with the sent record as the box gives it back, which AfterTheBox works out,
  // rather than with the sent bytes themselves.
  const LedBoxSettings expected = AfterTheBox(sent);
  EXPECT_EQ(std::memcmp(&Led(), &expected, sizeof expected), 0);
  EXPECT_EQ(+Led().CanVelocidad, 100u);
  EXPECT_EQ(+Led().TiraLed[3].CanId, 0x1A5u);
}

// The box went after the panel was filled: the click sends nothing and takes Send away.
TEST_F(LedBoxPanelTest, ABoxGoneSinceTheFillIsNotSentTo) {
  Attach("QT02", "1.0.0b01");
  Show();
  // Send must have been offered at first, or its being hidden at the end would prove nothing.
  ASSERT_FALSE(led_->QT02_SEND_TO_BOX->isHidden());
  // No fill follows, so the button still stands and the click itself has to notice that the box is
  // gone.
  box_->Vanish();
  led_->QT02_SEND_TO_BOX->click();
  EXPECT_TRUE(host_.started.empty());
  EXPECT_TRUE(led_->QT02_SEND_TO_BOX->isHidden());
}

TEST_F(LedBoxPanelTest, FileButtonsCallTheirHooksOnceSetAndTheCloseBoxCloses) {
  EXPECT_FALSE(led_->QT02_LOAD_FILE->isEnabled());
  EXPECT_FALSE(led_->QT02_SAVE_FILE->isEnabled());
  int loads = 0;
  int saves = 0;
  // Setting the hooks also enables the buttons: a click on a disabled button does nothing, and the
  // counts would stay 0.
  led_->SetFileHooks([&] { ++loads; }, [&] { ++saves; });
  led_->QT02_LOAD_FILE->click();
  led_->QT02_SAVE_FILE->click();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(saves, 1);
  // The frame starts hidden, so it has to be shown before the close can prove anything.
  Show();
  host_.ClickClose(SettingsOverlay::LedBox);
  EXPECT_FALSE(host_.IsOverlayVisible(SettingsOverlay::LedBox));
}

}  // namespace
