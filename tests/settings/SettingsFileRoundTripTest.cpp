// Round trips over random records: a record R written and read over a base B gives back R's value in
// every field the file carries and B's in every other, except the losses of the file form: ACTIVE_DESKTOP
// is written as 0, a flag or LED switch above 1 comes back 1, a full 11-character title comes back with
// its first 10, and a text ends at its first NUL, '<', CR or LF, its field zero-filled after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "SettingsFileFixtures.h"
#include "settings/ClusterSettingsFile.h"
#include "settings/LedBoxSettingsFile.h"

namespace {

using settings_test::CountCrLf;
using settings_test::SameBytes;

constexpr int kRounds = 300;

template <typename Record>
Record RandomRecord(std::mt19937& random) {
  Record record;
  auto* bytes = reinterpret_cast<unsigned char*>(&record);
  for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<unsigned char>(random());
  return record;
}

// Half the time a random text of printable characters, of any length up to the whole field, with
// random bytes after its NUL; otherwise the random bytes stay.
void MaybeText(char* field, size_t size, std::mt19937& random) {
  if (random() % 2) return;
  const size_t length = random() % (size + 1);
  for (size_t i = 0; i < length; ++i) field[i] = static_cast<char>(' ' + random() % 95);
  if (length < size) field[length] = '\0';
}

// The text of a field as the file carries it, read back into a field of the same size.
void CarriedText(char* out, const char* in, size_t size, size_t written, size_t read) {
  size_t length = 0;
  while (length < written && in[length] != '\0' && in[length] != '<' && in[length] != '\r' &&
         in[length] != '\n')
    ++length;
  if (length > read) length = read;
  std::memset(out, 0, size);
  std::memcpy(out, in, length);
}

uint8_t Flag(uint8_t value) {
  return value != 0 ? 1 : 0;
}

ClusterSettings ExpectedCluster(const ClusterSettings& r, const ClusterSettings& b) {
  ClusterSettings e = b;
  e.SwVer = r.SwVer;
  e.FisType = r.FisType;
  e.ReadOptions = r.ReadOptions;
  e.CanInfMode = r.CanInfMode;
  std::memcpy(e.NivexFisScreenButton, r.NivexFisScreenButton, 3);
  std::memcpy(e.AudioScreenButton, r.AudioScreenButton, 3);
  e.PressUnits = r.PressUnits;
  e.LambdaUnits = r.LambdaUnits;
  e.VolumeUnits = r.VolumeUnits;
  e.TorqueUnits = r.TorqueUnits;
  e.PowerUnits = r.PowerUnits;
  e.OilOptions = r.OilOptions;
  e.BoostOptions = r.BoostOptions;
  e.BoostSpeOptions = r.BoostSpeOptions;
  e.DepotCap = r.DepotCap;
  e.DepotMaxCap = r.DepotMaxCap;
  e.TorqueStock = r.TorqueStock;
  e.TorqueTunned = r.TorqueTunned;
  e.DesktopInfo = r.DesktopInfo;
  e.BackgroundReading = r.BackgroundReading;
  CarriedText(e.Title, r.Title, 11, 11, 10);
  std::memcpy(e.Desktop, r.Desktop, sizeof e.Desktop);
  e.ActiveDesktop = 0;
  e.DesktopQty = r.DesktopQty;
  e.EmulBt = Flag(r.EmulBt);
  e.ClimatronicOpsEmulation = r.ClimatronicOpsEmulation;
  e.ClimatronicOpsEmulationTime = r.ClimatronicOpsEmulationTime;
  e.ParktronicOpsEmulation = Flag(r.ParktronicOpsEmulation);
  e.ParktronicFis = Flag(r.ParktronicFis);
  e.ParktronicOpsEmulationMode = r.ParktronicOpsEmulationMode;
  e.WindowsAutoClosing = Flag(r.WindowsAutoClosing);
  e.WindowsAutoClosingTime = r.WindowsAutoClosingTime;
  e.WindowsOtOpening = r.WindowsOtOpening;
  e.BlinkersMode = r.BlinkersMode;
  e.MirrorsMode = r.MirrorsMode;
  e.MirrorsOffset = r.MirrorsOffset;
  e.MirrorsOffsetMult = r.MirrorsOffsetMult;
  e.MirrorsConfigured = Flag(r.MirrorsConfigured);
  e.MirrorsPosSw = r.MirrorsPosSw;
  std::memcpy(e.MirrorsPosition, r.MirrorsPosition, sizeof e.MirrorsPosition);
  for (int slot : {1, 3, 4}) {
    CarriedText(e.Ecu[slot].SparePartNo, r.Ecu[slot].SparePartNo, 12, 12, 12);
    e.Ecu[slot].Type = r.Ecu[slot].Type;
    CarriedText(e.Ecu[slot].Asam, r.Ecu[slot].Asam, 25, 25, 25);
    e.Ecu[slot].Protocol = r.Ecu[slot].Protocol;
  }
  return e;
}

TEST(SettingsFileRoundTrip, ClusterRecordOverAnyBase) {
  std::mt19937 random(20240611);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ClusterSettings r = RandomRecord<ClusterSettings>(random);
    MaybeText(r.Title, 11, random);
    for (int slot : {1, 3, 4}) {
      MaybeText(r.Ecu[slot].SparePartNo, 12, random);
      MaybeText(r.Ecu[slot].Asam, 25, random);
    }
    ClusterSettings b = RandomRecord<ClusterSettings>(random);
    const ClusterSettings expected = ExpectedCluster(r, b);

    const std::string bytes = settings::ClusterSettingsFile::Write(r);
    ASSERT_EQ(CountCrLf(bytes), settings::ClusterSettingsFile::LineCount);
    const settings::SettingsFileReadResult result = settings::ClusterSettingsFile::Read(bytes, b);
    ASSERT_EQ(result.Code, settings::SettingsFileLoaded) << result.Message << " on " << result.LineText;
    ASSERT_TRUE(SameBytes(b, expected));
  }
}

