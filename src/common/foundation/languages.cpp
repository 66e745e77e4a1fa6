/*
 * Finds rows of the language table by code or by number and builds the other language answers on
 * those two scans. A help-file name is fetched into the context's work area, and its two letters
 * before the extension are looked up as a code, while the context's own language comes from a
 * setting item. An unknown code, number or name falls back to the default language, except in
 * LanguagePrimaryId and IsKnownLanguage, which answer 0. The locale and models functions also
 * leave their results in the work area.
 */
#include "foundation/languages.h"

#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"

namespace {
const char kDefaultCode[] = "us";

// Wide text against a table code, without regard to ASCII case.
bool CodeMatches(const char* code, const WCHAR* text) {
  // A text shorter than the code fails at its own terminator, so the scan never reads past its
  // end.
  for (; *code; ++code, ++text)
    if (WideFoldAscii(static_cast<WCHAR>(*code)) != WideFoldAscii(*text)) return false;
  return *text == 0;
}

const LanguageRow* FindRowByCode(const WCHAR* code) {
  if (!code) return nullptr;
  for (const LanguageRow* row = GetLanguageTable(); row->number != kLanguageTableEnd; ++row)
    if (CodeMatches(row->code, code)) return row;
  return nullptr;
}

const LanguageRow* FindRowByNumber(int number) {
  // The end row is tested before the comparison, so its number, 65535, is never found as a
  // language.
  for (const LanguageRow* row = GetLanguageTable(); row->number != kLanguageTableEnd; ++row)
    if (row->number == number) return row;
  return nullptr;
}

// The two letters just before the extension's dot, read only inside the file name: a
// name without them gives false.
bool TwoLettersBeforeExtension(const WCHAR* fileName, WCHAR letters[3]) {
  const WCHAR* name = FileNamePart(fileName);
  int extLength = 0;
  const WCHAR* ext = FileExtensionPart(fileName, &extLength);
  // ext points just past the dot, so the file name needs at least three characters before it:
  // "us.chm" gives u and s, "s.chm" is refused.
  if (!name || !ext || ext == name || ext - name < 3 || ext[-1] != u'.') return false;
  letters[0] = ext[-3];
  letters[1] = ext[-2];
  letters[2] = 0;
  return true;
}

ContextWorkArea* AreaOf(PrinterContext* context) { return context ? context->workArea : nullptr; }

// The printer-data help-file name in the work area's scratch buffer, or null.
const WCHAR* ReadHelpFileName(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  area->scratchText[0] = 0;
  // The size goes in as bytes, and the last character is then zeroed so that the text ends inside
  // the buffer even when it fills it.
  if (!GetHelpFileName(area->scratchText, sizeof(area->scratchText), context)) return nullptr;
  area->scratchText[kScratchTextChars - 1] = 0;
  return area->scratchText;
}
}  // namespace

int LanguageIdFromCode(const WCHAR* code) {
  const LanguageRow* row = FindRowByCode(code);
  return row ? row->number : kDefaultLanguageNumber;
}

const char* LanguageCodeFromId(int number) {
  const LanguageRow* row = FindRowByNumber(number);
  return row ? row->code : kDefaultCode;
}

const char* KnownLanguageCode(const WCHAR* code) {
  const LanguageRow* row = FindRowByCode(code);
  return row ? row->code : kDefaultCode;
}

WORD LanguagePrimaryId(int number, WORD* subLanguage) {
  if (subLanguage) *subLanguage = 0;
  // Only the low byte selects the row, so 257 is looked up as 1, whereas IsKnownLanguage compares
  // the whole number.
  const LanguageRow* row = FindRowByNumber(number & 0xFF);
  if (!row) return 0;
  if (subLanguage && row->subLanguage) *subLanguage = row->subLanguage;
  return row->primaryLanguage;
}

int IsKnownLanguage(int number) { return FindRowByNumber(number) ? 1 : 0; }

int LanguageIdFromFileName(const WCHAR* fileName, PrinterContext*) {
  WCHAR letters[3];
  if (!fileName || !TwoLettersBeforeExtension(fileName, letters)) return kDefaultLanguageNumber;
  return LanguageIdFromCode(letters);
}

const char* HelpFileLanguageCode(const WCHAR* fileName, PrinterContext*) {
  WCHAR letters[3];
  if (!fileName || !TwoLettersBeforeExtension(fileName, letters)) return kDefaultCode;
  return KnownLanguageCode(letters);
}

int LanguageFromHelpFile(PrinterContext* context) {
  const WCHAR* name = ReadHelpFileName(context);
  return name ? LanguageIdFromFileName(name, context) : kDefaultLanguageNumber;
}

const char* GetHelpLanguage(PrinterContext* context) {
  const WCHAR* name = ReadHelpFileName(context);
  return name ? HelpFileLanguageCode(name, context) : kDefaultCode;
}

const char* LanguageCode(PrinterContext* context) {
  return LanguageCodeFromId(static_cast<int>(GetItemValue(context, kSetting_rdmLanguageID)));
}

WCHAR* CopyLanguageCode(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  AnsiToWide(area->languageCode, LanguageCode(context), kLanguageCodeChars);
  return area->languageCode;
}

// Shares its buffer with CopyLanguageCode, so a call to either replaces the text the other
// returned.
WCHAR* CopyHelpLanguage(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  AnsiToWide(area->languageCode, GetHelpLanguage(context), kLanguageCodeChars);
  return area->languageCode;
}

int GetLocaleCountryDigit(PrinterContext*) {
  WCHAR country[7] = {};
  if (GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, country, 7) <= 0) return 0;
  // Country code 52 passes and becomes 5, while 49 gives 0.
  if (country[0] != u'1' && country[0] != u'2' && country[0] != u'5') return 0;
  country[1] = 0;  // only the first digit selects the defaults
  return _wtoi(country);
}

DWORD ApplyLocaleDefaults(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  int digit = GetLocaleCountryDigit(context);
  bool inch = digit == 1 || digit == 2 || digit == 5;
  if (area) {
    area->localeCode = static_cast<SHORT>(inch ? digit : 0);
    area->defaultUnitInch = inch ? 1 : 0;
    area->defaultPaperSize = inch ? 1 : 9;
  }
  // The setting is stored even without a work area, and only its result is returned.
  return SetItemValue(context, kSetting_rdmLocaleID, static_cast<DWORD>(inch ? digit : 0));
}

WCHAR* GetModelsEntry(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  // Emptied first so that an early return leaves no earlier entry behind; a missing and an empty
  // entry both give null.
  area->modelsEntry[0] = 0;
  const WCHAR* driver = DriverName(context);
  const WCHAR* iniPath = DriverIniPath(context);
  if (!driver || !driver[0] || !iniPath || !iniPath[0]) return nullptr;
  IniGetString(u"Models", driver, u"", area->modelsEntry, kModelsEntryChars, iniPath);
  return area->modelsEntry[0] ? area->modelsEntry : nullptr;
}
