/*
 * Tests what a new context holds for its kind, flags and caller's data, and that its memory is
 * given back after destruction, failed creation and library detach. A context gets its own copies
 * of the item, page and model tables, and its settings image has a saved twin with font lists of
 * its own. Leak tests count live allocations before their first context and compare once the
 * contexts are gone. Loaded description images stay in a cache outside the contexts, so some tests
 * must empty it before they count.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "context/context_cache.h"
#include "context/library_state.h"
#include "context_machine.h"
#include "description/image_cache.h"
#include "faults.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "foundation/printer_facts.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/model_tables.h"
#include "tables/page_tables.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/faults.h"

TEST_F(ContextTest, AKindZeroContextHasEverySlotAndItsOwnCopies) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Acquire(printer);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->printerHandle, printer);
  ASSERT_NE(context->optionItems, nullptr);
  ASSERT_EQ(context->optionItems->count, kOptionItemCount);
  // Row 10 serves as a sample for id and flags; the loop below goes through the side records of
  // all items.
  const OptionItemRow& row = GetOptionItemTable()->rows[10];
  const OptionItem& item = context->optionItems->rows[10];
  EXPECT_EQ(item.id, row.id);
  // Bits 0-1 are the change state, which the defaults written at creation set.
  EXPECT_EQ(item.flags & 0x3FC, row.attributes & 0x3FC);
  // Every item has a side record of its own with its row's value list and name.
  for (WORD i = 0; i < kOptionItemCount; ++i) {
    const OptionItem& each = context->optionItems->rows[i];
    ASSERT_NE(each.side, nullptr) << "item " << i;
    EXPECT_EQ(each.side->valueList, GetOptionItemTable()->rows[i].valueList) << "item " << i;
    EXPECT_EQ(each.side->settingName, GetOptionItemTable()->rows[i].settingName) << "item " << i;
    if (i > 0) EXPECT_NE(each.side, context->optionItems->rows[i - 1].side) << "item " << i;
  }

  ASSERT_NE(context->pages, nullptr);
  ASSERT_EQ(context->pages->count, kPageCount);
  for (WORD i = 0; i < kPageCount; ++i) {
    const PageRecord& page = context->pages->rows[i];
    const PageRecord& source = GetPageTable()->rows[i];
    // The count must agree before the comparison below, whose length is taken from the source
    // page.
    ASSERT_EQ(page.controlCount, source.controlCount);
    if (source.controlCount > 0) {
      // The controls must be a copy: a change made through one context would otherwise reach the
      // shared table and so the other contexts.
      EXPECT_NE(page.controls, source.controls) << "page " << page.pageId;
      EXPECT_EQ(std::memcmp(page.controls, source.controls, source.controlCount * sizeof(ControlRecord)), 0);
    }
  }
  EXPECT_NE(context->modelRecord, GetModelRecord());
  EXPECT_STREQ(context->modelRecord[kModelSlotDescriptionVersion].text, "9.01");
  // Unlike the model record, the names are not copied: the context points at the shared table, so
  // they must not be changed or freed through it.
  EXPECT_EQ(context->rpdNames, GetRpdNameTable());

  ContextWorkArea* area = context->workArea;
  EXPECT_EQ(std::u16string(area->printerName), u"P1");
  EXPECT_EQ(std::u16string(area->driverName).substr(0, 12), u"MELVO fendal");
  EXPECT_EQ(area->contextKind, 0);
  EXPECT_EQ(area->mutexUseFlag, 1u);
  EXPECT_EQ(area->adminCheckFlag, 1u);
  EXPECT_EQ(area->modeWord, 0x80000000u);
  EXPECT_NE(context->descImage, nullptr);
  ASSERT_NE(context->settingsImage, nullptr);
  // The public DEVMODEW takes 220 bytes, so this offset is the first byte of the private part
  // behind it.
  EXPECT_EQ(std::memcmp(context->settingsImage + 220, "KOLT", 4), 0);
  // Creation also takes the first saved image. The two are equal byte for byte as long as there
  // are no font lists; with lists, each image points at blocks of its own.
  EXPECT_EQ(std::memcmp(area->savedImage, context->settingsImage, SettingsImageSize()), 0);
  for (BYTE* image : area->undoImages) ASSERT_NE(image, nullptr);
  EXPECT_NE(area->ruleStack, nullptr);
  EXPECT_EQ(area->printerInfo, nullptr) << "only a caller's block is copied";
  DestroyPrinterContext(context, kDestroyNowReason);
}

TEST_F(ContextTest, CreationFlagsClearTheMutexAndAdminFlags) {
  HANDLE printer = AddPrinter(u"P1");
  // The 2 is the kind, which shares the flags argument with the creation bits and must come
  // through unchanged beside them.
  PrinterContext* context = Acquire(printer, kCreateNoMutex | kCreateNoAdminCheck | 2);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->workArea->mutexUseFlag, 0u);
  EXPECT_EQ(context->workArea->adminCheckFlag, 0u);
  EXPECT_EQ(context->workArea->contextKind, 2);
  // The handle shows more than the cleared flag does: creation never even made the mutex.
  EXPECT_EQ(GlobalMutexHandle(), nullptr) << "the image was found without the mutex";
  DestroyPrinterContext(context, kDestroyNowReason);
}

TEST_F(ContextTest, AKindFourContextHasNoImages) {
  HANDLE printer = AddPrinter(u"P1");
  long long live = winsub::faults::LiveAllocations();
  PrinterContext* context = Acquire(printer, 4);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->settingsImage, nullptr);
  EXPECT_EQ(context->descImage, nullptr);
  EXPECT_EQ(CachedImageCount(), 0);
  // Without a settings image there is nothing to save, and the call answers 0 rather than failing
  // on the null pointer.
  EXPECT_EQ(TakeSavedImage(context), 0);
  DestroyPrinterContext(context, kDestroyNowReason);
  // No FreeImageCache is needed before this comparison, because a kind-4 context loads no image.
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
}

TEST_F(ContextTest, NoDescriptionImageFailsASettingsContext) {
  HANDLE printer = AddPrinter(u"P1");
  std::string host = HostPath(kDataFile);
  // The file goes before the first acquisition, so no earlier context of this test can have left
  // its image in the cache.
  ASSERT_EQ(std::remove(host.c_str()), 0);
  long long live = winsub::faults::LiveAllocations();
  EXPECT_EQ(Acquire(printer), nullptr);
  PrinterContext* paths = Acquire(printer, 4);
  EXPECT_NE(paths, nullptr) << "other kinds need no image";
  DestroyPrinterContext(paths, kDestroyNowReason);
  // The count covers the refused creation too: whatever it had allocated before the image was
  // missed must have been freed.
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
}

TEST_F(ContextTest, CallersInformationIsCopiedWithItsOwnStrings) {
  HANDLE printer = AddPrinter(u"P1");
  std::u16string name = u"P1", driver = u"MELVO fendal LT K3300 KOLT", path = u"C:\\x\\KOLTGR.DLL",
                 help = u"C:\\x\\H.HLP";
  // A plain byte array serves as the DEVMODEW. dmSize is the WORD at offset 68, whose low byte
  // holds 220, and dmDriverExtra behind it stays 0.
  BYTE devmode[220] = {};
  devmode[68] = 220;  // dmSize; no private part behind it
  PRINTER_INFO_2W info = {};
  info.pPrinterName = name.data();
  info.pDriverName = driver.data();
  info.pDevMode = reinterpret_cast<LPDEVMODEW>(devmode);
  DRIVER_INFO_3W driverInfo = {};
  driverInfo.pDriverPath = path.data();
  driverInfo.pHelpFile = help.data();
  // Both information blocks are passed in, each with some of its pointers left null. The copy must
  // own the strings that are there and keep a missing one, such as pServerName, null.
  PrinterContext* context =
      CreatePrinterContext(printer, printer, nullptr, 0, 0x80000000, 0, &info, &driverInfo);
  ASSERT_NE(context, nullptr);
  PRINTER_INFO_2W* copy = context->workArea->printerInfo;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->pPrinterName, info.pPrinterName);
  EXPECT_EQ(std::u16string(copy->pPrinterName), name);
  EXPECT_EQ(std::u16string(copy->pDriverName), driver);
  EXPECT_EQ(copy->pServerName, nullptr);
  ASSERT_NE(copy->pDevMode, nullptr);
  // The contents may match but the address may not: the caller's array lives on the stack of this
  // test.
  EXPECT_NE(static_cast<void*>(copy->pDevMode), static_cast<void*>(devmode));
  EXPECT_EQ(reinterpret_cast<BYTE*>(copy->pDevMode)[68], 220);
  ASSERT_NE(context->workArea->driverInfo, nullptr);
  EXPECT_EQ(std::u16string(context->workArea->driverInfo->pHelpFile), help);
  DestroyPrinterContext(context, kDestroyNowReason);
}

TEST_F(ContextTest, SavedImageFontListsAreSeparateBlocks) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Acquire(printer);
  ASSERT_NE(context, nullptr);
  // Each row pairs the item that holds a list's length with the item whose slot holds the list,
  // plus the record size and the number of records to make.
  struct List {
    WORD countId, listId;
    DWORD recordBytes, count;
  } lists[] = {{kSetting_rdmDeviceFontNum, kSetting_rdmDeviceFont, 68, 2},
               {kSetting_rdmOptionFontNum, kSetting_rdmOptionFont, 68, 1},
               {kSetting_rdmFontTableNum, kSetting_rdmFontTable, 128, 3}};
  for (const List& list : lists) {
    // The block passes to the context's settings image and is freed by FreeFontTables below, so
    // the test does not free it itself.
    auto* block = static_cast<BYTE*>(AllocMem(list.count * list.recordBytes));
    // The fill byte comes from the count: 0x42, 0x41 and 0x43 for 2, 1 and 3 records, so a copy
    // taken from the wrong list would show.
    std::memset(block, 0x40 + list.count, list.count * list.recordBytes);
    // The count has to be set along with the pointer, because a list without a count is saved as
    // none.
    SetItemValue(context, list.countId, list.count);
    *GetFontTableSlot(context->settingsImage, list.listId) = block;
  }
  // Gives up the lists of the saved image made at creation before a new image takes its place.
  FreeSavedImageLists(context);
  ASSERT_EQ(TakeSavedImage(context), 1);
  BYTE* saved = context->workArea->savedImage;
  for (const List& list : lists) {
    EXPECT_EQ(GetSavedValue(context, list.countId), static_cast<INT_PTR>(list.count));
    auto* copy = static_cast<BYTE*>(*GetFontTableSlot(saved, list.listId));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, *GetFontTableSlot(context->settingsImage, list.listId));
  }
  // Frees the current lists only. A saved image that shared their blocks would now point at freed
  // memory.
  FreeFontTables(context);
  for (const List& list : lists) {
    auto* copy = static_cast<BYTE*>(*GetFontTableSlot(saved, list.listId));
    // The last byte proves that the copy spans every record: for 2 records of 68 bytes it is byte
    // 135 and holds 0x42.
    EXPECT_EQ(copy[list.count * list.recordBytes - 1], 0x40 + list.count)
        << "the saved list outlives the current one";
  }
  DestroyPrinterContext(context, kDestroyNowReason);  // frees the saved lists: the sanitizer build checks
}

TEST_F(ContextTest, AnEmptyListIsSavedAsNone) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Acquire(printer);
  void* block = AllocMem(68);
  *GetFontTableSlot(context->settingsImage, kSetting_rdmDeviceFont) = block;  // a list without a count
  // The count is still 0 and decides over the pointer: the save succeeds and leaves the slot null
  // instead of copying the block.
  ASSERT_EQ(TakeSavedImage(context), 1);
  EXPECT_EQ(*GetFontTableSlot(context->workArea->savedImage, kSetting_rdmDeviceFont), nullptr);
  DestroyPrinterContext(context, kDestroyNowReason);
}

TEST_F(ContextTest, ModelListGivesTheDriversFlagWord) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Acquire(printer, 4);
  EXPECT_EQ(GetModelEntryCount(context), 2);
  const ModelEntry* entry = FindModelEntry(context, u"MELVO fendal LT K4400 KOLT");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, GetModelEntry(context, 1));
  EXPECT_EQ(FindModelEntry(context, u"melvo fendal LT K4400 KOLT"), nullptr) << "names match exactly";
  // Two entries have the indexes 0 and 1, so 2 is the first index past the end and answers null.
  EXPECT_EQ(GetModelEntry(context, 2), nullptr);
  EXPECT_EQ(context->workArea->modelFlags, 0u);
  DestroyPrinterContext(context, kDestroyNowReason);
}

TEST_F(ContextTest, EveryFailedAllocationOfCreationGivesNullOrAContextAndLeaksNothing) {
  HANDLE printer = AddPrinter(u"P1");
  // Warm the spooler's own caches so that the count below is creation's.
  DestroyPrinterContext(Acquire(printer), kDestroyNowReason);
  FreeImageCache();
  // One undisturbed creation is counted from an empty image cache, the same state from which each
  // run of the loop below starts.
  winsub::faults::ResetAllocationCounters();
  DestroyPrinterContext(Acquire(printer), kDestroyNowReason);
  FreeImageCache();
  unsigned long long calls = winsub::faults::AllocationCalls();
  ASSERT_GT(calls, 50u);  // a context makes about a hundred blocks
  FaultLoopResult loop = FailEachAllocation(
      [&] {
        PrinterContext* context = Acquire(printer);
        // Creation may get over a failed allocation, so a context is allowed here, but only a
        // complete one: work area and both images must be present.
        if (context) {
          EXPECT_TRUE(context->workArea && context->descImage && context->settingsImage);
          DestroyPrinterContext(context, kDestroyNowReason);
        }
        // An image left in the cache would spare the next run its loading, and the allocations
        // made there would no longer be reached.
        FreeImageCache();
        return context != nullptr;
      },
      {}, {.throughEveryAllocation = true});
  EXPECT_TRUE(loop.succeeded);
  // Making each of the counted allocations fail once takes at least as many runs as there are
  // calls.
  EXPECT_GE(loop.runs, calls);
  EXPECT_GT(loop.failures, 0u);
}

TEST_F(ContextTest, DetachFreesImagesThenCachedContextsThenLocks) {
  HANDLE printer = AddPrinter(u"P1");
  long long live = winsub::faults::LiveAllocations();
  // Parks one context in each table: this one in table 2, and the capability context of the next
  // line in table 1. Both use the same image, hence the single cached image.
  ReleasePrinterContext(Acquire(printer));
  DestroyPrinterContext(Acquire(printer, 0, kModeCapabilities), kReleaseCapabilityReason);
  ASSERT_EQ(CachedImageCount(), 1);
  LibraryProcessDetach();
  EXPECT_EQ(CachedImageCount(), 0);
  EXPECT_EQ(CachedContextCount(1) + CachedContextCount(2), 0);
  // The test frees nothing by hand, so detach alone has to bring the count back to where it was
  // before the first context.
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
}

TEST_F(ContextTest, AcquireExKeepsThePrinterInformationAndNoDriverInformation) {
  HANDLE printer = AddPrinter(u"P1");
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  ASSERT_NE(info, nullptr);
  PrinterContext* context = AcquirePrinterContextEx(printer, printer, nullptr, 0, 0x80000000, 0, info);
  // The caller's block is freed before the context is looked at, so the name read below can only
  // come from the context's own copy.
  FreeMem(info);
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->workArea->printerInfo, nullptr);
  EXPECT_EQ(std::u16string(context->workArea->printerInfo->pPrinterName), u"P1");
  EXPECT_EQ(context->workArea->driverInfo, nullptr);
  DestroyPrinterContext(context, kDestroyNowReason);
}
