// The interface DLL's font-table steps: the default substitution table reloaded from its published
// pairs (whole or not at all), the stale numbered pairs removed only after a new table is stored,
// and the device sheet's save of the items with the font lists.
#include "ui64/texts/font_tables.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "description/desc_queries.h"
#include "faults.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui_context_fixture.h"
#include "wide_text.h"

namespace {

bool IsFontListValue(const std::u16string& name) {
  for (const char16_t* list : {u"DeviceFont", u"DeviceFontNum", u"OptionFont", u"OptionFontNum", u"FontTable",
                               u"FontTableNum", u"LastFontTableNum"})
    if (name == list) return true;
  return false;
}

class FontTablesTest : public UiContextTest {
 protected:
  void Put(const std::u16string& name, const void* data, DWORD bytes) {
    std::u16string copy = name;
    ASSERT_EQ(SetPrinterDataW(printer_, copy.data(), REG_BINARY, static_cast<BYTE*>(const_cast<void*>(data)),
                              bytes),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  void PutCount(const std::u16string& name, WORD count) { Put(name, &count, sizeof count); }
  // One 64-byte half holding text (bytes: the size actually stored).
  void PutHalf(const std::u16string& name, const std::u16string& text, DWORD bytes = 64) {
    WCHAR half[32] = {};
    std::copy(text.begin(), text.end(), half);
    Put(name, half, bytes);
  }
  void Drop(const std::u16string& name) {
    std::u16string copy = name;
    DeletePrinterDataW(printer_, copy.data());
  }
  bool Has(const std::u16string& name) {
    std::u16string copy = name;
    DWORD type = 0, needed = 0;
    BYTE probe[64];
    return GetPrinterDataW(printer_, copy.data(), &type, probe, sizeof probe, &needed) == ERROR_SUCCESS;
  }
  static std::u16string Numbered(const char16_t* stem, int n) { return stem + std::u16string(1, u'0' + n); }

  WORD Count() { return static_cast<WORD>(GetItemValue(context_, kSetting_rdmFontTableNum)); }
  FontSubstitutionRow* Table() {
    return static_cast<FontSubstitutionRow*>(
        *GetFontTableSlot(context_->settingsImage, kSetting_rdmFontTable));
  }
  // Gives the context a current table of count pairs "Face<n>" -> "Dev<n>".
  void GiveTable(WORD count) {
    ReleaseFontSubstitutionTable(context_);
    auto* pairs =
        static_cast<FontSubstitutionRow*>(AllocMem(static_cast<DWORD>(count * sizeof(FontSubstitutionRow))));
    for (WORD n = 0; n < count; ++n) {
      std::u16string face = Numbered(u"Face", n + 1), device = Numbered(u"Dev", n + 1);
      std::copy(face.begin(), face.end(), pairs[n].face);
      std::copy(device.begin(), device.end(), pairs[n].deviceFont);
    }
    *GetFontTableSlot(context_->settingsImage, kSetting_rdmFontTable) = pairs;
    SetItemValue(context_, kSetting_rdmFontTableNum, count);
  }
};

// The default pairs replace whatever table the settings held: all of them, or none when one
// of the pairs the count declares cannot be read whole.
TEST_F(FontTablesTest, TheDefaultTableLoadsWholeOrNotAtAll) {
  struct Case {
    const char* what;
    int declared;  // -1: no DefFontTableNum
    int present;   // default pairs stored, from 1
    DWORD secondFaceBytes;
    int result;
    WORD count;
  } cases[] = {
      {"no default count", -1, 0, 64, 1, 0},
      {"a count of 0", 0, 0, 64, 1, 0},
      {"two of two", 2, 2, 64, 1, 2},
      {"two declared, one present", 2, 1, 64, 0, 0},
      {"a half of the wrong size", 2, 2, 32, 0, 0},
  };
  // The user's own pairs, which the default load must not take.
  PutHalf(u"TTFontTable1", u"UserFace");
  PutHalf(u"DevFontTable1", u"UserDev");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GiveTable(3);
    Drop(u"DefFontTableNum");
    for (int n = 1; n <= 2; ++n) {
      Drop(Numbered(u"TTFontDefTable", n));
      Drop(Numbered(u"DevFontDefTable", n));
    }
    if (c.declared >= 0) PutCount(u"DefFontTableNum", static_cast<WORD>(c.declared));
    for (int n = 1; n <= c.present; ++n) {
      PutHalf(Numbered(u"TTFontDefTable", n), Numbered(u"Arial", n), n == 2 ? c.secondFaceBytes : 64);
      PutHalf(Numbered(u"DevFontDefTable", n), Numbered(u"Helv", n));
    }
    EXPECT_EQ(LoadDefaultFontTable(printer_, context_), c.result);
    EXPECT_EQ(Count(), c.count);
    if (c.count == 0) {
      EXPECT_EQ(Table(), nullptr);
      continue;
    }
    ASSERT_NE(Table(), nullptr);
    EXPECT_EQ(std::u16string(Table()[0].face), u"Arial1");
    EXPECT_EQ(std::u16string(Table()[1].face), u"Arial2");
    EXPECT_EQ(std::u16string(Table()[1].deviceFont), u"Helv2");
  }
}

// A shorter table deletes the pairs above its count through the interface variant, and only
// once the new pairs and both counts are stored; a failed store deletes nothing.
TEST_F(FontTablesTest, StalePairsGoAfterTheNewTable) {
  GiveTable(4);
  ASSERT_EQ(SaveFontSubstitutionTable(printer_, context_, 0), 1);
  ASSERT_TRUE(Has(u"DevFontTable4"));

  GiveTable(2);
  bool saved = false;
  FaultLoopResult result = FailEach(
      {FaultKind::kPrinterDataWrite},
      [&] {
        saved = SaveFontSubstitutionTable(printer_, context_, 0) == 1;
        return saved;
      },
      [&] {
        if (!saved)
          EXPECT_TRUE(Has(u"TTFontTable3") && Has(u"DevFontTable4"))
              << "nothing goes while the count names them";
      });
  EXPECT_TRUE(result.succeeded);
  EXPECT_GT(result.failures, 0u);

  GiveTable(4);
  ASSERT_EQ(SaveFontSubstitutionTable(printer_, context_, 0), 1);
  GiveTable(2);
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(SaveFontSubstitutionTable(printer_, context_, 0), 1);
  std::vector<std::u16string> calls;
  for (const auto& call : winsub::spooler::CallLog())
    if (call.function != "GetPrinterDataW") calls.push_back(call.valueName);
  const std::vector<std::u16string> deleted = {u"TTFontTable3", u"DevFontTable3", u"TTFontTable4",
                                               u"DevFontTable4"};
  ASSERT_GE(calls.size(), deleted.size());
  EXPECT_EQ(std::vector<std::u16string>(calls.end() - 4, calls.end()), deleted);
  EXPECT_NE(std::find(calls.begin(), calls.end() - 4, u"FontTableNum"), calls.end() - 4);
  for (int n = 3; n <= 4; ++n)
    EXPECT_FALSE(Has(Numbered(u"TTFontTable", n)) || Has(Numbered(u"DevFontTable", n)));
  EXPECT_TRUE(Has(u"TTFontTable2") && Has(u"DevFontTable2"));
}

// The device sheet's save: a font list unchanged since the saved image is not written again.
TEST_F(FontTablesTest, TheDeviceSaveWritesOnlyChangedListsAndAnswersForTheItems) {
  FreeSavedImageLists(context_);
  TakeSavedImage(context_);
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(SaveDeviceSettingsChangedFonts(printer_, context_), 1);
  for (const auto& call : winsub::spooler::CallLog())
    EXPECT_FALSE(IsFontListValue(call.valueName)) << Narrow(call.valueName);

  GiveTable(1);
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(SaveDeviceSettingsChangedFonts(printer_, context_), 1);
  bool tableWritten = false;
  for (const auto& call : winsub::spooler::CallLog()) tableWritten |= call.valueName == u"FontTableNum";
  EXPECT_TRUE(tableWritten);
}

}  // namespace