LedBoxSettings ExpectedLedBox(const LedBoxSettings& r, const LedBoxSettings& b) {
  LedBoxSettings e = b;
  e.CanVelocidad = r.CanVelocidad;
  e.Can1Rt = Flag(r.Can1Rt);
  e.Can2Activo = Flag(r.Can2Activo);
  e.Can3Activo = Flag(r.Can3Activo);
  e.Can4Activo = Flag(r.Can4Activo);
  for (int n = 0; n < 6; ++n) {
    e.TiraLed[n].Activa = r.TiraLed[n].Activa;
    if (n < 5) e.TiraLed[n].NumLeds = r.TiraLed[n].NumLeds;
    e.TiraLed[n].CanId = r.TiraLed[n].CanId;
  }
  return e;
}

TEST(SettingsFileRoundTrip, LedBoxRecordOverAnyBase) {
  std::mt19937 random(7031);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const LedBoxSettings r = RandomRecord<LedBoxSettings>(random);
    LedBoxSettings b = RandomRecord<LedBoxSettings>(random);
    const LedBoxSettings expected = ExpectedLedBox(r, b);

    const std::string bytes = settings::LedBoxSettingsFile::Write(r);
    ASSERT_EQ(CountCrLf(bytes), settings::LedBoxSettingsFile::LineCount);
    const settings::SettingsFileReadResult result = settings::LedBoxSettingsFile::Read(bytes, b);
    ASSERT_EQ(result.Code, settings::SettingsFileLoaded) << result.Message << " on " << result.LineText;
    ASSERT_TRUE(SameBytes(b, expected));
  }
}

// Every byte a text can carry comes back unchanged: raw 8-bit bytes are neither decoded nor encoded.
TEST(SettingsFileRoundTrip, EveryCarriableByteOfATextComesBack) {
  for (int first = 1; first < 256; first += 10) {
    ClusterSettings r;
    ResetClusterSettings(r);
    for (int i = 0; i < 25; ++i) {
      char c = static_cast<char>(first + i);
      if (c == '\0' || c == '<' || c == '\r' || c == '\n') c = 'x';
      r.Ecu[1].Asam[i] = c;
    }
    ClusterSettings b;
    ResetClusterSettings(b);
    ASSERT_EQ(settings::ClusterSettingsFile::Read(settings::ClusterSettingsFile::Write(r), b).Code,
              settings::SettingsFileLoaded);
    EXPECT_EQ(std::string(b.Ecu[1].Asam, 25), std::string(r.Ecu[1].Asam, 25)) << "from byte " << first;
  }
}

}  // namespace
