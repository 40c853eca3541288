/*
 * Checks the two directions between an LED box record and the panel's controls. LedBoxControlsOf
 * turns the record into list index, ticks and texts; CopyLedBoxControls writes them back into a
 * record. Most tests start from the erased box values, change a few fields or controls and look at
 * the other side.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/LedBoxPanelRules.h"

namespace {

LedBoxSettings ErasedBox() {
  LedBoxSettings record{};
  SetErasedBoxValues(record);
  return record;
}

TEST(LedBoxPanelRules, TheFillShowsEveryField) {
  LedBoxSettings record = ErasedBox();
  record.Can1Rt = 0;
  record.Can3Activo = 0;
  record.TiraLed[2].Activa = 7;  // a file may store any number: non-zero shows enabled
  record.TiraLed[4].Activa = 0;
  // Ids appear as eight upper-case hex digits padded with zeros, so 0x7FF shows as 000007FF. The
  // set top bit here and the largest count below show that neither is treated as signed.
  record.TiraLed[0].CanId = 0x80000000u;
  record.TiraLed[5].CanId = 0;
  record.TiraLed[1].NumLeds = 4294967295u;
  const LedBoxControls c = LedBoxControlsOf(record);
  EXPECT_EQ(c.SpeedIndex, 1);
  EXPECT_FALSE(c.Can1Rt);
  EXPECT_TRUE(c.Can2Activo);
  EXPECT_FALSE(c.Can3Activo);
  EXPECT_TRUE(c.Can4Activo);
  EXPECT_EQ(c.StripActive, (std::array<bool, 6>{true, true, true, true, false, true}));
  EXPECT_EQ(c.CanIdText, (std::array<std::string, 6>{"80000000", "000007FF", "000007FF", "000007FF",
                                                     "000007FF", "00000000"}));
  EXPECT_EQ(c.LedCountText, (std::array<std::string, 6>{"150", "4294967295", "150", "150", "150", "150"}));
}

TEST(LedBoxPanelRules, TheSpeedListShows100OnlyFor100) {
  const struct {
    uint32_t Speed;
    int Index;
  } cases[] = {{100, 0}, {500, 1}, {250, 1}, {0, 1}, {0xFFFFFFFFu, 1}};
  // Every speed here but 100 lands on index 1, so once the panel is filled 250 or 0 looks the same
  // as 500.
  for (const auto& c : cases) {
    LedBoxSettings record = ErasedBox();
    record.CanVelocidad = c.Speed;
    EXPECT_EQ(LedBoxControlsOf(record).SpeedIndex, c.Index) << c.Speed;
  }
}

TEST(LedBoxPanelRules, TheReadBackStoresSpeedTicksAndNumbers) {
  LedBoxSettings record = ErasedBox();
  // The fill reduces this 7 to a tick, so the read back stores 1 even though the test never
  // touches that control.
  record.TiraLed[2].Activa = 7;
  LedBoxControls c = LedBoxControlsOf(record);
  c.SpeedIndex = 0;
  c.Can1Rt = true;
  c.Can4Activo = false;
  c.StripActive[5] = false;
  c.CanIdText[0] = "7ff";
  c.CanIdText[1] = "FFFFFFFF";
  c.CanIdText[2] = "1a2B";
  c.LedCountText[0] = "0";
  c.LedCountText[3] = "99999999";
  CopyLedBoxControls(c, record);
  // The unary plus hands gtest a copy of the number instead of a reference to the record's member.
  EXPECT_EQ(+record.CanVelocidad, 100u);
  EXPECT_EQ(record.Can1Rt, 1);
  EXPECT_EQ(record.Can4Activo, 0);
  EXPECT_EQ(+record.TiraLed[2].Activa, 1u) << "the tick stores 1";
  EXPECT_EQ(+record.TiraLed[5].Activa, 0u);
  EXPECT_EQ(+record.TiraLed[0].CanId, 2047u);
  EXPECT_EQ(+record.TiraLed[1].CanId, 4294967295u);
  EXPECT_EQ(+record.TiraLed[2].CanId, 0x1A2Bu);
  EXPECT_EQ(+record.TiraLed[0].NumLeds, 0u);
  EXPECT_EQ(+record.TiraLed[3].NumLeds, 99999999u);
  EXPECT_EQ(record.Can1Flag, 1) << "no control writes it";

  c.SpeedIndex = -1;
  CopyLedBoxControls(c, record);
  EXPECT_EQ(+record.CanVelocidad, 500u) << "no selection stores 500";
}

// A text that is no number of its edit's kind leaves the field as it was: the read back completes.
TEST(LedBoxPanelRules, AnEmptyOrBadEditKeepsItsField) {
  // Nine hex digits need more than 32 bits, and a sign, a leading blank or a 0x prefix is refused
  // as well. Among the counts below, 4294967296 is one above the largest 32-bit value.
  const char* badIds[] = {"", "G", "123456789", "-1", " 7FF", "0x7FF"};
  const char* badCounts[] = {"", "1F", "-5", "4294967296", "1 2"};
  for (const char* text : badIds) {
    LedBoxSettings record = ErasedBox();
    LedBoxControls c = LedBoxControlsOf(record);
    c.CanIdText[3] = text;
    c.LedCountText[5] = "77";
    CopyLedBoxControls(c, record);
    EXPECT_EQ(+record.TiraLed[3].CanId, 2047u) << '"' << text << '"';
    EXPECT_EQ(+record.TiraLed[5].NumLeds, 77u) << "the fields after it are still stored";
  }
  for (const char* text : badCounts) {
    LedBoxSettings record = ErasedBox();
    LedBoxControls c = LedBoxControlsOf(record);
    c.LedCountText[3] = text;
    CopyLedBoxControls(c, record);
    EXPECT_EQ(+record.TiraLed[3].NumLeds, 150u) << '"' << text << '"';
  }
}

}  // namespace
