// The font lists: seeded from the description image on an empty printer, records before
// counts, a missing pair dropping the table, and the interface DLL's deletion of stale pairs.
#include <algorithm>
#include <cstring>

#include "../store_fixture.h"
#include "description/desc_queries.h"
#include "faults.h"
#include "foundation/library_variant.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "wide_text.h"
#include "winsub/faults.h"

namespace {
long Position(const std::vector<std::u16string>& names, const std::u16string& name) {
  auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? -1 : static_cast<long>(at - names.begin());
}

std::u16string RecordName(const std::string& bytes, size_t record) {
  std::u16string name(32, u'\0');
  std::memcpy(name.data(), bytes.data() + record * 68 + 4, 64);
  return name.substr(0, name.find(u'\0'));
}

TEST_F(StoreTest, AnEmptyPrinterIsSeededFromTheDescriptionImage) {
  ForgetFontLists();
  winsub::spooler::ResetCallLog();
  PrinterContext* context = Fresh();
  EXPECT_EQ(GetItemValue(context, kSetting_rdmDeviceFontNum), 4);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmOptionFontNum), 2);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmFontTableNum), 6);
  auto* pairs =
      static_cast<FontSubstitutionRow*>(*GetFontTableSlot(context->settingsImage, kSetting_rdmFontTable));
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(std::u16string(pairs[3].face), u"Times New Roman");
  EXPECT_EQ(std::u16string(pairs[3].deviceFont), u"Times");

  EXPECT_EQ(Data(u"DeviceFontNum"), std::string("\x04\0", 2));
  std::string devices = Data(u"DeviceFont");
  ASSERT_EQ(devices.size(), 4u * 68);
  EXPECT_EQ(devices[0], 1) << "the first field is the font number";
  EXPECT_EQ(RecordName(devices, 3), u"Symbol");
  EXPECT_EQ(Data(u"OptionFontNum"), std::string("\x02\0", 2));
  EXPECT_EQ(RecordName(Data(u"OptionFont"), 1), u"OCR-B");
  EXPECT_EQ(Data(u"FontTableNum"), std::string("\x06\0", 2));
  EXPECT_EQ(Data(u"LastFontTableNum"), std::string("\x06\0", 2));
  EXPECT_EQ(Data(u"TTFontTable6").size(), 64u);

  // Records before the counts that name them.
  std::vector<std::u16string> written = Logged("SetPrinterDataW");
  EXPECT_LT(Position(written, u"DeviceFont"), Position(written, u"DeviceFontNum"));
  EXPECT_LT(Position(written, u"OptionFont"), Position(written, u"OptionFontNum"));
  EXPECT_LT(Position(written, u"DevFontTable6"), Position(written, u"LastFontTableNum"));
  EXPECT_LT(Position(written, u"LastFontTableNum"), Position(written, u"FontTableNum"));

  Destroy(context);
  winsub::spooler::ResetCallLog();
  context = Fresh();
  EXPECT_EQ(GetItemValue(context, kSetting_rdmFontTableNum), 6);
  EXPECT_TRUE(Logged("SetPrinterDataW").empty()) << "seeded once";
}

// A table kept only as pairs of their own (as before the one-value table): a missing pair
// drops the whole table.
TEST_F(StoreTest, AMissingPairDropsTheWholeTable) {
  DropData(u"FontTable");
  DropData(u"DevFontTable2");
  winsub::spooler::ResetCallLog();
  PrinterContext* context = Fresh();
  EXPECT_EQ(GetItemValue(context, kSetting_rdmFontTableNum), 0);
  EXPECT_EQ(*GetFontTableSlot(context->settingsImage, kSetting_rdmFontTable), nullptr);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmDeviceFontNum), 4) << "the other lists load";
  EXPECT_TRUE(Logged("SetPrinterDataW").empty()) << "a present count is never reseeded";
}

TEST_F(StoreTest, ACountBeyondTheStoredRecordsReadsTheWholeRecordsPresent) {
  std::string records = Data(u"DeviceFont");
  PutData(u"DeviceFont", records.substr(0, 2 * 68 + 30));
  PutData(u"OptionFont", Data(u"OptionFont") + std::string(68, 'x'));
  PrinterContext* context = Fresh();
  EXPECT_EQ(GetItemValue(context, kSetting_rdmDeviceFontNum), 2);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmOptionFontNum), 2) << "records beyond the count are not taken";
  auto* fonts = static_cast<FontListRow*>(*GetFontTableSlot(context->settingsImage, kSetting_rdmOptionFont));
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts[1].fontId, 102u);
}

