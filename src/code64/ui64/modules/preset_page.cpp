/*
 * Answers preset control messages with 0 and changes nothing.
 */
#include "ui64/modules/preset_page.h"

int PresetControlHook(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t, void*) {
  return 0;
}

void InitSavePresetDialog(PrinterContext*) {}
