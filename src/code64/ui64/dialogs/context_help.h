// Context help of the pages: a control's or a page's help id goes to WinHelp as a context
// number, or, for a model whose help is HTML Help, to the topic the help-topic table gives.
#pragma once
#include "winsub/user.h"

struct PrinterContext;
struct PageRecord;

// The topic path of the first row with the help id; null for 0 and for an id without a row.
const WCHAR* FindHelpTopic(WORD helpId);
// The help of one control of a page; message is WM_HELP (F1) or WM_CONTEXTMENU (a right click).
// Nothing happens for a window that is no visible control of a page with a context.
void ShowContextHelp(HWND pageWindow, HWND controlWindow, UINT message);
// The page's own help (its Help button, PSN_HELP): the page's help id as a WinHelp context,
// or its topic for an HTML Help model when the id is not 0.
void ShowPageHelp(PrinterContext* context, const PageRecord* page, HWND window);
