/*
 * Turns the raw version, identity and settings blocks into the texts, numbers and settings of a
 * BootLoaderField. DecodeDeviceBlocks drives the work and its order matters: the version text
 * yields the version number, and the product code then selects the cluster description and the
 * kind of settings. The raw values stay in the DecodingBuffers beside the finished fields.
 */
#include "boxlink/IdentityDecoding.h"

#include <algorithm>
#include <cstring>

#include "boxlink/families/ProductFamilies.h"

namespace boxlink {

namespace {

// Assembling the value byte by byte makes it independent of the host's byte order and of
// alignment.
uint32_t ReadLittleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

const char* const kClusterTypes[] = {"Red Dot", "White Dot", "A3 8P", "MQB FIS", "MQB VC", "MQB A3 8V"};
const char* const kInterfaceTypes[] = {"Bluetooth FIS Interface", "Bluetooth FIS Interface + TVFree",
                                       "Battery Drain Fix"};
const char* const kLanguages[] = {" German",    " Czech",   " Chinese",    " Danish",   " Slovak",
                                  " Slovenian", " Spanish", " French",     " Dutch",    " English",
                                  " Italian",   " Polish",  " Portuguese", " Romanian", " Russian"};

// Gathers scattered pieces of the settings block into one packed record. The record is zeroed
// first, so a piece whose first byte is 0xFF leaves zeros rather than data of an earlier box.
void DecodeActivatorData(const uint8_t* sb, BootLoaderField& field) {
  auto& data = field.ActivatorData;
  data.fill(0);
  if (sb[0] != 0xFF) std::memcpy(&data[0], sb, 12);
  // Bytes 14 and 15 are taken swapped and whatever marker byte 0 holds.
  data[45] = sb[15];
  data[46] = sb[14];
  // A zero in byte 31 limits the piece to bytes 16 to 30, leaving slots 62 to 69 zero. Otherwise
  // 23 bytes fill slots 47 to 69, ending just before the next piece at 70.
  if (sb[16] != 0xFF) std::memcpy(&data[47], sb + 16, sb[31] == 0 ? 15 : 23);
  if (sb[48] != 0xFF) {
    std::memcpy(&data[70], sb + 48, 4);
    std::memcpy(&data[74], sb + 52, 4);
    std::memcpy(&data[78], sb + 64, 96);
  }
}

}  // namespace

void DecodingBuffers::Clear() {
  std::memset(ProductCode, 0, sizeof(ProductCode));
  Serial = 0;
  std::memset(Reseller, 0, sizeof(Reseller));
  std::memset(VersionText, 0, sizeof(VersionText));
  HwRevision = 0;
}

std::string ToHexText(uint32_t value, int n) {
  static const char kDigits[] = "0123456789ABCDEF";
  n = std::clamp(n, 1, 4);
  std::string text;
  // Digits are taken from the highest down: for n = 1 and value 0x0A, the shifts by 4 and 0 give
  // "0A".
  for (int i = 2 * n - 1; i >= 0; --i) text += kDigits[(value >> (4 * i)) & 0xF];
  return text;
}

std::string ToZeroPaddedDecimal(uint32_t value, int width) {
  // A negative width becomes 0 here, since converting it to size_t would ask for a huge padding.
  return PadLeft(std::to_string(value), width < 0 ? 0 : static_cast<size_t>(width), '0');
}

std::string Int64ToText(int64_t value) {
  return std::to_string(value);
}

std::string PadLeft(const std::string& text, size_t width, char fill) {
  // This return also keeps the unsigned subtraction below from wrapping.
  if (text.size() >= width) return text;
  return std::string(width - text.size(), fill) + text;
}

uint32_t ReadBigEndian32(uint8_t* fourBytes) {
  std::reverse(fourBytes, fourBytes + 4);
  return ReadLittleEndian32(fourBytes);
}

std::string DescribeCluster(int type, int language, int count) {
  std::string text;
  // Type 0, language 9 and count 2 give "2 Red Dot English"; type 11 with count 255 gives just
  // "Bluetooth FIS Interface + TVFree".
  if (count != 255) text = std::to_string(count) + " ";
  if (type >= 0 && type < 6) {
    text += kClusterTypes[type];
  } else if (type >= 10 && type <= 12) {
    text += kInterfaceTypes[type - 10];
  }
  // Types 6 to 9 have no name but still get their language.
  if (type < 10 && language >= 0 && language < 15) text += kLanguages[language];
  return text;
}

int32_t ComputeVersionNumber(const char* field8) {
  // The characters are taken as signed bytes whatever the platform's char is.
  int c[8];
  for (int i = 0; i < 8; ++i) c[i] = static_cast<int8_t>(field8[i]);
  int32_t number = (c[0] - 48) * 10000 + (c[2] - 48) * 1000 + (c[4] - 48) * 100;
  // The second digit is optional: "0.3.3b1" followed by a zero byte has c7 below '0', so it gives
  // 3300 + 1 = 3301.
  if (c[5] == 'b') number += c[7] >= '0' ? (c[6] - 48) * 10 + (c[7] - 48) : (c[6] - 48);
  return number;
}

void DecodeDeviceBlocks(const uint8_t* versionBlock, uint8_t* identityBlock, uint8_t* settingsBlock,
                        DecodingBuffers& buffers, BootLoaderField& field) {
  // 1. Serial number: unsigned decimal, at least eight digits.
  buffers.Serial = ReadLittleEndian32(identityBlock + 0);
  // Serial 1234 becomes "00001234"; a serial of more than eight digits is kept whole.
  field.Serial = ToZeroPaddedDecimal(buffers.Serial, 8);

  // 2. Product code: four characters, ending early at a zero byte.
  std::memcpy(buffers.ProductCode, identityBlock + 4, 4);
  buffers.ProductCode[4] = 0;
  field.ProductCode = buffers.ProductCode;

  // 3. Programming date. The box stores BCD year, century, month, day; reversed in the image they
  // read day, month, century, year.
  uint8_t* date = identityBlock + 8;
  ReadBigEndian32(date);
  // Printing BCD bytes as hex shows their decimal digits: stored 24 20 05 17 are reversed to 17 05
  // 20 24 and give "17-05-2024".
  field.ProgDate = ToHexText(date[0], 1) + "-" + ToHexText(date[1], 1) + "-" + ToHexText(date[2], 1) +
                   ToHexText(date[3], 1);

  // 4. Hardware revision, empty for none.
  buffers.HwRevision = ReadLittleEndian32(identityBlock + 12);
  // All bits set is the erased state and counts as no revision, whereas 0 is shown as "0".
  field.HwRevision = buffers.HwRevision == 0xFFFFFFFFu ? std::string() : std::to_string(buffers.HwRevision);

  // 5. Reseller: up to the first 0xFF, blank-padded to 32 characters.
  size_t length = 0;
  while (length < 32 && identityBlock[16 + length] != 0xFF) {
    buffers.Reseller[length] = static_cast<char>(identityBlock[16 + length]);
    ++length;
  }
  // Overwrites whatever a longer reseller name from an earlier decoding left behind; at length 32
  // it writes nothing.
  std::memset(buffers.Reseller + length, ' ', 32 - length);
  buffers.Reseller[32] = 0;
  field.Reseller = buffers.Reseller;

  // 6. Firmware version text; empty when no firmware is present.
  const uint8_t* version = versionBlock + 8;
  // All eight bytes must be 0xFF; a single other byte makes the field count as version text.
  if (std::all_of(version, version + 8, [](uint8_t b) { return b == 0xFF; })) {
    std::memset(buffers.VersionText, 0, sizeof(buffers.VersionText));
  } else {
    std::memcpy(buffers.VersionText, version, 8);
    buffers.VersionText[8] = 0;
  }
  field.FwVersion = buffers.VersionText;

  // 7. Version number.
  field.VersionNumber = ComputeVersionNumber(buffers.VersionText);

  // 8. Cluster description, from firmware 3213 on.
  const bool isCluster = IsInFamily(field.ProductCode, ProductFamily::ClusterDisplay);
  // The threshold corresponds to "0.3.2b13": 3000 + 200 + 13 = 3213. Older clusters, and those
  // without firmware, get an empty description.
  field.ClusterDescription = isCluster && field.VersionNumber >= 3213
                                 ? DescribeCluster(versionBlock[0], versionBlock[1], versionBlock[2])
                                 : std::string();

  // 9. The product's settings.
  if (IsInFamily(field.ProductCode, ProductFamily::Activator)) {
    DecodeActivatorData(settingsBlock, field);
  } else if (isCluster) {
    // The record restarts from its defaults, so values of a previously read box cannot survive
    // where the mapping writes nothing.
    field.ClusterSettings = ClusterSettings{};
    MapClusterSettings(field, settingsBlock, MapDirection::BlockToRecord);
  } else if (IsInFamily(field.ProductCode, ProductFamily::LedBox)) {
    field.LedBoxSettings = LedBoxSettings{};
    MapLedSettings(field, settingsBlock, MapDirection::BlockToRecord);
  }
}

}  // namespace boxlink
