// The settings summary: read-only multi-line edits that show the current settings as text, one
// setting per line, written from the summary list of the control's tag-4 block.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/types.h"

struct PrinterContext;

// The words both version boxes say when no user code is in use ("No user code is set.").
inline constexpr UINT kStringNoUserCode = 13961;
// What a user code in use is for, after the code in both version boxes ("4711 (the printer
// charges each job to this code)"): a bare number there read as a switch or a stand-in.
inline constexpr UINT kStringUserCodeUse = 13962;

// Appends the words of kStringUserCodeUse to a user code in text (capacity in characters);
// the code stays as it was where the resource module has no such words or they do not fit.
void AppendUserCodeUse(PrinterContext* context, WCHAR* text, int capacity);

// Rebuilds the control's text and sets it only when it changed, so that the edit keeps its
// scroll position.
void BuildSettingsSummary(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// The refresh call of the control hooks: rebuilds the quality status list on WM_PAINT. Always 0,
// so that the control's own refresh still runs.
int RefreshSummaryList(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                       uint64_t wParam);
// The summary row's control hook: the quality status page's refresh, 0 on every other page.
int SummaryControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                       uint64_t wParam, uint64_t lParam, void* privateData);
