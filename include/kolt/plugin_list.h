// The registered plug-ins of one category, as the plug-in registry reads them, and the list
// of plug-in paths a filter chain is made of. Texts are ANSI; every block comes from AllocMem.
#pragma once
#include <cstdint>

struct PluginEntry {
  char* id;
  char* name;
  char* installPath;
  uint32_t forceRaw;    // ForceRAW: the plug-in takes the job as it stands
  uint32_t perPrinter;  // PerPrinter
};

struct PluginList {
  uint32_t count;
  PluginEntry* entries;
};

struct PluginIdList {
  uint32_t count;
  char** texts;
};
