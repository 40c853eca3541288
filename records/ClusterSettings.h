#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "records/EcuSelection.h"
#include "records/MirrorPosition.h"
#include "records/RevoMap.h"
#include "records/ScreenLayout.h"

// The settings of a cluster-display box (product codes NF04 and NF05), exactly as the tool keeps them:
// a plain packed record of 1124 bytes in the global namespace (see ScreenLayout.h for the
// conventions). Fields marked "box only" are read from the box and written back unchanged; nothing
// edits them and no settings file carries them.

#pragma pack(push, 1)

struct ClusterSettings {
  uint32_t Spare1;                      // carried along, not in the box block nor the file
  uint32_t Spare2;                      // as Spare1
  uint32_t SwVer;                       // data firmware version of the box
  uint8_t FisType;                      // cluster type 1..6; 0 reads as 1
  char ExtraText[17];                   // box only
  int8_t ReadOptions;                   // 0 engine, 1 diagnostics
  uint8_t CanInfMode;                   // 0 auto, 1 single
  uint8_t NivexFisScreenButton[3];      // up, down, OK on the box's own screen
  uint8_t AudioScreenButton[3];         // up, down, OK on the audio screen
  uint8_t ExtraOption1;                 // box only
  uint8_t ExtraOption2;                 // box only
  uint8_t PressUnits;                   // 0 mBar, 1 Bar, 2 PSI
  uint8_t LambdaUnits;                  // 0 standard, 1 AFR
  uint8_t VolumeUnits;                  // 0 UK gallon, 1 US gallon
  uint8_t TorqueUnits;                  // 0 Nm, 1 ft-lbf
  uint8_t PowerUnits;                   // 0 CV, 1 HP
  uint8_t ExtraOption3;                 // box only
  uint8_t OilOptions;                   // 0 auto, 1 infotainment, 2 diagnostics
  uint8_t BoostOptions;                 // boost source, or the measured-boost choice
  uint8_t BoostSpeOptions;              // 0 absolute, 1 relative
  uint8_t DepotCap;                     // carried by the box and the file
  uint8_t DepotMaxCap;                  // carried by the box and the file
  int16_t TorqueStock;                  // engine stock torque
  int16_t TorqueTunned;                 // engine torque after tuning
  uint8_t ExtraOption4;                 // box only
  int8_t DesktopInfo;                   // 1 = show the screen number when the screen changes
  uint8_t BackgroundReading;            // 1 = read peaks of screens not shown
  char Title[11];                       // menu title: up to 10 characters and a NUL
  ScreenLayout Desktop[30];             // the 30 display screens
  uint8_t ActiveDesktop;                // screen 0..29 chosen for editing
  uint8_t DesktopQty;                   // screens in use, 1..30
  uint8_t EmulBt;                       // 1 = Bluetooth emulation
  uint8_t ClimatronicOpsEmulation;      // 1 = climate-control emulation
  uint8_t ClimatronicOpsEmulationTime;  // seconds
  uint8_t ParktronicOpsEmulation;       // 1 = parking-sensor display emulation
  uint8_t ParktronicFis;                // 1 = parking-sensor screen on the cluster
  uint8_t ParktronicOpsEmulationMode;   // carried by the box and the file
  uint8_t WindowsAutoClosing;           // 1 = close the windows after switch-off
  uint8_t WindowsAutoClosingTime;       // time to wait before closing
  uint8_t WindowsOtOpening;             // 1 = one-touch opening with the remote
  uint8_t BlinkersMode;                 // 0 stock, else number of blinks 4..10
  uint8_t MirrorsMode;                  // 0 off, 1 manual, 2 auto
  uint8_t MirrorsOffset;                // 0..10
  uint8_t MirrorsOffsetMult;            // 1..10
  uint8_t MirrorsOffsetNegative;        // 1 when the offset is negative
  uint8_t MirrorsConfigured;            // 1 when some mirror position is configured
  uint8_t MirrorsPosSw;                 // mirror memory switch value
  MirrorPosition MirrorsPosition[4];    // the four mirror-lowering positions
  char RevoImmoPass[4];                 // box only (the cluster file reader also sets it)
  RevoMap RevoMaps[3];                  // box only
  uint8_t RevoEcuType;                  // box only (the cluster file reader also sets it)
  uint8_t RevoEcuMsg;                   // as RevoEcuType
  EcuSelection Ecu[9];                  // 1 engine, 3 automatic transmission, 4 central electronics;
                                        // slots 0, 2 and 5..8 box only
};

#pragma pack(pop)

