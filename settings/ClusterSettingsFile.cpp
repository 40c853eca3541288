#include "settings/ClusterSettingsFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "settings/SettingsNumber.h"
#include "settings/TaggedLineReader.h"
#include "settings/TaggedLineWriter.h"

namespace settings::ClusterSettingsFile {
namespace {

enum class Form : uint8_t {
  Unsigned8,
  Signed8,
  Flag,  // written as the byte, read as 1 for any non-zero number
  Signed16,
  Bits32,      // written as a signed decimal, read as all 32 bits
  Text,        // written up to WriteChars, read up to ReadChars, the rest of Size zero-filled
  AlwaysZero,  // written as 0, read like Unsigned8
};

struct Field {
  std::string_view Tag;
  uint16_t Offset;
  Form Kind;
  uint8_t Size = 0;
  uint8_t WriteChars = 0;
  uint8_t ReadChars = 0;
};

#define AT(member) static_cast<uint16_t>(offsetof(ClusterSettings, member))

constexpr uint16_t MirrorAt(int k, size_t member) {
  return static_cast<uint16_t>(offsetof(ClusterSettings, MirrorsPosition) + k * sizeof(MirrorPosition) +
                               member);
}
constexpr uint16_t EcuAt(int slot, size_t member) {
  return static_cast<uint16_t>(offsetof(ClusterSettings, Ecu) + slot * sizeof(EcuSelection) + member);
}

// Lines 1 to 52, in the order they are written.
constexpr std::array<Field, 52> kHeadLines{{
    {"SW_VER", AT(SwVer), Form::Bits32},
    {"FIS_TYPE", AT(FisType), Form::Unsigned8},
    {"CAN_INF_MODE", AT(CanInfMode), Form::Unsigned8},
    {"READ_OPTIONS", AT(ReadOptions), Form::Signed8},
    {"BOOST_OPTIONS", AT(BoostOptions), Form::Unsigned8},
    {"BOOST_SPE_OPTIONS", AT(BoostSpeOptions), Form::Unsigned8},
    {"BOOST_MEAS_OPTIONS", AT(BoostOptions), Form::Unsigned8},  // the same byte as BOOST_OPTIONS
    {"OIL_OPTIONS", AT(OilOptions), Form::Unsigned8},
    {"DEPOT_CAP", AT(DepotCap), Form::Unsigned8},
    {"DEPOT_MAX_CAP", AT(DepotMaxCap), Form::Unsigned8},
    {"PRESS_UNITS", AT(PressUnits), Form::Unsigned8},
    {"TORQUE_STOCK", AT(TorqueStock), Form::Signed16},
    {"TORQUE_TUNNED", AT(TorqueTunned), Form::Signed16},
    {"LAMBDA_UNITS", AT(LambdaUnits), Form::Unsigned8},
    {"VOLUME_UNITS", AT(VolumeUnits), Form::Unsigned8},
    {"TORQUE_UNITS", AT(TorqueUnits), Form::Unsigned8},
    {"POWER_UNITS", AT(PowerUnits), Form::Unsigned8},
    {"VOLUME_UNITS", AT(VolumeUnits), Form::Unsigned8},  // written twice
    {"BACKGROUND_READING", AT(BackgroundReading), Form::Unsigned8},
    {"EMUL_BT", AT(EmulBt), Form::Flag},
    {"DESKTOP_INFO", AT(DesktopInfo), Form::Signed8},
    {"TITLE", AT(Title), Form::Text, 11, 11, 10},
    {"MIRRORS_MODE", AT(MirrorsMode), Form::Unsigned8},
    {"MIRRORS_CONFIGURED", AT(MirrorsConfigured), Form::Flag},
    {"MIRRORS_OFFSET", AT(MirrorsOffset), Form::Unsigned8},
    {"MIRRORS_OFFSET_MULT", AT(MirrorsOffsetMult), Form::Unsigned8},
    {"MIRRORS_POS_SW", AT(MirrorsPosSw), Form::Unsigned8},
    {"MIRRORS_VAL_0", MirrorAt(0, offsetof(MirrorPosition, Val)), Form::Unsigned8},
    {"MIRRORS_VAL_1", MirrorAt(1, offsetof(MirrorPosition, Val)), Form::Unsigned8},
    {"MIRRORS_VAL_2", MirrorAt(2, offsetof(MirrorPosition, Val)), Form::Unsigned8},
    {"MIRRORS_VAL_3", MirrorAt(3, offsetof(MirrorPosition, Val)), Form::Unsigned8},
    {"MIRRORS_TIME_0", MirrorAt(0, offsetof(MirrorPosition, Time)), Form::Bits32},
    {"MIRRORS_TIME_1", MirrorAt(1, offsetof(MirrorPosition, Time)), Form::Bits32},
    {"MIRRORS_TIME_2", MirrorAt(2, offsetof(MirrorPosition, Time)), Form::Bits32},
    {"MIRRORS_TIME_3", MirrorAt(3, offsetof(MirrorPosition, Time)), Form::Bits32},
    {"BLINKERS_MODE", AT(BlinkersMode), Form::Unsigned8},
    {"WINDOWS_AUTO_CLOSING", AT(WindowsAutoClosing), Form::Flag},
    {"WINDOWS_AUTO_CLOSING_TIME", AT(WindowsAutoClosingTime), Form::Unsigned8},
    {"WINDOWS_OT_OPENING", AT(WindowsOtOpening), Form::Unsigned8},
    {"PARKTRONIC_FIS", AT(ParktronicFis), Form::Flag},
    {"PARKTRONIC_OPS_EMULATION", AT(ParktronicOpsEmulation), Form::Flag},
    {"PARKTRONIC_OPS_EMULATION_MODE", AT(ParktronicOpsEmulationMode), Form::Unsigned8},
    {"CLIMATRONIC_OPS_EMULATION", AT(ClimatronicOpsEmulation), Form::Unsigned8},
    {"CLIMATRONIC_OPS_EMULATION_TIME", AT(ClimatronicOpsEmulationTime), Form::Unsigned8},
    {"NIVEX_FIS_SCREEN_BUTTON_0", AT(NivexFisScreenButton[0]), Form::Unsigned8},
    {"NIVEX_FIS_SCREEN_BUTTON_1", AT(NivexFisScreenButton[1]), Form::Unsigned8},
    {"NIVEX_FIS_SCREEN_BUTTON_2", AT(NivexFisScreenButton[2]), Form::Unsigned8},
    {"AUDIO_SCREEN_BUTTON_0", AT(AudioScreenButton[0]), Form::Unsigned8},
    {"AUDIO_SCREEN_BUTTON_1", AT(AudioScreenButton[1]), Form::Unsigned8},
    {"AUDIO_SCREEN_BUTTON_2", AT(AudioScreenButton[2]), Form::Unsigned8},
    {"DESKTOP_QTY", AT(DesktopQty), Form::Unsigned8},
    {"ACTIVE_DESKTOP", AT(ActiveDesktop), Form::AlwaysZero},
}};

#define ECU_LINES(prefix, slot)                                                                           \
  {prefix "PROTOCOL", EcuAt(slot, offsetof(EcuSelection, Protocol)), Form::Unsigned8},                    \
      {prefix "SPARE_PART_NO", EcuAt(slot, offsetof(EcuSelection, SparePartNo)), Form::Text, 12, 12, 12}, \
      {prefix "ASAM", EcuAt(slot, offsetof(EcuSelection, Asam)), Form::Text, 25, 25, 25}, {               \
    prefix "TYPE", EcuAt(slot, offsetof(EcuSelection, Type)), Form::Signed16                              \
  }

// Lines 443 to 454: engine, automatic transmission, central electronics.
constexpr std::array<Field, 12> kEcuLines{{
    ECU_LINES("ECU_ENGINE_", 1),
    ECU_LINES("ECU_AUTO_TRANS_", 3),
    ECU_LINES("ECU_CENT_ELECT_", 4),
}};

// Read, never written: files from elsewhere may carry them.
constexpr std::array<Field, 3> kReadOnlyLines{{
    {"REVO_ECU_TYPE", AT(RevoEcuType), Form::Unsigned8},
    {"REVO_ECU_MSG", AT(RevoEcuMsg), Form::Unsigned8},
    {"REVO_IMMO_PASS", AT(RevoImmoPass), Form::Text, 4, 4, 4},
}};

#undef ECU_LINES
#undef AT

constexpr int kScreens = 30;
constexpr std::string_view kScreenPrefix = "DESKTOP_";

// Every fixed tag, sorted for lookup; a tag that stands twice selects the same field both times.
const std::vector<const Field*>& FixedTags() {
  static const std::vector<const Field*> sorted = [] {
    std::vector<const Field*> all;
    for (const Field& f : kHeadLines) all.push_back(&f);
    for (const Field& f : kEcuLines) all.push_back(&f);
    for (const Field& f : kReadOnlyLines) all.push_back(&f);
    std::stable_sort(all.begin(), all.end(), [](const Field* a, const Field* b) { return a->Tag < b->Tag; });
    return all;
  }();
  return sorted;
}

const Field* FindFixedTag(std::string_view tag) {
  const auto& tags = FixedTags();
  const auto it = std::lower_bound(tags.begin(), tags.end(), tag,
                                   [](const Field* f, std::string_view t) { return f->Tag < t; });
  return it != tags.end() && (*it)->Tag == tag ? *it : nullptr;
}

template <typename T>
T Load(const unsigned char* bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

template <typename T>
void Store(unsigned char* bytes, size_t offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}

void WriteField(TaggedLineWriter& out, const Field& f, const unsigned char* bytes) {
  switch (f.Kind) {
    case Form::Unsigned8:
    case Form::Flag:
      out.Number(f.Tag, Load<uint8_t>(bytes, f.Offset));
      break;
    case Form::Signed8:
      out.Number(f.Tag, Load<int8_t>(bytes, f.Offset));
      break;
    case Form::Signed16:
      out.Number(f.Tag, Load<int16_t>(bytes, f.Offset));
      break;
    case Form::Bits32:
      out.Number(f.Tag, Load<int32_t>(bytes, f.Offset));
      break;
    case Form::Text:
      out.Text(f.Tag, reinterpret_cast<const char*>(bytes + f.Offset), f.WriteChars);
      break;
    case Form::AlwaysZero:
      out.Number(f.Tag, 0);
      break;
  }
}

// Applies one value to the record's bytes; false when a number does not convert.
bool ApplyValue(const Field& f, std::string_view value, unsigned char* bytes) {
  if (f.Kind == Form::Text) {
    const size_t length = std::min<size_t>(value.size(), f.ReadChars);
    std::memcpy(bytes + f.Offset, value.data(), length);
    // Zero-fill, so that no stale bytes of a longer earlier text stay behind the NUL.
    std::memset(bytes + f.Offset + length, 0, f.Size - length);
    return true;
  }
  int32_t number = 0;
  if (!TextToInt32(value, number)) return false;
  switch (f.Kind) {
    case Form::Unsigned8:
    case Form::Signed8:
    case Form::AlwaysZero:
      Store(bytes, f.Offset, static_cast<uint8_t>(number));
      break;
    case Form::Flag:
      Store(bytes, f.Offset, static_cast<uint8_t>(number != 0 ? 1 : 0));
      break;
    case Form::Signed16:
      Store(bytes, f.Offset, static_cast<uint16_t>(number));
      break;
    case Form::Bits32:
      Store(bytes, f.Offset, number);
      break;
    case Form::Text:  // handled above
      break;
  }
  return true;
}

// The field a screen suffix selects in screen s, or false when the suffix is none of
// "PARAMETER_QTY", "PARAMETER_<k>" and "PARAMETER_<k>_TYPE" with k = 1..6.
bool ScreenField(int s, std::string_view suffix, Field& f) {
  const size_t screen = offsetof(ClusterSettings, Desktop) + s * sizeof(ScreenLayout);
  constexpr std::string_view kParameter = "PARAMETER_";
  if (!suffix.starts_with(kParameter)) return false;
  suffix.remove_prefix(kParameter.size());
  if (suffix == "QTY") {
    f = {{}, static_cast<uint16_t>(screen + offsetof(ScreenLayout, ParameterQty)), Form::Unsigned8};
    return true;
  }
  if (suffix.empty() || suffix[0] < '1' || suffix[0] > '6') return false;
  const size_t k = static_cast<size_t>(suffix[0] - '1');
  suffix.remove_prefix(1);
  if (suffix.empty()) {
    f = {{}, static_cast<uint16_t>(screen + offsetof(ScreenLayout, Parameter) + 2 * k), Form::Signed16};
    return true;
  }
  if (suffix == "_TYPE") {
    f = {{}, static_cast<uint16_t>(screen + offsetof(ScreenLayout, ParameterType) + k), Form::Unsigned8};
    return true;
  }
  return false;
}

// What a tag is to the reader.
enum class TagKind : uint8_t {
  Field,            // selects a field (a fixed tag, or a screen line of screens 0..29)
  OtherScreen,      // a screen line of the file's form for a screen outside 0..29: ignored
  Unknown,          // anything else, the empty tag included: ignored
  BadScreenNumber,  // a "DESKTOP_" tag whose screen number does not convert
};

// Looks the tag up. For Field, field points at the selected field (screenField holds a screen
// line's); for BadScreenNumber, number is the text that does not convert.
TagKind LookUpTag(std::string_view tag, Field& screenField, const Field*& field, std::string_view& number) {
  // DESKTOP_INFO and DESKTOP_QTY are the only fixed tags that begin like a screen line.
  if (tag.starts_with(kScreenPrefix) && tag != "DESKTOP_INFO" && tag != "DESKTOP_QTY") {
    const std::string_view rest = tag.substr(kScreenPrefix.size());
    const size_t split = rest.find('_');
    // Without a '_' there is no screen number at all, which does not convert.
    number = split == std::string_view::npos ? std::string_view{} : rest.substr(0, split);
    int32_t s = 0;
    if (!TextToInt32(number, s)) return TagKind::BadScreenNumber;
    const std::string_view suffix = rest.substr(split + 1);
    if (s < 0 || s >= kScreens)
      return ScreenField(0, suffix, screenField) ? TagKind::OtherScreen : TagKind::Unknown;
    if (!ScreenField(s, suffix, screenField)) return TagKind::Unknown;
    field = &screenField;
    return TagKind::Field;
  }
  field = FindFixedTag(tag);
  return field != nullptr ? TagKind::Field : TagKind::Unknown;
}

}  // namespace

std::string Write(const ClusterSettings& record) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  TaggedLineWriter out;
  out.Reserve(16 * 1024);
  for (const Field& f : kHeadLines) WriteField(out, f, bytes);

