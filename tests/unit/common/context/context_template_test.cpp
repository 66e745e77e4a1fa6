/*
 * Checks that the template context refers to the static tables and a zeroed settings image, and
 * that created contexts have storage of their own. The first two tests call GetTemplateContext
 * directly and need no machine. The other two use the fixture: they add a printer, acquire
 * contexts for it and destroy them with kDestroyNowReason before the fixture is torn down.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "context/printer_context.h"
#include "context/work_area.h"
#include "context_machine.h"
#include "foundation/context_image.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "settings/item_store.h"
#include "tables/model_tables.h"
#include "tables/page_tables.h"
#include "tables/shared_tables.h"

TEST(TemplateContext, PointsAtTheStaticTablesAndZeroTemplates) {
  PrinterContext* context = GetTemplateContext();
  ASSERT_NE(context->optionItems, nullptr);
  EXPECT_EQ(context->optionItems->count, kOptionItemCount);
  EXPECT_EQ(context->pages, GetPageTable());
  EXPECT_EQ(context->rpdNames, GetRpdNameTable());
  EXPECT_EQ(context->messages, GetMessageTable());
  EXPECT_EQ(context->modelRecord, GetModelRecord());
  ASSERT_NE(context->settingsImage, nullptr);
  const BYTE* image = context->settingsImage;
  // Every byte of the image is scanned, so a nonzero default anywhere in the template fails here.
  EXPECT_TRUE(std::all_of(image, image + SettingsImageSize(), [](BYTE b) { return b == 0; }));
  EXPECT_EQ(context->workArea, GetWorkAreaTemplate());
  EXPECT_EQ(context->workArea->modeWord, 0u);
  // The members have different pointer types, so each is brought to void* to let one list and one
  // loop check them all.
  for (void* unset : {static_cast<void*>(context->printerHandle), context->secondPrinterHandle,
                      const_cast<void*>(context->descImage), static_cast<void*>(context->resourceModule),
                      static_cast<void*>(context->secondResourceModule)})
    EXPECT_EQ(unset, nullptr);
}

TEST(TemplateContext, AContextlessLookupFindsEveryCatalogueRow) {
  // Each run-time row of the template matches its catalogue row, in the run-time layout.
  PrinterContext* context = GetTemplateContext();
  const TableVector<OptionItemRow>* table = GetOptionItemTable();
  for (WORD i = 0; i < table->count; ++i) {
    const OptionItemRow& row = table->rows[i];
    // The lookup goes by id and not by position, so the run-time rows may stand in another order
    // than the catalogue.
    const OptionItem* item = FindItemById(context, static_cast<WORD>(row.id));
    ASSERT_NE(item, nullptr) << row.id;
    EXPECT_EQ(item->offset, row.offset) << row.id;
    // Only the bits in kOptionItemFlagBits reach the run-time row. With a mask of 0x0F, for
    // example, attributes 0x35 would become flags 0x05.
    EXPECT_EQ(item->flags, row.attributes & kOptionItemFlagBits) << row.id;
    ASSERT_NE(item->side, nullptr) << row.id;
    EXPECT_EQ(item->side->valueList, row.valueList) << row.id;
    EXPECT_EQ(item->side->settingName, row.settingName) << row.id;
  }
  // The loop only compares the two tables with each other; this pins one id to a literal name, so
  // an error shared by both would still show.
  const OptionItem* language = FindItemById(context, kSetting_rdmLanguageID);
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(std::u16string(language->side->settingName), u"rdmLanguageID");
}

TEST_F(ContextTest, ContextsOwnTheirImageAndNeverTheTemplates) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* settings = Acquire(printer);
  PrinterContext* paths = Acquire(printer, 4);
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(paths, nullptr);
  PrinterContext* base = GetTemplateContext();
  // Different addresses are what matters here: with a shared pointer, a write through one context
  // would change the template that other lookups read.
  EXPECT_NE(settings->settingsImage, base->settingsImage);
  EXPECT_NE(settings->optionItems, base->optionItems);
  EXPECT_NE(settings->workArea, base->workArea);
  EXPECT_EQ(paths->settingsImage, nullptr) << "a kind 4 context has no image, not the template's";
  EXPECT_EQ(GetContextDevmode(paths), nullptr);
  DestroyPrinterContext(paths, kDestroyNowReason);
  DestroyPrinterContext(settings, kDestroyNowReason);
}

TEST_F(ContextTest, ANewContextResolvesTheDefaultLanguagesSectionsAndResourceDll) {
  // Until settings are stored, rdmLanguageID holds the driver's default language, "us".
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Acquire(printer);
  ASSERT_NE(context, nullptr);
  EXPECT_STREQ(LanguageCode(context), "us");
  EXPECT_EQ(std::u16string(GetLanguageSection(context)), u"us");
  EXPECT_STREQ(GetLanguageSectionDirect(context), "us");
  std::u16string path = ResourceDllPath(context, u"QV48L8RS.DLL");
  // The file name is 12 characters long, so only the end of the path is compared and the folder is
  // left open. The language code replaces the "RS" before the extension. A path shorter than 12
  // characters would make substr throw.
  EXPECT_EQ(path.substr(path.size() - 12), u"QV48L8us.DLL");
  EXPECT_EQ(IsJapaneseResourceDll(context, u"QV48L8RS.DLL"), 0);
  DestroyPrinterContext(context, kDestroyNowReason);
}
