#include "stored_group_verbs.h"

#include <cstdlib>
#include <string>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "kolt/chapter_entry.h"
#include "modules/chapter_module.h"
#include "persistence/device_store.h"
#include "persistence/lists/default_presets.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/faults.h"
#include "winsub/windows.h"
#include "worker_session.h"

namespace {
// The two chapter lists: a differs from b in length and in every entry. The test knows them
// by the same rule (first page, step and length).
struct ChapterListSet {
  int first, step, length, tray, kind;
};
constexpr ChapterListSet kListA = {3, 3, 4, 2, 0};
constexpr ChapterListSet kListB = {2, 5, 9, 5, 1};
constexpr int kChapterMax = 20;

bool PutChapterList(PrinterContext* context, const ChapterListSet& set) {
  // The stored work items are taken first, so that a save does not load them over the list.
  LoadWorkItemsOnce(context);
  SetItemValue(context, kSetting_wdmChapterMax, kChapterMax);
  SetItemValue(context, kSetting_wdmChapterNum, set.length);
  for (int i = 0; i < set.length; ++i) {
    ChapterEntry* entry = GetChapterEntry(context, i);
    if (!entry) return false;
    entry->page = static_cast<SHORT>(set.first + i * set.step);
    entry->tray = static_cast<SHORT>(set.tray + i);
    entry->kind = static_cast<BYTE>(set.kind);
    entry->print = static_cast<BYTE>(i % 2);
  }
  return true;
}

}  // namespace

bool PutChapterListSet(PrinterContext* context, bool setA) {
  return PutChapterList(context, setA ? kListA : kListB);
}

namespace {
bool SaveChapterSet(HANDLE printer, bool setA) {
  PrinterContext* context =
      CreatePrinterContext(printer, printer, nullptr, 0, kModeInterface, 0, nullptr, nullptr);
  if (!context) return false;
  bool put = PutChapterListSet(context, setA);
  if (put) SaveDeviceItems(printer, context, kStorageClassWork, 0);
  DestroyPrinterContext(context, kDestroyNowReason);
  return put;
}
}  // namespace

int SaveChaptersVerb(char** args) { return worker::SaveSetsUntilKilled(args, SaveChapterSet, "no entries"); }

int RebuildPresetsVerb(char** args) {
  worker::LibrarySession session(args[0]);
  if (!session.context) {
    worker::Say("no context");
    return 1;
  }
  unsigned long long kill = std::strtoull(args[1], nullptr, 10);
  worker::Say("ready");
  if (kill) winsub::faults::KillBeforeWrite(kill);
  int rebuilt = RebuildPresetList(session.context, 0);
  winsub::faults::KillBeforeWrite(0);
  worker::Say("rebuilt " + std::to_string(rebuilt));
  return 0;
}
