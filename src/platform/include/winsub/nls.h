// Locales. The user's locale is the machine setting "locale.lcid" (1033 by default); the
// system's is "locale.system_lcid" when set, else the same. GetLocaleInfoW knows a small
// table of locales, the ones of the driver's languages.
#pragma once
#include "winsub/types.h"

#define MAKELANGID(primary, sub) \
  (static_cast<WORD>((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary)))
#define PRIMARYLANGID(lang) (static_cast<WORD>(lang) & 0x3ff)
#define SUBLANGID(lang) (static_cast<WORD>(lang) >> 10)
#define MAKELCID(lang, sort)                                                \
  (static_cast<DWORD>((static_cast<DWORD>(static_cast<WORD>(sort)) << 16) | \
                      static_cast<DWORD>(static_cast<WORD>(lang))))
#define LANGIDFROMLCID(lcid) (static_cast<WORD>(lcid))
#define SORT_DEFAULT 0x0

#define LOCALE_NEUTRAL 0x0000u
#define LOCALE_INVARIANT 0x007Fu
#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_SYSTEM_DEFAULT 0x0800u

#define LOCALE_NOUSEROVERRIDE 0x80000000u
#define LOCALE_USE_CP_ACP 0x40000000u
#define LOCALE_RETURN_NUMBER 0x20000000u

#define LOCALE_ILANGUAGE 0x0001u
#define LOCALE_SLANGUAGE 0x0002u
#define LOCALE_SABBREVLANGNAME 0x0003u
#define LOCALE_ICOUNTRY 0x0005u
#define LOCALE_SCOUNTRY 0x0006u
#define LOCALE_IDEFAULTLANGUAGE 0x0009u
#define LOCALE_IDEFAULTCOUNTRY 0x000Au
#define LOCALE_IDEFAULTCODEPAGE 0x000Bu
#define LOCALE_SLIST 0x000Cu
#define LOCALE_IMEASURE 0x000Du
#define LOCALE_SDECIMAL 0x000Eu
#define LOCALE_STHOUSAND 0x000Fu
#define LOCALE_SISO639LANGNAME 0x0059u
#define LOCALE_SISO3166CTRYNAME 0x005Au
#define LOCALE_SNAME 0x005Cu
#define LOCALE_SENGLANGUAGE 0x1001u
#define LOCALE_SENGCOUNTRY 0x1002u
#define LOCALE_IDEFAULTANSICODEPAGE 0x1004u
#define LOCALE_IPAPERSIZE 0x100Au

WINSUB_API LCID GetUserDefaultLCID(void);
WINSUB_API LCID GetSystemDefaultLCID(void);
WINSUB_API LANGID GetUserDefaultLangID(void);
WINSUB_API LANGID GetSystemDefaultLangID(void);
WINSUB_API LANGID GetUserDefaultUILanguage(void);
// The count written with the terminator; with size 0 the count needed. 0 with error 122
// when the buffer is too small, 87 for an unknown locale, 1004 for an unknown field.
WINSUB_API int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
