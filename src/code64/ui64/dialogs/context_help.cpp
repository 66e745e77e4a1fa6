#include "ui64/dialogs/context_help.h"

#include "tables/setting_ids.h"
#include "ui64/session/page_lookups.h"
#include "ui64/texts/help_model.h"
#include "ui64/texts/html_help.h"
#include "ui64/ui_tables/help_topics.h"
#include "winsub/help.h"

namespace {
// WinHelp's list for one control: {control id, help id} and the zero pair that ends it.
constexpr int kHelpIdWords = 4;

PrinterContext* ContextOf(HWND window) {
  return reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(window, DWLP_USER));
}

// A right click on a group frame is a click on its page: WinHelp places the popup there.
HWND HelpTarget(const ControlRecord* control, HWND pageWindow, HWND controlWindow, UINT message) {
  return message == WM_CONTEXTMENU && control->kind == kControlGroupFrame ? pageWindow : controlWindow;
}

void ShowTopic(PrinterContext* context, HWND target, WORD helpId) {
  CallHtmlHelp(target, HelpFilePath(context), HH_DISPLAY_TOPIC,
               reinterpret_cast<DWORD_PTR>(FindHelpTopic(helpId)));
}

// A page whose own help id has no topic (the user-code page) is told about by the topic of its
// first control that has one, not by the help file's default topic.
WORD PageTopicHelpId(const PageRecord* page) {
  if (page->helpId == 0 || FindHelpTopic(page->helpId)) return page->helpId;
  for (int16_t i = 0; page->controls && i < page->controlCount; ++i) {
    WORD helpId = page->controls[i].helpId;
    if (helpId != 0 && FindHelpTopic(helpId)) return helpId;
  }
  return page->helpId;
}
}  // namespace

const WCHAR* FindHelpTopic(WORD helpId) {
  for (const HelpTopicRow* row = GetHelpTopicTable(); row->helpId != 0; ++row)
    if (row->helpId == helpId) return row->path;
  return nullptr;
}

void ShowContextHelp(HWND pageWindow, HWND controlWindow, UINT message) {
  if (!pageWindow || !controlWindow) return;
  PrinterContext* context = ContextOf(pageWindow);
  if (!context) return;
  const PageRecord* page = FindPageByWindow(context, pageWindow);
  const ControlRecord* control = page ? FindControlByWindow(context, page, controlWindow) : nullptr;
  if (!control || (control->state & kControlHiddenMask)) return;
  HWND target = HelpTarget(control, pageWindow, controlWindow, message);
  if (!IsHtmlHelpModel(context)) {
    DWORD ids[kHelpIdWords] = {control->controlId, control->helpId, 0, 0};
    WinHelpW(target, HelpFilePath(context), message == WM_HELP ? HELP_WM_HELP : HELP_CONTEXTMENU,
             reinterpret_cast<ULONG_PTR>(ids));
    return;
  }
  if (control->helpId != 0) ShowTopic(context, target, control->helpId);
}

void ShowPageHelp(PrinterContext* context, const PageRecord* page, HWND window) {
  if (!context || !page) return;
  if (!IsHtmlHelpModel(context)) {
    WinHelpW(window, HelpFilePath(context), HELP_CONTEXT, page->helpId);
    return;
  }
  WORD helpId = PageTopicHelpId(page);
  if (helpId != 0) ShowTopic(context, window, helpId);
}
