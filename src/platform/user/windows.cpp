// The window table: classes, creation and destruction, the tree and its z-order, long slots,
// texts, properties and geometry.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "gdi/window_dc.h"
#include "user/window/control_classes.h"
#include "user/window/window_table.h"
#include "winsub/errors.h"
#include "winsub/wtext.h"

namespace winsub::user {
namespace {
// Class atoms are handed out upward from here, first to the built-in controls and then to each
// registered class. The dialog class has its own fixed atom outside this run.
constexpr WORD kFirstAtom = 0xC000;
constexpr WORD kDialogAtom = 0x8002;
// The first handle is 0x20000 and the next 0x20004, so no window ever has the null handle.
constexpr uintptr_t kFirstHandle = 0x20000;
constexpr uintptr_t kHandleStep = 4;

// The records sit behind unique_ptr so that their addresses hold while the map rehashes or the
// vector grows: each Window keeps a raw WindowClass pointer, and callers keep Window pointers for
// as long as they hold the lock. Every handle in topLevel or in a children list should have an
// entry in windows, and whoever adds or removes one must change both sides under TableLock.
struct Table {
  std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevel;  // z-order, top first
  std::vector<std::unique_ptr<WindowClass>> classes;
  uintptr_t nextHandle = kFirstHandle;
  WORD nextAtom = kFirstAtom;
};

bool WindowAreaOf(HWND hwnd, bool wholeWindow, gdi::WindowArea* area);

// Built-in classes carry a null instance. FindClass relies on the builtin flag to offer them to
// every instance, and AddClass and UnregisterClassW use it to leave them out.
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

// Runs once, from the static in TheTable. Nothing called from here may come back to TheTable,
// because entering a static's initialiser again on the same thread is undefined.
Table* MakeTable() {
  auto* table = new Table;  // lives as long as the process: windows may outlive statics
  AddBuiltinClass(*table, u"#32770", kDialogAtom, DialogClassProcedure, CS_SAVEBITS | CS_DBLCLKS,
                  kDialogExtraBytes);
  size_t count = 0;
  const BuiltinClass* builtins = BuiltinControlClasses(&count);
  for (size_t i = 0; i < count; ++i) {
    std::u16string name;
    // Each wchar_t becomes exactly one UTF-16 unit, so a control class name must not need a
    // surrogate pair.
    for (const wchar_t* p = builtins[i].name; *p; ++p) name += static_cast<char16_t>(*p);
    AddBuiltinClass(*table, name.c_str(), table->nextAtom++, builtins[i].procedure,
                    builtins[i].style | CS_GLOBALCLASS, builtins[i].extraBytes);
  }
  // Hands display GDI the callback through which it asks for a window's drawing area. GDI so needs
  // no access to the table itself.
  gdi::SetWindowAreaQuery(WindowAreaOf);
  return table;
}

// The static makes the first call build the table exactly once, even with several threads. It does
// not guard the contents: callers take TableLock before they read or change them.
Table& TheTable() {
  static Table* table = MakeTable();
  return *table;
}

// The list that holds this window: the top-level list or its parent's children. The result is null
// only when the parent's record is gone. The pointer is good only under the lock and while that
// parent lives.
std::vector<HWND>* SiblingsOf(Table& t, Window* w) {
  if (w->parent == nullptr) return &t.topLevel;
  Window* parent = Find(w->parent);
  return parent ? &parent->children : nullptr;
}

// Takes the handle out of its z-order list but leaves w->parent as it was. SetParent therefore has
// to call this before it stores the new parent, or the wrong list would be searched.
void Unlink(Table& t, Window* w) {
  std::vector<HWND>* siblings = SiblingsOf(t, w);
  if (siblings == nullptr) return;
  siblings->erase(std::remove(siblings->begin(), siblings->end(), w->handle), siblings->end());
}

// Works with ClientOrigin by mutual recursion: each level asks for its parent's client origin, up
// to a top-level window whose rect is already in screen coordinates. With a parent client origin
// of (103,122), a child rect of {10,10,60,40} becomes {113,132,163,162}. It fails if a parent on
// the way is unknown.
bool RectOfWindowInScreen(Window* w, RECT* rect) {
  POINT origin{0, 0};
  if (w->parent && !ClientOrigin(w->parent, &origin)) return false;
  *rect = w->rect;
  OffsetRect(rect, origin.x, origin.y);
  return true;
}

// Answers GDI's question about where a window DC draws. originRect is the whole window or its
// client area in screen coordinates, and clipRect is that same area cut down by every ancestor's
// client area. A window wholly outside its parent ends with an empty clipRect.
bool WindowAreaOf(HWND hwnd, bool wholeWindow, gdi::WindowArea* area) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  RECT client{};
  ClientScreenRect(hwnd, &client);
  RECT whole{};
  RectOfWindowInScreen(w, &whole);
  area->originRect = wholeWindow ? whole : client;
  area->clipRect = area->originRect;
  // Drawing never leaves the parents' client areas either.
  for (HWND p = w->parent; p; p = Find(p) ? Find(p)->parent : nullptr) {
    RECT parentClient{};
    if (!ClientScreenRect(p, &parentClient)) break;
    IntersectRect(&area->clipRect, &area->clipRect, &parentClient);
  }
  return true;
}

void DestroyTree(HWND hwnd);

// The handles are collected first and destroyed after the lock is released, because DestroyWindow
// edits topLevel and runs procedures that may destroy others in the list. A handle that has died
// by its turn just makes DestroyWindow return FALSE.
void DestroyOwned(HWND owner) {
  std::vector<HWND> owned;
  {
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    for (HWND h : TheTable().topLevel) {
      Window* w = Find(h);
      if (w && w->owner == owner && !w->destroying) owned.push_back(h);
    }
  }
  for (HWND h : owned) DestroyWindow(h);
}

// Last step of destruction. Unlink must run while the record still exists, since it needs the
// parent and the handle. The class count drops here, which is what lets UnregisterClassW accept
// the class again. The font is remembered before the erase and deleted outside the lock.
void Remove(HWND hwnd) {
  HFONT madeFont = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    Table& t = TheTable();
    Window* w = Find(hwnd);
    if (w == nullptr) return;
    Unlink(t, w);
    w->windowClass->windows -= 1;
    madeFont = w->madeFont;
    t.windows.erase(reinterpret_cast<uintptr_t>(hwnd));
  }
  // The font the dialog manager made from a template goes with its dialog.
  if (madeFont) DeleteObject(madeFont);
}

