// Stub until the work beside the merge lands: each step does nothing.
#include "settings/merge_pending.h"

#include <cstring>

#include "settings/devmode_layout.h"
#include "winsub/unaligned.h"

int CopyDevmodeToSize(const BYTE* source, BYTE* destination) {
  if (!source || !destination) return -1;
  std::memcpy(destination, source, kDevmodeBytes);
  return static_cast<int>(kDevmodeBytes);
}
int UpgradePrivateDevmode(BYTE*, PrinterContext*) { return 0; }
int LoadLockedValues(PrinterContext*) { return 1; }
void CleanTextSettings(PrinterContext*) {}
void LoadUserCodeIfEnabled(PrinterContext*) {}
void RunItemDefaultHandlers(BYTE*, PrinterContext*, int) {}
