/*
 * Tests when a released context is kept for a later acquisition and when it is destroyed instead.
 * Typically a test marks a context, releases it, changes one condition such as time, handle,
 * flags, mode or kind, and acquires again: the mark or the pointer tells whether the parked
 * context came back. CachedContextCount shows what is parked, with capability contexts in table 1
 * and the others here in table 2. The last test has a worker process change printer data while a
 * context is parked.
 */
#include "context/context_cache.h"

#include <gtest/gtest.h>

#include "context_machine.h"
#include "description/image_cache.h"
#include "foundation/context_records.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "worker_client.h"

namespace {
constexpr UINT_PTR kMark = 0x5A5A;

// Marks a context so that a later acquisition can tell it from a new one at the same address.
PrinterContext* Marked(PrinterContext* context) {
  if (context) context->currentPageId = kMark;
  return context;
}
// False for null as well as for a context without the mark.
bool IsMarked(const PrinterContext* context) { return context && context->currentPageId == kMark; }
}  // namespace

// Tries both sides of the limit: a context parked for 500 ms comes back as the same pointer, one
// parked for 501 ms does not.
TEST_F(ContextTest, ReleasedContextIsReusedWithin500MsAndExpiresAfter) {
  HANDLE printer = AddPrinter(u"P1");
  long long live = winsub::faults::LiveAllocations();
  PrinterContext* first = Marked(Acquire(printer));
  ASSERT_NE(first, nullptr);
  ReleasePrinterContext(first);
  EXPECT_EQ(CachedContextCount(2), 1);

  Advance(500);
  PrinterContext* again = Acquire(printer);
  EXPECT_EQ(again, first);
  EXPECT_EQ(CachedContextCount(2), 0);
  ReleasePrinterContext(again);

  Advance(501);
  PrinterContext* fresh = Acquire(printer);
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(IsMarked(fresh));
  EXPECT_EQ(CachedContextCount(2), 0) << "the lookup's flush destroyed the old one";
  DestroyPrinterContext(fresh, kDestroyNowReason);
  // Destroying the contexts leaves the image cache filled, so it is emptied before the count is
  // compared with the one from the start.
  FreeImageCache();
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
}

TEST_F(ContextTest, ExpiryCountsElapsedTimeAcrossTheTickWrap) {
  HANDLE printer = AddPrinter(u"P1");
  // The clock starts 256 ms before the 32-bit tick wraps. The release happens at tick 0xFFFFFF00
  // and the next lookup at 0x50; the unsigned 32-bit difference is 0x150, which is within the
  // limit, while comparing the two ticks directly would put the release in the future.
  ASSERT_TRUE(winsub::host::UseManualClock(0xFFFFFF00ull, 1700000000000LL));
  PrinterContext* context = Marked(Acquire(printer));
  ReleasePrinterContext(context);
  Advance(0x150);  // 336 ms later, the 32-bit tick has wrapped
  EXPECT_EQ(Acquire(printer), context);
  ReleasePrinterContext(context);
  Advance(0x300);  // 768 ms
  // 768 ms is past the limit of 500, so the flush finds one expired context and answers the number
  // it destroyed.
  EXPECT_EQ(FlushContextCache(0), 1);
  EXPECT_EQ(CachedContextCount(2), 0);
}

TEST_F(ContextTest, AThirdReleaseReplacesTheOlderSlot) {
  HANDLE p1 = AddPrinter(u"P1");
  HANDLE p2 = AddPrinter(u"P2");
  HANDLE p3 = AddPrinter(u"P3");
  PrinterContext* a = Marked(Acquire(p1));
  PrinterContext* b = Marked(Acquire(p2));
  PrinterContext* c = Marked(Acquire(p3));
  ReleasePrinterContext(a);
  // The steps of 10 ms give the releases different ages, yet at the third release the oldest is
  // only 20 ms old. Expiry therefore cannot be what removes it; the table holds two contexts and
  // the third needs a place.
  Advance(10);
  ReleasePrinterContext(b);
  Advance(10);
  ReleasePrinterContext(c);
  EXPECT_EQ(CachedContextCount(2), 2);
  PrinterContext* a2 = Acquire(p1);
  EXPECT_FALSE(IsMarked(a2)) << "the oldest context was destroyed";
  EXPECT_EQ(Acquire(p2), b);
  EXPECT_EQ(Acquire(p3), c);
  for (PrinterContext* context : {a2, b, c}) DestroyPrinterContext(context, kDestroyNowReason);
}

