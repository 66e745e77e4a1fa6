// Lookups over the driver's 21 languages (number, two-letter code, Windows language ids;
// the table is GetLanguageTable), and the locale defaults taken from the user's country
// code. Codes are the table's own ANSI strings.
#pragma once
#include "tables/shared_tables.h"
#include "winsub/windows.h"

struct PrinterContext;

// Number of the language table's end row.
constexpr WORD kLanguageTableEnd = 0xFFFF;
constexpr WORD kDefaultLanguageNumber = 1;

int LanguageIdFromCode(const WCHAR* code);
const char* LanguageCodeFromId(int number);
const char* KnownLanguageCode(const WCHAR* code);
WORD LanguagePrimaryId(int number, WORD* subLanguage);
int IsKnownLanguage(int number);
int LanguageIdFromFileName(const WCHAR* fileName, PrinterContext* context);
const char* HelpFileLanguageCode(const WCHAR* fileName, PrinterContext* context);
int LanguageFromHelpFile(PrinterContext* context);
const char* GetHelpLanguage(PrinterContext* context);
const char* LanguageCode(PrinterContext* context);
WCHAR* CopyLanguageCode(PrinterContext* context);
WCHAR* CopyHelpLanguage(PrinterContext* context);
int GetLocaleCountryDigit(PrinterContext* context);
DWORD ApplyLocaleDefaults(PrinterContext* context);
WCHAR* GetModelsEntry(PrinterContext* context);
