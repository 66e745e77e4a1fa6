#include "ui64/dialogs/bidi_progress.h"

#include "tables/setting_ids.h"
#include "ui64/change/messages.h"

HWND ShowBidiProgressSlot(PrinterContext* context, HWND, DWORD messageId) {
  // The status dialog finds its owner itself: the active window, which is the sheet.
  return ShowStatusDialog(context, nullptr, static_cast<WORD>(messageId));
}

void CloseBidiProgressSlot(PrinterContext* context, HWND window) {
  if (window) CloseStatusDialog(context, window);
}

HWND ShowBidiProgress(PrinterContext* context, HWND parent) {
  return ShowBidiProgressSlot(context, parent, kMessage_BidiProgress);
}

void CloseBidiProgress(HWND, HWND window) { CloseBidiProgressSlot(nullptr, window); }