TEST_F(ContextTest, CreationFlagsDecideReuse) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Marked(Acquire(printer, kCreateNoAdminCheck));
  ReleasePrinterContext(context);
  EXPECT_EQ(CachedContextCount(2), 1) << "parked although it will not be reused";
  // The flags equal those of the parked context, and still a new one is made: kCreateNoAdminCheck
  // without kCreateReuseWithFlags rules out reuse.
  PrinterContext* other = Acquire(printer, kCreateNoAdminCheck);
  EXPECT_FALSE(IsMarked(other));
  EXPECT_EQ(CachedContextCount(2), 1);
  // The parked context was made without kCreateReuseWithFlags, so that bit belongs to the request
  // and is not compared with the parked context's flags.
  EXPECT_EQ(Acquire(printer, kCreateNoAdminCheck | kCreateReuseWithFlags), context);
  DestroyPrinterContext(context, kDestroyNowReason);
  DestroyPrinterContext(other, kDestroyNowReason);
}

TEST_F(ContextTest, AnyHandleFlagReusesAContextOfAnotherHandleAndTakesTheNewHandles) {
  HANDLE first = AddPrinter(u"P1");
  HANDLE second = OpenAnother(u"P1");
  PrinterContext* context = Marked(Acquire(first));
  ReleasePrinterContext(context);
  PrinterContext* other = Acquire(second);
  EXPECT_FALSE(IsMarked(other)) << "another handle without the flag";
  DestroyPrinterContext(other, kDestroyNowReason);
  ASSERT_EQ(CachedContextCount(2), 1);
  // Mode 0x80000000 is what a plain Acquire stores, so the handle is the difference under test.
  // kCreateReuseWithFlags goes along so that the presence of a creation flag does not itself
  // prevent the reuse.
  PrinterContext* reused = CreatePrinterContext(
      second, second, nullptr, kCreateAnyHandle | kCreateReuseWithFlags, 0x80000000, 0, nullptr, nullptr);
  ASSERT_EQ(reused, context);
  // Both handles must be replaced, or the context would go on using a handle that its new user
  // neither opened nor controls.
  EXPECT_EQ(reused->printerHandle, second);
  EXPECT_EQ(reused->secondPrinterHandle, second);
  FlushContextCache(1);
  DestroyPrinterContext(reused, kDestroyNowReason);
}

TEST_F(ContextTest, DocumentPropertiesVariantTwoNeedsModeWordTwo) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Marked(Acquire(printer, 0, kModeDocPropsNoUi));
  // The word is set by hand, so that the parked context differs from the request below in this
  // word: 1 against the 2 asked for.
  context->workArea->docPropsMode = 1;
  ReleasePrinterContext(context);
  PrinterContext* other = Acquire(printer, 0, kModeDocPropsNoUi, 2);
  EXPECT_FALSE(IsMarked(other));
  ReleasePrinterContext(other);  // the table now holds both
  // The pointer is still good after the release because parking does not free the context. With
  // the word now 2, the request that was refused above gets this context.
  context->workArea->docPropsMode = 2;
  EXPECT_EQ(Acquire(printer, 0, kModeDocPropsNoUi, 2), context);
  DestroyPrinterContext(context, kDestroyNowReason);
}

TEST_F(ContextTest, SheaferBitZeroDestroysInsteadOfParking) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Acquire(printer);
  constexpr WORD kSettingSheafer = 724;  // rdmSheafer
  OptionItem* sheafer = FindItemById(context, kSettingSheafer);
  // 3 and the 2 written further down differ in bit 0 alone, so the two halves of the test show
  // that this bit decides and that bit 1 does not prevent parking.
  WriteItemValue(context, sheafer, 3);
  ReleasePrinterContext(context);
  EXPECT_EQ(CachedContextCount(2), 0);
  // The first context is gone, so its item pointer is too; the item must be looked up again in the
  // new context.
  context = Acquire(printer);
  WriteItemValue(context, FindItemById(context, kSettingSheafer), 2);
  ReleasePrinterContext(context);
  EXPECT_EQ(CachedContextCount(2), 1);
}

