// The one entry through which the API reaches the colour-profile entries and the chapter
// entries of the feature modules.
#pragma once
#include <cstdint>

#include "kolt/chapter_entry.h"
#include "winsub/types.h"

struct PrinterContext;

// Characters of the colour-profile name buffer of sub-command 1, with its terminator.
constexpr int kApiCmmNameChars = 64;

enum : DWORD {
  kApiModuleCmmCount = 0,
  kApiModuleCmmName = 1,
  kApiModuleInsertChapter = 2,
  kApiModuleDeleteChapter = 3,
  kApiModuleClearChapters = 4,
  kApiModuleReadChapter = 5,
  kApiModuleCompareChapters = 6,
};

// The words each sub-command reads and writes, the name buffer of sub-command 1 (at least
// kApiCmmNameChars characters) and the two chapter arrays of sub-command 6.
struct ApiModuleRequest {
  int32_t words[6];
  WCHAR* text;
  const ChapterEntry* chapters[2];
};

// 1 when the sub-command ran; 0 for a sub-command above 6, a null request, or one that found
// no control, item or page to work on.
int apiModuleData(PrinterContext* context, DWORD subCommand, ApiModuleRequest* request);
