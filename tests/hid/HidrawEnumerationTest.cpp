#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/hid/LinuxHidrawBackend.h"
#include "tests/hid/ScratchDir.h"

namespace platform::hid {
namespace {

namespace fs = std::filesystem;

// A fake sysfs with a hidraw class folder; each entry is given the uevent text of its HID device.
class HidrawEnumerationTest : public testing::Test {
 protected:
  fs::path Sys() const { return scratch_.Path() / "sys"; }
  fs::path ClassDir() const { return Sys() / "class" / "hidraw"; }

  void AddNode(const std::string& name, const std::string* uevent) {
    const fs::path device = ClassDir() / name / "device";
    fs::create_directories(device);
    if (uevent != nullptr) std::ofstream(device / "uevent") << *uevent;
  }
  void AddNode(const std::string& name, const std::string& uevent) { AddNode(name, &uevent); }

  // The real layout: hidrawN/device links to the HID device below a USB interface below the USB
  // device, which holds bcdDevice.
  void AddUsbNode(const std::string& name, const std::string& uevent, const std::string& bcdDevice) {
    const fs::path usbDevice = Sys() / "devices" / "usb1" / ("1-" + name);
    const fs::path hidDevice = usbDevice / "1-1:1.0" / "0003:04D8:E6A8.0007";
    fs::create_directories(hidDevice);
    std::ofstream(hidDevice / "uevent") << uevent;
    std::ofstream(usbDevice / "bcdDevice") << bcdDevice << "\n";
    fs::create_directories(ClassDir() / name);
    fs::create_directory_symlink(hidDevice, ClassDir() / name / "device");
  }

  test::ScratchDir scratch_;
};

TEST_F(HidrawEnumerationTest, ListsNodesInNumericOrderWithUpperCaseIds) {
  ASSERT_FALSE(scratch_.Path().empty());
  AddNode("hidraw10", "DRIVER=hid-generic\nHID_ID=0003:00001598:00000001\nHID_NAME=Boot\n");
  AddNode("hidraw2", "HID_ID=0003:000004d8:0000e6a7\n");  // lower-case hex as some kernels write it
  AddNode("hidraw0", "HID_ID=0003:0000046D:0000C52B\nHID_PHYS=usb-0000:00:14.0-1/input2\n");
  AddNode("hidraw3", nullptr);                              // no uevent: left out
  AddNode("hidraw4", "DRIVER=hid-generic\n");               // no HID id: left out
  AddNode("hidraw5", "HID_ID=0003:zz:0053\n");              // damaged id: left out
  AddNode("hidrawx", "HID_ID=0003:000004D8:00000053\n");    // not a hidraw node name
  AddNode("hidraw1", "HID_ID=0005:000004D8:00000053\r\n");  // Bluetooth, CRLF line ends

  LinuxHidrawBackend backend(Sys().string(), "/devroot");
  EXPECT_TRUE(backend.EnumerationAvailable());
  const std::vector<HidInterface> found = backend.Enumerate();
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].HardwareId, "HID\\VID_046D&PID_C52B");
  EXPECT_EQ(found[0].Path, "/devroot/hidraw0");
  EXPECT_EQ(found[1].HardwareId, "HID\\VID_04D8&PID_0053");
  EXPECT_EQ(found[1].Path, "/devroot/hidraw1");
  EXPECT_EQ(found[2].HardwareId, "HID\\VID_04D8&PID_E6A7");
  EXPECT_EQ(found[2].Path, "/devroot/hidraw2");
  EXPECT_EQ(found[3].HardwareId, "HID\\VID_1598&PID_0001");
  EXPECT_EQ(found[3].Path, "/devroot/hidraw10");
}

TEST_F(HidrawEnumerationTest, AppendsUsbRevision) {
  AddUsbNode("hidraw7", "HID_ID=0003:000004D8:0000E6A8\n", "01a0");
  LinuxHidrawBackend backend(Sys().string(), "/dev");
  const std::vector<HidInterface> found = backend.Enumerate();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].HardwareId, "HID\\VID_04D8&PID_E6A8&REV_01A0");
  EXPECT_EQ(found[0].Path, "/dev/hidraw7");
}

TEST_F(HidrawEnumerationTest, MissingClassFolderMeansNoEnumeration) {
  fs::create_directories(Sys() / "class" / "input");
  LinuxHidrawBackend backend(Sys().string(), "/dev");
  EXPECT_FALSE(backend.EnumerationAvailable());
  EXPECT_TRUE(backend.Enumerate().empty());

  fs::create_directories(ClassDir());
  EXPECT_TRUE(backend.EnumerationAvailable());
  EXPECT_TRUE(backend.Enumerate().empty());
}

}  // namespace
}  // namespace platform::hid
