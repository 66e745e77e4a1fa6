/*
 * Looks up resources inside a data module's bytes and hands out pointers into them, without
 * copying, except where a string is copied to the caller's buffer. A lookup turns the name and
 * type into keys, scans the entry table and returns the address of the best entry as the handle.
 * Loading and sizing reopen the container and check that handle against the same module's table
 * before reading through it. String loading is built on these calls and then walks the block it
 * gets. No state is kept between calls except the thread's last error.
 */
#include "winsub/resources.h"

#include <cstring>
#include <string>

#include "kernel/modules_internal.h"
#include "kernel/resource_format.h"
#include "winsub/errors.h"
#include "winsub/nls.h"
#include "winsub/unaligned.h"
#include "winsub/wtext.h"

namespace {
using namespace winsub::internal;

using winsub::LoadU16;
using winsub::LoadU32;

// A checked view of a container: every offset is tested against the size before use.
struct Container {
  const uint8_t* data = nullptr;
  size_t size = 0;
  uint32_t count = 0;
  uint32_t entries = 0;

  bool Open(HMODULE module) {
    if (!ModuleData(module, &data, &size)) return false;
    if (size < kResourceHeaderSize || std::memcmp(data, kResourceMagic, sizeof kResourceMagic) != 0)
      return false;
    if (LoadU32(data + 8) != kResourceVersion) return false;
    count = LoadU32(data + 12);
    entries = LoadU32(data + 16);
    // Dividing the room left, rather than multiplying count, keeps a huge count from overflowing
    // the test. With size 100 and entries 28, 72 / 20 allows at most 3 entries.
    return entries <= size && count <= (size - entries) / kResourceEntrySize;
  }
  const uint8_t* Entry(uint32_t i) const {
    return data + entries + static_cast<size_t>(i) * kResourceEntrySize;
  }
  // A handle comes back from the caller, so it must fall within this module's table and exactly on
  // an entry boundary before its fields are read.
  bool Contains(const uint8_t* entry) const {
    if (entry < data + entries || entry >= data + entries + static_cast<size_t>(count) * kResourceEntrySize)
      return false;
    return (entry - (data + entries)) % kResourceEntrySize == 0;
  }
  // The bytes of an entry's resource, or null when they lie outside the file.
  const uint8_t* Bytes(const uint8_t* entry, uint32_t* length) const {
    uint32_t offset = LoadU32(entry + 12), bytes = LoadU32(entry + 16);
    // Subtracting after the first test cannot wrap, whereas offset + bytes could in 32 bits. A
    // zero-length resource still gives a non-null pointer.
    if (offset > size || bytes > size - offset) return nullptr;
    *length = bytes;
    return data + offset;
  }
  // Whether an entry's type or name field matches a key (an id, or a folded text).
  bool Matches(uint32_t field, bool keyIsId, uint32_t id, const std::u16string& text) const {
    if (!(field & kResourceNameFlag)) return keyIsId && field == id;
    if (keyIsId) return false;
    uint32_t offset = field & ~kResourceNameFlag;
    if (offset > size || size - offset < 2) return false;
    uint16_t length = LoadU16(data + offset);
    // The length is compared first, so a name of another length is rejected without reading its
    // units, and the loop stays inside the file.
    if (length != text.size() || (size - offset - 2) / 2 < length) return false;
    for (uint16_t i = 0; i < length; ++i)
      if (LoadU16(data + offset + 2 + 2 * size_t{i}) != text[i]) return false;
    return true;
  }
};

// A resource key: an id, "#123" (an id in text), or a name compared in upper case.
struct Key {
  bool isId;
  uint32_t id;
  std::u16string text;
};

bool MakeKey(LPCWSTR value, Key* key) {
  // Null must be refused first, since it would otherwise pass as the integer id 0.
  if (value == nullptr) return false;
  if (IS_INTRESOURCE(value)) {
    *key = Key{true, static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(value)), {}};
    return true;
  }
  std::u16string text(value);
  if (!text.empty() && text[0] == u'#') {
    uint32_t id = 0;
    for (size_t i = 1; i < text.size(); ++i) {
      if (text[i] < u'0' || text[i] > u'9') return false;
      id = id * 10 + (text[i] - u'0');
    }
    *key = Key{true, id, {}};
    return true;
  }
  *key = Key{false, 0, winsub::FoldCase(text)};
  return true;
}

