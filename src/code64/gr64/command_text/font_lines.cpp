// The two font lines of the job text: the device fonts chosen for the job and the TrueType
// faces the printer is to replace by its own fonts.
#include <cstdio>
#include <cstring>

#include "command_text/command_writer.h"
#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "foundation/text_convert.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
constexpr int kFontNameChars = 32;

// A name field of 32 characters, terminated or not, as at most 32 ANSI bytes.
void WriteFontName(CommandWriter* writer, const BYTE* field) {
  WCHAR name[kFontNameChars + 1] = {};
  std::memcpy(name, field, kFontNameChars * sizeof(WCHAR));
  char ansi[kFontNameChars + 1] = {};
  if (name[0]) WideToAnsi(ansi, name, kFontNameChars);
  ansi[kFontNameChars] = 0;
  WriteValueText(writer, ansi, kFontNameChars, ValueText::kReplace);
}

// The last byte becomes the closing quote (the opening one when no entry was written).
void CloseFontLine(CommandWriter* writer) {
  ReplaceLastCommandByte(writer, '"');
  WriteCommandString(writer, " \r\n");
}

// The count and list of a font setting pair; false when the count is not positive or the list
// is missing.
bool FontList(PrinterContext* context, WORD countId, WORD listId, int16_t* count, const BYTE** list) {
  *count = static_cast<int16_t>(GetItemValue(context, countId));
  *list = reinterpret_cast<const BYTE*>(GetItemValue(context, listId));
  return *count > 0 && *list;
}
}  // namespace

int WriteDeviceFontIds(PrinterContext* context, CommandWriter* writer) {
  int16_t count = 0;
  const BYTE* list = nullptr;
  if (!FontList(context, kSetting_rdmDeviceFontNum, kSetting_rdmDeviceFont, &count, &list)) return 0;
  WriteCommandString(writer, "@PJL SET DEVFONTID = \"");
  for (int16_t i = 0; i < count; ++i) {
    const BYTE* row = list + size_t{sizeof(FontListRow)} * static_cast<size_t>(i);
    DWORD id = 0;
    std::memcpy(&id, row + offsetof(FontListRow, fontId), sizeof id);
    if ((id & 0xFFFF) == 0xFFFF) continue;
    char digits[8];
    int n = std::snprintf(digits, sizeof digits, "%u+", static_cast<unsigned>(id & 0xFFFF));
    WriteCommandBytes(writer, digits, static_cast<size_t>(n));
    WriteFontName(writer, row + offsetof(FontListRow, name));
    WriteCommandString(writer, "/");
  }
  CloseFontLine(writer);
  return 0;
}

void WriteFontSubstitutionTable(PrinterContext* context, INT_PTR value, const DescItem& desc,
                                CommandWriter* writer) {
  const DescValue* entry = ValueEntryOfCode(desc, value);
  if (!entry || ImgLoad<FontTableDescValue>(entry).pairCount == 0) return;
  int16_t count = 0;
  const BYTE* list = nullptr;
  if (!FontList(context, kSetting_rdmFontTableNum, kSetting_rdmFontTable, &count, &list)) return;
  WriteCommandString(writer, "@PJL SET SUBFONTTABLE = \"");
  for (int16_t i = 0; i < count; ++i) {
    const BYTE* row = list + size_t{sizeof(FontSubstitutionRow)} * static_cast<size_t>(i);
    WriteFontName(writer, row + offsetof(FontSubstitutionRow, face));
    WriteCommandString(writer, "+");
    WriteFontName(writer, row + offsetof(FontSubstitutionRow, deviceFont));
    WriteCommandString(writer, "/");
  }
  CloseFontLine(writer);
}
