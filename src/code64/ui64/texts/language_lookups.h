// The interface DLL's lookups in the language table: by printer handle and by locale.
#pragma once
#include "winsub/windows.h"

// The help file's language code of the printer's "HelpFileName"; "us" when it cannot be read.
const char* GetHelpLanguageOfPrinter(HANDLE printer);
// The language number of the user's default locale, or 0xFFFF.
WORD UserDefaultLanguageNumber();
// The language number of a locale id: primary id (low 10 bits), sublanguage (next 6).
WORD LanguageNumberForLangId(LCID lcid);
// The first row with that primary id whose sublanguage matches (sublanguage 0 matches any
// row; another only a row carrying the same); 0xFFFF when none does.
WORD FindLanguageNumber(WORD primary, WORD subLanguage);
// The primary language id of a language number.
WORD LanguagePrimaryByNumber(int number);
