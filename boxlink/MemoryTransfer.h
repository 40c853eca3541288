#pragma once

#include <cstdint>

// The two routines that move whole memory regions between the region images and the box.
namespace boxlink {

class BootLoader;

// Results of ProgramDevice.
constexpr int32_t kProgramDone = 0;
constexpr int32_t kProgramQueryWriteFailed = 1;
constexpr int32_t kProgramQueryReadFailed = 2;
constexpr int32_t kProgramResumeCompleteFailed = 3;
constexpr int32_t kProgramDataFailed = 4;
constexpr int32_t kProgramRegionCompleteFailed = 5;
constexpr int32_t kProgramEraseFailed = 6;
constexpr int32_t kProgramNoMemoryMap = 7;  // no valid query yet: packet size or bytes per address unknown

// Operation 6 after EraseDevice: erase, query, then the images of every region but configuration regions
// in ProgramData packets, skipping runs of blank (0xFF, phantom or protected) packets; a ProgramComplete
// closes each run before a gap and each region. Regions at or above ProgramLimit are skipped and packets
// reaching it are not sent unless AllowProtectedArea is set. ProgramStatus: 5 start, 6 after the query
// reply, 1 done, 2 write error (results 1, 3, 4, 5, 6, 7), 3 read error (result 2).
int32_t ProgramDevice(BootLoader& bl);

// Operation 1: reads the top of the box's memory (from VersionBlock of the target up to the end of every
// region) into the images with at most ten GetData requests in flight, then decodes the identity and
// settings. Always 0; ReadStatus 1 done, 2 failed (read handle, a transfer, the watchdog, or no valid
// query yet), 3 the write handle cannot be opened. Decoding runs only after a complete read.
int32_t ReadDeviceMemory(BootLoader& bl);

// Most GetData requests in flight at once.
constexpr int kMaxRequestsInFlight = 10;

}  // namespace boxlink