// A kill between two pair values leaves a mix of two tables in the pairs; the one-value
// table is read whole instead, and its pairs decide the count.
TEST_F(StoreTest, TheOneValueTableIsReadWholeWhateverThePairsHold) {
  std::string table = Data(u"FontTable");
  ASSERT_EQ(table.size(), 6u * 128);
  PutData(u"TTFontTable1", std::string(64, 'x'));
  PutData(u"FontTableNum", std::string("\x02\0", 2));
  PrinterContext* context = Fresh();
  ASSERT_EQ(GetItemValue(context, kSetting_rdmFontTableNum), 6);
  auto* pairs =
      static_cast<FontSubstitutionRow*>(*GetFontTableSlot(context->settingsImage, kSetting_rdmFontTable));
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pairs), 6 * 128), table);
  // A shorter table is stored as one value too, before its pairs and counts.
  SetItemValue(context, kSetting_rdmFontTableNum, 1);
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(SaveFontSubstitutionTable(printer_, context, 0), 1);
  EXPECT_EQ(Data(u"FontTable"), table.substr(0, 128));
  EXPECT_EQ(Logged("SetPrinterDataW").front(), u"FontTable");
  Destroy(context);
}

// Names that fill their 32 characters without a terminator are read as 31 characters, so no
// reader of the table runs past a name.
TEST_F(StoreTest, AStoredNameWithoutTerminatorIsReadCutToItsField) {
  std::u16string face(32, u'A'), device(32, u'B');
  PutData(u"FontTable", std::string(reinterpret_cast<const char*>(face.data()), 64) +
                            std::string(reinterpret_cast<const char*>(device.data()), 64));
  PutData(u"FontTableNum", std::string("\x01\0", 2));
  PrinterContext* context = Fresh();
  ASSERT_EQ(GetItemValue(context, kSetting_rdmFontTableNum), 1);
  auto* pairs =
      static_cast<FontSubstitutionRow*>(*GetFontTableSlot(context->settingsImage, kSetting_rdmFontTable));
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(std::u16string(pairs[0].face), std::u16string(31, u'A'));
  EXPECT_EQ(std::u16string(pairs[0].deviceFont), std::u16string(31, u'B'));
  Destroy(context);
}

// A list that grows gets its count first, one that shrinks its records first: a kill between
// the two leaves a count at least as large as the records, which load whole.
TEST_F(StoreTest, TheLargerCountOfAListIsWrittenFirst) {
  PrinterContext* context = Fresh();
  ASSERT_EQ(GetItemValue(context, kSetting_rdmDeviceFontNum), 4);
  SetItemValue(context, kSetting_rdmDeviceFontNum, 2);
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(SaveDeviceFontList(printer_, context, 0), 1);
  EXPECT_EQ(Logged("SetPrinterDataW"), (std::vector<std::u16string>{u"DeviceFont", u"DeviceFontNum"}));
  SetItemValue(context, kSetting_rdmDeviceFontNum, 3);
  winsub::spooler::ResetCallLog();
  // Killed after the count: the two records of the shorter list load whole.
  winsub::faults::FailPrinterDataWrites(2);
  EXPECT_EQ(SaveDeviceFontList(printer_, context, 0), 0);
  winsub::faults::FailPrinterDataWrites(0);
  EXPECT_EQ(Logged("SetPrinterDataW").front(), u"DeviceFontNum");
  Destroy(context);
  context = Fresh();
  EXPECT_EQ(GetItemValue(context, kSetting_rdmDeviceFontNum), 2);
  Destroy(context);
}

// The interface DLL's hook, as it registers it: it deletes the pairs above the new count.
std::vector<std::pair<WORD, WORD>> gHookCalls;
void DeleteStalePairs(HANDLE printer, WORD count, WORD previous) {
  gHookCalls.emplace_back(count, previous);
  // The counts already name the new table when the hook runs.
  WORD stored = 0;
  ReadPrinterData(printer, &stored, 2, u"FontTableNum");
  EXPECT_EQ(stored, count);
  for (WORD n = static_cast<WORD>(count + 1); n <= previous; ++n) {
    std::u16string face = u"TTFontTable" + std::u16string(1, static_cast<char16_t>(u'0' + n));
    std::u16string device = u"DevFontTable" + std::u16string(1, static_cast<char16_t>(u'0' + n));
    DeletePrinterDataW(printer, face.data());
    DeletePrinterDataW(printer, device.data());
  }
}

