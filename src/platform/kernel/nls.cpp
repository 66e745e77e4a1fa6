/*
 * Answers the Windows locale queries from a fixed table of locales and three machine settings that
 * pick the defaults. GetLocaleInfoW turns a placeholder locale into a concrete id, finds its row,
 * strips the modifier flags from the requested type and has the field rendered as text. That text
 * is then copied out, or parsed back into a number when the caller asks for one. The
 * default-locale functions read their settings on each call and fall back on one another, from UI
 * language to user language and from system locale to user locale. The table is constant and
 * nothing is cached, so the calls need no particular order.
 */
#include "winsub/nls.h"

#include <cstring>
#include <string>

#include "winsub/errors.h"
#include "winsub/machine.h"

namespace {
// Numeric fields are kept as text too, since text is the usual answer of GetLocaleInfoW. They must
// hold digits only: the number path subtracts the digit zero from each character without checking
// it.
struct LocaleRow {
  LCID lcid;
  const char16_t* name;          // LOCALE_SNAME
  const char16_t* abbreviation;  // LOCALE_SABBREVLANGNAME
  const char16_t* language;      // LOCALE_SENGLANGUAGE
  const char16_t* country;       // LOCALE_SENGCOUNTRY
  const char16_t* countryCode;   // LOCALE_ICOUNTRY
  const char16_t* ansiCodePage;  // LOCALE_IDEFAULTANSICODEPAGE
  const char16_t* oemCodePage;   // LOCALE_IDEFAULTCODEPAGE
  const char16_t* decimal;       // LOCALE_SDECIMAL
  const char16_t* thousand;      // LOCALE_STHOUSAND
  const char16_t* list;          // LOCALE_SLIST
  const char16_t* measure;       // LOCALE_IMEASURE: 0 metric, 1 U.S.
  const char16_t* paper;         // LOCALE_IPAPERSIZE: 1 Letter, 9 A4
};

const LocaleRow kLocales[] = {
    {1033, u"en-US", u"ENU", u"English", u"United States", u"1", u"1252", u"437", u".", u",", u",", u"1",
     u"1"},
    {1041, u"ja-JP", u"JPN", u"Japanese", u"Japan", u"81", u"932", u"932", u".", u",", u",", u"0", u"9"},
    {2057, u"en-GB", u"ENG", u"English", u"United Kingdom", u"44", u"1252", u"850", u".", u",", u",", u"0",
     u"9"},
    {4105, u"en-CA", u"ENC", u"English", u"Canada", u"2", u"1252", u"850", u".", u",", u",", u"0", u"1"},
    {2058, u"es-MX", u"ESM", u"Spanish", u"Mexico", u"52", u"1252", u"850", u".", u",", u",", u"0", u"1"},
    {1029, u"cs-CZ", u"CSY", u"Czech", u"Czech Republic", u"420", u"1250", u"852", u",", u"\u00A0", u";",
     u"0", u"9"},
    {1030, u"da-DK", u"DAN", u"Danish", u"Denmark", u"45", u"1252", u"850", u",", u".", u";", u"0", u"9"},
    {1031, u"de-DE", u"DEU", u"German", u"Germany", u"49", u"1252", u"850", u",", u".", u";", u"0", u"9"},
    {3082, u"es-ES", u"ESN", u"Spanish", u"Spain", u"34", u"1252", u"850", u",", u".", u";", u"0", u"9"},
    {1036, u"fr-FR", u"FRA", u"French", u"France", u"33", u"1252", u"850", u",", u"\u00A0", u";", u"0", u"9"},
    {1040, u"it-IT", u"ITA", u"Italian", u"Italy", u"39", u"1252", u"850", u",", u".", u";", u"0", u"9"},
    {1038, u"hu-HU", u"HUN", u"Hungarian", u"Hungary", u"36", u"1250", u"852", u",", u"\u00A0", u";", u"0",
     u"9"},
    {1043, u"nl-NL", u"NLD", u"Dutch", u"Netherlands", u"31", u"1252", u"850", u",", u".", u";", u"0", u"9"},
    {1044, u"nb-NO", u"NOR", u"Norwegian", u"Norway", u"47", u"1252", u"850", u",", u"\u00A0", u";", u"0",
     u"9"},
    {1045, u"pl-PL", u"PLK", u"Polish", u"Poland", u"48", u"1250", u"852", u",", u"\u00A0", u";", u"0", u"9"},
    {2070, u"pt-PT", u"PTG", u"Portuguese", u"Portugal", u"351", u"1252", u"850", u",", u"\u00A0", u";", u"0",
     u"9"},
    {1046, u"pt-BR", u"PTB", u"Portuguese", u"Brazil", u"55", u"1252", u"850", u",", u".", u";", u"0", u"9"},
    {1035, u"fi-FI", u"FIN", u"Finnish", u"Finland", u"358", u"1252", u"850", u",", u"\u00A0", u";", u"0",
     u"9"},
    {1053, u"sv-SE", u"SVE", u"Swedish", u"Sweden", u"46", u"1252", u"850", u",", u"\u00A0", u";", u"0",
     u"9"},
    {2052, u"zh-CN", u"CHS", u"Chinese", u"China", u"86", u"936", u"936", u".", u",", u",", u"0", u"9"},
    {1028, u"zh-TW", u"CHT", u"Chinese", u"Taiwan", u"886", u"950", u"950", u".", u",", u",", u"0", u"9"},
    {1042, u"ko-KR", u"KOR", u"Korean", u"Korea", u"82", u"949", u"949", u".", u",", u",", u"0", u"9"},
    {1049, u"ru-RU", u"RUS", u"Russian", u"Russia", u"7", u"1251", u"866", u",", u"\u00A0", u";", u"0", u"9"},
    {1055, u"tr-TR", u"TRK", u"Turkish", u"Turkey", u"90", u"1254", u"857", u",", u".", u";", u"0", u"9"},
    {1027, u"ca-ES", u"CAT", u"Catalan", u"Spain", u"34", u"1252", u"850", u",", u".", u";", u"0", u"9"},
};

// The result points into the constant table, so it stays valid for the life of the process and is
// never freed. An id without a row gives null.
const LocaleRow* FindLocale(LCID lcid) {
  for (const LocaleRow& row : kLocales)
    if (row.lcid == lcid) return &row;
  return nullptr;
}

// Only the placeholder ids are replaced. The result can still be an id without a row, either the
// caller's own or one from the settings, so FindLocale's null must be handled afterwards.
LCID ResolveLocale(LCID lcid) {
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_NEUTRAL) return GetUserDefaultLCID();
  if (lcid == LOCALE_SYSTEM_DEFAULT) return GetSystemDefaultLCID();
  if (lcid == LOCALE_INVARIANT) return 1033;  // close enough for the fields we know
  return lcid;
}

