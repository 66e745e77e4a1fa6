// The window report of kolthost ui. Everything comes off the windows through messages, as a
// screen reader would take it; only a mark's kind is read from the control record that the
// driver keeps in the mark (its user data), which this process shares with the driver.
#include "ui_state.h"

#include <set>
#include <vector>

#include "cli.h"
#include "in_process/model_names.h"
#include "kolt/page_records.h"
#include "winsub/host/user_host.h"
#include "winsub/ui_script.h"
#include "winsub/wtext.h"

namespace ui = winsub::host::ui;

namespace {
const size_t kClassChars = 64;
const size_t kTipChars = 1025;
const DWORD kLockedMarkBit = 0x1;      // a control record's mark bit of an administrator-locked setting
const DWORD kShowsLockMarkBit = 0x10;  // its mark shows the padlock: the control is locked

std::string Utf8(const std::u16string& text) { return winsub::Utf16ToUtf8(text); }

bool SameClass(const std::u16string& a, const char* b) {
  size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char16_t x = a[i] >= u'a' && a[i] <= u'z' ? static_cast<char16_t>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != static_cast<char16_t>(y)) return false;
  }
  return true;
}

std::u16string ClassOf(HWND hwnd) {
  WCHAR name[kClassChars] = {};
  GetClassNameW(hwnd, name, static_cast<int>(kClassChars));
  return name;
}

const ControlRecord* RecordOf(HWND mark) {
  return reinterpret_cast<const ControlRecord*>(GetWindowLongPtrW(mark, GWLP_USERDATA));
}

// The mark beside control that explains it, not a neighbour's mark standing next in z-order.
HWND OwnMark(HWND control) {
  HWND mark = MarkBeside(control);
  return mark && RecordOf(mark)->window == control ? mark : nullptr;
}

}  // namespace

