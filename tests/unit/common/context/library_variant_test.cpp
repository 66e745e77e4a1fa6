#include "context/library_variant.h"

#include <gtest/gtest.h>

#include "context_machine.h"
#include "description/image_cache.h"
#include "foundation/context_records.h"
#include "tables/page_tables.h"
#include "winsub/faults.h"

namespace {
int gReleased = 0;
WORD gChangeClass = 0;
DWORD AddUserPathsMode() { return kModeUserPathsInDataFolder; }
const char* JapaneseHelp(PrinterContext*) { return "jp"; }
void CountRelease(PrinterContext*) { ++gReleased; }
void KeepClass(PrinterContext*, WORD changeClass) { gChangeClass = changeClass; }

struct Variants : ContextTest {
  void TearDown() override {
    RegisterLibraryVariant(nullptr);
    ContextTest::TearDown();
  }
};
}  // namespace

TEST_F(Variants, GraphicsContextsReadTheStaticPages) {
  static constexpr LibraryVariant kGraphics = {
      .sharesStaticPages = 1, .keepsResourceModules = 1, .keepsBidiResults = 1};
  RegisterLibraryVariant(&kGraphics);
  HANDLE printer = AddPrinter(u"P1");
  long long live = winsub::faults::LiveAllocations();
  PrinterContext* context = Acquire(printer, 0, kModeGraphicsRequest);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->pages, GetPageTable());
  DestroyPrinterContext(context, kDestroyNowReason);
  FreeImageCache();
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
}

TEST_F(Variants, InterfaceHooksShapeTheContext) {
  static constexpr LibraryVariant kInterface = {.extraContextMode = AddUserPathsMode,
                                                .helpLanguage = JapaneseHelp,
                                                .releaseInterfaceObjects = CountRelease,
                                                .applyChangeClass = KeepClass};
  RegisterLibraryVariant(&kInterface);
  HANDLE printer = AddPrinter(u"P1");
  gReleased = 0;
  PrinterContext* context = Acquire(printer, 4, kModeInterface);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->workArea->modeWord, kModeInterface | kModeUserPathsInDataFolder);
  EXPECT_EQ(std::u16string(context->workArea->languageCode), u"jp");
  ApplyChangeClass(context, 7);
  EXPECT_EQ(gChangeClass, 7);
  DestroyPrinterContext(context, kDestroyNowReason);
  EXPECT_EQ(gReleased, 1);
}

TEST_F(Variants, WithoutAVariantChangeClassesDoNothing) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Acquire(printer, 4);
  gChangeClass = 0;
  ApplyChangeClass(context, 3);
  EXPECT_EQ(gChangeClass, 0);
  EXPECT_EQ(context->workArea->modeWord, kModeInterface);
  DestroyPrinterContext(context, kDestroyNowReason);
}