// For a parent P with one child C the procedures see P WM_DESTROY, C WM_DESTROY, C WM_NCDESTROY, P
// WM_NCDESTROY. Windows owned by P go before all of these. P's record stays findable until its
// WM_NCDESTROY has returned, so its procedure can still read slots and properties in that message.
void DestroyTree(HWND hwnd) {
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    Window* w = Find(hwnd);
    if (w == nullptr || w->destroying) return;
    // Set before any procedure runs, so a DestroyWindow call on this window from inside WM_DESTROY
    // returns at once instead of starting a second teardown.
    w->destroying = true;
  }
  DestroyOwned(hwnd);
  CallProcedure(hwnd, WM_DESTROY, 0, 0);
  {
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    Window* w = Find(hwnd);
    // Copied only after WM_DESTROY, because the handler may have added or destroyed children. The
    // copy is needed since each child's Remove edits the parent's list during the loop below.
    if (w) children = w->children;
  }
  for (HWND child : children) DestroyTree(child);
  // Comes after the children are gone and before WM_NCDESTROY, the last message the window gets
  // from here.
  ForgetWindowMessages(hwnd);
  CallProcedure(hwnd, WM_NCDESTROY, 0, 0);
  Remove(hwnd);
}

// True when size bytes starting at index lie inside the window's extra bytes. With 48 extra bytes
// and an 8-byte slot, index 40 passes (40 + 8 = 48) and 41 does not. The sign test comes first
// because a negative index would turn into a huge size_t.
int ExtraIndexOk(Window* w, int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) + size <= w->extra.size();
}
}  // namespace

// Recursive because the table's functions nest while holding it, for example WindowAreaOf into
// ClientScreenRect into ClientOrigin. The mutex is never freed, so code that runs during process
// exit can still lock it.
std::recursive_mutex& TableLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

Window* Find(HWND hwnd) {
  Table& t = TheTable();
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == t.windows.end() ? nullptr : it->second.get();
}

// Leaves the last error untouched on success. Functions that treat an unknown window as an
// ordinary answer, such as IsWindow and GetPropW, use Find instead.
Window* FindOrFail(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// A class registered by the very instance wins at once. Otherwise the last matching global or
// built-in class is returned, and since built-ins are added first, an application's CS_GLOBALCLASS
// class of the same name takes precedence over the built-in one. The caller holds TableLock, as
// the result points into the table.
WindowClass* FindClass(LPCWSTR name, HINSTANCE instance) {
  if (name == nullptr) return nullptr;
  Table& t = TheTable();
  WindowClass* global = nullptr;
  for (auto& c : t.classes) {
    // An integer name carries the atom in its low word and is compared as a number. It must not be
    // read as a string pointer.
    bool match = IS_INTRESOURCE(name) ? c->atom == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name))
                                      : EqualNoCase(c->name, name);
    if (!match) continue;
    if (c->instance == instance) return c.get();
    if (c->builtin || (c->style & CS_GLOBALCLASS)) global = c.get();
  }
  return global;
}

// The result holds four distances, not a rectangle. With a dialog frame metric of 3 and a caption
// height of 19, a captioned window gets {3,22,3,3}. The horizontal metric serves for all four
// sides.
RECT FrameInsets(DWORD style, DWORD exStyle) {
  int edge = 0;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be compared. A plain
  // bit test would take any window with WS_BORDER for a captioned one.
  if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    edge = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    edge = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
  int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  return RECT{edge, edge + caption, edge, edge};
}

// The second half of the recursion described at RectOfWindowInScreen: the window's own screen
// rectangle plus its left and top insets. The lock is taken again at each level, which the
// recursive mutex allows.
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
  // A window smaller than its frame gets an empty client area, not an inverted one. With a width
  // of 4 and insets of 3 on each side, right would fall at left + 1 and is raised to left + 3.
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

