// The window table: its records and built-in classes, lookups, and where a window and its
// client area lie on the screen.
#include <algorithm>

#include "gdi/window_dc.h"
#include "user/window/control_classes.h"
#include "user/window/table_internal.h"
#include "winsub/errors.h"
#include "winsub/wtext.h"

namespace winsub::user {
namespace {
// 0x8002 is 32770, the number in the class name "#32770", so both spellings find the class. It
// lies below kFirstAtom and cannot clash with atoms handed out from there upwards.
constexpr WORD kDialogAtom = 0x8002;

// Declared early because MakeTable hands it to the drawing side before its definition.
bool WindowAreaOf(HWND hwnd, bool wholeWindow, gdi::WindowArea* area);

void AddBuiltinClass(Table& t, const char16_t* name, WORD atom, WNDPROC proc, UINT style, int extra) {
  auto c = std::make_unique<WindowClass>();
  c->name = name;
  c->atom = atom;
  c->style = style;
  c->procedure = proc;
  c->classExtra = 0;
  c->windowExtra = extra;
  c->instance = nullptr;
  c->cursor = LoadCursorW(nullptr, IDC_ARROW);
  c->background = nullptr;
  c->builtin = true;
  c->windows = 0;
  t.classes.push_back(std::move(c));
}

// Runs inside the initialiser of TheTable's static, so nothing here may call TheTable again; the
// new table is passed along directly instead.
Table* MakeTable() {
  auto* table = new Table;  // lives as long as the process: windows may outlive statics
  AddBuiltinClass(*table, u"#32770", kDialogAtom, DialogClassProcedure, CS_SAVEBITS | CS_DBLCLKS,
                  kDialogExtraBytes);
  size_t count = 0;
  const BuiltinClass* builtins = BuiltinControlClasses(&count);
  for (size_t i = 0; i < count; ++i) {
    std::u16string name;
    // Copied unit by unit because wchar_t is wider than char16_t on some platforms; this suits
    // names whose characters each fit in one 16-bit unit.
    for (const wchar_t* p = builtins[i].name; *p; ++p) name += static_cast<char16_t>(*p);
    AddBuiltinClass(*table, name.c_str(), table->nextAtom++, builtins[i].procedure,
                    builtins[i].style | CS_GLOBALCLASS, builtins[i].extraBytes);
  }
  gdi::SetWindowAreaQuery(WindowAreaOf);
  return table;
}

// A window's rectangle is stored relative to its parent's client area. This and ClientOrigin call
// each other up the tree until a top-level window is reached. With a parent's client origin at
// (103,72), a child at {10,10,60,30} lies at {113,82,163,102}. Answers false when an ancestor is
// gone. The caller holds the table lock.
bool RectOfWindowInScreen(Window* w, RECT* rect) {
  POINT origin{0, 0};
  if (w->parent && !ClientOrigin(w->parent, &origin)) return false;
  *rect = w->rect;
  OffsetRect(rect, origin.x, origin.y);
  return true;
}

bool WindowAreaOf(HWND hwnd, bool wholeWindow, gdi::WindowArea* area) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  RECT client{};
  ClientScreenRect(hwnd, &client);
  RECT whole{};
  RectOfWindowInScreen(w, &whole);
  area->originRect = wholeWindow ? whole : client;
  // Starts from the window's own area and is cut down by each ancestor in turn, while originRect
  // keeps the uncut position, so drawing coordinates do not shift when a parent hides part of the
  // window.
  area->clipRect = area->originRect;
  // Drawing never leaves the parents' client areas either.
  for (HWND p = w->parent; p; p = Find(p) ? Find(p)->parent : nullptr) {
    RECT parentClient{};
    if (!ClientScreenRect(p, &parentClient)) break;
    IntersectRect(&area->clipRect, &area->clipRect, &parentClient);
  }
  return true;
}
}  // namespace

Table& TheTable() {
  static Table* table = MakeTable();
  return *table;
}