// The field's text, or null for a field we do not know.
std::u16string FieldText(const LocaleRow& row, LCTYPE type, bool& known) {
  // Set first, so that only the default case has to clear it. The flag, not the empty string
  // returned there, is what tells the caller that a field is unknown.
  known = true;
  char16_t hex[8];
  switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE: {
      static const char16_t kDigits[] = u"0123456789abcdef";
      // Takes the four hex digits from the highest down, with shifts of 12, 8, 4 and 0. For 1033,
      // which is 0x0409, this gives "0409". No terminator is stored, since the string is built
      // with an explicit length of 4.
      for (int i = 0; i < 4; ++i) hex[i] = kDigits[(row.lcid >> (12 - 4 * i)) & 0xF];
      return std::u16string(hex, 4);
    }
    // The table has only English names, so the localized name and the English name get the same
    // answer; the country cases below do likewise.
    case LOCALE_SLANGUAGE:
    case LOCALE_SENGLANGUAGE:
      return row.language;
    case LOCALE_SABBREVLANGNAME:
      return row.abbreviation;
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY:
      return row.countryCode;
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGCOUNTRY:
      return row.country;
    case LOCALE_IDEFAULTCODEPAGE:
      return row.oemCodePage;
    case LOCALE_IDEFAULTANSICODEPAGE:
      return row.ansiCodePage;
    case LOCALE_SLIST:
      return row.list;
    case LOCALE_IMEASURE:
      return row.measure;
    case LOCALE_SDECIMAL:
      return row.decimal;
    case LOCALE_STHOUSAND:
      return row.thousand;
    case LOCALE_SISO639LANGNAME:
      // For "en-US" this takes "en"; the country case below skips three characters and leaves
      // "US".
      return std::u16string(row.name, 2);
    case LOCALE_SISO3166CTRYNAME:
      return std::u16string(row.name + 3);
    case LOCALE_SNAME:
      return row.name;
    case LOCALE_IPAPERSIZE:
      return row.paper;
    default:
      known = false;
      return std::u16string();
  }
}

