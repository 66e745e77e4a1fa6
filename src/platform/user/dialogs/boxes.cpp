// Popup menus and message boxes answer from the scripted user; beeps are logged. A box nobody
// answered takes its default button and is marked, so a test fixture can fail on it.
#include <memory>
#include <mutex>
#include <unordered_map>

#include "user/window/script_state.h"
#include "user/window/window_table.h"
#include "winsub/errors.h"
#include "winsub/wtext.h"

namespace winsub::user {
namespace {
// Keeps menus in a process-wide table keyed by made-up handles, and answers menus and message
// boxes without drawing them. The menu functions take MenuLock, look the handle up and, where one
// entry is named, go on through FindItem. TrackPopupMenu copies the entry texts, takes the
// scripted choice, logs the record, then returns or posts the command. MessageBoxW follows a like
// path for its answer, with DefaultAnswer as the fallback.
struct MenuItem {
  UINT flags;
  UINT_PTR id;
  std::u16string text;
};
struct Menu {
  std::vector<MenuItem> items;
};

// Allocated once and never freed, so a menu call made while static objects are being destroyed
// still finds a live mutex. TheMenus does the same for the table.
std::mutex& MenuLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

struct Menus {
  std::unordered_map<uintptr_t, std::unique_ptr<Menu>> menus;
  // Handles are numbers, not addresses: the first menu gets 0x60000, the second 0x60004.
  // DestroyMenu does not give a number back, so a stale handle fails the lookup instead of
  // reaching a newer menu.
  uintptr_t next = 0x60000;
};

Menus& TheMenus() {
  static Menus* menus = new Menus;
  return *menus;
}

// The caller must hold MenuLock, and keep it while using the result, because DestroyMenu frees the
// Menu.
Menu* FindMenu(HMENU menu) {
  auto it = TheMenus().menus.find(reinterpret_cast<uintptr_t>(menu));
  if (it != TheMenus().menus.end()) return it->second.get();
  SetLastError(ERROR_INVALID_MENU_HANDLE);
  return nullptr;
}

HMENU NewMenu() {
  std::lock_guard<std::mutex> guard(MenuLock());
  Menus& m = TheMenus();
  HMENU handle = reinterpret_cast<HMENU>(m.next);
  m.next += 4;
  m.menus[reinterpret_cast<uintptr_t>(handle)] = std::make_unique<Menu>();
  return handle;
}

// By position, item is an index and separators count. By command, the first entry with the id wins
// and separators are passed over, so one appended with id 0 is not taken for command 0. The result
// points into the vector and may dangle after the next append.
MenuItem* FindItem(Menu* menu, UINT item, UINT flags) {
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
  for (MenuItem& i : menu->items)
    if (i.id == item && !(i.flags & MF_SEPARATOR)) return &i;
  return nullptr;
}

// The buttons of each MB_ type, in order; the default is the MB_DEFBUTTONn'th.
struct BoxButtons {
  int count;
  int ids[4];
};
// Indexed by the MB_TYPEMASK bits, so the rows must stay in the order of the MB_ values: MB_YESNO
// is 4 and picks the fifth row.
constexpr BoxButtons kBoxButtons[] = {
    {1, {IDOK}},
    {2, {IDOK, IDCANCEL}},
    {3, {IDABORT, IDRETRY, IDIGNORE}},
    {3, {IDYES, IDNO, IDCANCEL}},
    {2, {IDYES, IDNO}},
    {2, {IDRETRY, IDCANCEL}},
    {3, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
};
constexpr UINT kBoxTypeCount = sizeof kBoxButtons / sizeof kBoxButtons[0];
constexpr UINT kBoxDefinedBits = 0x003FFFFF;
constexpr UINT kLastIcon = 0x40;
constexpr UINT kBothModes = MB_SYSTEMMODAL | MB_TASKMODAL;

// The row check keeps DefaultAnswer inside kBoxButtons, so MessageBoxW has to run this first.
bool ValidBoxStyle(UINT type) {
  return (type & ~kBoxDefinedBits) == 0 && (type & MB_TYPEMASK) < kBoxTypeCount &&
         (type & MB_ICONMASK) <= kLastIcon && (type & MB_MODEMASK) != kBothModes;
}

// MB_DEFBUTTON2 is 0x100, so the shift gives index 1, which is IDNO for MB_YESNO. MB_HELP adds one
// button after the row: MB_YESNO with MB_HELP and MB_DEFBUTTON3 has index 2 of 3 and answers
// IDHELP. An index past the last button falls back to the first.
int DefaultAnswer(UINT type) {
  const BoxButtons& b = kBoxButtons[type & MB_TYPEMASK];
  int index = static_cast<int>((type & MB_DEFMASK) >> 8);
  int withHelp = b.count + ((type & MB_HELP) ? 1 : 0);
  if (index >= withHelp) index = 0;
  return index < b.count ? b.ids[index] : IDHELP;
}
}  // namespace
}  // namespace winsub::user

WINSUB_API HMENU CreatePopupMenu(void) { return winsub::user::NewMenu(); }
WINSUB_API HMENU CreateMenu(void) { return winsub::user::NewMenu(); }

WINSUB_API BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem) {
  std::lock_guard<std::mutex> guard(winsub::user::MenuLock());
  winsub::user::Menu* m = winsub::user::FindMenu(menu);
  if (m == nullptr) return FALSE;
  std::u16string text;
  // With MF_BITMAP or MF_OWNERDRAW newItem is not a string, so it must not be read as one.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && newItem) text = newItem;
  m->items.push_back(winsub::user::MenuItem{flags, idNewItem, text});
  return TRUE;
}

