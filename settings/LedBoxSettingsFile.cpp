#include "settings/LedBoxSettingsFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "settings/SettingsNumber.h"
#include "settings/TaggedLineReader.h"
#include "settings/TaggedLineWriter.h"

namespace settings::LedBoxSettingsFile {
namespace {

enum class Form : uint8_t {
  Unsigned32,  // unsigned decimal both ways
  Signed32,    // signed decimal of the 32 bits both ways
  Switch,      // the byte in decimal; read as 1 for any non-zero number
};

struct Field {
  std::string_view Tag;
  uint16_t Offset;
  Form Kind;
};

constexpr uint16_t StripAt(int n, size_t member) {
  return static_cast<uint16_t>(offsetof(LedBoxSettings, TiraLed) + (n - 1) * sizeof(LedStrip) + member);
}

#define STRIP_LINE(n, name, member, form) \
  { "TIRA_LED_" #n "_" name, StripAt(n, offsetof(LedStrip, member)), form }

// The 22 lines in the order they are written; the reader takes the first tag that matches.
constexpr std::array<Field, 22> kLines{{
    {"CAN_VELOCIDAD", offsetof(LedBoxSettings, CanVelocidad), Form::Unsigned32},
    {"CAN1_RT", offsetof(LedBoxSettings, Can1Rt), Form::Switch},
    {"CAN2_ACTIVO", offsetof(LedBoxSettings, Can2Activo), Form::Switch},
    {"CAN3_ACTIVO", offsetof(LedBoxSettings, Can3Activo), Form::Switch},
    {"CAN4_ACTIVO", offsetof(LedBoxSettings, Can4Activo), Form::Switch},
    STRIP_LINE(1, "ACTIVA", Activa, Form::Signed32),
    STRIP_LINE(2, "ACTIVA", Activa, Form::Signed32),
    STRIP_LINE(3, "ACTIVA", Activa, Form::Signed32),
    STRIP_LINE(4, "ACTIVA", Activa, Form::Signed32),
    STRIP_LINE(5, "ACTIVA", Activa, Form::Signed32),
    STRIP_LINE(6, "ACTIVA", Activa, Form::Signed32),
    // Five LED counts: strip 6's count has no line and keeps its value on loading.
    STRIP_LINE(1, "NUM_LEDS", NumLeds, Form::Unsigned32),
    STRIP_LINE(2, "NUM_LEDS", NumLeds, Form::Unsigned32),
    STRIP_LINE(3, "NUM_LEDS", NumLeds, Form::Unsigned32),
    STRIP_LINE(4, "NUM_LEDS", NumLeds, Form::Unsigned32),
    STRIP_LINE(5, "NUM_LEDS", NumLeds, Form::Unsigned32),
    STRIP_LINE(1, "CAN_ID", CanId, Form::Unsigned32),
    STRIP_LINE(2, "CAN_ID", CanId, Form::Unsigned32),
    STRIP_LINE(3, "CAN_ID", CanId, Form::Unsigned32),
    STRIP_LINE(4, "CAN_ID", CanId, Form::Unsigned32),
    STRIP_LINE(5, "CAN_ID", CanId, Form::Unsigned32),
    STRIP_LINE(6, "CAN_ID", CanId, Form::Unsigned32),
}};

#undef STRIP_LINE

}  // namespace

std::string Write(const LedBoxSettings& record) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  TaggedLineWriter out;
  out.Reserve(1024);
  for (const Field& f : kLines) {
    switch (f.Kind) {
      case Form::Unsigned32: {
        uint32_t value;
        std::memcpy(&value, bytes + f.Offset, sizeof value);
        out.Number(f.Tag, value);
        break;
      }
      case Form::Signed32: {
        int32_t value;
        std::memcpy(&value, bytes + f.Offset, sizeof value);
        out.Number(f.Tag, value);
        break;
      }
      case Form::Switch:
        out.Number(f.Tag, bytes[f.Offset]);
        break;
    }
  }
  return out.Take();
}

SettingsFileReadResult Read(std::string_view bytes, LedBoxSettings& record) {
  LedBoxSettings copy = record;
  auto* target = reinterpret_cast<unsigned char*>(&copy);
  TaggedLineReader reader(bytes);
  TaggedLine line;
  bool carriesItsTags = false;
  while (reader.Next(line)) {
    const Field* field = nullptr;
    for (const Field& f : kLines) {
      if (f.Tag == line.Tag) {
        field = &f;
        break;
      }
    }
    carriesItsTags = carriesItsTags || field != nullptr;
    // Only the last line can break off; a file of some other kind is told as such, even when cut.
    if (IsCutOff(line))
      return carriesItsTags ? IncompleteFile(line.Number, line.Text) : NotASettingsFile(KindName);
    if (field == nullptr) continue;
    uint32_t number = 0;
    int32_t signedNumber = 0;
    bool converted = false;
    switch (field->Kind) {
      case Form::Unsigned32:
        // Written as unsigned decimal, so the whole unsigned range reads back.
        converted = TextToUInt32(line.Value, number);
        break;
      case Form::Signed32:
        converted = TextToInt32(line.Value, signedNumber);
        number = static_cast<uint32_t>(signedNumber);
        break;
      case Form::Switch:
        converted = TextToInt32(line.Value, signedNumber);
        number = signedNumber != 0 ? 1 : 0;
        break;
    }
    if (!converted) return ConversionFailure(SettingsFileBadNumber, line.Number, line.Text, line.Value);
    if (field->Kind == Form::Switch) {
      target[field->Offset] = static_cast<uint8_t>(number);
    } else {
      std::memcpy(target + field->Offset, &number, sizeof number);
    }
  }
  if (!carriesItsTags) return NotASettingsFile(KindName);
  record = copy;
  return {};
}

}  // namespace settings::LedBoxSettingsFile
