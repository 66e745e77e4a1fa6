/*
 * Answers 0 for each device page message and touches nothing.
 */
#include "ui64/modules/device_pages.h"

int DevicePageHook(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t) { return 0; }