  char tag[40];
  std::memcpy(tag, kScreenPrefix.data(), kScreenPrefix.size());
  for (int s = 0; s < kScreens; ++s) {
    const ScreenLayout& screen = record.Desktop[s];
    char* p = tag + kScreenPrefix.size();
    if (s >= 10) *p++ = static_cast<char>('0' + s / 10);
    *p++ = static_cast<char>('0' + s % 10);
    std::memcpy(p, "_PARAMETER_", 11);
    p += 11;
    std::memcpy(p, "QTY", 3);
    out.Number(std::string_view(tag, p + 3 - tag), screen.ParameterQty);
    for (int k = 0; k < 6; ++k) {
      p[0] = static_cast<char>('1' + k);
      out.Number(std::string_view(tag, p + 1 - tag), screen.Parameter[k]);
      std::memcpy(p + 1, "_TYPE", 5);
      out.Number(std::string_view(tag, p + 6 - tag), screen.ParameterType[k]);
    }
  }

  for (const Field& f : kEcuLines) WriteField(out, f, bytes);
  return out.Take();
}

SettingsFileReadResult Read(std::string_view bytes, ClusterSettings& record) {
  ClusterSettings copy = record;
  auto* target = reinterpret_cast<unsigned char*>(&copy);
  TaggedLineReader reader(bytes);
  TaggedLine line;
  bool carriesItsTags = false;
  while (reader.Next(line)) {
    Field screenField;
    std::string_view badScreenNumber;
    const Field* field = nullptr;
    const TagKind kind = LookUpTag(line.Tag, screenField, field, badScreenNumber);
    carriesItsTags = carriesItsTags || kind == TagKind::Field || kind == TagKind::OtherScreen;
    // Only the last line can break off; a file of some other kind is told as such, even when cut.
    if (IsCutOff(line))
      return carriesItsTags ? IncompleteFile(line.Number, line.Text) : NotASettingsFile(KindName);
    if (kind == TagKind::BadScreenNumber)
      return ConversionFailure(SettingsFileBadScreenNumber, line.Number, line.Text, badScreenNumber);
    if (kind != TagKind::Field) continue;
    if (!ApplyValue(*field, line.Value, target))
      return ConversionFailure(SettingsFileBadNumber, line.Number, line.Text, line.Value);
  }
  if (!carriesItsTags) return NotASettingsFile(KindName);
  record = copy;
  return {};
}

}  // namespace settings::ClusterSettingsFile
