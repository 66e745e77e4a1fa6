#include "ui64/services/interface_variants.h"

#include <cstddef>
#include <cstring>

#include "settings/capabilities/capabilities.h"
#include "settings/values/command_values.h"
#include "winsub/spooler.h"

namespace {
constexpr DWORD kMachineTypeAt = 810;
constexpr BYTE kMachineTypeColor = 0x1;
constexpr BYTE kColorLockBit = 0x1;
constexpr SHORT kDmColorMonochrome = 1;
}  // namespace

int IsColorDevice(BYTE lockBits, const BYTE* image) {
  if (!image || !(image[kMachineTypeAt] & kMachineTypeColor)) return 0;
  SHORT color = 0;
  std::memcpy(&color, image + offsetof(DEVMODEW, dmColor), sizeof color);
  if ((lockBits & kColorLockBit) && color == kDmColorMonochrome) return 0;
  return 1;
}

LONG EnumResolutions(PrinterContext* context, LONG* out) {
  return GetResolutions(context, out, kResolutionPairs);
}

int HasAllowedValues(PrinterContext* context, WORD settingId) {
  int count = 0;
  CollectValidCommandValues(context, settingId, 0, nullptr, &count, 1);
  return count > 0 ? 1 : 0;
}

const AlertRule* FirstTrueAlertInListUi(const AlertRule*, PrinterContext*) { return nullptr; }
WORD RunAlertActionByKey(const AlertRule*, int, PrinterContext*) { return 0; }
WORD RunAlertAction(const void*, const AlertRule* rule, int answer, PrinterContext* context) {
  return RunAlertActionByKey(rule, answer, context);
}
