#include "settings/devmode/text_settings.h"

#include <algorithm>
#include <cstring>

#include "foundation/alloc.h"
#include "foundation/text_checks.h"
#include "settings/item_store.h"
#include "settings/values/credential_text.h"
#include "tables/setting_ids.h"
#include "winsub/codepage.h"

namespace {
constexpr TextSettingSize kTextSettingSizes[] = {
    {kSetting_rdmHFString, 0, 33},
    {kSetting_rdmHFFontName, 0, 32},
    {kSetting_rdmUserID, 0, 9},
    {kSetting_rdmUserCode, 0, 9},
    {kSetting_rdmMergeFileName, 0, 65},
    {kSetting_rdmCopyProtectChar, 0, 65},
    {kSetting_rdmCopyProtectFontName, 0, 32},
    {kSetting_rdmTrackID, 0, 21},
    {kSetting_rdmZcomMark, 0, 8},
    {kSetting_rdmZcomMember, 0, 32},
    {kSetting_rdmZcomCaps, 0, 32},
    {kSetting_rdmOwnerName, 0, 17},
    {kSetting_rdmDocumentName, 0, 17},
    {kSetting_rdmJOBPassword, 0, 9},
    {kSetting_rdmStoredPassword, 0, 9},
    {0, 0, 0},
};

// The control characters a text setting may not carry: 1 to 8, 10 to 31 and 127.
bool IsDroppedByte(BYTE value) {
  return (value >= 1 && value <= 8) || (value >= 10 && value <= 31) || value == 127;
}

DWORD FieldBytes(const OptionItem* item) { return static_cast<DWORD>(item->descriptor & 0xFFFF); }

bool IsAnsiTextItem(const OptionItem* item) {
  DWORD type = static_cast<DWORD>(item->descriptor >> 24) & 0x3F;
  return type == kItemTypeAnsiText || type == kItemTypeAnsiTextAlt;
}
}  // namespace

const TextSettingSize* TextSettingSizeTable() { return kTextSettingSizes; }

LONG TextSettingCapacity(WORD settingId) {
  for (const TextSettingSize* row = kTextSettingSizes; row->settingId; ++row)
    if (static_cast<WORD>(row->settingId) == settingId) return row->bytes;
  return 0;
}

int CopyPrintableText(char* destination, const char* source, DWORD capacity) {
  if (!destination || !source || capacity == 0) return 0;
  DWORD read = 0, written = 0;
  while (source[read] && read < capacity - 1) {
    auto value = static_cast<BYTE>(source[read]);
    if (IsDBCSLeadByte(value)) {
      if (read == capacity - 2) break;
      if (IsDbcsTrailByte(GetACP(), static_cast<BYTE>(source[read + 1]))) {
        destination[written++] = source[read++];
        destination[written++] = source[read++];
        continue;
      }
      // A lead byte without its trail byte would take the next byte as its own: it goes, and
      // the next byte is judged alone.
      ++read;
      continue;
    }
    if (!IsDroppedByte(value)) destination[written++] = source[read];
    ++read;
  }
  destination[written] = 0;
  return 1;
}

int CleanTextSetting(WORD settingId, PrinterContext* context) {
  LONG capacity = TextSettingCapacity(settingId);
  // A credential cleaned or cut would be another person's: it stays as it came, and the job
  // refuses it when it is not valid.
  if (capacity <= 0 || FindCredentialRule(settingId)) return 1;
  OptionItem* item = FindItemById(context, settingId);
  if (!item || !IsAnsiTextItem(item) || FieldBytes(item) == 0) return 0;
  const char* text = reinterpret_cast<const char*>(ReadItemValue(context, item));
  if (!text) return 0;
  if (text[0] == 0) return 1;
  // Never look past the field, nor store more than the buffer holds.
  DWORD field = FieldBytes(item);
  DWORD bytes = std::max(static_cast<DWORD>(capacity), field);
  auto* cleaned = static_cast<char*>(AllocMem(bytes));
  if (!cleaned) return 0;
  CopyPrintableText(cleaned, text, std::min(static_cast<DWORD>(capacity), field));
  if (std::strncmp(cleaned, text, field) != 0)
    SetItemValue(context, settingId, reinterpret_cast<INT_PTR>(cleaned));
  FreeMem(cleaned);
  return 1;
}

void CleanTextSettings(PrinterContext* context) {
  for (WORD id = kSetting_rdmMachineID; id <= kSetting_rdmBidiFunc; ++id) CleanTextSetting(id, context);
}
