#include "foundation/languages.h"

#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/pending.h"
#include "foundation/printer_context.h"
#include "foundation/wide_text.h"
#include "foundation/work_area.h"

namespace {
// Number 19 does not exist and 15 stands after 18: lookups scan in this order.
const LanguageRow kLanguageTable[] = {
    {0, 0x11, 0, 0, u"jp"},  {1, 0x09, 0, 0, u"us"},  {2, 0x05, 0, 0, u"cz"},
    {3, 0x06, 0, 0, u"dn"},  {4, 0x07, 0, 0, u"gm"},  {5, 0x0A, 0, 0, u"sp"},
    {6, 0x0C, 0, 0, u"fr"},  {7, 0x10, 0, 0, u"it"},  {8, 0x0E, 0, 0, u"hn"},
    {9, 0x13, 0, 0, u"dt"},  {10, 0x14, 0, 0, u"nw"}, {11, 0x15, 0, 0, u"pl"},
    {12, 0x16, 0, 0, u"pr"}, {13, 0x0B, 0, 0, u"fn"}, {14, 0x1D, 0, 0, u"sw"},
    {16, 0x04, 2, 0, u"cs"}, {17, 0x04, 1, 0, u"ct"}, {18, 0x12, 0, 0, u"kr"},
    {15, 0x19, 0, 0, u"ru"}, {20, 0x1F, 0, 0, u"tr"}, {21, 0x03, 0, 0, u"ca"},
    {kLanguageTableEnd, 0, 0, 0, nullptr},
};

const WCHAR kDefaultCode[] = u"us";

const LanguageRow* FindRowByCode(const WCHAR* code) {
  if (!code) return nullptr;
  for (const LanguageRow* row = kLanguageTable; row->number != kLanguageTableEnd; ++row)
    if (WideEqualNoCase(row->code, code)) return row;
  return nullptr;
}

const LanguageRow* FindRowByNumber(int number) {
  for (const LanguageRow* row = kLanguageTable; row->number != kLanguageTableEnd; ++row)
    if (row->number == number) return row;
  return nullptr;
}

// The two letters just before the extension's dot, read only inside the file name: a
// name without them gives false.
bool TwoLettersBeforeExtension(const WCHAR* fileName, WCHAR letters[3]) {
  const WCHAR* name = FileNamePart(fileName);
  int extLength = 0;
  const WCHAR* ext = FileExtensionPart(fileName, &extLength);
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
  if (!GetHelpFileName(area->scratchText, sizeof(area->scratchText), context)) return nullptr;
  area->scratchText[kScratchTextChars - 1] = 0;
  return area->scratchText;
}
}  // namespace

const LanguageRow* GetLanguageTable() { return kLanguageTable; }

int LanguageIdFromCode(const WCHAR* code) {
  const LanguageRow* row = FindRowByCode(code);
  return row ? row->number : kDefaultLanguageNumber;
}

const WCHAR* LanguageCodeFromId(int number) {
  const LanguageRow* row = FindRowByNumber(number);
  return row ? row->code : kDefaultCode;
}

const WCHAR* KnownLanguageCode(const WCHAR* code) {
  const LanguageRow* row = FindRowByCode(code);
  return row ? row->code : kDefaultCode;
}

WORD LanguagePrimaryId(int number, WORD* subLanguage) {
  if (subLanguage) *subLanguage = 0;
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

const WCHAR* HelpFileLanguageCode(const WCHAR* fileName, PrinterContext*) {
  WCHAR letters[3];
  if (!fileName || !TwoLettersBeforeExtension(fileName, letters)) return kDefaultCode;
  return KnownLanguageCode(letters);
}

int LanguageFromHelpFile(PrinterContext* context) {
  const WCHAR* name = ReadHelpFileName(context);
  return name ? LanguageIdFromFileName(name, context) : kDefaultLanguageNumber;
}

const WCHAR* GetHelpLanguage(PrinterContext* context) {
  const WCHAR* name = ReadHelpFileName(context);
  return name ? HelpFileLanguageCode(name, context) : kDefaultCode;
}

const WCHAR* LanguageCode(PrinterContext* context) {
  return LanguageCodeFromId(static_cast<int>(GetItemValue(context, kSettingLanguageId)));
}

WCHAR* CopyLanguageCode(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  WideCopyCut(area->languageCode, kLanguageCodeChars, LanguageCode(context));
  return area->languageCode;
}

WCHAR* CopyHelpLanguage(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  WideCopyCut(area->languageCode, kLanguageCodeChars, GetHelpLanguage(context));
  return area->languageCode;
}

int GetLocaleCountryDigit(PrinterContext*) {
  WCHAR country[7] = {};
  if (GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, country, 7) <= 0) return 0;
  if (country[0] != u'1' && country[0] != u'2' && country[0] != u'5') return 0;
  country[1] = 0;  // only the first digit selects the defaults
  return WideToInt(country);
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
  return SetItemValue(context, kSettingLocaleId, static_cast<DWORD>(inch ? digit : 0));
}

WCHAR* GetModelsEntry(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  area->modelsEntry[0] = 0;
  const WCHAR* driver = DriverName(context);
  const WCHAR* iniPath = DriverIniPath(context);
  if (!driver || !driver[0] || !iniPath || !iniPath[0]) return nullptr;
  IniGetString(u"Models", driver, u"", area->modelsEntry, kModelsEntryChars, iniPath);
  return area->modelsEntry[0] ? area->modelsEntry : nullptr;
}
