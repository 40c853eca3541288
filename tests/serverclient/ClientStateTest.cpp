/*
 * Checks the client's shared state and its country table. The first test fills the global values
 * with junk, lets InitClientModule run and looks at what it left, since the other tests and the
 * client build on those starting values. The second copies device data from a BootLoaderField to
 * an stDeviceInfo and back, giving each field a value of its own. The last two treat CountryNames
 * and CountryCodes as parallel arrays, in which one index joins a name to its code.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "serverclient/ClientState.h"
#include "serverclient/CountryTable.h"
#include "serverclient/DeviceInfoCopy.h"

namespace NivexClient {
namespace {

TEST(ClientStateTest, InitClientModuleBuildsTheInitialValues) {
  // Dirty every value first, so that a value Init forgets shows.
  ServerEndpoint = {"host", 8000, "/p", "hh"};
  UserInfo = {"n", "e", "p", "DE"};
  DeviceInfo.Serial = "1";
  DeviceInfo.VersionNumber = 5;
  DeviceInfo.ActivatorData[219] = 1;
  std::memset(&DeviceInfo.ClusterSettings, 0xAB, sizeof DeviceInfo.ClusterSettings);
  std::memset(&DeviceInfo.LedBoxSettings, 0xCD, sizeof DeviceInfo.LedBoxSettings);
  ServerKey = RequestId = SelectedFileId = SelectedFileName = FolderId = FolderName = CurrentPath = "x";
  DeviceAuthorised = DeviceBlacklisted = 1;
  // The starting value is 1, so here 0 is the value that must not survive.
  CryptMode = 0;
  ClientLogHook = [](int, const std::string&, int, unsigned) {};

  InitClientModule();

  EXPECT_EQ("", ServerEndpoint.Host);
  EXPECT_EQ(80, ServerEndpoint.Port);
  EXPECT_EQ("", ServerEndpoint.Path);
  EXPECT_EQ("", ServerEndpoint.HostHeader);
  // The joined text is empty only if each of the four parts is empty.
  EXPECT_EQ("", UserInfo.Name + UserInfo.EMail + UserInfo.Password + UserInfo.CountryCode);
  EXPECT_EQ("", DeviceInfo.Serial);
  EXPECT_EQ(0, DeviceInfo.VersionNumber);
  EXPECT_EQ(0, DeviceInfo.ActivatorData[219]);
  // The settings are compared as raw bytes over their full size, so a single byte left at 0xAB or
  // 0xCD fails, wherever it lies in the struct.
  const auto* cluster = reinterpret_cast<const uint8_t*>(&DeviceInfo.ClusterSettings);
  const auto* led = reinterpret_cast<const uint8_t*>(&DeviceInfo.LedBoxSettings);
  EXPECT_EQ(std::string(sizeof DeviceInfo.ClusterSettings, '\0'),
            std::string(cluster, cluster + sizeof DeviceInfo.ClusterSettings));
  EXPECT_EQ(std::string(sizeof DeviceInfo.LedBoxSettings, '\0'),
            std::string(led, led + sizeof DeviceInfo.LedBoxSettings));
  // These two start as the text "0", not as empty strings like the other texts.
  EXPECT_EQ("0", ServerKey);
  EXPECT_EQ("0", RequestId);
  EXPECT_EQ("", SelectedFileId + SelectedFileName + FolderId + FolderName + CurrentPath);
  EXPECT_EQ(0, DeviceAuthorised);
  EXPECT_EQ(0, DeviceBlacklisted);
  EXPECT_EQ(1, CryptMode);
  EXPECT_EQ(nullptr, ClientLogHook);
}

TEST(ClientStateTest, DeviceInfoCopiesIntoBootLoaderFieldAndBackWhole) {
  BootLoaderField field;
  field.ProductCode = "NF04";
  field.Serial = "12345678";
  field.ProgDate = "01-02-2020";
  field.Reseller = "Reseller";
  field.FwVersion = "1.2";
  field.VersionNumber = 102;
  field.ClusterDescription = "desc";
  field.ProcessorModel = "PM";
  field.HwRevision = "3";
  field.ActivatorData[0] = 1;
  field.ActivatorData[219] = 2;
  // The two fill patterns differ, so a copy that mixed up the two settings blocks would show.
  std::memset(&field.ClusterSettings, 0x5A, sizeof field.ClusterSettings);
  std::memset(&field.LedBoxSettings, 0xA5, sizeof field.LedBoxSettings);

  stDeviceInfo info;
  CopyDeviceInfo(field, info);
  EXPECT_EQ("NF04", info.ProductCode);
  EXPECT_EQ("12345678", info.Serial);
  EXPECT_EQ("01-02-2020", info.ProgDate);
  EXPECT_EQ("Reseller", info.Reseller);
  EXPECT_EQ("1.2", info.FwVersion);
  EXPECT_EQ(102, info.VersionNumber);
  EXPECT_EQ("desc", info.ClusterDescription);
  EXPECT_EQ("PM", info.ProcessorModel);
  EXPECT_EQ("3", info.HwRevision);
  EXPECT_EQ(field.ActivatorData, info.ActivatorData);
  EXPECT_EQ(0, std::memcmp(&field.ClusterSettings, &info.ClusterSettings, sizeof info.ClusterSettings));
  EXPECT_EQ(0, std::memcmp(&field.LedBoxSettings, &info.LedBoxSettings, sizeof info.LedBoxSettings));

  // The way back starts from info, not from field, so a value lost on the way there is missing
  // here too.
  BootLoaderField back;
  CopyDeviceInfo(info, back);
  EXPECT_EQ(field.Serial, back.Serial);
  EXPECT_EQ(field.HwRevision, back.HwRevision);
  EXPECT_EQ(0, std::memcmp(&field.ClusterSettings, &back.ClusterSettings, sizeof back.ClusterSettings));
  EXPECT_EQ(0, std::memcmp(&field.LedBoxSettings, &back.LedBoxSettings, sizeof back.LedBoxSettings));
}

// Gives the index of a name, or -1 if it is not found. The count goes down only on a match,
// because && skips its right side otherwise: for "Korea" with occurrence 1, the first match finds
// 1 and lowers it to 0, and the second returns its index.
int IndexOf(const char* name, int occurrence = 0) {
  for (size_t i = 0; i < CountryCount; ++i)
    if (std::string(CountryNames[i]) == name && occurrence-- == 0) return static_cast<int>(i);
  return -1;
}

// "Korea" stands in the table twice with different codes, so a name alone does not settle the
// code; the index does.
TEST(CountryTableTest, NamesSelectTheirCodes) {
  struct Case {
    const char* name;
    int occurrence;
    const char* code;
  };
  const Case cases[] = {
      {"Afghanistan", 0, "AF"},
      {"Congo", 0, "CD"},
      {"Congo the", 0, "CG"},
      {"Korea", 0, "KP"},
      {"Korea", 1, "KR"},
      {"Saint Martin", 0, "MF"},
      {"Netherlands Antilles", 0, "AN"},
      {"Cote d\"Ivoire", 0, "CI"},
      {"United, States of America", 0, "US"},
      {"United Kingdom", 0, "GB"},
      {"Aland Islands", 0, "AX"},
      {"Zimbabwe", 0, "ZW"},
      {"Faroe Islands", 0, "FO"},
      {"Falkland Islands (Malvinas)", 0, "FK"},
  };
  for (const Case& c : cases) {
    const int i = IndexOf(c.name, c.occurrence);
    ASSERT_GE(i, 0) << c.name;
    EXPECT_STREQ(c.code, CountryCodes[i]) << c.name;
  }
  EXPECT_EQ(0, IndexOf("Afghanistan"));
  // A missing name would give -1, which the cast turns into a huge number, so the check fails then
  // as well.
  EXPECT_EQ(CountryCount - 1, static_cast<size_t>(IndexOf("Zimbabwe")));
}

TEST(CountryTableTest, TableHas246DistinctCodesInTheNamesOrder) {
  std::set<std::string> codes;
  for (size_t i = 0; i < CountryCount; ++i) {
    const std::string code = CountryCodes[i];
    // This must stop the test on a wrong length, because the next check reads both characters.
    ASSERT_EQ(2u, code.size()) << i;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(code[0])) &&
                std::isupper(static_cast<unsigned char>(code[1])));
    codes.insert(code);
  }
  EXPECT_EQ(246u, codes.size());
  // Alphabetical but for the two named exceptions.
  EXPECT_EQ(IndexOf("Faroe Islands") + 1, IndexOf("Falkland Islands (Malvinas)"));
  EXPECT_EQ(IndexOf("United, States of America") + 1, IndexOf("United States Minor Outlying Islands"));
  // Counts neighbours in falling byte order; equal names, such as the two Koreas, do not count.
  // "Faroe" before "Falkland" is one, and "United," before "United " the other, as a comma sorts
  // after a blank. A total of 2 therefore leaves no further exception.
  int outOfOrder = 0;
  for (size_t i = 1; i < CountryCount; ++i)
    if (std::string(CountryNames[i - 1]) > CountryNames[i]) ++outOfOrder;
  EXPECT_EQ(2, outOfOrder);
}

}  // namespace
}  // namespace NivexClient
