// Text settings: reading a text field into a wide buffer, storing wide text into a field,
// and string ids stored as their loaded, decorated text.
#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/text_convert.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "settings/values/credential_text.h"
#include "winsub/unaligned.h"

namespace {
constexpr WCHAR kWrongText[] = u"wrong";

bool IsAnsiText(DWORD type) { return type == kItemTypeAnsiText || type == kItemTypeAnsiTextAlt; }
bool IsWideText(DWORD type) { return type == kItemTypeWideText || type == kItemTypeWideTextAlt; }

void CopyCut(WCHAR* buffer, int capacity, const WCHAR* text) {
  int i = 0;
  for (; i < capacity - 1 && text[i]; ++i) buffer[i] = text[i];
  buffer[i] = 0;
}

// A full ANSI field carries no terminator: it is converted from a terminated copy.
void ReadAnsiField(const BYTE* at, DWORD size, WCHAR* buffer, int capacity) {
  const char* field = reinterpret_cast<const char*>(at);
  if (strnlen(field, size) < size) {
    AnsiToWide(buffer, field, capacity);
    return;
  }
  auto* copy = static_cast<char*>(AllocMem(size + 1));
  buffer[0] = 0;
  if (!copy) return;
  std::memcpy(copy, field, size);
  AnsiToWide(buffer, copy, capacity);
  FreeMem(copy);
}

// The field's text, never read past the field, always terminated within capacity.
BYTE* ReadText(PrinterContext* context, OptionItem* item, WCHAR* buffer, int capacity) {
  if (!context || !item || !buffer || capacity <= 0) return nullptr;
  BYTE* at = ItemValueAddress(context, item);
  if (!at) return nullptr;
  DWORD size = DescriptorSize(item->descriptor);
  DWORD type = DescriptorType(item->descriptor);
  if (IsAnsiText(type)) {
    ReadAnsiField(at, size, buffer, capacity);
  } else if (IsWideText(type)) {
    int i = 0;
    for (; i < capacity - 1 && i < static_cast<int>(size / 2); ++i) {
      buffer[i] = winsub::LoadU16(at + 2 * static_cast<ptrdiff_t>(i));
      if (!buffer[i]) break;
    }
    buffer[i] = 0;
  } else {
    CopyCut(buffer, capacity, kWrongText);
  }
  return at;
}
}  // namespace

BYTE* GetItemText(PrinterContext* context, OptionItem* item, WCHAR* buffer) {
  if (!item) return nullptr;
  return ReadText(context, item, buffer, static_cast<int>(DescriptorSize(item->descriptor)));
}

WCHAR* GetItemTextById(PrinterContext* context, WORD settingId, WCHAR* buffer, int capacity) {
  return ReadText(context, FindItemById(context, settingId), buffer, capacity) ? buffer : nullptr;
}

namespace {
// Whether the text comes back the same through the ANSI code page.
bool AnsiHoldsExactly(const WCHAR* text) {
  constexpr int kRoom = 1024;
  CHAR ansi[kRoom] = {};
  WCHAR back[kRoom] = {};
  WideToAnsi(ansi, text, kRoom);
  AnsiToWide(back, ansi, kRoom);
  for (int i = 0; i < kRoom; ++i) {
    if (back[i] != text[i]) return false;
    if (!text[i]) return true;
  }
  return false;
}
}  // namespace

BYTE* SetItemText(PrinterContext* context, OptionItem* item, const WCHAR* text) {
  if (!context || !item || !text) return nullptr;
  BYTE* at = ItemValueAddress(context, item);
  if (!at) return nullptr;
  DWORD size = DescriptorSize(item->descriptor);
  DWORD type = DescriptorType(item->descriptor);
  // A credential, or a font or file the printer looks up by name, that the ANSI code page cannot
  // hold would be stored as question marks: another name. It is not stored; the field keeps
  // what it held.
  auto id = static_cast<WORD>(item->id);
  if (IsAnsiText(type) && FindCredentialRule(id) && !AnsiHoldsExactly(text)) {
    TraceCredentialRefusal("settings", context, id, kCredentialBadCharacter);
    return nullptr;
  }
  WriteItemValue(context, item, 0);
  // Most fields take a text that fills them without a terminator; the DEVMODE texts that the
  // private check reads keep one (the field was zero-filled above).
  DWORD limit = TextFieldLimit(static_cast<WORD>(item->id), size);
  if (IsAnsiText(type) && limit > 0) {
    WideToAnsi(reinterpret_cast<char*>(at), text, static_cast<int>(limit));
  } else if (IsWideText(type) && size >= 2) {
    // At most size / 2 - 1 characters, so the field always ends in a terminator.
    DWORD chars = 0;
    while (chars + 1 < size / 2 && text[chars]) ++chars;
    std::memcpy(at, text, size_t{chars} * 2);
  }
  return at;
}

DWORD SetItemValueOrText(PrinterContext* context, WORD settingId, INT_PTR value) {
  OptionItem* item = FindItemById(context, settingId);
  if (!item) return 0;
  DWORD type = DescriptorType(item->descriptor);
  bool text = type >= kItemTypeAnsiText && type <= 15 && type != 9 && type != 12;
  if (!text) return SetItemMappedValue(context, item, value);
  // String id 0 names no string: the text is emptied without asking the resource DLL.
  if (value == 0) {
    SetItemText(context, item, u"");
    return 0;
  }
  if (!context->workArea) return 0;
  WCHAR* scratch = context->workArea->scratchText;
  LoadResourceString(context, static_cast<UINT>(value), scratch, kScratchTextChars, 1);
  SetItemText(context, item, scratch);
  return 0;
}