bool IsControlMark(HWND hwnd) {
  return hwnd != nullptr && SameClass(ClassOf(hwnd), "STATIC") && GetDlgCtrlID(hwnd) == 0 &&
         (GetWindowLongW(hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP &&
         GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0;
}

bool MarkShowsLock(HWND mark) {
  return (RecordOf(mark)->markBits & (kLockedMarkBit | kShowsLockMarkBit)) != 0;
}

int TextWidth(HWND control, const std::u16string& text) {
  HDC dc = GetDC(control);
  if (dc == nullptr) return 0;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return static_cast<int>(size.cx);
}

HWND MarkBeside(HWND control) {
  HWND next = GetWindow(control, GW_HWNDNEXT);
  if (IsControlMark(next)) return next;
  // A mark raised over its label stands elsewhere among the siblings; its record names the label.
  HWND parent = GetParent(control);
  for (HWND c = parent ? GetWindow(parent, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsControlMark(c) && RecordOf(c)->window == control) return c;
  }
  return nullptr;
}

namespace {
// "info" beside a disabled control with an information text; "lock" for a locked one (an
// enabled control only carries a mark for its lock).
std::string MarksJson(HWND control) {
  HWND mark = OwnMark(control);
  if (!mark) return "[]";
  bool locked = MarkShowsLock(mark) || IsWindowEnabled(control);
  bool info = RecordOf(mark)->infoTextId != 0 && !IsWindowEnabled(control);
  if (locked && info) return "[\"info\", \"lock\"]";
  return locked ? "[\"lock\"]" : "[\"info\"]";
}

// Which side of the control its mark stands: "before" (left of it), "after" (right of it), or
// "over" (neither), so a script can tell a mark read with the next control from one read with its own.
std::string MarkSideJson(HWND control) {
  HWND mark = OwnMark(control);
  if (!mark) return "null";
  RECT m{}, c{};
  GetWindowRect(mark, &m);
  GetWindowRect(control, &c);
  if (m.right <= c.left) return "\"before\"";
  return m.left >= c.right ? "\"after\"" : "\"over\"";
}

// Where a mark before its control stands, in pixels of its page: "markLeft" (so that a script
// can tell marks that line up in a column), "markGap" from the mark to its control and
// "labelGap" from the end of the text of the label it follows on its line to the mark (null
// without such a label), so a mark touching its control or the label's last letter is seen.
std::string MarkGeometryJson(HWND control) {
  const std::string none = ", \"markLeft\": null, \"markGap\": null, \"labelGap\": null";
  HWND mark = OwnMark(control);
  if (!mark) return none;
  RECT m{}, c{};
  GetWindowRect(mark, &m);
  GetWindowRect(control, &c);
  if (m.right > c.left) return none;
  HWND parent = GetParent(control);
  POINT left{m.left, m.top};
  ScreenToClient(parent, &left);
  std::string labelGap = "null";
  HWND label = nullptr;
  RECT labelRect{};
  for (HWND s = GetWindow(parent, GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT)) {
    RECT r{};
    if (s == control || s == mark || !IsWindowVisible(s) || !SameClass(ClassOf(s), "STATIC") ||
        GetDlgCtrlID(s) == 0 || (GetWindowLongW(s, GWL_STYLE) & SS_TYPEMASK) != SS_LEFT)
      continue;
    GetWindowRect(s, &r);
    bool sameLine = r.top < m.bottom && m.top < r.bottom;
    if (sameLine && r.left < m.left && (!label || r.left > labelRect.left)) {
      label = s;
      labelRect = r;
    }
  }
  if (label) {
    WCHAR text[kTipChars] = {};
    int length = GetWindowTextW(label, text, static_cast<int>(kTipChars));
    if (length > 0)
      labelGap = std::to_string(
          static_cast<long long>(m.left - (labelRect.left + TextWidth(label, std::u16string(text, length)))));
  }
  return ", \"markLeft\": " + std::to_string(static_cast<long long>(left.x)) +
         ", \"markGap\": " + std::to_string(static_cast<long long>(c.left - m.right)) +
         ", \"labelGap\": " + labelGap;
}

std::string ItemsJson(HWND hwnd, const ui::WindowState& state, UINT dataMessage) {
  std::string out = "[";
  for (size_t i = 0; i < state.items.size(); ++i) {
    LRESULT data = dataMessage ? SendMessageW(hwnd, dataMessage, static_cast<WPARAM>(i), 0) : 0;
    std::string text = state.itemsHaveText ? JsonString(Utf8(state.items[i])) : "null";
    out += (i ? ", " : "") + std::string("{\"text\": ") + text +
           ", \"data\": " + std::to_string(static_cast<long long>(data)) + "}";
  }
  return out + "]";
}

std::string OneControlJson(HWND hwnd, const ControlRecord* row) {
  ui::WindowState state = ui::Read(hwnd);
  bool combo = SameClass(state.className, "COMBOBOX"), list = SameClass(state.className, "LISTBOX");
  bool edit = SameClass(state.className, "EDIT");
  bool position = SameClass(state.className, "SCROLLBAR") || SameClass(state.className, "msctls_trackbar32");
  bool tabs = SameClass(state.className, "SysTabControl32");
  bool button = SameClass(state.className, "BUTTON") && IsCheckButton(hwnd);
  const char* name = ControlName(row);
  std::string value = "null";
  if (edit) value = JsonString(Utf8(state.text));
  if (position) value = std::to_string(static_cast<long long>(state.value));
  if ((combo || list) && state.selection >= 0)
    value = std::to_string(static_cast<long long>(SendMessageW(hwnd, combo ? CB_GETITEMDATA : LB_GETITEMDATA,
                                                               static_cast<WPARAM>(state.selection), 0)));
  bool chooses = combo || list || tabs;
  std::string out = "{\"id\": " + std::to_string(state.id);
  out += ", \"name\": " + (name ? JsonString(name) : std::string("null"));
  out += ", \"kind\": " + (row ? std::to_string(row->kind) : std::string("null"));
  out += ", \"class\": " + JsonString(Utf8(state.className));
  out += ", \"text\": " + JsonString(Utf8(state.text));
  out += ", \"value\": " + value;
  out += ", \"checked\": " + (button ? std::string(state.check == BST_CHECKED ? "true" : "false") : "null");
  out += ", \"selected\": " + (chooses && state.selection >= 0 ? std::to_string(state.selection) : "null");
  out += ", \"items\": " + (chooses ? ItemsJson(hwnd, state,
                                                combo  ? CB_GETITEMDATA
                                                : list ? LB_GETITEMDATA
                                                       : 0)
                                    : "[]");
  out += std::string(", \"enabled\": ") + (state.enabled ? "true" : "false");
  out += std::string(", \"visible\": ") + (state.visible ? "true" : "false");
  out += ", \"marks\": " + MarksJson(hwnd);
  out += ", \"markSide\": " + MarkSideJson(hwnd);
  out += MarkGeometryJson(hwnd);
  return out + "}";
}

std::vector<HWND> ChildrenOf(HWND window) {
  std::vector<HWND> children;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  return children;
}

// The tip showing over the window: a visible pop-up STATIC owned by the window or, for a page,
// by the sheet around it (an owner is always a top-level window); its user data is the control
// id it was made for.
std::string TipJson(HWND window) {
  HWND root = GetAncestor(window, GA_ROOT);
  for (HWND w = FindWindowExW(nullptr, nullptr, u"STATIC", nullptr); w;
       w = FindWindowExW(nullptr, w, u"STATIC", nullptr)) {
    HWND owner = GetWindow(w, GW_OWNER);
    if ((owner != window && owner != root) || !IsWindowVisible(w) ||
        !(GetWindowLongW(w, GWL_STYLE) & WS_POPUP))
      continue;
    WCHAR text[kTipChars] = {};
    GetWindowTextW(w, text, static_cast<int>(kTipChars));
    return "{\"control\": " + std::to_string(static_cast<long long>(GetWindowLongPtrW(w, GWLP_USERDATA))) +
           ", \"text\": " + JsonString(Utf8(text)) + "}";
  }
  return "null";
}

struct CursorName {
  UINT_PTR id;
  const char* name;
};
// The driver's hand cursors (8000, 8001 of its UI module) and the stock cursors by IDC_ id.
const CursorName kCursorNames[] = {
    {0, "arrow"},    {32512, "arrow"},       {8000, "hand"},     {8001, "pressed"},  {32513, "ibeam"},
    {32514, "wait"}, {32515, "cross"},       {32516, "uparrow"}, {32646, "sizeall"}, {32648, "no"},
    {32649, "link"}, {32650, "appstarting"}, {32651, "help"},
};

std::string CursorJson() {
  UINT_PTR id = winsub::user::CursorResourceId(GetCursor());
  for (const CursorName& row : kCursorNames)
    if (row.id == id) return JsonString(row.name);
  return JsonString("other");
}

HWND ChildWithId(const std::vector<HWND>& children, int id) {
  for (HWND c : children)
    if (GetDlgCtrlID(c) == id && !IsControlMark(c)) return c;
  return nullptr;
}
}  // namespace

bool IsCheckButton(HWND hwnd) {
  switch (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
      return true;
    default:
      return false;
  }
}

std::string WindowStateJson(HWND window, int pageId) {
  WCHAR title[256] = {};
  GetWindowTextW(window, title, 256);
  std::vector<HWND> children = ChildrenOf(window);
  std::set<HWND> reported;
  std::vector<std::string> controls;
  const PageRecord* page = pageId ? ModelPage(static_cast<WORD>(pageId)) : nullptr;
  for (int i = 0; page && i < page->controlCount; ++i) {
    const ControlRecord* row = PageControlAt(page, i);
    HWND hwnd = row ? ChildWithId(children, row->controlId) : nullptr;
    if (hwnd == nullptr || reported.count(hwnd)) continue;
    reported.insert(hwnd);
    controls.push_back(OneControlJson(hwnd, row));
  }
  for (HWND c : children) {
    if (reported.count(c) || IsControlMark(c)) continue;
    controls.push_back(OneControlJson(c, nullptr));
  }
  std::string out = "{\"page\": " + (pageId ? std::to_string(pageId) : std::string("null"));
  out += ", \"title\": " + JsonString(Utf8(title)) + ", \"controls\": [";
  for (size_t i = 0; i < controls.size(); ++i) out += (i ? ", " : "") + controls[i];
  out += "], \"tip\": " + TipJson(window) + ", \"cursor\": " + CursorJson();
  return out + "}";
}
