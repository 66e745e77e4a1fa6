// One item of a settings file as INI text.
#include "persistence/settings_files/settings_item_io.h"

#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/trace.h"
#include "persistence/store/store_items.h"
#include "settings/item_store.h"
#include "settings/values/credential_text.h"
#include "tables/shared_tables.h"

namespace {
// Characters of a number's text as a file may hold it: more are not a number that fits.
constexpr DWORD kNumberChars = 24;
// The marker default of a text whose empty value means something: a result equal to it means
// the key is missing.
constexpr DWORD kMissingMarkerChars = 9;

bool SameText(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// Whether text fits a field of fieldChars units with its terminator: characters for a UTF-16
// field, ANSI bytes for an ANSI one.
bool FitsField(const WCHAR* text, DWORD fieldChars, bool wide) {
  int chars = 0;
  while (text[chars]) ++chars;
  if (wide) return static_cast<DWORD>(chars) < fieldChars;
  int bytes = chars ? WideCharToMultiByte(CP_ACP, 0, text, chars, nullptr, 0, nullptr, nullptr) : 0;
  return static_cast<DWORD>(bytes) < fieldChars;
}

// A credential cut to its field would be another person's, or nobody's: one too long for its
// field, or with a character its field does not take, is refused whole and the item keeps what
// it held. Other texts are cut to their field.
bool RefusesCredential(PrinterContext* context, const OptionItem* item, const WCHAR* text, DWORD fieldChars,
                       bool wide) {
  auto id = static_cast<WORD>(item->id);
  if (!IsCredentialSetting(id) && !FindCredentialRule(id)) return false;
  CredentialFault fault =
      FitsField(text, fieldChars, wide) ? CheckCredentialText(context, id, text) : kCredentialTooLong;
  if (fault == kCredentialValid) return false;
  CHAR name[64] = {};
  if (item->valueName)
    WideCharToMultiByte(CP_ACP, 0, item->valueName, -1, name, sizeof name - 1, nullptr, nullptr);
  if (fault == kCredentialTooLong)
    TraceLine("settings file", "%s refused: longer than the %u characters it holds", name,
              static_cast<unsigned>(fieldChars - 1));
  else
    TraceLine("settings file", "%s refused: it %s", name, CredentialFaultText(fault));
  return true;
}

ItemKeyRead ReadTextKey(PrinterContext* context, OptionItem* item, const CHAR* sectionPosition,
                        DWORD* position) {
  DWORD size = DescriptorSize(item->descriptor);
  // A UTF-16 field holds size / 2 characters, an ANSI field size bytes; one is the terminator.
  bool wide = IsStoreWideType(DescriptorType(item->descriptor));
  DWORD fieldChars = wide ? size / 2 : size;
  if (fieldChars == 0) return kItemKeyBad;
  // Every text lookup carries a marker default, so that a missing key is told from an empty one.
  DWORD capacity = fieldChars + kMissingMarkerChars + 1;
  auto* text = static_cast<WCHAR*>(AllocMem(sizeof(WCHAR) * 2 * capacity));
  if (!text) return kItemKeyBad;
  WCHAR* marker = text + capacity;
  for (DWORD i = 0; i < capacity - 1; ++i) marker[i] = u'*';
  marker[capacity - 1] = 0;
  FindIniKey(item->valueName, marker, text, capacity, sectionPosition, position);
  ItemKeyRead result = kItemKeyKept;
  if (SameText(text, marker)) {
    result = kItemKeyMissing;
  } else if (RefusesCredential(context, item, text, fieldChars, wide)) {
    result = kItemKeyBad;
  } else if (text[0] || IsEmptyTextAllowed(static_cast<WORD>(item->id))) {
    text[fieldChars] = 0;  // the field's characters; the store cuts to the field
    result = SetItemText(context, item, text) ? kItemKeyTaken : kItemKeyBad;
  }
  FreeMem(text);
  return result;
}
}  // namespace

int IsDriveLetterPath(const WCHAR* path) {
  if (!path) return 0;
  WCHAR letter = path[0];
  return ((letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z')) && path[1] == u':';
}

bool ParseItemNumber(const WCHAR* text, uint32_t* value) {
  const WCHAR* p = text;
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') ++p;
  if (*p < u'0' || *p > u'9') return false;
  uint64_t magnitude = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(*p - u'0');
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  while (*p == u' ' || *p == u'\t') ++p;
  if (*p) return false;
  if (negative && magnitude > 0x80000000ull) return false;
  *value = negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
  return true;
}

ItemKeyRead ReadItemKey(PrinterContext* context, OptionItem* item, const CHAR* sectionPosition,
                        DWORD* position) {
  if (!item->valueName) return kItemKeyMissing;
  if (IsStoreTextType(DescriptorType(item->descriptor)))
    return ReadTextKey(context, item, sectionPosition, position);
  // One character more than a number can have: a longer value is cut and then refused.
  WCHAR text[kNumberChars + 1];
  WCHAR marker[] = u"*";
  FindIniKey(item->valueName, marker, text, kNumberChars + 1, sectionPosition, position);
  if (SameText(text, marker)) return kItemKeyMissing;
  uint32_t bits = 0;
  if (!ParseItemNumber(text, &bits)) return kItemKeyBad;
  return StoreItemNumber(context, item, bits) ? kItemKeyTaken : kItemKeyBad;
}

int AppendItemKey(PrinterContext* context, OptionItem* item, IniOutputBuffer* buffer, DWORD* fillOffset) {
  if (!item->valueName) return 1;
  WCHAR number[kNumberChars];
  WCHAR* text = number;
  if (IsStoreTextType(DescriptorType(item->descriptor))) {
    // GetItemText needs a character for every byte of the field.
    text = static_cast<WCHAR*>(AllocMem((DescriptorSize(item->descriptor) + 1) * sizeof(WCHAR)));
    if (!text) return 0;
    if (!GetItemText(context, item, text)) text[0] = 0;
  } else if (!FormatItemNumber(context, item, number)) {
    return 1;
  }
  int written = AppendIniKey(fillOffset, item->valueName, text, buffer);
  if (text != number) FreeMem(text);
  return written;
}
