/*
 * Finds the text of a setting's option and recognises names that end in a generic word and a
 * number. An option code becomes a string id, which a display remap may replace before the
 * resource text is loaded.
 */
#include "settings/services/option_names.h"

#include "settings/services/decorated_strings.h"
#include "tables/option_display_strings.h"
#include "tables/option_texts.h"

void LoadOptionName(PrinterContext* context, UINT settingId, UINT optionCode, WCHAR* buffer, int capacity,
                    int decorate) {
  if (!buffer || capacity <= 0) return;
  auto own = static_cast<UINT>(OptionTextId(settingId, optionCode));
  auto shown = static_cast<UINT>(RemapOptionDisplayString(own));
  LoadResourceString(context, shown, buffer, capacity, decorate);
  if (!buffer[0] && shown != own) LoadResourceString(context, own, buffer, capacity, decorate);
}

namespace {
bool IsDigitChar(WCHAR c) { return c >= u'0' && c <= u'9'; }
WCHAR LowerAscii(WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + 32) : c; }
}  // namespace

bool IsNumberedStandIn(const WCHAR* name) {
  static const char16_t* const kStandIns[] = {u"personality", u"pattern", u"function", u"option",
                                              u"item",        u"entry",   u"setting",  u"value"};
  if (!name) return false;
  int end = 0;
  while (name[end]) ++end;
  while (end > 0 && name[end - 1] == u' ') --end;
  int digits = end;
  while (digits > 0 && IsDigitChar(name[digits - 1])) --digits;
  // Refuses "Pattern" (no digits), "12" (nothing before them) and "Pattern2" (no space).
  if (digits == end || digits == 0 || name[digits - 1] != u' ') return false;
  const int wordEnd = digits - 1;
  int wordStart = wordEnd;
  while (wordStart > 0 && name[wordStart - 1] != u' ') --wordStart;
  for (const char16_t* standIn : kStandIns) {
    int i = 0;
    while (wordStart + i < wordEnd && standIn[i] && LowerAscii(name[wordStart + i]) == standIn[i]) ++i;
    // Word and list entry must end together, so neither "options 3" nor "opt 3" matches "option".
    if (wordStart + i == wordEnd && !standIn[i]) return true;
  }
  return false;
}

bool IsOptionNamedByNumberOnly(PrinterContext* context, UINT settingId, UINT optionCode) {
  constexpr int kNameChars = 64;
  WCHAR name[kNameChars] = {};
  // Loaded undecorated, since text appended to the name would move the number away from its end.
  LoadOptionName(context, settingId, optionCode, name, kNameChars, 0);
  return IsNumberedStandIn(name);
}