// Depth first with an explicit stack. Lists are pushed in reverse so that the topmost window is
// popped first: top-level A with children A1 and A2, then B, gives A, A1, A2, B. Children are
// walked even when their parent belongs to another thread, because a child may still belong to
// this one.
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

using winsub::user::ClientOrigin;
using winsub::user::ClientScreenRect;
using winsub::user::Find;
using winsub::user::FindOrFail;
using winsub::user::TableLock;
using winsub::user::Window;
using winsub::user::WindowClass;
using Guard = std::lock_guard<std::recursive_mutex>;

namespace {
using winsub::user::TheTable;

// The lower bound matters beyond validation: CreateWindowExW converts windowExtra to size_t to
// size the extra bytes, and a negative value would ask for an enormous buffer.
bool ValidClassRecord(UINT style, WNDPROC proc, int classExtra, int windowExtra, LPCWSTR name) {
  (void)style;
  return proc != nullptr && name != nullptr && classExtra >= 0 && windowExtra >= 0 && classExtra <= 40000 &&
         windowExtra <= 40000;
}

// Shared by both register calls. Returns the new atom, or 0 with the last error set. The name is
// copied into the record, so the caller's string need not outlive the call.
WORD AddClass(UINT style, WNDPROC proc, int classExtra, int windowExtra, HINSTANCE instance, HCURSOR cursor,
              HBRUSH background, LPCWSTR name) {
  if (!ValidClassRecord(style, proc, classExtra, windowExtra, name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Guard guard(TableLock());
  auto& t = TheTable();
  for (auto& c : t.classes) {
    bool sameName = IS_INTRESOURCE(name) ? false : winsub::EqualNoCase(c->name, name);
    // Built-in names may be registered again, and FindClass then prefers the application's class
    // for its own instance. A clash is an earlier class of the same instance, or one of any
    // instance that is global.
    if (sameName && !c->builtin && (c->instance == instance || (c->style & CS_GLOBALCLASS))) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  // A class must bring a name in text, because an integer name has no characters to copy into the
  // record.
  if (IS_INTRESOURCE(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->name = name;
  c->atom = t.nextAtom++;
  c->style = style;
  c->procedure = proc;
  c->classExtra = classExtra;
  c->windowExtra = windowExtra;
  c->instance = instance;
  c->cursor = cursor;
  c->background = background;
  c->builtin = false;
  c->windows = 0;
  WORD atom = c->atom;
  t.classes.push_back(std::move(c));
  return atom;
}
}  // namespace

WINSUB_API WORD RegisterClassExW(const WNDCLASSEXW* wc) {
  // The size must match exactly, which catches a caller that left cbSize unset or passed another
  // structure.
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return AddClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hCursor,
                  wc->hbrBackground, wc->lpszClassName);
}

WINSUB_API WORD RegisterClassW(const WNDCLASSW* wc) {
  if (wc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return AddClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hCursor,
                  wc->hbrBackground, wc->lpszClassName);
}

// Only the instance that registered a class can remove it, even a CS_GLOBALCLASS one. Built-in
// classes are skipped, so asking for one ends in ERROR_CLASS_DOES_NOT_EXIST.
WINSUB_API BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  Guard guard(TableLock());
  auto& classes = TheTable().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    WindowClass* c = it->get();
    if (c->builtin || c->instance != instance) continue;
    bool match = IS_INTRESOURCE(className)
                     ? c->atom == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(className))
                     : (className && winsub::EqualNoCase(c->name, className));
    if (!match) continue;
    // Live windows hold raw pointers to their class, so erasing it now would leave them dangling.
    if (c->windows > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

WINSUB_API BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW wc) {
  Guard guard(TableLock());
  WindowClass* c = winsub::user::FindClass(className, instance);
  if (c == nullptr || wc == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = c->style;
  wc->lpfnWndProc = c->procedure;
  wc->cbClsExtra = c->classExtra;
  wc->cbWndExtra = c->windowExtra;
  // A built-in class has no instance of its own and reports the one that asked.
  wc->hInstance = c->builtin ? instance : c->instance;
  wc->hIcon = nullptr;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = nullptr;
  // This is the caller's own pointer or atom, not the table's copy, so it does not dangle when the
  // class is later unregistered.
  wc->lpszClassName = className;
  wc->hIconSm = nullptr;
  // The atom doubles as the nonzero success value.
  return c->atom;
}

WINSUB_API INT GetClassNameW(HWND hwnd, LPWSTR className, INT maxCount) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr || className == nullptr || maxCount <= 0) return 0;
  // Copies at most maxCount - 1 characters and the terminator. With maxCount 4, "#32770" becomes
  // "#32" and the result is 3.
  lstrcpynW(className, w->windowClass->name.c_str(), maxCount);
  return lstrlenW(className);
}

WINSUB_API ULONG_PTR GetClassLongPtrW(HWND hwnd, INT index) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return 0;
  WindowClass* c = w->windowClass;
  switch (index) {
    case GCLP_WNDPROC:
      // The procedure registered for the class. A window subclassed through SetWindowLongPtrW
      // differs from it in its own procedure field only.
      return reinterpret_cast<ULONG_PTR>(c->procedure);
    case GCLP_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(c->cursor);
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(c->background);
    case GCL_STYLE:
      return c->style;
    case GCL_CBWNDEXTRA:
      return static_cast<ULONG_PTR>(c->windowExtra);
    case GCL_CBCLSEXTRA:
      return static_cast<ULONG_PTR>(c->classExtra);
    case GCW_ATOM:
      return c->atom;
    case GCLP_HMODULE:
      return reinterpret_cast<ULONG_PTR>(c->instance);
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

// ---- Creation and destruction ------------------------------------------------------------------
WINSUB_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, INT x,
                                INT y, INT width, INT height, HWND parent, HMENU menu, HINSTANCE instance,
                                LPVOID param) {
  HWND hwnd = nullptr;
  {
    // The record is built and linked completely under the lock, and only then are the creation
    // messages sent without it. The procedure therefore already finds a working window during
    // WM_NCCREATE.
    Guard guard(TableLock());
    auto& t = TheTable();
    WindowClass* c = winsub::user::FindClass(className, instance);
    if (c == nullptr) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (parent == GetDesktopWindow()) parent = nullptr;
    Window* parentWindow = parent ? Find(parent) : nullptr;
    if (parent && parentWindow == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // A child's rect is relative to its parent, so one without a parent could not be placed.
    if ((style & WS_CHILD) && parentWindow == nullptr) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    // The default marker in x decides for y too, and the one in width decides for height. The
    // values passed in y and height are then ignored.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
    auto w = std::make_unique<Window>();
    hwnd = reinterpret_cast<HWND>(t.nextHandle);
    t.nextHandle += winsub::user::kHandleStep;
    w->handle = hwnd;
    w->windowClass = c;
    w->procedure = c->procedure;
    bool child = (style & WS_CHILD) != 0;
    w->parent = child ? parent : nullptr;
    // The one parent argument means two things: the container of a WS_CHILD window, or the owner
    // of any other window. A new window never has both.
    w->owner = child ? nullptr : parent;
    // An owner is always a top-level window.
    while (w->owner) {
      Window* o = Find(w->owner);
      if (o == nullptr || o->parent == nullptr) break;
      w->owner = o->parent;
    }
    // For a child the menu argument carries the control id. For other windows it is not stored and
    // only reaches the procedure through CREATESTRUCTW.
    w->id = child ? reinterpret_cast<UINT_PTR>(menu) : 0;
    w->style = style;
    w->exStyle = exStyle;
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->instance = instance;
    w->userData = 0;
    // Sized once from the class and zero filled. The slot functions check their indexes against
    // this length.
    w->extra.assign(static_cast<size_t>(c->windowExtra), 0);
    w->thread = std::this_thread::get_id();
    // make_unique value-initialises the record, so members that are not listed here, such as
    // frameDue and templateId, start at zero.
    w->invalid = false;
    w->erase = false;
    w->update = RECT{0, 0, 0, 0};
    w->destroying = false;
    w->dialog = false;
    w->dialogEnded = false;
    w->dialogResult = 0;
    w->font = nullptr;
    w->madeFont = nullptr;
    w->ownCursor = nullptr;
    c->windows += 1;
    if (child)
      parentWindow->children.push_back(hwnd);  // below its older siblings: creation order is tab order
    else
      t.topLevel.insert(t.topLevel.begin(), hwnd);
    // The record moves into the table, so w is empty from here on. Code below works with hwnd
    // alone.
    t.windows[reinterpret_cast<uintptr_t>(hwnd)] = std::move(w);
  }
  // Lives on this stack frame and points at the caller's strings, so a procedure must copy what it
  // wants to keep. Position and size are passed as they stand after CW_USEDEFAULT has become 0.
  CREATESTRUCTW cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  // The window is refused by 0 from WM_NCCREATE or by -1 from WM_CREATE, and WM_CREATE is not sent
  // after a refused WM_NCCREATE. The error is set after DestroyWindow because the teardown runs
  // procedures that could overwrite it.
  if (!winsub::user::CallProcedure(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      winsub::user::CallProcedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return nullptr;
  }
  // The procedure may have destroyed the window while handling WM_CREATE and still have reported
  // success.
  if (!IsWindow(hwnd)) return nullptr;
  if (style & WS_VISIBLE) InvalidateRect(hwnd, nullptr, TRUE);
  return hwnd;
}

WINSUB_API BOOL DestroyWindow(HWND hwnd) {
  {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return FALSE;
    // Teardown calls the window's procedure directly, so it has to happen on the thread that
    // created the window.
    if (w->thread != std::this_thread::get_id()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A nested call from the window's own teardown counts as success, and the outer call finishes
    // the work.
    if (w->destroying) return TRUE;
  }
  // The parent must repaint the area the child covered. This has to be worked out now, since the
  // rectangle and the parent cannot be looked up once the record is gone. GetParent also returns
  // owners, hence the extra WS_CHILD test.
  if (IsWindowVisible(hwnd)) {
    HWND parent = GetParent(hwnd);
    RECT r{};
    GetWindowRect(hwnd, &r);
    if (parent && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
      // A RECT is laid out as two POINTs, so mapping two points converts both corners from screen
      // to the parent's client coordinates.
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
      InvalidateRect(parent, &r, TRUE);
    }
  }
  winsub::user::ForgetFocusAndCapture(hwnd);
  winsub::user::DestroyTree(hwnd);
  return TRUE;
}

WINSUB_API BOOL IsWindow(HWND hwnd) {
  Guard guard(TableLock());
  return Find(hwnd) != nullptr;
}

WINSUB_API BOOL IsWindowVisible(HWND hwnd) {
  Guard guard(TableLock());
  Window* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  // A window counts as visible only when it and all its ancestors have WS_VISIBLE. A shown control
  // in a hidden dialog gives FALSE. Owners play no part.
  for (; w; w = w->parent ? Find(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

WINSUB_API BOOL IsWindowEnabled(HWND hwnd) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  // Looks at the window's own bit only; a disabled ancestor does not change the answer.
  return w && !(w->style & WS_DISABLED);
}

WINSUB_API BOOL IsWindowUnicode(HWND hwnd) { return IsWindow(hwnd); }

// Returns whether the window was disabled before the call, not whether the call succeeded. FALSE
// is also the answer for an unknown window.
WINSUB_API BOOL EnableWindow(HWND hwnd, BOOL enable) {
  BOOL wasDisabled;
  {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Both sides say "disabled", one before the call and one as requested, so equal means nothing
    // changes and neither WM_ENABLE nor a repaint follows.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable)
      w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
      w->style |= WS_DISABLED;
  }
  if (!enable) {
    // Keyboard focus must not stay in a disabled window or in anything below it.
    HWND focus = GetFocus();
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
  }
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  return wasDisabled;
}

// Every command other than SW_HIDE just sets WS_VISIBLE. The result is the earlier state of the
// window's own bit, whatever its ancestors are.
WINSUB_API BOOL ShowWindow(HWND hwnd, INT cmdShow) {
  BOOL wasVisible;
  bool show = cmdShow != SW_HIDE;
  {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    if (wasVisible == show) return wasVisible;
  }
  // Sent while the style still shows the old state and without the lock. The procedure may destroy
  // the window, which is why the record is looked up again before the bit changes.
  SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  {
    Guard guard(TableLock());
    Window* w = Find(hwnd);
    if (w == nullptr) return wasVisible;
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~static_cast<DWORD>(WS_VISIBLE);
  }
  if (show) {
    InvalidateRect(hwnd, nullptr, TRUE);
  } else {
    HWND focus = GetFocus();
    // Focus inside the hidden window moves to its parent, or to its owner for a top-level window,
    // and to none if it has neither.
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(GetParent(hwnd));
    HWND parent = GetParent(hwnd);
    if (parent && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
      RECT r{};
      GetWindowRect(hwnd, &r);
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
      InvalidateRect(parent, &r, TRUE);
    }
  }
  return wasVisible;
}

// ---- The tree -----------------------------------------------------------------------------------
WINSUB_API BOOL IsChild(HWND parent, HWND hwnd) {
  // Climbs parent links from hwnd, so grandchildren count, a window is not its own child, and
  // owned windows are not children.
  Guard guard(TableLock());
  Window* w = Find(hwnd);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

WINSUB_API HWND GetParent(HWND hwnd) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return nullptr;
  // The style bit decides, not the parent field: a window without WS_CHILD reports its owner.
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

// Moves the window to the top of its new siblings and returns the old parent, with the desktop
// standing for none. Null means failure. Style, owner and rect stay as they are, so the same rect
// is now read against the new parent: left 10 lies at screen x 113 under a client origin of 103,
// and at 213 under one of 203.
WINSUB_API HWND SetParent(HWND child, HWND newParent) {
  Guard guard(TableLock());
  auto& t = TheTable();
  Window* w = FindOrFail(child);
  if (w == nullptr) return nullptr;
  if (newParent == GetDesktopWindow()) newParent = nullptr;
  Window* p = newParent ? FindOrFail(newParent) : nullptr;
  if (newParent && p == nullptr) return nullptr;
  HWND old = w->parent ? w->parent : GetDesktopWindow();
  winsub::user::Unlink(t, w);
  w->parent = newParent;
  if (p)
    p->children.insert(p->children.begin(), child);
  else
    t.topLevel.insert(t.topLevel.begin(), child);
  return old;
}

WINSUB_API HWND GetAncestor(HWND hwnd, UINT flags) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return nullptr;
  // Any flag other than GA_PARENT climbs to the top-level window first, and GA_ROOTOWNER then goes
  // on along the owners from there.
  if (flags == GA_PARENT) return w->parent ? w->parent : GetDesktopWindow();
  while (w->parent) w = Find(w->parent);
  if (flags == GA_ROOTOWNER)
    while (w->owner && Find(w->owner)) w = Find(w->owner);
  return w->handle;
}

WINSUB_API HWND GetWindow(HWND hwnd, UINT cmd) {
  Guard guard(TableLock());
  auto& t = TheTable();
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  std::vector<HWND>* siblings = winsub::user::SiblingsOf(t, w);
  if (siblings == nullptr || siblings->empty()) return nullptr;
  // The search result serves the next and previous cases. Neighbours are null at the ends of the
  // list: the first window has no previous one and the last no next one.
  auto it = std::find(siblings->begin(), siblings->end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST:
      return siblings->front();
    case GW_HWNDLAST:
      return siblings->back();
    case GW_HWNDNEXT:
      return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == siblings->end() || it == siblings->begin()) ? nullptr : *(it - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

WINSUB_API HWND GetTopWindow(HWND hwnd) {
  if (hwnd == nullptr || hwnd == GetDesktopWindow()) {
    Guard guard(TableLock());
    auto& top = TheTable().topLevel;
    return top.empty() ? nullptr : top.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

WINSUB_API DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return 0;
  // The process id is the fixed value 1.
  if (processId) *processId = 1;
  // Setting the low bit keeps the id from ever being 0, which is the failure result.
  return static_cast<DWORD>(std::hash<std::thread::id>{}(w->thread) | 1);
}

// Visits all descendants, not only direct children, in the same order as WindowsOfThread. The list
// is taken under the lock and the callback runs without it, so each handle is checked again before
// its turn. A callback that stops the walk by returning 0 does not change the TRUE result.
WINSUB_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (proc == nullptr) return FALSE;
  std::vector<HWND> all;
  {
    Guard guard(TableLock());
    Window* p = Find(parent);
    if (p == nullptr) return FALSE;
    std::vector<HWND> stack(p->children.rbegin(), p->children.rend());
    while (!stack.empty()) {
      HWND h = stack.back();
      stack.pop_back();
      all.push_back(h);
      Window* w = Find(h);
      if (w)
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
    }
  }
  for (HWND h : all)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

namespace {
// A null class or a null name matches everything. The name is compared with the text stored in the
// record, without sending WM_GETTEXT, so no procedure runs under the lock.
bool MatchesWindow(Window* w, LPCWSTR className, LPCWSTR windowName) {
  if (className) {
    bool byAtom = IS_INTRESOURCE(className);
    if (byAtom ? w->windowClass->atom != static_cast<WORD>(reinterpret_cast<ULONG_PTR>(className))
               : !winsub::EqualNoCase(w->windowClass->name, className))
      return false;
  }
  return windowName == nullptr || winsub::EqualNoCase(w->text, windowName);
}
}  // namespace

WINSUB_API HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  Guard guard(TableLock());
  std::vector<HWND>* list = &TheTable().topLevel;
  if (parent && parent != GetDesktopWindow()) {
    Window* p = FindOrFail(parent);
    if (p == nullptr) return nullptr;
    list = &p->children;
  }
  auto it = list->begin();
  // The search starts just below childAfter, so passing the last hit again walks through all
  // matches. A childAfter that is not in this list ends the search with null.
  if (childAfter) {
    it = std::find(list->begin(), list->end(), childAfter);
    if (it == list->end()) return nullptr;
    ++it;
  }
  for (; it != list->end(); ++it) {
    Window* w = Find(*it);
    if (w && MatchesWindow(w, className, windowName)) return *it;
  }
  return nullptr;
}

WINSUB_API HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  return FindWindowExW(nullptr, nullptr, className, windowName);
}

// Looks at direct children only, hidden and disabled ones included. The point and the children's
// rects are both in the parent's client coordinates, so nothing is converted. Inside the client
// area but on no child, the parent itself is the answer.
WINSUB_API HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Guard guard(TableLock());
  Window* p = FindOrFail(parent);
  if (p == nullptr) return nullptr;
  RECT client{};
  GetClientRect(parent, &client);
  if (!PtInRect(&client, point)) return nullptr;
  for (HWND h : p->children) {
    Window* w = Find(h);
    if (w && PtInRect(&w->rect, point)) return h;
  }
  return parent;
}

// Goes down one level per round: the topmost visible window under the screen point becomes the
// candidate, then its children are searched. When no child is hit, the last candidate is the
// result.
WINSUB_API HWND WindowFromPoint(POINT point) {
  Guard guard(TableLock());
  const std::vector<HWND>* list = &TheTable().topLevel;
  HWND found = nullptr;
  for (;;) {
    HWND next = nullptr;
    for (HWND h : *list) {
      Window* w = Find(h);
      if (w == nullptr || !(w->style & WS_VISIBLE)) continue;
      RECT r{};
      winsub::user::WindowScreenRect(h, &r);
      if (PtInRect(&r, point)) {
        next = h;
        break;
      }
    }
    if (next == nullptr) return found;
    found = next;
    Window* w = Find(next);
    // A disabled window is returned itself and its children are not searched.
    if (w->style & WS_DISABLED) return found;
    list = &w->children;
  }
}

// ---- Long slots, texts, ids, properties ---------------------------------------------------------
WINSUB_API LONG_PTR GetWindowLongPtrW(HWND hwnd, INT index) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // The parent comes before the owner, so a child reports its container.
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
      // Passing through LONG sign-extends the 32-bit style: 0x80000000 comes back as -2147483648,
      // the same number GetWindowLongW gives.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default:
      break;
  }
  // Only indexes that are not one of the named slots get here. They are byte offsets into the
  // extra bytes, and an unknown negative index fails this check.
  if (!winsub::user::ExtraIndexOk(w, index, sizeof(LONG_PTR))) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value;
  // Copied bytewise because an offset need not be aligned for a LONG_PTR.
  std::memcpy(&value, w->extra.data() + index, sizeof value);
  return value;
}

// Stores the value and returns the old one, with no message and no repaint. An old value of 0
// looks the same as failure, so only the last error can tell them apart.
WINSUB_API LONG_PTR SetWindowLongPtrW(HWND hwnd, INT index, LONG_PTR value) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->procedure);
      // A null procedure is refused, since the next message to the window would call it.
      if (value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->procedure = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // Changes the owner of a window without a parent. Moving a window within the tree is the job
      // of SetParent.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      old = static_cast<LONG_PTR>(w->id);
      w->id = static_cast<UINT_PTR>(value);
      return old;
    case GWL_STYLE:
      old = static_cast<LONG>(w->style);
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      break;
  }
  if (!winsub::user::ExtraIndexOk(w, index, sizeof(LONG_PTR))) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(&old, w->extra.data() + index, sizeof old);
  std::memcpy(w->extra.data() + index, &value, sizeof value);
  return old;
}

WINSUB_API LONG GetWindowLongW(HWND hwnd, INT index) {
  {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return 0;
    // Extra bytes are read here instead of through the pointer-sized call, which would demand room
    // for a whole LONG_PTR. With 48 bytes, a 4-byte LONG at index 44 is valid, while an 8-byte
    // read may start no later than 40.
    if (index >= 0) {
      if (!winsub::user::ExtraIndexOk(w, index, sizeof(LONG))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      LONG value;
      std::memcpy(&value, w->extra.data() + index, sizeof value);
      return value;
    }
  }
  // Named slots share the pointer-sized code and are cut to a LONG. Pointers and handles therefore
  // need GetWindowLongPtrW to arrive whole.
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

WINSUB_API LONG SetWindowLongW(HWND hwnd, INT index, LONG value) {
  {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return 0;
    if (index >= 0) {
      if (!winsub::user::ExtraIndexOk(w, index, sizeof(LONG))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      LONG old;
      std::memcpy(&old, w->extra.data() + index, sizeof old);
      // Writes only the bytes of one LONG, so a neighbouring LONG in the extra bytes stays
      // untouched.
      std::memcpy(w->extra.data() + index, &value, sizeof value);
      return old;
    }
  }
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

WINSUB_API INT GetWindowTextW(HWND hwnd, LPWSTR text, INT maxCount) {
  if (text == nullptr || maxCount <= 0) return 0;
  // Terminates the buffer before anything can fail, so the caller finds an empty string after an
  // error.
  text[0] = 0;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The text comes from the window's procedure, not straight from the record, so a control or a
  // subclass can supply its own. No lock is held while it runs.
  return static_cast<INT>(
      SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

WINSUB_API INT GetWindowTextLengthW(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<INT>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

WINSUB_API BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

WINSUB_API INT GetDlgCtrlID(HWND hwnd) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  return w ? static_cast<INT>(w->id) : 0;
}

namespace {
// Integer names become their decimal number after a "#", so 5 gives "#5" and shares its entry with
// the string "#5". Text names are case-folded, so "Foo" and "FOO" are one property.
std::u16string PropKey(LPCWSTR name) {
  if (IS_INTRESOURCE(name))
    return u"#" + winsub::Utf8ToUtf16(std::to_string(reinterpret_cast<ULONG_PTR>(name)));
  return winsub::FoldCase(name);
}
}  // namespace

// An existing property is overwritten without a word about its old handle. The table only stores
// handles: those still present when the window goes are dropped, not released.
WINSUB_API BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr || name == nullptr) return FALSE;
  w->props[PropKey(name)] = data;
  return TRUE;
}

WINSUB_API HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  Guard guard(TableLock());
  Window* w = Find(hwnd);
  if (w == nullptr || name == nullptr) return nullptr;
  auto it = w->props.find(PropKey(name));
  // Null means a missing property as well as one stored as null.
  return it == w->props.end() ? nullptr : it->second;
}

WINSUB_API HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  Guard guard(TableLock());
  Window* w = Find(hwnd);
  if (w == nullptr || name == nullptr) return nullptr;
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

// ---- Geometry -----------------------------------------------------------------------------------
WINSUB_API BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (rect == nullptr) return FALSE;
  if (hwnd == GetDesktopWindow()) {
    *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  Guard guard(TableLock());
  if (FindOrFail(hwnd) == nullptr) return FALSE;
  return winsub::user::WindowScreenRect(hwnd, rect);
}

WINSUB_API BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (rect == nullptr) return FALSE;
  if (hwnd == GetDesktopWindow()) return GetWindowRect(hwnd, rect);
  Guard guard(TableLock());
  if (FindOrFail(hwnd) == nullptr) return FALSE;
  RECT screen{};
  ClientScreenRect(hwnd, &screen);
  *rect = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
  return TRUE;
}

// The record is changed in one go under the lock. Showing, messages and repainting follow without
// it, since each of them can run procedures.
WINSUB_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, INT x, INT y, INT cx, INT cy, UINT flags) {
  bool moved = false, sized = false;
  {
    Guard guard(TableLock());
    auto& t = TheTable();
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return FALSE;
    RECT old = w->rect;
    // The move shifts the whole rect and keeps its size, and the resize then measures from the new
    // corner. {10,10,60,40} with x 20, y 30, cx 100, cy 50 first becomes {20,30,70,60} and then
    // {20,30,120,80}.
    if (!(flags & SWP_NOMOVE)) OffsetRect(&w->rect, x - w->rect.left, y - w->rect.top);
    if (!(flags & SWP_NOSIZE)) {
      w->rect.right = w->rect.left + std::max(cx, 0);
      w->rect.bottom = w->rect.top + std::max(cy, 0);
    }
    // Compared with the old rect and not taken from the flags, so a call that changes nothing
    // sends no WM_MOVE or WM_SIZE.
    moved = old.left != w->rect.left || old.top != w->rect.top;
    sized = (old.right - old.left) != (w->rect.right - w->rect.left) ||
            (old.bottom - old.top) != (w->rect.bottom - w->rect.top);
    if (!(flags & SWP_NOZORDER)) {
      std::vector<HWND>* siblings = winsub::user::SiblingsOf(t, w);
      if (siblings) {
        // The window leaves the list before the insertion point is looked up, so the position is
        // right whichever way it moves. Putting A after B in [A,B,C] gives [B,C] and then [B,A,C].
        // An insertAfter that is not a sibling puts the window at the bottom.
        siblings->erase(std::remove(siblings->begin(), siblings->end(), hwnd), siblings->end());
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
          siblings->insert(siblings->begin(), hwnd);
        } else if (insertAfter == HWND_BOTTOM || insertAfter == HWND_NOTOPMOST) {
          siblings->push_back(hwnd);
        } else {
          auto it = std::find(siblings->begin(), siblings->end(), insertAfter);
          siblings->insert(it == siblings->end() ? siblings->end() : it + 1, hwnd);
        }
      }
    }
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (moved) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  }
  if (sized) {
    RECT c{};
    GetClientRect(hwnd, &c);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
  }
  // The parent is invalidated as a whole because the child may have uncovered any part of it.
  if ((moved || sized) && !(flags & SWP_NOREDRAW)) {
    InvalidateRect(hwnd, nullptr, TRUE);
    HWND parent = GetParent(hwnd);
    if (parent && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) InvalidateRect(parent, nullptr, TRUE);
  }
  return TRUE;
}

WINSUB_API BOOL MoveWindow(HWND hwnd, INT x, INT y, INT width, INT height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Shifts the points by the difference between the two client origins. Null and the desktop stand
// for the screen, with origin (0,0). From a window at (103,122) to the screen, dx is 103 and dy is
// 122.
WINSUB_API INT MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from && from != GetDesktopWindow() && !ClientOrigin(from, &a)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (to && to != GetDesktopWindow() && !ClientOrigin(to, &b)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The result is 0 both on failure and when the origins coincide. Clearing the last error lets
  // the caller tell the two apart.
  SetLastError(0);
  // Packs dx into the low word and dy into the high one: 103 and 122 give 0x007A0067. The WORD
  // casts keep the sign bits of a negative dx out of dy's half.
  return static_cast<INT>(static_cast<DWORD>(static_cast<WORD>(dx)) |
                          (static_cast<DWORD>(static_cast<WORD>(dy)) << 16));
}

WINSUB_API BOOL ClientToScreen(HWND hwnd, POINT* point) {
  POINT origin{};
  if (point == nullptr || !ClientOrigin(hwnd, &origin)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

WINSUB_API BOOL ScreenToClient(HWND hwnd, POINT* point) {
  POINT origin{};
  if (point == nullptr || !ClientOrigin(hwnd, &origin)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// ---- Rectangles -------------------------------------------------------------------------------------
WINSUB_API BOOL SetRect(RECT* rect, INT left, INT top, INT right, INT bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

WINSUB_API BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

WINSUB_API BOOL CopyRect(RECT* dst, const RECT* src) {
  if (dst == nullptr || src == nullptr) return FALSE;
  *dst = *src;
  return TRUE;
}

// Negative amounts shrink the rectangle. Nothing is clamped, so shrinking too far inverts it,
// which IsRectEmpty reports as empty.
WINSUB_API BOOL InflateRect(RECT* rect, INT dx, INT dy) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

WINSUB_API BOOL OffsetRect(RECT* rect, INT dx, INT dy) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

WINSUB_API BOOL IsRectEmpty(const RECT* rect) {
  // Null, zero-sized and inverted rectangles all count as empty.
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

WINSUB_API BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

WINSUB_API BOOL PtInRect(const RECT* rect, POINT point) {
  // Left and top belong to the rectangle, right and bottom do not, so a point on the edge shared
  // by two neighbours hits only one of them.
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

WINSUB_API BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Built in a local first, so dst may be the same rectangle as a or b, as in WindowAreaOf.
  // Rectangles that merely touch do not intersect: {0,0,10,10} and {10,0,20,10} give left 10 and
  // right 10, which is empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

WINSUB_API BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  // An empty rectangle adds nothing, so the other one is copied and its position is not stretched
  // towards the empty one. If both are empty, the result is FALSE.
  if (IsRectEmpty(a)) return CopyRect(dst, b) && !IsRectEmpty(b);
  if (IsRectEmpty(b)) return CopyRect(dst, a);
  *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}
