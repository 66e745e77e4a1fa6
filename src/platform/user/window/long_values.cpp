// A window's long values (its fields and its class's extra bytes), texts, id and properties.
#include <cstring>
#include <string_view>

#include "user/window/window_table.h"
#include "winsub/errors.h"
#include "winsub/wtext.h"

namespace winsub::user {
namespace {
// The whole value has to fit: with 12 extra bytes and an 8-byte value, index 4 passes (4 + 8 = 12)
// and index 5 fails. The sign is tested first because a negative index would turn huge as a
// size_t.
int ExtraIndexOk(Window* w, int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) + size <= w->extra.size();
}
}  // namespace
}  // namespace winsub::user

using winsub::user::Find;
using winsub::user::FindOrFail;
using winsub::user::TableLock;
using winsub::user::Window;
using Guard = std::lock_guard<std::recursive_mutex>;

// Named negative indexes read fields of the record; the rest are tried as byte offsets into the
// extra bytes. Zero is a possible value as well as the answer on failure, and success leaves the
// last error alone.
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
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
      // Going through LONG keeps the sign: a style of 0x80000000 comes back as 0xFFFFFFFF80000000
      // where LONG_PTR has 64 bits.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default:
      break;
  }
  if (!winsub::user::ExtraIndexOk(w, index, sizeof(LONG_PTR))) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value;
  // Copied as bytes because the index need not be a multiple of the value's size.
  std::memcpy(&value, w->extra.data() + index, sizeof value);
  return value;
}

// Returns the value it replaces, with the same double meaning of zero as the getter. Only the
// record changes here: no message is sent and no repaint is asked for.
WINSUB_API LONG_PTR SetWindowLongPtrW(HWND hwnd, INT index, LONG_PTR value) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->procedure);
      // CallProcedure calls the stored pointer without a null test, so a null one must not get in.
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
    // Extra bytes are read here as a 4-byte LONG, since the pointer-sized getter asks for more
    // room on 64-bit: with 4 extra bytes, index 0 works here but fails there.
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
  // Negative indexes share the wide getter's cases; on 64-bit a pointer loses its upper half in
  // this cast.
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
      std::memcpy(w->extra.data() + index, &value, sizeof value);
      return old;
    }
  }
  // The LONG is widened with its sign, so -1 stored as user data reads back as -1 from the wide
  // getter too.
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

WINSUB_API INT GetWindowTextW(HWND hwnd, LPWSTR text, INT maxCount) {
  if (text == nullptr || maxCount <= 0) return 0;
  text[0] = 0;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The text comes from the window's own procedure, so a class may answer with something other
  // than a stored title. SendMessageW gives 0 when the window belongs to another thread, and the
  // buffer then stays empty.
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
// A property's key: its name upper-cased, or "#n" for an atom. Lookups run on every paint and
// message, so a name that fits is folded into the key's own buffer instead of a new string.
class PropKey {
 public:
  // Atom 49161 yields "#49161", the same key as the string "#49161", so both spellings reach one
  // property. A null name would read as atom 0, so the callers turn it away first.
  explicit PropKey(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) {
      auto atom = static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(name));
      char16_t digits[24];
      size_t count = 0;
      do {
        digits[count++] = static_cast<char16_t>(u'0' + atom % 10);
        atom /= 10;
      } while (atom != 0);
      small_[size_++] = u'#';
      while (count > 0) small_[size_++] = digits[--count];
      return;
    }
    const size_t length = std::char_traits<char16_t>::length(name);
    char16_t* out = small_;
    // A name of exactly 64 characters still fits small_. View picks the buffer by the same
    // comparison, so the two tests must change together.
    if (length > kSmall) {
      large_.resize(length);
      out = large_.data();
    }
    // UpperChar's own answer for ASCII without the call: the names in use are ASCII.
    for (size_t i = 0; i < length; ++i) {
      const char16_t c = name[i];
      out[i] = c >= 0x80                  ? winsub::UpperChar(c)
               : (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20)
                                          : c;
    }
    size_ = length;
  }
  // The view points into this object and must not outlive it.
  std::u16string_view View() const {
    return size_ > kSmall ? std::u16string_view(large_) : std::u16string_view(small_, size_);
  }

 private:
  static constexpr size_t kSmall = 64;
  char16_t small_[kSmall];
  size_t size_ = 0;
  std::u16string large_;
};
}  // namespace

WINSUB_API BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr || name == nullptr) return FALSE;
  const PropKey key(name);
  auto it = w->props.find(key.View());
  // The key is gone when this call returns, so a new entry gets its own string. An existing entry
  // only has its handle replaced; the old handle is not closed.
  if (it == w->props.end())
    w->props.emplace(std::u16string(key.View()), data);
  else
    it->second = data;
  return TRUE;
}

// Null means a missing window, name or property, and equally a property that was stored as null.
WINSUB_API HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  Guard guard(TableLock());
  Window* w = Find(hwnd);
  if (w == nullptr || name == nullptr) return nullptr;
  auto it = w->props.find(PropKey(name).View());
  return it == w->props.end() ? nullptr : it->second;
}

WINSUB_API HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  Guard guard(TableLock());
  Window* w = Find(hwnd);
  if (w == nullptr || name == nullptr) return nullptr;
  auto it = w->props.find(PropKey(name).View());
  if (it == w->props.end()) return nullptr;
  // Read before the erase, which ends the iterator's life. The caller gets the handle back and
  // nothing is closed here.
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}
