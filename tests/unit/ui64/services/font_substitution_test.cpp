// The combined font list and the substitution table of the settings image.
#include "ui64/texts/font_substitution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/printer_context.h"
#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/wide_text.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui_context_fixture.h"

namespace {

// The fixture gives each test a context with two device fonts and one option font, then the tests
// swap substitution tables in and out of its settings image. A list lives in two places, a block
// behind a slot and a count item, and the two must change together because the block carries no
// length of its own. Tests hand a table to SetFontSubstitutionTable, look faces up with
// FindFontSubstitute, and compare raw slot pointers to see which block is current after a snapshot
// is pushed and popped.
class FontSubstitutionTest : public UiContextTest {
 protected:
  void SetUp() override {
    // A fatal failure inside the base set-up returns from that function alone, so the wrapper is
    // what stops here before context_ is used.
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    SetList(kSetting_rdmDeviceFontNum, kSetting_rdmDeviceFont, {u"Courier", u"Letter Gothic"});
    SetList(kSetting_rdmOptionFontNum, kSetting_rdmOptionFont, {u"Bar Code"});
  }
  void** Slot(WORD listId) { return GetFontTableSlot(context_->settingsImage, listId); }
  // Replaces a font list of the current image by the names (the image owns the block).
  void SetList(WORD countId, WORD listId, const std::vector<std::u16string>& names) {
    // The old block is freed before the slot gets its successor, so nothing between here and the
    // store below may read this list.
    FreeMem(*Slot(listId));
    auto* rows = static_cast<FontListRow*>(AllocMem(static_cast<DWORD>(names.size() * sizeof(FontListRow))));
    for (size_t i = 0; i < names.size(); ++i) WideCopy(rows[i].name, 32, names[i].c_str());
    *Slot(listId) = rows;
    SetItemValue(context_, countId, static_cast<INT_PTR>(names.size()));
  }
  // The block comes from AllocMem because SetFontSubstitutionTable keeps the pointer it is given
  // and later frees it; the caller must not free it too.
  static FontSubstitutionRow* Table(const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
    auto* rows = static_cast<FontSubstitutionRow*>(
        AllocMem(static_cast<DWORD>(pairs.size() * sizeof(FontSubstitutionRow))));
    for (size_t i = 0; i < pairs.size(); ++i) {
      WideCopy(rows[i].face, 32, pairs[i].first.c_str());
      WideCopy(rows[i].deviceFont, 32, pairs[i].second.c_str());
    }
    return rows;
  }
  INT_PTR TableCount() { return GetItemValue(context_, kSetting_rdmFontTableNum); }
};

TEST_F(FontSubstitutionTest, TheCombinedListRunsOnIntoTheOptionFontsAndEndsEmpty) {
  // Two device fonts and one option font give 3.
  EXPECT_EQ(GetFontListCount(context_), 3);
  struct Case {
    int index;
    const char16_t* name;
  };
  // Index 2 is past the two device fonts and so lands on option font 2 - 2 = 0. Both 3 and -1 lie
  // outside the list and must give an empty string, not null, since the result goes straight into
  // a std::u16string.
  const Case cases[] = {{0, u"Courier"}, {1, u"Letter Gothic"}, {2, u"Bar Code"}, {3, u""}, {-1, u""}};
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(GetFontListName(context_, c.index)), c.name) << c.index;
}