TEST_F(ContextTest, GraphicsModeIsStoredAndMatchedAsItsReplacement) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Acquire(printer, 0, kModeGraphicsRequest);
  EXPECT_EQ(context->workArea->modeWord, kModeGraphics);
  ReleasePrinterContext(context);
  // The lookup has to replace the requested mode in the same way as creation does. Comparing the
  // raw request with the stored kModeGraphics would never match.
  EXPECT_EQ(Acquire(printer, 0, kModeGraphicsRequest), context);
  ReleasePrinterContext(context);
  EXPECT_EQ(Acquire(printer, 0, kModeGraphics), context);
  DestroyPrinterContext(context, kDestroyNowReason);
}

TEST_F(ContextTest, CapabilityContextsUseTheirOwnTable) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Marked(Acquire(printer, 0, kModeCapabilities));
  // With this reason the call parks the context in table 1 instead of freeing it, so the pointer
  // stays good for the comparison below.
  DestroyPrinterContext(context, kReleaseCapabilityReason);
  EXPECT_EQ(CachedContextCount(1), 1);
  EXPECT_EQ(CachedContextCount(2), 0);
  PrinterContext* other = Acquire(printer, 0, kModeCapabilities + 1);
  EXPECT_FALSE(IsMarked(other)) << "another mode looks in table 2";
  DestroyPrinterContext(other, kDestroyNowReason);
  EXPECT_EQ(Acquire(printer, 0, kModeCapabilities), context);
  DestroyPrinterContext(context, kDestroyNowReason);
}

TEST_F(ContextTest, AContextIsReusedOnlyForItsOwnKind) {
  HANDLE printer = AddPrinter(u"P1");
  // The 4 in the flags is the context's kind. Both requests carry kCreateReuseWithFlags, so that
  // reuse is allowed and the kind is what keeps them apart.
  PrinterContext* paths = Marked(Acquire(printer, 4 | kCreateReuseWithFlags));
  ReleasePrinterContext(paths);
  PrinterContext* settings = Acquire(printer, kCreateReuseWithFlags);
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(IsMarked(settings));
  // A kind-4 context has no settings image; handing out the parked one would show here as null.
  EXPECT_NE(settings->settingsImage, nullptr);
  EXPECT_EQ(Acquire(printer, 4 | kCreateReuseWithFlags), paths);
  DestroyPrinterContext(paths, kDestroyNowReason);
  DestroyPrinterContext(settings, kDestroyNowReason);
}

// winsub's read cache never hides another process's write: a context taken again from the
// context cache reads the printer data that a second process wrote in between.
TEST_F(ContextTest, CachedContextReadsPrinterDataAnotherProcessWrote) {
  HANDLE printer = AddPrinter(u"P1");
  ASSERT_TRUE(winsub::host::SetSetting("user.admin", "1"));
  auto helpFile = [](PrinterContext* context) {
    WCHAR buffer[16] = {};
    return GetHelpFileName(buffer, sizeof(buffer), context) ? std::u16string(buffer) : u"<none>";
  };
  // Size 4 with letter A gives four bytes of 0x41, read as two UTF-16 units of 0x4141. The second
  // write, 6 with B, gives three units of 0x4242, so that both length and content change.
  ASSERT_EQ(RunWorker("write-printer-data", root_, {"P1", "HelpFileName", "4", "A"}), "ok");
  PrinterContext* context = Marked(Acquire(printer));
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(helpFile(context), u"\x4141\x4141");
  ReleasePrinterContext(context);

  ASSERT_EQ(RunWorker("write-printer-data", root_, {"P1", "HelpFileName", "6", "B"}), "ok");
  PrinterContext* again = Acquire(printer);
  // A new context would prove nothing about the parked one, so the test goes on only if the mark
  // is there.
  ASSERT_TRUE(IsMarked(again)) << "taken from the context cache";
  EXPECT_EQ(helpFile(again), u"\x4242\x4242\x4242");
  DestroyPrinterContext(again, kDestroyNowReason);
}
