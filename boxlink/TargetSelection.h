#pragma once

#include <cstdint>

struct BootLoaderField;

// How the window and the settings editor choose the boot-loader targets and option bits of the box
// operation they are about to start: one routine, so that every operation addresses its targets the
// same way.
namespace boxlink {

class BootLoader;

// The targets of the next box operation. The values are the target numbers that the firmware road
// passes (2 = both targets).
enum class OperationTargets : int32_t {
  Target0 = 0,
  Target1 = 1,
  Both = 2,  // BothTargets: the operation runs for target 0, then target 1 (or sends both codes)
};

// Prepares box for an operation on targets: reads its option byte, sets BothTargets for Both and
// clears it otherwise, clears the bits of clearOptions as well, writes the byte back and, for a single
// target, selects that target (SetTarget). For Both the selected target is left as it is. Returns 0,
// or the code of the first accessor that refused (1 while an operation runs and the caller is not its
// callback); the accessors after a refused one are not called.
int32_t SelectTargets(BootLoader& box, OperationTargets targets, uint8_t clearOptions = 0);

// Stages a settings write (operation 3) of record: stores it as the record to write for target 0 and,
// for a two-target box (by record.ProductCode), for target 1 as well, then selects both targets or
// target 0 with SelectTargets. Returns 0 or the code of the first refused call, as SelectTargets.
int32_t StageSettingsWrite(BootLoader& box, const BootLoaderField& record);

}  // namespace boxlink
