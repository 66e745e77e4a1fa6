// The charset codes of the authentication texts, from the system's ANSI code page.
#include <cstdint>

#include "settings/item_store.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"

namespace {
struct CharsetCodeRow {
  int32_t charset;
  int32_t code;
};

// Searched in order; Johab and Hangul share a code.
constinit const CharsetCodeRow kCharsetCodeTable[] = {
    {SHIFTJIS_CHARSET, 1},    {ANSI_CHARSET, 2},    {EASTEUROPE_CHARSET, 3}, {GREEK_CHARSET, 4},
    {RUSSIAN_CHARSET, 5},     {TURKISH_CHARSET, 6}, {BALTIC_CHARSET, 7},     {GB2312_CHARSET, 8},
    {CHINESEBIG5_CHARSET, 9}, {HEBREW_CHARSET, 10}, {ARABIC_CHARSET, 11},    {THAI_CHARSET, 12},
    {JOHAB_CHARSET, 13},      {HANGUL_CHARSET, 13},
};
static_assert(sizeof kCharsetCodeTable / sizeof kCharsetCodeTable[0] == 14);

constexpr DWORD kUserNameCharsetBit = 0x1;
constexpr DWORD kPasswordCharsetBit = 0x2;
}  // namespace

int GetAcpCharset(UINT codePage) {
  CHARSETINFO info{};
  // The code page travels in the pointer argument itself.
  if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(codePage)), &info,
                            TCI_SRCCODEPAGE))
    return 0;
  for (const CharsetCodeRow& row : kCharsetCodeTable)
    if (static_cast<UINT>(row.charset) == info.ciCharset) return row.code;
  return 0;
}

int GetAcpCharset() { return GetAcpCharset(GetACP()); }

void SetItemToAcpCharset(PrinterContext* context, WORD settingId) {
  SetItemValue(context, settingId, GetAcpCharset());
}

void SetCharsetItems(PrinterContext* context, DWORD flags) {
  if (flags & kUserNameCharsetBit) SetItemToAcpCharset(context, kSetting_rdmAuthUserNameCharSet);
  if (flags & kPasswordCharsetBit) SetItemToAcpCharset(context, kSetting_rdmAuthPasswordCharSet);
}
