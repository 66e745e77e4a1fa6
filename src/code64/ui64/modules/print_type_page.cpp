/*
 * Routes print-type control messages to the device page hook by way of PrintTypePageHook, dropping
 * the private data on the way. Commands and the merge file name check are answered with 0.
 */
#include "ui64/modules/print_type_page.h"

#include "ui64/modules/device_pages.h"

int PrintTypeCommandHook(PrinterContext*, WORD, void*) { return 0; }

int PrintTypeControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                         uint64_t wParam, uint64_t lParam, void*) {
  return PrintTypePageHook(context, page, control, message, wParam, lParam);
}

int PrintTypePageHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                      uint64_t wParam, uint64_t lParam) {
  return DevicePageHook(context, page, control, message, wParam, lParam);
}

UINT CheckJobMergeFileName(PrinterContext*, const WCHAR*) { return 0; }

void ResolveJobMergeFolder(PrinterContext*, WCHAR* folder, int capacity) {
  // The capacity test keeps a zero-length buffer from being written.
  if (folder && capacity > 0) folder[0] = 0;
}
