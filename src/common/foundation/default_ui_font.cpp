/*
 * Chooses between two fixed face names by the language of the context's interface resource DLL,
 * and cuts a name that is too long instead of failing.
 */
#include "foundation/default_ui_font.h"

#include "description/image_cache.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"

namespace {
// "ＭＳ Ｐゴシック": full-width M, S, space, full-width P, then Katakana go-shi-k-ku.
constexpr WCHAR kJapaneseUiFont[] = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
constexpr WCHAR kWesternUiFont[] = u"Arial";
}  // namespace

WCHAR* GetDefaultUiFontName(PrinterContext* context, WCHAR* buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return nullptr;
  // This test rebuilds a path in the work area's driver directory buffer, so a pointer obtained
  // earlier from DriverDirectory then shows other text.
  bool japanese = IsJapaneseResourceDll(context, GetImageUiResDllName(context)) != 0;
  WideCopyCut(buffer, capacity, japanese ? kJapaneseUiFont : kWesternUiFont);
  return buffer;
}
