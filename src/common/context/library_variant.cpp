/*
 * Keeps the one hook table in force for this copy of the library. The pointer starts at an
 * all-default table and returns to it on null, so readers test single hooks, not the table.
 */
#include "context/library_variant.h"

namespace {
constexpr LibraryVariant kCommonVariant = {};
// Constant-initialised: the deliverables have no global constructors.
const LibraryVariant* gVariant = &kCommonVariant;
}  // namespace

void RegisterLibraryVariant(const LibraryVariant* variant) { gVariant = variant ? variant : &kCommonVariant; }

const LibraryVariant* GetLibraryVariant() { return gVariant; }

BYTE GetSettingsForm() { return gVariant->settingsForm; }

void ApplyChangeClass(PrinterContext* context, WORD changeClass) {
  if (context && gVariant->applyChangeClass) gVariant->applyChangeClass(context, changeClass);
}