TEST_F(FontSubstitutionTest, TheSubstituteIsFoundByTheExactFaceElseTheFirstFont) {
  ASSERT_EQ(
      SetFontSubstitutionTable(context_, 2, Table({{u"Arial", u"Helvetica"}, {u"Times", u"Times Roman"}})),
      1);
  struct Case {
    const char16_t* face;
    const char16_t* font;
  };
  // Times sits in the second row, so the search has to go on past Arial. Courier is entry 0 of the
  // combined list, the answer when no row matches.
  const Case cases[] = {
      {u"Times", u"Times Roman"},
      {u"arial", u"Courier"},  // differs only in case: no match
      {u"Symbol", u"Courier"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(FindFontSubstitute(context_, c.face)), c.font)
        << std::string(c.face, c.face + 1);
}

TEST_F(FontSubstitutionTest, WithoutATableTheFirstFontStands) {
  // No default pairs are in the printer data here, so the null table ends as an empty one with a
  // count of 0.
  SetFontSubstitutionTable(context_, 0, nullptr);
  EXPECT_EQ(TableCount(), 0);
  EXPECT_EQ(std::u16string(FindFontSubstitute(context_, u"Arial")), u"Courier");
}

// Without a table of the caller's the printer's default table is read in its place.
TEST_F(FontSubstitutionTest, WithoutATableThePrintersDefaultTableIsRead) {
  // An ASSERT inside the lambda leaves the lambda, not the test, and needs it to return void. The
  // name is copied because SetPrinterDataW takes a writable string.
  auto put = [this](const std::u16string& name, const void* data, DWORD bytes) {
    std::u16string copy = name;
    ASSERT_EQ(SetPrinterDataW(printer_, copy.data(), REG_BINARY, static_cast<BYTE*>(const_cast<void*>(data)),
                              bytes),
              static_cast<DWORD>(ERROR_SUCCESS));
  };
  const WORD count = 1;
  // Zero-filled arrays of 32 characters make each stored half 64 bytes, whatever the length of the
  // name in it.
  WCHAR face[32] = {}, device[32] = {};
  WideCopy(face, 32, u"Arial");
  WideCopy(device, 32, u"Helvetica");
  put(u"DefFontTableNum", &count, sizeof count);
  put(u"TTFontDefTable1", face, sizeof face);
  put(u"DevFontDefTable1", device, sizeof device);
  // The caller's count of 0 does not become the table's count: the stored default count of 1 does.
  EXPECT_EQ(SetFontSubstitutionTable(context_, 0, nullptr), 1);
  EXPECT_EQ(TableCount(), 1);
  EXPECT_EQ(std::u16string(FindFontSubstitute(context_, u"Arial")), u"Helvetica");
}

// As a sheet does: a snapshot, two changes, then Cancel gives back the table of before both.
TEST_F(FontSubstitutionTest, TheTableOfBeforeTheFirstChangeIsKeptForCancel) {
  FontSubstitutionRow* before = Table({{u"Arial", u"Helvetica"}});
  ASSERT_EQ(SetFontSubstitutionTable(context_, 1, before), 1);
  // The snapshot follows the first table, so that this table is the state Cancel has to return to.
  PushDevmodeSnapshot(context_);
  FontSubstitutionRow* first = Table({{u"Arial", u"Courier"}, {u"Times", u"Times"}});
  ASSERT_EQ(SetFontSubstitutionTable(context_, 2, first), 1);
  EXPECT_EQ(context_->workArea->pendingFontTable, before);
  FontSubstitutionRow* second = Table({{u"Arial", u"Bar Code"}});
  // The pending table must not be replaced by this second change, or Cancel would bring back the
  // first change. The pointer first is dead after this call.
  ASSERT_EQ(SetFontSubstitutionTable(context_, 1, second), 1);  // frees the first change's table
  EXPECT_EQ(context_->workArea->pendingFontTable, before);
  EXPECT_EQ(*Slot(kSetting_rdmFontTable), second);
  EXPECT_EQ(std::u16string(FindFontSubstitute(context_, u"Arial")), u"Bar Code");

  // A second argument of 1 cancels and restores the kept table; 0, as in the next test, accepts
  // the change.
  PopDevmodeSnapshot(context_, 1);
  EXPECT_EQ(*Slot(kSetting_rdmFontTable), before);
  EXPECT_EQ(TableCount(), 1);
  EXPECT_EQ(std::u16string(FindFontSubstitute(context_, u"Arial")), u"Helvetica");
}

// OK instead: the kept table goes, the last change stays.
TEST_F(FontSubstitutionTest, AcceptingTheChangeFreesTheKeptTable) {
  ASSERT_EQ(SetFontSubstitutionTable(context_, 1, Table({{u"Arial", u"Helvetica"}})), 1);
  PushDevmodeSnapshot(context_);
  FontSubstitutionRow* change = Table({{u"Arial", u"Courier"}});
  ASSERT_EQ(SetFontSubstitutionTable(context_, 1, change), 1);
  PopDevmodeSnapshot(context_, 0);
  EXPECT_EQ(context_->workArea->pendingFontTable, nullptr);
  // The slot still holds the very block that was passed in, so accepting neither copies nor frees
  // it.
  EXPECT_EQ(*Slot(kSetting_rdmFontTable), change);
}

// A dialog's snapshot inside the sheet's, accepted after the sheet changed the table: the
// table of before stays for the sheet's own Cancel, which gives it back whole.
TEST_F(FontSubstitutionTest, AnAcceptedInnerSnapshotKeepsTheTableTheOuterCancelRestores) {
  FontSubstitutionRow* before = Table({{u"Arial", u"Helvetica"}});
  ASSERT_EQ(SetFontSubstitutionTable(context_, 1, before), 1);
  PushDevmodeSnapshot(context_);
  ASSERT_EQ(SetFontSubstitutionTable(context_, 1, Table({{u"Arial", u"Courier"}})), 1);
  // The inner snapshot is taken when the original table is already parked as pending, so accepting
  // it must not be treated as the end of the outer change. Snapshots are popped in reverse order
  // of pushing.
  PushDevmodeSnapshot(context_);
  PopDevmodeSnapshot(context_, 0);
  EXPECT_EQ(context_->workArea->pendingFontTable, before);

  PopDevmodeSnapshot(context_, 1);
  EXPECT_EQ(*Slot(kSetting_rdmFontTable), before);
  EXPECT_EQ(std::u16string(FindFontSubstitute(context_, u"Arial")), u"Helvetica");
}

}  // namespace
