#include "ui64/texts/language_lookups.h"

#include "foundation/languages.h"
#include "ui64/printer/printer_services.h"
#include "winsub/nls.h"

namespace {
constexpr DWORD kHelpNameBytes = 2050;
constexpr WORD kPrimaryMask = 0x3FF;
constexpr int kSubLanguageShift = 10;
constexpr WORD kSubLanguageMask = 0x3F;
}  // namespace

const char* GetHelpLanguageOfPrinter(HANDLE printer) {
  WCHAR name[kHelpNameBytes / sizeof(WCHAR)];
  if (!GetHelpFileNameOfPrinter(name, sizeof name, printer)) return "us";
  return HelpFileLanguageCode(name, nullptr);
}

WORD UserDefaultLanguageNumber() { return LanguageNumberForLangId(GetUserDefaultLCID()); }

WORD LanguageNumberForLangId(LCID lcid) {
  return FindLanguageNumber(static_cast<WORD>(lcid & kPrimaryMask),
                            static_cast<WORD>((lcid >> kSubLanguageShift) & kSubLanguageMask));
}

// A sublanguage asked for matches only a row that carries the same one, so most locales
// with a sublanguage (English 1, German 1 ...) find no row; callers fall back on 0xFFFF.
WORD FindLanguageNumber(WORD primary, WORD subLanguage) {
  for (const LanguageRow* row = GetLanguageTable(); row->number != kLanguageTableEnd; ++row) {
    if (row->primaryLanguage != primary) continue;
    if (subLanguage == 0 || (row->subLanguage != 0 && row->subLanguage == subLanguage)) return row->number;
  }
  return kLanguageTableEnd;
}

WORD LanguagePrimaryByNumber(int number) { return LanguagePrimaryId(number, nullptr); }
