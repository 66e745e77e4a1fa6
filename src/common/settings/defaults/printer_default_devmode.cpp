// The printer's default DEVMODE as the spooler keeps it, taken into a new settings image.
#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/printer_facts.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "winsub/unaligned.h"

int TakePrinterDefaultDevmode(PrinterContext* context) {
  if (!context || !context->settingsImage) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(context->printerHandle, 2));
  const auto* devmode = info ? reinterpret_cast<const BYTE*>(info->pDevMode) : nullptr;
  int taken = 0;
  if (devmode && SpecVersionForSize(devmode) != 0 &&
      winsub::LoadU16(devmode + kDevmodeSizeAt) == kPublicDevmodeBytes &&
      winsub::LoadU16(devmode + kDevmodeExtraAt) == kPrivateDevmodeBytes) {
    std::memcpy(context->settingsImage, devmode, kDevmodeBytes);
    // The image's own blocks decide where its settings lie; stored offsets are not trusted.
    FixPrivateBlockOffsets(context->settingsImage);
    taken = 1;
  }
  FreeMem(info);
  return taken;
}

int LoadPrinterDefaultDevmode(PrinterContext* context) {
  if (!TakePrinterDefaultDevmode(context)) return 0;
  return IsDevmodeSameModelAndSize(context->settingsImage) ? 1 : 0;
}
