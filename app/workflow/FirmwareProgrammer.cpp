#include "app/workflow/FirmwareProgrammer.h"

#include <fstream>

#include "app/workflow/FirmwarePackage.h"
#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "boxlink/BootLoader.h"
#include "boxlink/FirmwareCheck.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/RegionImages.h"
#include "boxlink/TargetSelection.h"
#include "platform/files/ReadWholeFile.h"
#include "tables/MessageTable.h"
#include "tables/StaticTables.h"

namespace workflow {

namespace {

bool WriteWholeFile(const std::string& name, std::string_view bytes) {
  if (name.empty()) return false;
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

void ApplyKeywords(boxlink::BootLoader& box, const PackageSplit& split) {
  if (!split.KeywordsRead) return;
  box.RestartRequested = split.RestartRequested ? 1 : 0;
  box.EraseUserDataRequested = split.EraseUserDataRequested ? 1 : 0;
}

}  // namespace

int FirmwareProgrammer::SplitFirmwarePackage(std::string_view package) {
  ctx_.State.PendingParts = 0;
  ctx_.State.PartMask = 0;
  const PackageSplit split = SplitPackageText(package, PackageRoad::Server);
  ApplyKeywords(ctx_.Box, split);
  if (split.Code == kSplitNoMarkers) LogMessageId(ctx_.Window, 1, kMessageDataNotFound);
  if (split.Code != kSplitOk) return split.Code;
  return WriteAndProgramParts(split.PartA, split.HasPartA, split.PartB, split.HasPartB);
}

int FirmwareProgrammer::LoadFirmwareFile(int target, std::string_view text, const std::string& fileName) {
  ctx_.State.PendingParts = 0;
  ctx_.State.PartMask = 0;
  const PackageSplit split = SplitPackageText(text, PackageRoad::File);
  ApplyKeywords(ctx_.Box, split);
  if (split.Code == kSplitNoMarkers) {
    LogMessageId(ctx_.Window, 1, kMessageRawFormat);
    const int result = ProgramFirmwarePart(target, fileName);
    if (result != 0) ctx_.Window.Log(1, "Error [P1]: " + std::to_string(result));
    return result;
  }
  if (split.Code != kSplitOk) return split.Code;
  return WriteAndProgramParts(split.PartA, split.HasPartA, split.PartB, split.HasPartB);
}

int FirmwareProgrammer::WriteAndProgramParts(std::string_view partA, bool hasA, std::string_view partB,
                                             bool hasB) {
  // Every part is checked before the first one is programmed: a box is never erased for a package
  // whose second part cannot be written.
  const std::string_view parts[2] = {partA, partB};
  const bool has[2] = {hasA, hasB};
  for (int i = 0; i < 2; ++i) {
    if (!has[i]) continue;
    const int check = boxlink::CheckFirmwareText(parts[i], i);
    if (check != boxlink::kFirmwareOk) {
      LogMessageId(ctx_.Window, 1, kMessageReadError, static_cast<unsigned>(check));
      return kPartBadFirmware;
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (!has[i]) continue;
    if (!WriteWholeFile(TempPartFiles[i], parts[i])) {
      LogMessageId(ctx_.Window, 1, kMessageOpenError);
      ctx_.State.PendingParts = 0;
      return kSplitPartFileFailed;
    }
    ctx_.State.PendingParts |= 1 << i;
  }
  ctx_.State.PartMask = ctx_.State.PendingParts;
  // The first part's own failures are logged where they happen.
  if (ctx_.State.PendingParts != 0) ProgramNextPart();
  return 0;
}

int FirmwareProgrammer::ProgramNextPart() {
  int& pending = ctx_.State.PendingParts;
  if (pending == 0) return 0;
  int target = 0;
  if (pending & 1) {
    pending &= ~1;
    target = 0;
  } else if (pending & 2) {
    pending &= ~2;
    target = 1;
  } else {
    pending = 0;
    return 0;
  }
  return ProgramFirmwarePart(target, TempPartFiles[target]);
}

int FirmwareProgrammer::ProgramFirmwarePart(int target, const std::string& fileName) {
  boxlink::BootLoader& box = ctx_.Box;
  // Target 2 programs the same image on both targets; the box is reset by the steps after programming,
  // not by the operation itself.
  boxlink::SelectTargets(
      box, target >= 2 ? boxlink::OperationTargets::Both : static_cast<boxlink::OperationTargets>(target),
      boxlink::ResetAfterProgram);

  if (fileName.empty()) {
    LogMessageId(ctx_.Window, 1, kMessageOpenError);
    return kPartNoFileName;
  }
  std::string text;
  const int read = platform::files::ReadWholeFile(fileName, text);
  if (read != platform::files::kReadOk) {
    LogMessageId(ctx_.Window, 1, kMessageOpenError);
    if (read == platform::files::kReadNotRegular) {
      ctx_.Window.Log(1, platform::files::NotRegularFileLine(fileName));
      return kPartCannotOpen;
    }
    return read == platform::files::kReadCannotOpen ? kPartCannotOpen : kPartCannotRead;
  }

  if (box.SetTarget(target) != 0) {
    ctx_.Window.Log(1, "Error: Firmware u[]");
    return kPartTargetBusy;
  }
  // Nothing is loaded, and so nothing erased, for text that would not program in full; and the part
  // goes into blank images, so that no byte of the last read or of another part fills its gaps.
  int check = boxlink::CheckFirmwareText(text, target);
  if (check == boxlink::kFirmwareOk && !boxlink::BlankRegionImages())
    check = boxlink::kFirmwareNothingToProgram;
  if (check == boxlink::kFirmwareOk) check = boxlink::LoadIntelHex(box, std::string_view(text));
  if (check != 0) {
    LogMessageId(ctx_.Window, 1, kMessageReadError, static_cast<unsigned>(check));
    return kPartBadFirmware;
  }
  ctx_.State.EventsEnabled = 1;
  if (box.SetTarget(target) != 0) {
    ctx_.Window.Log(1, "Error: Firmware u[]");
    return kPartTargetBusyAgain;
  }
  // The bar is shown before the operation starts: its worker may end it (and hide the bar) before
  // this call returns.
  ctx_.Window.ShowProgress(true);
  if (StartDeviceOperation(box, boxlink::OpProgram) != 0) {
    ctx_.Window.ShowProgress(false);
    LogMessageId(ctx_.Window, 1, kMessageReadError);
    return kPartNotStarted;
  }
  return 0;
}

}  // namespace workflow
