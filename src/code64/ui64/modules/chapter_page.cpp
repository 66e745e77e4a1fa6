/*
 * Answers the page framework's questions about chapters, handing commands and events to the shared
 * chapter module and the rest a fixed answer.
 */
#include "ui64/modules/chapter_page.h"

#include "modules/chapter_module.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

int GetChapterCount(PrinterContext* context) {
  // Only the low 16 bits are kept, so the count is 0 to 65535 and a stored -1 comes out as 65535.
  return static_cast<WORD>(GetItemValue(context, kSetting_wdmChapterNum));
}

int ChapterCommandHook(PrinterContext* context, WORD command, void* privateData) {
  return ChapterModuleCommand(context, command, privateData);
}

int ChapterControlHook(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t, void*) {
  return 0;
}

int ChapterEventHook(PrinterContext* context, DWORD event, void* params, void* privateData) {
  return ChapterModuleEvent(context, event, params, privateData);
}

int DeleteChapterEntryUi(PrinterContext*) { return 1; }
int ClearChapterEntriesUi(PrinterContext*) { return 0; }
void RecountChapterTrays(PrinterContext*) {}
