// The small routines every control kind shares, beneath the kinds and their dispatcher
// (control_kinds.h): the control's extra block, owner-draw sizes, text extents, the DC a painter
// draws into, the parts of a WM_COMMAND and a scroll message, the disabled bits, the walk over a
// list's options, an entry's option code and the value pictures' rows.
#pragma once
#include "kolt/description.h"
#include "kolt/page_records.h"
#include "ui64/session/page_messages.h"
#include "ui64/ui_tables/owner_draw_sizes.h"
#include "ui64/ui_tables/value_pictures.h"
#include "winsub/gdi.h"
#include "winsub/user.h"

struct PrinterContext;

// The control's extra block when it begins with tag; null otherwise.
const ControlExtra* GetControlExtra(const ControlRecord* control, WORD tag);

// The first owner-draw item size row of the control id; null when it has none.
const OwnerDrawItemSize* FindOwnerDrawItemSize(WORD controlId);

// The text's extent; with a null text the font's average character width and height.
BOOL MeasureText(HDC dc, const WCHAR* text, SIZE* size);
// The notification code of a WM_COMMAND (the high word of wParam).
WORD GetNotifyCode(WPARAM wParam);
// 1 when lParam is the control window (the sender of WM_HSCROLL or WM_VSCROLL).
int IsScrollFromControl(WPARAM wParam, LPARAM lParam, HWND controlWindow);

// The answers of a command or message handler whose change moved other controls: the dispatch
// (control_kinds.h) refreshes the page, skipping what the change cannot affect or forced, and
// answers 1 as for any handled event. Every other answer is 0 (not handled) or 1 (handled).
inline constexpr INT_PTR kKindHandledRefreshPage = 2;
inline constexpr INT_PTR kKindHandledRefreshPageForced = 3;

// The repeat loop's timer on the control.
inline constexpr UINT_PTR kRepeatTimerId = 2;
inline constexpr UINT kRepeatTickMs = 100;

// The run-time kind of a page's tab control (it has no static row).
inline constexpr WORD kControlTab = 104;
// A control flag: the value is a length shown in display units.
inline constexpr DWORD kControlLengthFlag = 0x80000000;

// The entry's option code (list nodes: its code; string nodes: its first word; else 0); with
// ruleHead, the head of the node's option-rule list when the code is not 0 (else null).
DWORD GetOptionEntryValue(const DescItem* node, const DescValue* entry, const OptionRule** ruleHead);

// The walk over a list node's option entries, first to last. The list ends at its last entry,
// never at a code: an entry whose code is 0 is an option where 0 is a stored value of the node's
// setting (a setting without a value list stores its codes 0, 1, ...) and is passed over
// elsewhere. Null when the node has no list or no option is left.
const DescValue* FirstOptionEntry(const DescItem* node);
const DescValue* NextOptionEntry(const DescItem* node, const DescValue* entry);
// The entry's option code.
WORD OptionEntryCode(const DescValue* entry);

// The value-picture row of a (control, option code) pair; null when the pair has none.
const ValuePictureRow* FindValuePicture(WORD controlId, WORD optionCode);
// The tip text shown for the pair instead of the entry's text; 0 when none.
WORD GetValueTipText(WORD controlId, WORD optionCode);
