// Font lists of the header and the TrueType substitution pairs of font-table values.
#include <cstring>

#include "description/desc_compiler.h"
#include "tables/model_tables.h"

// Passes the word IDList and the opening brace of the list; false when either is missing.
static bool EnterIdList(DescToken* value) {
  value->length = 0;
  char terminator = 0;
  char* word = NextTokenWord(value, &terminator);
  if (!word || std::strcmp(word, "IDList") != 0) return false;
  return terminator == '{' || SkipPastChar(value, '{');
}

// Counts braced entries from the cursor and leaves the cursor where it was.
static int32_t CountBracedEntries(DescToken* value) {
  uint32_t start = value->length;
  int32_t count = 0;
  while (SkipPastChar(value, '{') && SkipPastChar(value, '}')) {
    ++count;
    SkipBlanksAndLineEnds(value);
    if (CurrentChar(value) == '}') break;
  }
  value->length = start;
  return count;
}

FontRef** ParseFontIdList(DescCompilerState* state, DescToken* value, int32_t* count) {
  *count = 0;
  if (!EnterIdList(value)) return nullptr;
  int32_t entries = CountBracedEntries(value);
  if (entries == 0) return nullptr;
  // NOLINTNEXTLINE(bugprone-sizeof-expression): the list holds pointers.
  auto** list = static_cast<FontRef**>(DescAlloc(state, sizeof(FontRef*) * static_cast<size_t>(entries)));
  if (!list) return nullptr;
  int32_t filled = 0;
  while (filled < entries) {
    if (!SkipPastChar(value, '{')) break;
    char next = 0;
    char* name = static_cast<char*>(DescKeep(state, NextQuotedString(value, &next)));
    if (!name) break;
    auto* font = static_cast<FontRef*>(DescAlloc(state, sizeof(FontRef)));
    if (!font) break;
    font->name = name;
    if (next != 0) font->fontId = NextTokenInteger(value, &next);
    list[filled++] = font;
    if (!SkipPastChar(value, '}')) break;
  }
  *count = filled;
  return filled ? list : nullptr;
}

int HandleDeviceFonts(DescCompilerState* state, DescStatement* statement) {
  DescImageHeader* header = state->header;
  header->deviceFonts = ParseFontIdList(state, &statement->value, &header->deviceFontCount);
  return 1;
}

int HandleFontCartridge(DescCompilerState* state, DescStatement* statement) {
  DescImageHeader* header = state->header;
  header->cartridgeFonts = ParseFontIdList(state, &statement->value, &header->cartridgeFontCount);
  return 1;
}

int HandleTTFS(DescCompilerState* state, DescStatement* statement) {
  if (!state->openBlockName) return 1;
  DescItem* main = FindCompiledItem(state->openKey, state);
  // Only a FontTbl item's entries are large enough to hold the pairs.
  if (!main || DescBaseType(main->type) != kUiFontTbl) return 1;
  const ValueSymbol* symbol = FindOptionValueByName(statement->option2.text);
  auto* entry = reinterpret_cast<FontTableDescValue*>(
      symbol ? FindValueEntry(symbol->optionCode, static_cast<DescValue*>(main->values)) : nullptr);
  DescToken* value = &statement->value;
  if (!entry || !EnterIdList(value)) return 1;
  int32_t pairs = CountBracedEntries(value);
  char** faces = nullptr;
  char** devices = nullptr;
  if (pairs > 0) {
    faces = static_cast<char**>(DescAlloc(state, sizeof(char*) * static_cast<size_t>(pairs)));
    devices = static_cast<char**>(DescAlloc(state, sizeof(char*) * static_cast<size_t>(pairs)));
    if (!faces || !devices) return 1;
  }
  int32_t complete = 0;
  while (complete < pairs) {
    if (!SkipPastChar(value, '{')) break;
    char next = 0;
    char* face = static_cast<char*>(DescKeep(state, NextQuotedString(value, &next)));
    if (!face) break;
    // The second string must stand in the same pair, not in the next one.
    SkipBlanksAndLineEnds(value);
    if (CurrentChar(value) != '"') break;
    char* device = static_cast<char*>(DescKeep(state, NextQuotedString(value, &next)));
    if (!device) break;
    faces[complete] = face;
    devices[complete] = device;
    ++complete;
    if (!SkipPastChar(value, '}')) break;
  }
  entry->pairCount = complete;
  entry->faceNames = complete ? faces : nullptr;
  entry->deviceFontNames = complete ? devices : nullptr;
  return 1;
}
