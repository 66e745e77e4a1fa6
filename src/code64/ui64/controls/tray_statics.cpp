// The tray-information statics: on one line, the tray's name, the paper loaded in it (cut
// with an ellipsis when the static is too narrow) and the media. A static under a dialog's tray
// choice shows the chosen tray.
#include "ui64/controls/tray_statics.h"

#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"
#include "ui64/controls/kind_support.h"
#include "ui64/pictures/picture_engine.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/session/page_lookups.h"
#include "ui64/ui_tables/tray_statics_table.h"

namespace {
constexpr WORD kStringTraySuffix = 854;
// The option code (and string) of a tray's paper or media that is not known.
constexpr INT_PTR kUnknownCode = 77;
constexpr int kFirstExtensionTray = 29;
constexpr int kLastExtensionTray = 31;
constexpr WCHAR kMediaSeparator[] = u" / ";
constexpr UINT kPaperTextFormat = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;

bool IsExtensionTray(int trayIndex) {
  return trayIndex >= kFirstExtensionTray && trayIndex <= kLastExtensionTray;
}
bool IsDisabled(const ControlRecord* control) { return (control->state & kControlDisabledMask) != 0; }
bool IsHidden(const ControlRecord* control) { return (control->state & kControlHiddenMask) != 0; }
// A few table ids are also sliders on other pages: only statics show trays.
bool IsStatic(const ControlRecord* control) {
  return control->kind == kControlStaticText || control->kind == kControlGroupFrame;
}

WORD TraySetting(WORD first, int trayIndex) { return static_cast<WORD>(first + trayIndex); }

int Length(const WCHAR* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

void Append(WCHAR* text, const WCHAR* tail, int capacity) {
  int n = Length(text);
  for (int i = 0; tail[i] && n + 1 < capacity; ++i) text[n++] = tail[i];
  text[n] = 0;
}

LONG TextWidth(HDC dc, const WCHAR* text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text, Length(text), &size);
  return size.cx;
}

// A line of text at the rectangle's left, centred vertically, clipped to the rectangle.
void DrawLine(HDC dc, const RECT& rect, const WCHAR* text, LONG textHeight) {
  int y = (rect.top + rect.bottom - textHeight) / 2;
  ExtTextOutW(dc, rect.left, y, ETO_CLIPPED, &rect, text, static_cast<UINT>(Length(text)), nullptr);
}

// The string of the option code that a choice control's value list gives a tray setting's
// value; empty when the control or its item is missing, or when the code is the one of a paper
// or media no one has told the driver (neither the printer nor the administrator).
void ChoiceText(PrinterContext* context, const ControlRecord* choice, WORD setting, WCHAR* text) {
  text[0] = 0;
  auto* item = choice ? const_cast<OptionItem*>(static_cast<const OptionItem*>(choice->optionItem)) : nullptr;
  if (!item) return;
  INT_PTR code = MapValueOut(context, item, GetMappedValue(context, setting));
  if (code == kUnknownCode) return;
  LoadResourceString(context, static_cast<UINT>(code), text, kScratchTextChars, 0);
}

// The paper a tray holds as its line names it; empty while it is not known (or the model offers
// no paper choice), and the line then names the tray alone.
void TrayPaperText(PrinterContext* context, int trayIndex, WCHAR* paper) {
  const ControlRecord* paperChoice =
      FindControlById(context, nullptr, kControl_RPD_IDC_OPTION_CHOICE_PAPERSIZE);
  ChoiceText(context, paperChoice, TraySetting(kSetting_rdmTray1Paper, trayIndex), paper);
}

// The tray's name: the static's own text on the initial-settings dialog, else the string of
// its option code, with the suffix unless the name stands alone. A static bound to no tray
// setting has no code: its own text names the tray it paints, so the paper never stands nameless.
void TrayName(PrinterContext* context, const PageRecord* page, const ControlRecord* control, int mode,
              WCHAR* name) {
  name[0] = 0;
  if (!(page && page->pageId == kPage_RPD_IDD_DIALOG_INIT))
    LoadResourceString(context, static_cast<UINT>(GetControlValue(context, control)), name, kScratchTextChars,
                       0);
  if (!name[0]) {
    GetWindowTextW(control->window, name, kScratchTextChars);
    return;
  }
  if (mode == kTrayInfoName) return;
  WCHAR suffix[kScratchTextChars];
  LoadResourceString(context, kStringTraySuffix, suffix, kScratchTextChars, 0);
  Append(name, suffix, kScratchTextChars);
}

// The name and the paper after it read apart: "Tray 1: A4", "Bypass tray: A4".
void AppendNameSeparator(WCHAR* name) {
  int n = Length(name);
  Append(name, n > 0 && name[n - 1] == u':' ? u" " : u": ", kScratchTextChars);
}

// After the name: the paper text (known, not empty) and " / media", each moving the left edge
// on. A media no one has told is left out with its separator.
void PaintPaperAndMedia(PrinterContext* context, HDC dc, RECT* rect, int trayIndex, int mode, LONG textHeight,
                        const WCHAR* paper) {
  const ControlRecord* mediaChoice =
      FindControlById(context, nullptr, kControl_RPD_IDC_OPTION_CHOICE_PAPERMEDIA);
  bool withMedia = mode == kTrayInfoWithMedia && mediaChoice;
  WCHAR media[kScratchTextChars] = {};
  if (withMedia) {
    WCHAR name[kScratchTextChars];
    ChoiceText(context, mediaChoice, TraySetting(kSetting_rdmTray1Media, trayIndex), name);
    if (name[0]) Append(media, kMediaSeparator, kScratchTextChars);
    Append(media, name, kScratchTextChars);
  }
  {
    LONG kept = 0;
    if (!IsExtensionTray(trayIndex) && withMedia) kept = TextWidth(dc, media);
    LONG paperWidth = TextWidth(dc, paper);
    LONG room = rect->right - rect->left;
    if (paperWidth < room - kept) kept = room - paperWidth;
    RECT box{rect->left, rect->top, rect->right - kept, rect->bottom};
    DrawTextW(dc, paper, -1, &box, kPaperTextFormat);
    rect->left = box.right;
  }
  // No orientation mark between paper and media: on one line of text it read as a glyph no one
  // could name. The Options page's tray list says the feed in words.
  if (withMedia && !IsExtensionTray(trayIndex)) DrawLine(dc, *rect, media, textHeight);
}

// The columns of a tray line, in hundredths of the line's width: the name, then the paper; the
// media takes the rest.
constexpr LONG kNameColumn = 40;
constexpr LONG kPaperColumn = 30;

// What a cell says of a paper or media no one has told the driver: the words of its code.
void NotKnownText(PrinterContext* context, WCHAR* text) {
  LoadResourceString(context, static_cast<UINT>(kUnknownCode), text, kScratchTextChars, 0);
}

// A cell of a tray line: the text cut with an ellipsis where the column ends.
void DrawCell(HDC dc, LONG left, LONG right, const RECT& line, const WCHAR* text) {
  RECT cell{left, line.top, right, line.bottom};
  DrawTextW(dc, text, -1, &cell, kPaperTextFormat);
}

// Whether a tray line shown on the page has a media the printer told: a media column that says
// "not reported" on every line tells nothing, and reads as a second paper column without a
// heading, so the lines leave it out until some tray's media is known.
bool AnyShownTrayMediaKnown(PrinterContext* context, const PageRecord* page,
                            const ControlRecord* mediaChoice) {
  for (const TrayStaticRow* row = GetTrayStaticTable(); row->controlId; ++row) {
    const ControlRecord* shown = FindControlById(context, page, static_cast<WORD>(row->controlId));
    if (!shown || !IsStatic(shown) || IsHidden(shown) || IsExtensionTray(row->trayIndex)) continue;
    WCHAR media[kScratchTextChars];
    ChoiceText(context, mediaChoice, TraySetting(kSetting_rdmTray1Media, row->trayIndex), media);
    if (media[0]) return true;
  }
  return false;
}

void PaintTrayColumns(PrinterContext* context, const PageRecord* page, const ControlRecord* control, HDC dc,
                      const RECT& rect, int trayIndex) {
  WCHAR name[kScratchTextChars];
  TrayName(context, page, control, kTrayInfoName, name);
  WCHAR paper[kScratchTextChars];
  TrayPaperText(context, trayIndex, paper);
  if (!paper[0]) NotKnownText(context, paper);
  LONG width = rect.right - rect.left;
  LONG paperLeft = rect.left + width * kNameColumn / 100;
  LONG mediaLeft = paperLeft + width * kPaperColumn / 100;
  const ControlRecord* mediaChoice =
      FindControlById(context, nullptr, kControl_RPD_IDC_OPTION_CHOICE_PAPERMEDIA);
  bool withMedia =
      mediaChoice && !IsExtensionTray(trayIndex) && AnyShownTrayMediaKnown(context, page, mediaChoice);
  DrawCell(dc, rect.left, paperLeft, rect, name);
  DrawCell(dc, paperLeft, withMedia ? mediaLeft : rect.right, rect, paper);
  if (!withMedia) return;
  WCHAR media[kScratchTextChars];
  ChoiceText(context, mediaChoice, TraySetting(kSetting_rdmTray1Media, trayIndex), media);
  if (!media[0]) NotKnownText(context, media);
  DrawCell(dc, mediaLeft, rect.right, rect, media);
}

// chosen: the tray a dialog's choice names, or null for the static's own tray. A chosen tray
// without a name (the choice takes no tray of its own) leaves the static blank.
struct ChosenTray {
  const WCHAR* name;
};

void PaintTray(PrinterContext* context, const PageRecord* page, ControlRecord* control, int trayIndex,
               int mode, const ChosenTray* chosen) {
  HWND window = control->window;
  PAINTSTRUCT paint{};
  BeginPaint(window, &paint);
  HDC dc = AcquirePaintDc(context, window);
  if (dc) {
    COLORREF oldText = SetTextColor(dc, GetSysColor(IsDisabled(control) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    HWND pageWindow = page && page->window ? page->window : GetParent(window);
    auto font = reinterpret_cast<HFONT>(SendMessageW(pageWindow, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    RECT rect{};
    GetClientRect(window, &rect);
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    if (mode == kTrayInfoColumns && !chosen) {
      PaintTrayColumns(context, page, control, dc, rect, trayIndex);
    } else {
      // A tray whose paper is not known reads its name alone, as in mode 2: "Tray 3", never a
      // filler word where the paper belongs.
      WCHAR paper[kScratchTextChars];
      paper[0] = 0;
      if (mode != kTrayInfoName && (!chosen || chosen->name)) TrayPaperText(context, trayIndex, paper);
      WCHAR name[kScratchTextChars];
      name[0] = 0;
      if (!chosen)
        TrayName(context, page, control, paper[0] ? mode : kTrayInfoName, name);
      else if (chosen->name)
        Append(name, chosen->name, kScratchTextChars);
      if (paper[0] && name[0]) AppendNameSeparator(name);
      DrawLine(dc, rect, name, metrics.tmHeight);
      if (paper[0]) {
        rect.left += TextWidth(dc, name);
        PaintPaperAndMedia(context, dc, &rect, trayIndex, mode, metrics.tmHeight, paper);
      }
    }
    if (oldFont) SelectObject(dc, oldFont);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    ReleasePaintDc(context, window, dc);
  }
  EndPaint(window, &paint);
}
}  // namespace

namespace {
INT_PTR PaintTrayMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                         UINT message, int trayIndex, int mode, const ChosenTray* chosen) {
  if (!control || !control->window) return 0;
  if (message == WM_ERASEBKGND) {
    PostMessageW(control->window, WM_PAINT, 0, 0);
    return 1;
  }
  if (message != WM_PAINT) return 0;
  PaintTray(context, page, control, trayIndex, mode, chosen);
  return 1;
}
}  // namespace

INT_PTR PaintTrayInfo(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                      int trayIndex, int mode) {
  return PaintTrayMessage(context, page, control, message, trayIndex, mode, nullptr);
}

INT_PTR PaintChosenTray(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                        int trayIndex, int mode, const WCHAR* name) {
  ChosenTray chosen{name && name[0] ? name : nullptr};
  return PaintTrayMessage(context, page, control, message, trayIndex, mode, &chosen);
}

INT_PTR PaintTrayWithMedia(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, int trayIndex) {
  return PaintTrayInfo(context, page, control, message, trayIndex, kTrayInfoWithMedia);
}

INT_PTR PaintTrayWithPaper(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, int trayIndex) {
  return PaintTrayInfo(context, page, control, message, trayIndex, kTrayInfoWithPaper);
}

INT_PTR PaintTrayName(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                      int trayIndex) {
  return PaintTrayInfo(context, page, control, message, trayIndex, kTrayInfoName);
}

INT_PTR PaintTrayStatic(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                        UINT message) {
  if (!control && message == WM_ERASEBKGND) {
    for (const TrayStaticRow* row = GetTrayStaticTable(); row->controlId; ++row) {
      const ControlRecord* shown = FindControlById(context, page, static_cast<WORD>(row->controlId));
      if (shown && IsStatic(shown) && !IsHidden(shown)) {
        ControlRecord* own = ContextControl(context, shown);
        control = own ? own : const_cast<ControlRecord*>(shown);
        message = WM_PAINT;
        break;
      }
    }
  }
  if (!control || IsHidden(control) || !IsStatic(control)) return 0;
  for (const TrayStaticRow* row = GetTrayStaticTable(); row->controlId; ++row)
    if (row->controlId == static_cast<SHORT>(control->controlId))
      return PaintTrayWithMedia(context, page, control, message, row->trayIndex);
  return 0;
}
