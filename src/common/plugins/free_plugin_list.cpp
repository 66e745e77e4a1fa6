/*
 * Frees both kinds of list from the inside out: strings, then their array, then the list that
 * points to it.
 */
#include "foundation/alloc.h"
#include "plugins/plugin_registry.h"

void FreePluginList(PluginList* list) {
  if (!list) return;
  // Without an array the loop is skipped, whatever count says.
  for (uint32_t i = 0; list->entries && i < list->count; ++i) {
    FreeMem(list->entries[i].id);
    FreeMem(list->entries[i].name);
    FreeMem(list->entries[i].installPath);
  }
  FreeMem(list->entries);
  FreeMem(list);
}

void FreePluginIdList(PluginIdList* list) {
  if (!list) return;
  for (uint32_t i = 0; list->texts && i < list->count; ++i) FreeMem(list->texts[i]);
  FreeMem(list->texts);
  FreeMem(list);
}
