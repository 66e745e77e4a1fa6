// The driver's 21 languages: number, two-letter code and Windows language ids, the
// lookups between them, and the locale defaults taken from the user's country code.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

struct LanguageRow {
  WORD number;
  WORD primaryLanguage;
  WORD subLanguage;
  WORD reserved;
  const WCHAR* code;  // null in the end row
};
static_assert(sizeof(LanguageRow) == 16);

constexpr WORD kLanguageTableEnd = 0xFFFF;
constexpr WORD kDefaultLanguageNumber = 1;
constexpr WORD kSettingLanguageId = 169;  // rdmLanguageID
constexpr WORD kSettingLocaleId = 172;    // rdmLocaleID

// The rows in lookup order, ended by a row whose number is 0xFFFF.
const LanguageRow* GetLanguageTable();

int LanguageIdFromCode(const WCHAR* code);
const WCHAR* LanguageCodeFromId(int number);
const WCHAR* KnownLanguageCode(const WCHAR* code);
WORD LanguagePrimaryId(int number, WORD* subLanguage);
int IsKnownLanguage(int number);
int LanguageIdFromFileName(const WCHAR* fileName, PrinterContext* context);
const WCHAR* HelpFileLanguageCode(const WCHAR* fileName, PrinterContext* context);
int LanguageFromHelpFile(PrinterContext* context);
const WCHAR* GetHelpLanguage(PrinterContext* context);
const WCHAR* LanguageCode(PrinterContext* context);
WCHAR* CopyLanguageCode(PrinterContext* context);
WCHAR* CopyHelpLanguage(PrinterContext* context);
int GetLocaleCountryDigit(PrinterContext* context);
DWORD ApplyLocaleDefaults(PrinterContext* context);
WCHAR* GetModelsEntry(PrinterContext* context);