TEST_F(StoreTest, AShorterTableDeletesOnlyThePairsAboveTheNewCountAfterItIsStored) {
  static const LibraryVariant variant = {.afterFontTableWrite = DeleteStalePairs};
  RegisterLibraryVariant(&variant);
  gHookCalls.clear();
  PrinterContext* context = Fresh();
  SetItemValue(context, kSetting_rdmFontTableNum, 1);
  EXPECT_EQ(SaveFontSubstitutionTable(printer_, context, 0), 1);
  RegisterLibraryVariant(nullptr);
  EXPECT_EQ(gHookCalls, (std::vector<std::pair<WORD, WORD>>{{1, 6}}));
  EXPECT_EQ(Data(u"FontTableNum"), std::string("\x01\0", 2));
  EXPECT_EQ(Data(u"TTFontTable1").size(), 64u);
  EXPECT_EQ(Data(u"TTFontTable2"), "<missing>");
  EXPECT_EQ(Data(u"DevFontTable6"), "<missing>");
  Destroy(context);
  EXPECT_EQ(GetItemValue(Fresh(), kSetting_rdmFontTableNum), 1);
}

TEST_F(StoreTest, TheDefaultTableHasItsOwnValues) {
  PrinterContext* context = Fresh();
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(SaveFontSubstitutionTable(printer_, context, kFontListFromImage | kFontTableDefault), 1);
  EXPECT_EQ(Data(u"DefFontTableNum"), std::string("\x06\0", 2));
  EXPECT_EQ(Data(u"DevFontDefTable6").size(), 64u);
  std::vector<std::u16string> written = Logged("SetPrinterDataW");
  EXPECT_EQ(Position(written, u"FontTableNum"), -1);
  EXPECT_EQ(written.back(), u"DefFontTableNum");
}

TEST_F(StoreTest, AnUnchangedListIsNotWrittenAgain) {
  PrinterContext* context = Fresh();
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(SaveDeviceFontList(printer_, context, kFontListUnlessUnchanged), 1);
  EXPECT_EQ(SaveFontSubstitutionTable(printer_, context, kFontListUnlessUnchanged), 1);
  EXPECT_TRUE(Logged("SetPrinterDataW").empty());
  EXPECT_EQ(SaveOptionFontList(printer_, context, 0), 1);
  EXPECT_EQ(Logged("SetPrinterDataW"), (std::vector<std::u16string>{u"OptionFont", u"OptionFontNum"}));
}

TEST_F(StoreTest, AFailedRecordWriteLeavesTheCountAlone) {
  PrinterContext* context = Fresh();
  SetItemValue(context, kSetting_rdmDeviceFontNum, 3);
  winsub::faults::FailPrinterDataWrites(1);
  EXPECT_EQ(SaveDeviceFontList(printer_, context, 0), 0);
  EXPECT_EQ(Data(u"DeviceFontNum"), std::string("\x04\0", 2));
}

TEST_F(StoreTest, ContextsWithStoredSettingsLeakNothingUnderFailedAllocations) {
  ForgetFontLists();
  FaultLoopResult result = FailEachAllocation(
      [&] {
        PrinterContext* context =
            CreatePrinterContext(printer_, printer_, nullptr, 0, kModeInterface, 0, nullptr, nullptr);
        if (!context) return false;
        DestroyPrinterContext(context, kDestroyNowReason);
        return true;
      },
      {}, {.stride = 7});
  EXPECT_TRUE(result.succeeded);
}
// A reload and saves of every class under failed allocations: each completes, and nothing is
// left allocated, the font lists replaced on the reload included.
TEST_F(StoreTest, LoadsAndSavesLeakNothingUnderFailedAllocations) {
  FaultLoopResult result = FailEachAllocation(
      [&] {
        PrinterContext* context =
            CreatePrinterContext(printer_, printer_, nullptr, 0, kModeInterface, 0, nullptr, nullptr);
        if (!context) return false;
        LoadStoredSettings(printer_, kLoadAllStored, context);
        SaveDeviceItems(printer_, context, kStorageClassAll, kSaveAllItems);
        SaveDeviceFontList(printer_, context, 0);
        DestroyPrinterContext(context, kDestroyNowReason);
        return true;
      },
      {}, {.stride = 3, .throughEveryAllocation = true});
  EXPECT_TRUE(result.succeeded);
}
}  // namespace
