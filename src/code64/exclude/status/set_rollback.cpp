/*
 * Copies the DEVMODE, settings block 3 and the chapter array into buffers a SetRollback owns, and
 * on request writes them back over the live ones in place. Taking the copies has to come before
 * the first change, since they are the only source of the old values here. Rolling back does not
 * release them, so FreeRollbackCopies must follow whether the set succeeded or failed.
 */
#include "status/set_rollback.h"

#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "kolt/chapter_entry.h"
#include "modules/chapter_module.h"
#include "persistence/device_store.h"
#include "status/changed_items.h"
#include "tables/shared_tables.h"

namespace {

BYTE* CopyOf(const BYTE* source, size_t bytes) {
  if (!source) return nullptr;
  auto* copy = static_cast<BYTE*>(AllocMem(static_cast<DWORD>(bytes)));
  if (copy) std::memcpy(copy, source, bytes);
  return copy;
}

}  // namespace

// CopyOf gives null both for a missing source and for a failed allocation, so a context without a
// DEVMODE or block 3 fails here too. A missing chapter array is accepted and leaves chapterEntries
// at 0.
bool TakeRollbackCopies(PrinterContext* context, SetRollback* copies) {
  *copies = {};
  copies->devmode = CopyOf(GetContextDevmode(context), DevmodeSize());
  copies->block3 = CopyOf(GetSettingsBlock3(context), SettingsBlock3Size());
  // The chapter array's whole capacity: the counts in the settings may claim more than it holds.
  const auto* current =
      static_cast<const BYTE*>(context->workArea ? context->workArea->chapterEntries : nullptr);
  DWORD entries = current ? GetChapterCapacity(context) : 0;
  if (entries) {
    copies->chapters = CopyOf(current, entries * sizeof(ChapterEntry));
    copies->chapterEntries = entries;
  }
  if (!copies->devmode || !copies->block3 || (entries && !copies->chapters)) {
    FreeRollbackCopies(copies);
    return false;
  }
  return true;
}

void RollBackSet(PrinterContext* context, const SetRollback* copies, BYTE* changed, int level) {
  if (BYTE* devmode = GetContextDevmode(context)) std::memcpy(devmode, copies->devmode, DevmodeSize());
  ZeroChangedBitmap(changed, level);
  if (BYTE* block3 = GetSettingsBlock3(context)) std::memcpy(block3, copies->block3, SettingsBlock3Size());
  ZeroChangedBitmap(changed, level);
  SaveWorkItems(context);
  auto* current = static_cast<BYTE*>(context->workArea ? context->workArea->chapterEntries : nullptr);
  if (copies->chapters && current) {
    // The array never shrinks; entries it gained since the copy go back to empty.
    DWORD capacity = GetChapterCapacity(context);
    // The length is the capacity at copy time: with 10 entries copied and room for 12 now, ten are
    // restored and the last two zeroed.
    std::memcpy(current, copies->chapters, copies->chapterEntries * sizeof(ChapterEntry));
    if (capacity > copies->chapterEntries)
      std::memset(current + copies->chapterEntries * sizeof(ChapterEntry), 0,
                  (capacity - copies->chapterEntries) * sizeof(ChapterEntry));
  }
  SaveWorkItems(context);
}

// Members may be null here, as a partly failed take ends in this call; the reset leaves no stale
// pointers behind.
void FreeRollbackCopies(SetRollback* copies) {
  FreeMem(copies->devmode);
  FreeMem(copies->block3);
  FreeMem(copies->chapters);
  *copies = {};
}
