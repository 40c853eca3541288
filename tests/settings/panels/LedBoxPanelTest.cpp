// The LED-box panel driven through its widgets: what each control shows and writes, the key filters,
// and its Send, gated to a present LED box and going through the editor's common send.
#include <QCheckBox>
#include <QPushButton>

#include "settings/panels/LedBoxPanel.h"
#include "tests/settings/panels/BoxFixture.h"
#include "tests/settings/panels/BoxMapEffects.h"

namespace {

class LedBoxPanelTest : public BoxEditorTest {
 protected:
  void SetUp() override {
    BoxEditorTest::SetUp();
    led_ = std::make_unique<LedBoxPanel>(host_, device_, editor_->Filling(),
                                         host_.frames[SettingsOverlay::LedBox]);
    led_->Send = [this] { editor_->btnNF_SENDClick(); };
  }
  void TearDown() override {
    led_.reset();
    BoxEditorTest::TearDown();
  }

  LedBoxSettings& Led() { return device_.LedBoxSettings; }
  void Show() { host_.ShowOverlay(SettingsOverlay::LedBox); }
  // Types text into edit as a user would, then leaves it (the edit's "exit").
  void TypeAndLeave(QLineEdit* edit, const char* text) {
    Focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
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
  Led().CanVelocidad = 250;
  Led().TiraLed[2].Activa = 7;
  Led().TiraLed[4].Activa = 0;
  Led().TiraLed[0].CanId = 0x123;
  Led().TiraLed[5].NumLeds = 300;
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

  led_->QT02_ENABLE_RT->click();
  EXPECT_EQ(Led().Can1Rt, 1);
  led_->QT02_ENABLE_CAN[2]->click();
  EXPECT_EQ(Led().Can4Activo, 0);
  led_->QT02_ENABLE_OUT[3]->click();
  EXPECT_EQ(+Led().TiraLed[3].Activa, 0u);

  TypeAndLeave(led_->QT02_OUT_ID[1], "7fe");
  EXPECT_EQ(+Led().TiraLed[1].CanId, 0x7FEu);
  EXPECT_EQ(led_->QT02_OUT_ID[1]->text(), "000007FE") << "shown again as the record holds it";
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

TEST_F(LedBoxPanelTest, TheKeyFiltersRefuseOtherCharactersWithOneMessageEach) {
  Led() = ErasedBox();
  Show();
  QLineEdit* id = led_->QT02_OUT_ID[0];
  Focus(id);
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
  EXPECT_EQ(id->text(), "000007FF");
}

struct GateCase {
  const char* Name;
  const char* ProductCode;  // nullptr: no box
  bool OutOfDate;
  bool Offered;
};

class LedSendGateTest : public LedBoxPanelTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(LedSendGateTest, SendIsOfferedOnlyForAPresentLedBoxWhileTheToolIsCurrent) {
  const GateCase& c = GetParam();
  if (c.ProductCode != nullptr) Attach(c.ProductCode, "1.0.0b01");
  host_.outOfDate = c.OutOfDate;
  Show();
  EXPECT_EQ(!led_->QT02_SEND_TO_BOX->isHidden(), c.Offered);
  EXPECT_EQ(led_->QT02_SEND_TO_BOX->isEnabled(), c.Offered);
}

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
  const LedBoxSettings sent = Led();
  led_->QT02_SEND_TO_BOX->click();
  EXPECT_EQ(host_.started, std::vector<int>{boxlink::OpWriteSettings});
  EXPECT_EQ(LogLines().back(), "Writing settings to box");
  EXPECT_TRUE(host_.log.empty());

  Led() = LedBoxSettings{};
  ReadBox();
  const LedBoxSettings expected = AfterTheBox(sent);
  EXPECT_EQ(std::memcmp(&Led(), &expected, sizeof expected), 0);
  EXPECT_EQ(+Led().CanVelocidad, 100u);
  EXPECT_EQ(+Led().TiraLed[3].CanId, 0x1A5u);
}

// The box went after the panel was filled: the click sends nothing and takes Send away.
TEST_F(LedBoxPanelTest, ABoxGoneSinceTheFillIsNotSentTo) {
  Attach("QT02", "1.0.0b01");
  Show();
  ASSERT_FALSE(led_->QT02_SEND_TO_BOX->isHidden());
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
  led_->SetFileHooks([&] { ++loads; }, [&] { ++saves; });
  led_->QT02_LOAD_FILE->click();
  led_->QT02_SAVE_FILE->click();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(saves, 1);
  Show();
  host_.ClickClose(SettingsOverlay::LedBox);
  EXPECT_FALSE(host_.IsOverlayVisible(SettingsOverlay::LedBox));
}

}  // namespace
