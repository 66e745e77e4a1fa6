/*
 * Holds one pointer to the registered variant, which is never null, so the functions below test
 * only the field they call.
 */
#include "foundation/library_variant.h"

namespace {
constexpr LibraryVariant kCommonVariant = {};
// Constant-initialised: the deliverables have no global constructors.
const LibraryVariant* gVariant = &kCommonVariant;
}  // namespace

void RegisterLibraryVariant(const LibraryVariant* variant) { gVariant = variant ? variant : &kCommonVariant; }

const LibraryVariant* GetLibraryVariant() { return gVariant; }

// A null context is dropped here, while ShowVariantMessage passes it on to its hook.
void ApplyChangeClass(PrinterContext* context, WORD changeClass) {
  if (context && gVariant->applyChangeClass) gVariant->applyChangeClass(context, changeClass);
}

int ShowVariantMessage(PrinterContext* context, DWORD messageId, const WCHAR* text, UINT buttons) {
  if (!gVariant->showMessage) return kMessageAnswerOk;
  return gVariant->showMessage(context, messageId, text, buttons);
}