// The pointer leads into the table or into the parent's record, so it is good only while the lock
// is held and that parent lives.
std::vector<HWND>* SiblingsOf(Table& t, Window* w) {
  if (w->parent == nullptr) return &t.topLevel;
  Window* parent = Find(w->parent);
  return parent ? &parent->children : nullptr;
}

// Removes the handle from the list and nothing else: the record and its parent link stay, and the
// caller must update them.
void Unlink(Table& t, Window* w) {
  std::vector<HWND>* siblings = SiblingsOf(t, w);
  if (siblings == nullptr) return;
  siblings->erase(std::remove(siblings->begin(), siblings->end(), w->handle), siblings->end());
}

// Recursive because functions that hold it call others that take it again, as ChildWindowFromPoint
// does with GetClientRect.
std::recursive_mutex& TableLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

// Takes no lock itself: the caller must hold TableLock for as long as it uses the result, which
// the table owns.
Window* Find(HWND hwnd) {
  Table& t = TheTable();
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == t.windows.end() ? nullptr : it->second.get();
}

Window* FindOrFail(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// A class registered by the asking instance wins at once. Otherwise a built-in or CS_GLOBALCLASS
// match serves, the last one in the list if there are several. Built-in classes have a null
// instance, so a null instance finds them directly.
WindowClass* FindClass(LPCWSTR name, HINSTANCE instance) {
  if (name == nullptr) return nullptr;
  Table& t = TheTable();
  WindowClass* global = nullptr;
  for (auto& c : t.classes) {
    bool match = IS_INTRESOURCE(name) ? c->atom == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name))
                                      : EqualNoCase(c->name, name);
    if (!match) continue;
    if (c->instance == instance) return c.get();
    if (c->builtin || (c->style & CS_GLOBALCLASS)) global = c.get();
  }
  return global;
}

// The RECT holds four widths, not a rectangle. With an edge of 3, a caption of 19 and a vertical
// bar of 17, a captioned window with that bar gets {3,22,20,3}.
RECT FrameInsets(DWORD style, DWORD exStyle) {
  int edge = 0;
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
  // plain border alone must not count as a caption.
  if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    edge = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    edge = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
  int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  // A window's own vertical bar stands between its client area and its right edge, its
  // horizontal bar between the client area and its bottom edge.
  int bar = (style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  int across = (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  return RECT{edge, edge + caption, edge + bar, edge + across};
}

bool ClientOrigin(HWND hwnd, POINT* origin) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  RECT whole{};
  if (!RectOfWindowInScreen(w, &whole)) return false;
  RECT insets = FrameInsets(w->style, w->exStyle);
  origin->x = whole.left + insets.left;
  origin->y = whole.top + insets.top;
  return true;
}

bool ClientScreenRect(HWND hwnd, RECT* rect) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  RECT whole{};
  if (!RectOfWindowInScreen(w, &whole)) return false;
  RECT insets = FrameInsets(w->style, w->exStyle);
  *rect = RECT{whole.left + insets.left, whole.top + insets.top, whole.right - insets.right,
               whole.bottom - insets.bottom};
  // A window smaller than its frame gets an empty client area at its client origin, not an
  // inverted one.
  if (rect->right < rect->left) rect->right = rect->left;
  if (rect->bottom < rect->top) rect->bottom = rect->top;
  return true;
}

bool WindowScreenRect(HWND hwnd, RECT* rect) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  Window* w = Find(hwnd);
  return w && RectOfWindowInScreen(w, rect);
}

long long LiveWindowCount() {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  return static_cast<long long>(TheTable().windows.size());
}

// Walks the whole tree top first, parents before children. A window of another thread is left out,
// but its children are still visited, since they may belong to this one.
std::vector<HWND> WindowsOfThread(std::thread::id thread) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  std::vector<HWND> out;
  std::vector<HWND> stack(TheTable().topLevel.rbegin(), TheTable().topLevel.rend());
  while (!stack.empty()) {
    HWND h = stack.back();
    stack.pop_back();
    Window* w = Find(h);
    if (w == nullptr) continue;
    if (w->thread == thread) out.push_back(h);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}
}  // namespace winsub::user