// The fields whose text GetLocaleInfoW can parse into a number. A numeric field added to FieldText
// has to be added here as well, or a request for it as a number is refused.
bool IsNumericField(LCTYPE type) {
  return type == LOCALE_ICOUNTRY || type == LOCALE_IDEFAULTCOUNTRY || type == LOCALE_IDEFAULTCODEPAGE ||
         type == LOCALE_IDEFAULTANSICODEPAGE || type == LOCALE_IMEASURE || type == LOCALE_IPAPERSIZE ||
         type == LOCALE_ILANGUAGE || type == LOCALE_IDEFAULTLANGUAGE;
}
}  // namespace

WINSUB_API LCID GetUserDefaultLCID(void) {
  return static_cast<LCID>(winsub::machine::GetSettingInt("locale.lcid", 1033));
}

WINSUB_API LCID GetSystemDefaultLCID(void) {
  // Without a setting of its own the system locale follows the user's, so changing locale.lcid
  // alone moves both.
  return static_cast<LCID>(winsub::machine::GetSettingInt("locale.system_lcid", GetUserDefaultLCID()));
}

WINSUB_API LANGID GetUserDefaultLangID(void) { return LANGIDFROMLCID(GetUserDefaultLCID()); }
WINSUB_API LANGID GetSystemDefaultLangID(void) { return LANGIDFROMLCID(GetSystemDefaultLCID()); }
WINSUB_API LANGID GetUserDefaultUILanguage(void) {
  return static_cast<LANGID>(winsub::machine::GetSettingInt("locale.ui_langid", GetUserDefaultLangID()));
}

// Sizes and results count UTF-16 units, including the terminator for text. A size of 0 only asks
// how much room is needed, and 0 as the result means failure with the last error set.
WINSUB_API int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
  const LocaleRow* row = FindLocale(ResolveLocale(locale));
  // A null buffer is accepted only together with size 0, the query for the needed size.
  if (row == nullptr || size < 0 || (size > 0 && data == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool returnNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  // The modifiers are removed because FieldText compares whole values. Of the three, only
  // LOCALE_RETURN_NUMBER changes the answer here.
  LCTYPE field = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  bool known = false;
  std::u16string text = FieldText(*row, field, known);
  if (!known || (returnNumber && !IsNumericField(field))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (returnNumber) {
    // The number itself, in the space of two characters.
    DWORD value = 0;
    // The language ids are hexadecimal text, the other numeric fields decimal. "0409" goes through
    // 0, 4, 64 and ends at 1033; "1252" goes through 1, 12, 125 and ends at 1252.
    for (char16_t c : text)
      value = field == LOCALE_ILANGUAGE || field == LOCALE_IDEFAULTLANGUAGE
                  ? value * 16 + (c <= u'9' ? c - u'0' : c - u'a' + 10)
                  : value * 10 + (c - u'0');
    // A DWORD takes four bytes, which is two UTF-16 units, so 2 is both the size needed and the
    // result.
    if (size == 0) return 2;
    if (size < 2) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // Copied as bytes because a buffer of 16-bit characters need not be aligned for a DWORD.
    std::memcpy(data, &value, sizeof(value));
    return 2;
  }
  // One more than the text for the terminator: "1252" needs 5.
  int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, text.data(), text.size() * sizeof(WCHAR));
  data[text.size()] = 0;
  return needed;
}