static_assert(sizeof(ClusterSettings) == 1124);
static_assert(std::is_trivially_copyable_v<ClusterSettings> && std::is_standard_layout_v<ClusterSettings>);
static_assert(offsetof(ClusterSettings, Spare1) == 0);
static_assert(offsetof(ClusterSettings, Spare2) == 4);
static_assert(offsetof(ClusterSettings, SwVer) == 8);
static_assert(offsetof(ClusterSettings, FisType) == 12);
static_assert(offsetof(ClusterSettings, ExtraText) == 13);
static_assert(offsetof(ClusterSettings, ReadOptions) == 30);
static_assert(offsetof(ClusterSettings, CanInfMode) == 31);
static_assert(offsetof(ClusterSettings, NivexFisScreenButton) == 32);
static_assert(offsetof(ClusterSettings, AudioScreenButton) == 35);
static_assert(offsetof(ClusterSettings, ExtraOption1) == 38);
static_assert(offsetof(ClusterSettings, ExtraOption2) == 39);
static_assert(offsetof(ClusterSettings, PressUnits) == 40);
static_assert(offsetof(ClusterSettings, LambdaUnits) == 41);
static_assert(offsetof(ClusterSettings, VolumeUnits) == 42);
static_assert(offsetof(ClusterSettings, TorqueUnits) == 43);
static_assert(offsetof(ClusterSettings, PowerUnits) == 44);
static_assert(offsetof(ClusterSettings, ExtraOption3) == 45);
static_assert(offsetof(ClusterSettings, OilOptions) == 46);
static_assert(offsetof(ClusterSettings, BoostOptions) == 47);
static_assert(offsetof(ClusterSettings, BoostSpeOptions) == 48);
static_assert(offsetof(ClusterSettings, DepotCap) == 49);
static_assert(offsetof(ClusterSettings, DepotMaxCap) == 50);
static_assert(offsetof(ClusterSettings, TorqueStock) == 51);
static_assert(offsetof(ClusterSettings, TorqueTunned) == 53);
static_assert(offsetof(ClusterSettings, ExtraOption4) == 55);
static_assert(offsetof(ClusterSettings, DesktopInfo) == 56);
static_assert(offsetof(ClusterSettings, BackgroundReading) == 57);
static_assert(offsetof(ClusterSettings, Title) == 58);
static_assert(offsetof(ClusterSettings, Desktop) == 69);
static_assert(offsetof(ClusterSettings, ActiveDesktop) == 639);
static_assert(offsetof(ClusterSettings, DesktopQty) == 640);
static_assert(offsetof(ClusterSettings, EmulBt) == 641);
static_assert(offsetof(ClusterSettings, ClimatronicOpsEmulation) == 642);
static_assert(offsetof(ClusterSettings, ClimatronicOpsEmulationTime) == 643);
static_assert(offsetof(ClusterSettings, ParktronicOpsEmulation) == 644);
static_assert(offsetof(ClusterSettings, ParktronicFis) == 645);
static_assert(offsetof(ClusterSettings, ParktronicOpsEmulationMode) == 646);
static_assert(offsetof(ClusterSettings, WindowsAutoClosing) == 647);
static_assert(offsetof(ClusterSettings, WindowsAutoClosingTime) == 648);
static_assert(offsetof(ClusterSettings, WindowsOtOpening) == 649);
static_assert(offsetof(ClusterSettings, BlinkersMode) == 650);
static_assert(offsetof(ClusterSettings, MirrorsMode) == 651);
static_assert(offsetof(ClusterSettings, MirrorsOffset) == 652);
static_assert(offsetof(ClusterSettings, MirrorsOffsetMult) == 653);
static_assert(offsetof(ClusterSettings, MirrorsOffsetNegative) == 654);
static_assert(offsetof(ClusterSettings, MirrorsConfigured) == 655);
static_assert(offsetof(ClusterSettings, MirrorsPosSw) == 656);
static_assert(offsetof(ClusterSettings, MirrorsPosition) == 657);
static_assert(offsetof(ClusterSettings, RevoImmoPass) == 677);
static_assert(offsetof(ClusterSettings, RevoMaps) == 681);
static_assert(offsetof(ClusterSettings, RevoEcuType) == 708);
static_assert(offsetof(ClusterSettings, RevoEcuMsg) == 709);
static_assert(offsetof(ClusterSettings, Ecu) == 710);

// Defaults of the record, applied by the window's "reset settings" step and given to a box whose
// settings block is erased: every byte 0, then FisType 1, SwVer 1664, DesktopInfo 1, DesktopQty 5,
// screen buttons 2, 1, 3, Title "NIVEX FIS+" (10 characters, 11th byte 0), screen 0 showing the
// parameters 0, 22, 19, 1, 2, 17, odd screens parameter 0 six times, even screens from 2 on
// parameter 22 six times, every screen 6 parameters of value type 0. Only the record changes; the
// window refreshes its panel itself.
void ResetClusterSettings(ClusterSettings& record);