WINSUB_API DWORD CheckMenuItem(HMENU menu, UINT idCheckItem, UINT check) {
  std::lock_guard<std::mutex> guard(winsub::user::MenuLock());
  winsub::user::Menu* m = winsub::user::FindMenu(menu);
  winsub::user::MenuItem* item = m ? winsub::user::FindItem(m, idCheckItem, check) : nullptr;
  // Tells a missing entry from one that was unchecked before, which answers 0.
  if (item == nullptr) return static_cast<DWORD>(-1);
  DWORD old = item->flags & MF_CHECKED;
  // Just the check bit is taken over, since check also carries MF_BYPOSITION, which has no place
  // in the stored flags.
  item->flags = (item->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
  return old;
}

WINSUB_API BOOL EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable) {
  std::lock_guard<std::mutex> guard(winsub::user::MenuLock());
  winsub::user::Menu* m = winsub::user::FindMenu(menu);
  winsub::user::MenuItem* item = m ? winsub::user::FindItem(m, idEnableItem, enable) : nullptr;
  if (item == nullptr) return -1;
  BOOL old = static_cast<BOOL>(item->flags & (MF_GRAYED | MF_DISABLED));
  item->flags =
      (item->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

WINSUB_API INT GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::mutex> guard(winsub::user::MenuLock());
  winsub::user::Menu* m = winsub::user::FindMenu(menu);
  return m ? static_cast<INT>(m->items.size()) : -1;
}

WINSUB_API BOOL DestroyMenu(HMENU menu) {
  std::lock_guard<std::mutex> guard(winsub::user::MenuLock());
  if (winsub::user::TheMenus().menus.erase(reinterpret_cast<uintptr_t>(menu)) == 0) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  return TRUE;
}

WINSUB_API BOOL TrackPopupMenu(HMENU menu, UINT flags, INT x, INT y, INT reserved, HWND owner,
                               const RECT* rect) {
  (void)x, (void)y, (void)reserved, (void)rect;
  winsub::user::MenuRecord record{owner, {}, 0, false};
  {
    std::lock_guard<std::mutex> guard(winsub::user::MenuLock());
    winsub::user::Menu* m = winsub::user::FindMenu(menu);
    if (m == nullptr) return FALSE;
    // Copying the texts lets the record outlive the lock, so the window, script and log calls
    // below run without it.
    for (const auto& item : m->items) record.items.push_back(item.text);
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  record.scripted = winsub::user::TakeMenuChoice(&record.choice);
  if (!record.scripted) winsub::user::RecordError("a popup menu was shown with no scripted choice");
  winsub::user::LogMenu(record);
  // Choice 0 selects nothing: the showing is logged, but no command is posted.
  if (record.choice == 0) return 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(record.choice);
  // Posted rather than sent, so the owner handles the command when it next reads its queue, not
  // inside this call.
  if (!(flags & TPM_NONOTIFY)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(record.choice, 0), 0);
  return TRUE;
}

WINSUB_API INT MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  if (!winsub::user::ValidBoxStyle(type)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  winsub::user::BoxRecord record{owner, text ? text : u"", caption ? caption : u"Error", type, 0, false};
  record.scripted = winsub::user::TakeBoxAnswer(&record.answer);
  if (!record.scripted) {
    // Filled in before LogBox, so the log holds the same answer the caller receives.
    record.answer = winsub::user::DefaultAnswer(type);
    winsub::user::RecordError("a message box was shown with no scripted answer: " +
                              winsub::Utf16ToUtf8(record.text));
  }
  winsub::user::LogBox(record);
  return record.answer;
}

WINSUB_API BOOL MessageBeep(UINT type) {
  winsub::user::LogBeep(type);
  return TRUE;
}