// The language preference of a lookup: the machine's locale, then its primary language,
// then neutral, then any.
int LanguageRank(uint16_t language, uint16_t locale) {
  if (language == locale) return 0;
  // The low ten bits hold the primary language: 0x0409 and 0x0809 both give 9, so either serves
  // the other's locale.
  if ((language & 0x3FF) == (locale & 0x3FF)) return 1;
  if (language == 0) return 2;
  return 3;
}

const uint8_t* Find(const Container& c, const Key& name, const Key& type) {
  uint16_t locale = static_cast<uint16_t>(GetUserDefaultLCID());
  const uint8_t* best = nullptr;
  // One worse than the lowest rank, so an entry in any language is accepted when nothing better
  // matches.
  int bestRank = 4;
  for (uint32_t i = 0; i < c.count; ++i) {
    const uint8_t* e = c.Entry(i);
    if (!c.Matches(LoadU32(e), type.isId, type.id, type.text) ||
        !c.Matches(LoadU32(e + 4), name.isId, name.id, name.text))
      continue;
    int rank = LanguageRank(LoadU16(e + 8), locale);
    // The strict comparison keeps the first entry in table order among equals.
    if (rank < bestRank) {
      best = e;
      bestRank = rank;
    }
  }
  return best;
}
}  // namespace

WINSUB_API HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  Container c;
  if (!c.Open(module)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  Key nameKey, typeKey;
  if (!MakeKey(name, &nameKey) || !MakeKey(type, &typeKey)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const uint8_t* entry = Find(c, nameKey, typeKey);
  if (entry == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<uint8_t*>(entry));
}

WINSUB_API HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  Container c;
  auto* entry = reinterpret_cast<const uint8_t*>(resource);
  uint32_t length = 0;
  const uint8_t* bytes = nullptr;
  // The order matters: Open fills the view, Contains vets the handle, and only then does Bytes
  // read the entry's fields.
  if (!c.Open(module) || !c.Contains(entry) || (bytes = c.Bytes(entry, &length)) == nullptr) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return const_cast<uint8_t*>(bytes);
}

// Resources need no locking: the handle is the data.
WINSUB_API LPVOID LockResource(HGLOBAL data) { return data; }

WINSUB_API DWORD SizeofResource(HMODULE module, HRSRC resource) {
  Container c;
  auto* entry = reinterpret_cast<const uint8_t*>(resource);
  uint32_t length = 0;
  if (!c.Open(module) || !c.Contains(entry) || c.Bytes(entry, &length) == nullptr) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  // An empty resource also gives 0, but without setting the last error.
  return length;
}

WINSUB_API int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
  if (buffer == nullptr || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const WCHAR* text = nullptr;
  uint16_t length = 0;
  // Id 37 lies in block (37 >> 4) + 1 = 3, at index 37 & 15 = 5.
  HRSRC block = FindResourceW(module, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING);
  HGLOBAL data = block ? LoadResource(module, block) : nullptr;
  if (data != nullptr) {
    auto* p = static_cast<const uint8_t*>(data);
    const uint8_t* end = p + SizeofResource(module, block);
    // Walk past the strings before this one in its block of sixteen.
    for (UINT i = 0; i <= (id & 15) && p + 2 <= end; ++i) {
      uint16_t n = LoadU16(p);
      // A length running past the block ends the walk with text still null, which is reported as
      // not found.
      if (static_cast<size_t>(end - p - 2) / 2 < n) break;
      if (i == (id & 15)) {
        text = reinterpret_cast<const WCHAR*>(p + 2);
        length = n;
      }
      p += 2 + 2u * n;
    }
  }
  // An empty slot in a block cannot be told from a missing string, so both fail alike.
  if (text == nullptr || length == 0) {
    if (size > 0) buffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // The caller gets a pointer into the module's own data; that text has no terminator, so the
  // returned length is its only bound.
  if (size == 0) {
    const WCHAR* readOnly = text;
    std::memcpy(buffer, &readOnly, sizeof readOnly);  // the buffer is really a pointer's place
    return length;
  }
  // One unit is kept for the terminator: a string of 10 with size 5 copies 4 units and returns 4.
  int copied = length < size ? length : size - 1;
  std::memcpy(buffer, text, static_cast<size_t>(copied) * 2);
  buffer[copied] = 0;
  return copied;
}
