// The print-type row's interface half: the print-type, authentication, network-key,
// disk-limit, hidden-function and user-code dialogs, the advanced page's network key, and the
// device pages the row's control hook also serves (device_pages.h). The row's event hook
// stays the common one.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// Change-state bits: a print-type password field was edited; the network key was entered.
inline constexpr DWORD kChangePrintTypePassword = 0x8000000;
inline constexpr DWORD kChangeNetworkKey = 0x400000;

// The row's command hook: 250 and 324 here, 329 to 331 and 901 as the data half does; 1 for
// those, 0 for any other command.
int PrintTypeCommandHook(PrinterContext* context, WORD command, void* privateData);
// The row's event hook: the Advanced page's network-key edit rests while no job-credential
// plug-in can keep the key; every other event goes to the data half's hook.
int PrintTypeEventHook(PrinterContext* context, DWORD event, void* params, void* privateData);
// The row's control hook (the module table's form): runs PrintTypePageHook.
int PrintTypeControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                         DWORD message, uint64_t wParam, uint64_t lParam, void* privateData);
// kMessageValueRefused first, then by page; 1 when the message is consumed, else 0.
int PrintTypePageHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                      uint64_t wParam, uint64_t lParam);

// The job-merge file name checked as the print-type OK does: 0 when it passes, else the
// message string to show (invalid character, or the file exists).
UINT CheckJobMergeFileName(PrinterContext* context, const WCHAR* name);
// The job-merge folder setting resolved ("<OS>" and "<OSDRIVE>" prefixes) into folder.
void ResolveJobMergeFolder(PrinterContext* context, WCHAR* folder, int capacity);
