// Dialogs from RT_DIALOG templates (fixed base units 6 x 13, so layouts never move with fonts),
// the dialog class's default procedure, the modal loop of DialogBoxParamW and the item helpers.
#include <algorithm>

#include "user/dialogs/dialog_box.h"
#include "user/window/modal_loop.h"
#include "user/window/window_table.h"
#include "winsub/errors.h"
#include "winsub/host/user_host.h"
#include "winsub/wtext.h"

namespace winsub::user {
namespace {
// Builds dialogs from templates, runs them modally and gives them their default and keyboard
// behaviour. Creation goes through LoadTemplate, BuildDialog, KeepTemplateId and Initialise;
// RunDialogBox adds a ModalDialog entry and the modal loop. Messages reach DefDlgProcW, which asks
// the dialog's own procedure first and turns to DefaultDialogMessage when that declines. EndDialog
// marks the entry and hides the window, and RunDialogBox destroys it once the loop is over. Window
// fields are touched under TableLock, which is released before messages are sent.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;

// Four horizontal units make one base width: 50 units give 50 * 6 / 4 = 75 pixels. Eight vertical
// units make one base height: 14 give 14 * 13 / 8 = 22.75, which MulDiv rounds to 23.
int DialogX(int units) { return MulDiv(units, kBaseUnitX, 4); }
int DialogY(int units) { return MulDiv(units, kBaseUnitY, 8); }

// One running RunDialogBox, kept on its stack. The modal loop watches ended, and result is what
// the call returns.
struct ModalDialog {
  HWND hwnd;
  bool ended;
  INT_PTR result;
};
// Per thread, so ModalOf finds only dialogs run by the calling thread; nested dialogs each have an
// entry. The pointers are not owned, and each is removed before its stack frame goes.
thread_local std::vector<ModalDialog*> tModalDialogs;

ModalDialog* ModalOf(HWND hwnd) {
  for (ModalDialog* m : tModalDialogs)
    if (m->hwnd == hwnd) return m;
  return nullptr;
}

bool LoadTemplate(HINSTANCE instance, LPCWSTR name, DialogTemplate* dialog) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (found == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  HGLOBAL data = LoadResource(instance, found);
  const void* bytes = data ? LockResource(data) : nullptr;
  if (bytes == nullptr || !ReadDialogTemplate(bytes, SizeofResource(instance, found), dialog)) {
    // A resource that is there but unreadable gets a different error from a missing one.
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

std::u16string ControlText(HINSTANCE instance, const DialogControl& c) {
  if (!c.hasTextId) return c.text;
  WCHAR buffer[1024] = {};
  if (LoadStringW(instance, c.textId, buffer, 1024) > 0) return buffer;
  // A string that cannot be loaded shows as its number, such as #1203, so the gap is visible in
  // the dialog. LoadStringW returns 0 for an empty string too, which ends here as well.
  return u"#" + Utf8ToUtf16(std::to_string(c.textId));
}

// Null means the template asks for no font, or the font could not be made; BuildDialog then sends
// no WM_SETFONT.
HFONT MakeDialogFont(const DialogTemplate& dialog) {
  if (!(dialog.style & DS_SETFONT) || dialog.fontFace.empty()) return nullptr;
  LOGFONTW lf{};
  // A negative height asks for character height rather than cell height. Size 0 counts as 8
  // points, and 8 * 96 / 72 = 10.67 rounds to 11, so lfHeight is -11.
  lf.lfHeight = -MulDiv(dialog.pointSize ? dialog.pointSize : 8, kScreenDpi, kPointsPerInch);
  lf.lfWeight = 400;
  lf.lfCharSet = 1;  // DEFAULT_CHARSET
  lstrcpynW(lf.lfFaceName, dialog.fontFace.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

// The frame and its controls; null (everything made so far destroyed) when a control's class
// is unknown or a procedure refuses creation.
HWND BuildDialog(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC proc) {
  // Created hidden, so the controls are not seen appearing one by one; Initialise shows the dialog
  // from the template's own style after WM_INITDIALOG.
  DWORD style = dialog.style & ~static_cast<DWORD>(WS_VISIBLE);
  SIZE size = DialogWindowSize(dialog);
  int width = size.cx, height = size.cy;
  POINT at{DialogX(dialog.x), DialogY(dialog.y)};
  // The template places a popup relative to the parent's client area, but CreateWindowExW wants
  // screen coordinates. A child's position is relative to its parent already.
  if (!(style & WS_CHILD) && parent) ClientToScreen(parent, &at);
  // Centres on the screen, not on the parent, and overrides the template's position.
  if (style & DS_CENTER) {
    at.x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    at.y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  HWND hwnd = CreateWindowExW(dialog.exStyle, WC_DIALOG, dialog.caption.c_str(), style, at.x, at.y, width,
                              height, parent, nullptr, instance, nullptr);
  if (hwnd == nullptr) return nullptr;
  HFONT font = MakeDialogFont(dialog);
  {
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    Window* w = Find(hwnd);
    w->dialog = true;
    w->font = font;
    // font can be replaced later by WM_SETFONT; madeFont still names the one created here.
    w->madeFont = font;
  }
  // Set after the window exists, so the dialog procedure does not hear the creation messages, but
  // before WM_SETFONT, which it does hear.
  SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (font) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const DialogControl& c : dialog.controls) {
    std::u16string text = ControlText(instance, c);
    HWND control =
        CreateWindowExW(c.exStyle | WS_EX_NOPARENTNOTIFY, c.className.c_str(), text.c_str(),
                        c.style | WS_CHILD, DialogX(c.x), DialogY(c.y), DialogX(c.cx), DialogY(c.cy), hwnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id)), instance, nullptr);
    if (control == nullptr) {
      // DestroyWindow may change the last error, so the reason for the failure is carried across
      // it. Destroying the frame takes the controls made so far with it.
      DWORD error = GetLastError();
      DestroyWindow(hwnd);
      SetLastError(error);
      return nullptr;
    }
    if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return hwnd;
}

// The host reads which template a dialog came from (a page id, a sub-dialog's id).
void KeepTemplateId(HWND hwnd, LPCWSTR templateName) {
  // A template named by a string has no number to keep.
  if (!IS_INTRESOURCE(templateName)) return;
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  if (Window* w = Find(hwnd)) w->templateId = reinterpret_cast<UINT_PTR>(templateName);
}

// Tests the control's own WS_VISIBLE bit, because the dialog is still hidden when Initialise asks
// and IsWindowVisible would refuse every control.
HWND FirstTabStop(HWND dialog) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    LONG style = GetWindowLongW(c, GWL_STYLE);
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return c;
  }
  return nullptr;
}

HWND Initialise(HWND hwnd, const DialogTemplate& dialog, LPARAM initParam) {
  HWND focus = FirstTabStop(hwnd);
  // The proposed focus goes along in wParam. A nonzero answer accepts it; zero leaves the focus as
  // the procedure set it.
  LRESULT setFocus = SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
  // The procedure may have destroyed the dialog while handling the message, and it may have
  // destroyed the proposed control too, hence the second test below.
  if (!IsWindow(hwnd)) return nullptr;
  if (setFocus && focus && IsWindow(focus)) SetFocus(focus);
  if (dialog.style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

// BS_TYPEMASK strips the other style bits, so a default button with, say, an alignment style still
// matches.
bool IsButtonOfStyle(HWND hwnd, LONG type) {
  WCHAR name[16] = {};
  GetClassNameW(hwnd, name, 16);
  return lstrcmpiW(name, u"BUTTON") == 0 && (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == type;
}

// Worked out from the present button styles on each call, so it follows a button whose style
// changes. Without a default button it names IDOK, even if no control has that id.
LRESULT DefaultId(HWND dialog) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsButtonOfStyle(c, BS_DEFPUSHBUTTON)) return MAKELRESULT(GetDlgCtrlID(c), DC_HASDEFID);
  return MAKELRESULT(IDOK, DC_HASDEFID);
}

// The command is sent even when no control has the id, with a null lParam, so Escape and WM_CLOSE
// reach the procedure of a dialog without a Cancel button.
void SendCommand(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// For these messages the procedure's return value is the result itself. For others nonzero only
// says the message was handled, and the result is read from DWLP_MSGRESULT.
bool IsAnswerOfProcedure(UINT msg) {
  switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case 0x002E:  // WM_VKEYTOITEM
    case 0x002F:  // WM_CHARTOITEM
    case 0x0037:  // WM_QUERYDRAGICON
    case 0x0039:  // WM_COMPAREITEM
      return true;
    default:
      return false;
  }
}

// Relies on the WM_CTLCOLOR messages having consecutive numbers, 0x0132 to 0x0138.
bool IsColorMessage(UINT msg) { return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC; }

LRESULT DefaultDialogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      // Closing destroys nothing here: it becomes a Cancel command, and the dialog's procedure
      // decides what follows.
      SendCommand(hwnd, IDCANCEL);
      return 0;
    case WM_SETFONT: {
      std::lock_guard<std::recursive_mutex> guard(TableLock());
      if (Window* w = Find(hwnd)) w->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard<std::recursive_mutex> guard(TableLock());
      Window* w = Find(hwnd);
      return w ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    case DM_GETDEFID:
      return DefaultId(hwnd);
    case WM_NEXTDLGCTL: {
      // A nonzero low half of lParam makes wParam the window to focus; otherwise wParam is a
      // direction, nonzero for the previous tab stop.
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(hwnd, GetFocus(), wParam ? TRUE : FALSE);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_INITDIALOG:
      // Reached when the procedure answered 0; passing the 0 on makes Initialise leave the focus
      // alone.
      return 0;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT r{};
      GetClientRect(hwnd, &r);
      HGDIOBJ old = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
      PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
      // The system brush must not stay selected in the caller's device context.
      SelectObject(dc, old);
      return 1;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK DialogClassProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(hwnd, msg, wParam, lParam);
}
}  // namespace winsub::user

// ---- The default dialog procedure ----------------------------------------------------------------------
WINSUB_API LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
  // Cleared first, so a result stored for an earlier message is not returned for this one.
  SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
  INT_PTR answer = proc ? proc(hwnd, msg, wParam, lParam) : 0;
  // The procedure may destroy its own window; then there is no DWLP_MSGRESULT to read and nothing
  // for the default handling to act on.
  if (!IsWindow(hwnd)) return answer;
  if (answer) {
    LONG_PTR result = GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
    if (!winsub::user::IsAnswerOfProcedure(msg)) return result;
    // A colour message may answer its brush directly, or 1 with the brush in DWLP_MSGRESULT.
    if (winsub::user::IsColorMessage(msg) && answer == 1 && result != 0) return result;
    return answer;
  }
  return winsub::user::DefaultDialogMessage(hwnd, msg, wParam, lParam);
}

// ---- Creation and the modal loop --------------------------------------------------------------------------
WINSUB_API HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                   LPARAM initParam) {
  winsub::user::DialogTemplate dialog;
  if (!winsub::user::LoadTemplate(instance, templateName, &dialog)) return nullptr;
  return winsub::user::MakeDialog(instance, dialog, templateName, parent, proc, initParam);
}

WINSUB_API INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                   LPARAM initParam) {
  winsub::user::DialogTemplate dialog;
  // No dialog ran. RunDialogBox gives the same -1 when the window cannot be built.
  if (!winsub::user::LoadTemplate(instance, templateName, &dialog)) return -1;
  return winsub::user::RunDialogBox(instance, dialog, templateName, parent, proc, initParam);
}

namespace winsub::user {
bool LoadDialogTemplate(HINSTANCE instance, LPCWSTR templateName, DialogTemplate* dialog) {
  return LoadTemplate(instance, templateName, dialog);
}

SIZE DialogWindowSize(const DialogTemplate& dialog) {
  // The template's cx and cy are the client size, so the frame is added on top. The style is
  // masked as in BuildDialog, which keeps the insets those of the window it creates.
  RECT insets = FrameInsets(dialog.style & ~static_cast<DWORD>(WS_VISIBLE), dialog.exStyle);
  return SIZE{DialogX(dialog.cx) + insets.left + insets.right,
              DialogY(dialog.cy) + insets.top + insets.bottom};
}

HWND MakeDialog(HINSTANCE instance, const DialogTemplate& dialog, LPCWSTR templateName, HWND parent,
                DLGPROC proc, LPARAM initParam) {
  HWND hwnd = winsub::user::BuildDialog(instance, dialog, parent, proc);
  if (hwnd == nullptr) return nullptr;
  winsub::user::KeepTemplateId(hwnd, templateName);
  // Null here too when WM_INITDIALOG destroyed the dialog, so a null result does not always mean
  // that creation failed.
  return winsub::user::Initialise(hwnd, dialog, initParam);
}

INT_PTR RunDialogBox(HINSTANCE instance, DialogTemplate dialog, LPCWSTR templateName, HWND parent,
                     DLGPROC proc, LPARAM initParam) {
  HWND hwnd = winsub::user::BuildDialog(instance, dialog, parent, proc);
  if (hwnd == nullptr) return -1;
  winsub::user::KeepTemplateId(hwnd, templateName);
  winsub::user::ModalDialog modal{hwnd, false, 0};
  // Must be in place before Initialise, because the procedure may call EndDialog from
  // WM_INITDIALOG; ended is then set already and the loop is skipped.
  winsub::user::tModalDialogs.push_back(&modal);
  // Remembered so that an owner disabled beforehand, by an outer dialog for instance, stays
  // disabled afterwards.
  bool ownerWasEnabled = parent && IsWindowEnabled(parent);
  if (ownerWasEnabled) EnableWindow(parent, FALSE);
  // A modal dialog has to be shown even if its template lacks WS_VISIBLE. dialog is a copy, so the
  // caller's template does not change.
  dialog.style |= WS_VISIBLE;
  if (winsub::user::Initialise(hwnd, dialog, initParam) && !modal.ended) {
    if (!winsub::user::RunModalLoop(hwnd, &modal.ended) && !modal.ended && IsWindow(hwnd)) {
      // Cancelled: the procedure hears IDCANCEL as from the user's Escape, then the loop ends.
      winsub::user::SendCommand(hwnd, IDCANCEL);
      // A procedure that ignores the command cannot keep the call from returning; an EndDialog
      // made in answer to it keeps its own result.
      if (!modal.ended) modal.result = IDCANCEL;
    }
  }
  // Has to happen before modal goes out of scope, or ModalOf would read a dead stack frame.
  winsub::user::tModalDialogs.erase(
      std::find(winsub::user::tModalDialogs.begin(), winsub::user::tModalDialogs.end(), &modal));
  // The owner is enabled before the dialog goes, since a disabled window cannot take the
  // activation back.
  if (ownerWasEnabled) EnableWindow(parent, TRUE);
  // The procedure may have destroyed the window itself; without an EndDialog the result is then
  // still 0.
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  return modal.result;
}
}  // namespace winsub::user

WINSUB_API BOOL EndDialog(HWND dialog, INT_PTR result) {
  {
    std::lock_guard<std::recursive_mutex> guard(winsub::user::TableLock());
    winsub::user::Window* w = winsub::user::FindOrFail(dialog);
    if (w == nullptr) return FALSE;
    // Recorded on the window as well, so the end of a modeless dialog, which has no ModalDialog
    // entry, is kept too.
    w->dialogEnded = true;
    w->dialogResult = result;
  }
  if (winsub::user::ModalDialog* modal = winsub::user::ModalOf(dialog)) {
    modal->ended = true;
    modal->result = result;
  }
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

// ---- Items
// ----------------------------------------------------------------------------------------------------
WINSUB_API HWND GetDlgItem(HWND dialog, INT id) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Searches direct children only, and the first one wins when several share an id.
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetDlgCtrlID(c) == id) return c;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

WINSUB_API UINT GetDlgItemTextW(HWND dialog, INT id, LPWSTR text, INT maxCount) {
  // Emptied up front, so the caller has a terminated string even when the control is missing.
  if (text && maxCount > 0) text[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(GetWindowTextW(item, text, maxCount)) : 0;
}

WINSUB_API BOOL SetDlgItemTextW(HWND dialog, INT id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

WINSUB_API UINT GetDlgItemInt(HWND dialog, INT id, BOOL* translated, BOOL isSigned) {
  // Each early return below gives 0, so translated is the only way to tell a failure from a real
  // 0.
  if (translated) *translated = FALSE;
  WCHAR text[64] = {};
  if (GetDlgItemTextW(dialog, id, text, 64) == 0) return 0;
  const WCHAR* p = text;
  while (*p == ' ') ++p;
  // For an unsigned read the minus is not skipped, and the digit test below then refuses the text.
  bool negative = isSigned && *p == '-';
  if (negative) ++p;
  if (*p < '0' || *p > '9') return 0;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Tested after each digit, so value stays far below the limit of long long however many digits
    // follow.
    if (value > 0xFFFFFFFFLL) return 0;
  }
  while (*p == ' ') ++p;
  if (*p != 0) return 0;
  // The signed range is not symmetric: -2147483648 passes and 2147483648 fails.
  if (isSigned && (negative ? -value < INT32_MIN : value > INT32_MAX)) return 0;
  if (translated) *translated = TRUE;
  // A negative value comes back as its 32-bit pattern: -1 is returned as 0xFFFFFFFF.
  return static_cast<UINT>(negative ? -value : value);
}

WINSUB_API BOOL SetDlgItemInt(HWND dialog, INT id, UINT value, BOOL isSigned) {
  // The same bits print differently: 0xFFFFFFFF becomes -1 when signed and 4294967295 when not.
  std::string text = isSigned ? std::to_string(static_cast<INT>(value)) : std::to_string(value);
  return SetDlgItemTextW(dialog, id, winsub::Utf8ToUtf16(text).c_str());
}

WINSUB_API BOOL CheckDlgButton(HWND dialog, INT id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return FALSE;
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

WINSUB_API UINT IsDlgButtonChecked(HWND dialog, INT id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

WINSUB_API BOOL CheckRadioButton(HWND dialog, INT firstId, INT lastId, INT checkId) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(c);
    // The whole id range is written, so the earlier choice is cleared along with setting the new
    // one. A checkId outside the range clears them all.
    if (id >= firstId && id <= lastId)
      SendMessageW(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

namespace {
bool Reachable(HWND c) {
  LONG style = GetWindowLongW(c, GWL_STYLE);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

std::vector<HWND> ChildrenOf(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}
}  // namespace

WINSUB_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all = ChildrenOf(dialog);
  if (all.empty()) return nullptr;
  // With the list reversed, the search for the previous stop is the same forward walk.
  if (previous) std::reverse(all.begin(), all.end());
  auto start = std::find(all.begin(), all.end(), control);
  // A control that is not in the list starts from the last slot, so the first step wraps to index
  // 0: the first child, or the last one when going back.
  size_t from = start == all.end() ? all.size() - 1 : static_cast<size_t>(start - all.begin());
  // Runs up to the full size, so the starting control is tried last and a lone tab stop finds
  // itself.
  for (size_t step = 1; step <= all.size(); ++step) {
    HWND c = all[(from + step) % all.size()];
    if ((GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && Reachable(c)) return c;
  }
  return control;
}

WINSUB_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all = ChildrenOf(dialog);
  auto at = std::find(all.begin(), all.end(), control);
  if (at == all.end()) return nullptr;
  size_t index = static_cast<size_t>(at - all.begin());
  // Widened to the whole group: back to the nearest WS_GROUP at or before the control, and on to
  // just before the next one. With WS_GROUP on children 0 and 3, starting at child 1 gives 0 to 2.
  size_t first = index, last = index;
  while (first > 0 && !(GetWindowLongW(all[first], GWL_STYLE) & WS_GROUP)) --first;
  while (last + 1 < all.size() && !(GetWindowLongW(all[last + 1], GWL_STYLE) & WS_GROUP)) ++last;
  size_t size = last - first + 1;
  for (size_t step = 1; step <= size; ++step) {
    // Adding size before subtracting keeps the unsigned value from wrapping. In a group of 3 at
    // offset 0, one step back gives (0 + 3 - 1) % 3 = 2, the last member.
    size_t offset = previous ? (index - first + size - step % size) % size : (index - first + step) % size;
    HWND c = all[first + offset];
    if (Reachable(c)) return c;
  }
  return control;
}

WINSUB_API BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (rect == nullptr) return FALSE;
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RECT{winsub::user::DialogX(rect->left), winsub::user::DialogY(rect->top),
               winsub::user::DialogX(rect->right), winsub::user::DialogY(rect->bottom)};
  return TRUE;
}

WINSUB_API LONG GetDialogBaseUnits(void) {
  // Width in the low half, height in the high half: 0x000D0006.
  return static_cast<LONG>(MAKELPARAM(winsub::user::kBaseUnitX, winsub::user::kBaseUnitY));
}

WINSUB_API BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (msg == nullptr || dialog == nullptr) return FALSE;
  // FALSE leaves the message to the caller's own loop. TRUE means it has been dealt with here,
  // dispatch included, so the caller must not dispatch it again.
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    // The control says which keys it wants for itself; a break below then lets the key go to it
    // through the normal dispatch.
    LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    switch (msg->wParam) {
      case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
        // GetKeyState is negative while the key is down, so Shift+Tab goes backwards.
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
        return TRUE;
      case VK_ESCAPE:
        if (code & DLGC_WANTMESSAGE) break;
        winsub::user::SendCommand(dialog, IDCANCEL);
        return TRUE;
      case VK_RETURN: {
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) break;
        // A push button with the focus is the one Enter presses; else the dialog's default
        // button (IDOK when it names none). A disabled one is not pressed.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
          HWND focused = msg->hwnd;
          if (IsWindowEnabled(focused))
            SendMessageW(GetParent(focused), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focused), BN_CLICKED),
                         reinterpret_cast<LPARAM>(focused));
          return TRUE;
        }
        int id = IDOK;
        LRESULT defaultId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        // The low half is an id only when the high half carries DC_HASDEFID; otherwise IDOK
        // stands.
        if (HIWORD(defaultId) == DC_HASDEFID) id = LOWORD(defaultId);
        HWND button = GetDlgItem(dialog, id);
        // Only a disabled button swallows Enter. When no control has the id, the command is sent
        // all the same.
        if (button && !IsWindowEnabled(button)) return TRUE;
        winsub::user::SendCommand(dialog, id);
        return TRUE;
      }
      default:
        break;
    }
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

namespace winsub::user {
WINSUB_CXX_API UINT_PTR DialogTemplateId(HWND dialog) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  Window* w = Find(dialog);
  // 0 stands for a missing window or one not marked as a dialog.
  return w != nullptr && w->dialog ? w->templateId : 0;
}
}  // namespace winsub::user
