// Text settings, undo snapshots, the item-table copy, the module dispatch and the decoration
// of post-tray strings, over a created context.
#include <cstring>
#include <string>
#include <vector>

#include "../settings_fixture.h"
#include "faults.h"
#include "foundation/alloc.h"
#include "foundation/resource_strings.h"
#include "modules/module_conditions.h"
#include "modules/module_table.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/host.h"

namespace snapshots_text_test {

// A font name (or user ID, or file) the ANSI code page cannot hold would be stored as question
// marks, another name: it is not stored at all.
TEST_F(SettingsTest, ANameTheCodePageCannotHoldIsNotStoredAsQuestionMarks) {
  ASSERT_NE(Open(), nullptr);
  OptionItem* font = FindItemById(context_, kSetting_wdmWmFontName);
  // Stored first so that the refused name can be seen to leave the old one in place.
  ASSERT_NE(SetItemText(context_, font, u"Arial"), nullptr);
  EXPECT_EQ(SetItemText(context_, font, u"\u660E\u671D"), nullptr);
  WCHAR back[64];
  ASSERT_NE(GetItemText(context_, font, back), nullptr);
  EXPECT_EQ(std::u16string(back), u"Arial");
}

TEST_F(SettingsTest, AnsiTextIsCutAtTheFieldAndWideTextKeepsItsTerminator) {
  ASSERT_NE(Open(), nullptr);
  OptionItem* ansi = FindItemById(context_, kSetting_rdmOwnerName);  // 17 bytes
  // Remembered because this item fills its field completely; a terminator written after 17 letters
  // would land on this byte.
  BYTE next = ItemValueAddress(context_, ansi)[17];
  BYTE* at = SetItemText(context_, ansi, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(std::memcmp(at, "ABCDEFGHIJKLMNOPQ", 17), 0);  // the field's size, no terminator
  EXPECT_EQ(at[17], next) << "the byte after the field is another setting's";
  WCHAR back[17 + 1];
  // Filled with a visible character, so the terminator found below must have been written by
  // GetItemText.
  std::fill(std::begin(back), std::end(back), u'?');
  EXPECT_EQ(GetItemText(context_, ansi, back), at);
  // The field holds 17 letters but the read gives back 16, as the last place goes to the
  // terminator.
  EXPECT_EQ(std::u16string(back), u"ABCDEFGHIJKLMNOP");  // terminated within 17 characters
  // A DEVMODE text that the private check reads keeps its terminator within the field.
  OptionItem* checked = FindItemById(context_, kSetting_rdmIniFileName);  // 16 bytes
  at = SetItemText(context_, checked, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  ASSERT_NE(at, nullptr);
  // The comparison includes the literal's own terminator: 15 letters and a zero fill the 16 bytes.
  EXPECT_EQ(std::memcmp(at, "ABCDEFGHIJKLMNO", 16), 0);
  // A text write marks its item as a number write does, leaving 1 in the low flag bits.
  EXPECT_EQ(ansi->flags & 3, 1u);

  OptionItem* wide = FindItemById(context_, kSetting_dmFormName);  // 64 bytes
  std::u16string longText(40, u'x');
  at = SetItemText(context_, wide, longText.c_str());
  ASSERT_NE(at, nullptr);
  WCHAR read[64];
  ASSERT_NE(GetItemText(context_, wide, read), nullptr);
  // 64 bytes are 32 wide characters, so 31 are kept and the terminator takes bytes 62 and 63.
  EXPECT_EQ(std::u16string(read), std::u16string(31, u'x'));
  EXPECT_EQ(at[62] | at[63], 0);

  WCHAR small[4];
  // The limit counts characters including the terminator, so 4 leaves room for three.
  EXPECT_EQ(GetItemTextById(context_, kSetting_dmFormName, small, 4), small);
  EXPECT_EQ(std::u16string(small), u"xxx");
  OptionItem* number = FindItemById(context_, kSetting_dmOrientation);
  WCHAR wrong[8];
  // Asking for the text of a number item is not answered with null: the buffer comes back holding
  // the word "wrong".
  EXPECT_NE(GetItemTextById(context_, kSetting_dmOrientation, wrong, 8), nullptr);
  EXPECT_EQ(std::u16string(wrong), u"wrong");
  EXPECT_EQ(GetItemText(context_, number, nullptr), nullptr);
  EXPECT_EQ(GetItemText(context_, nullptr, wrong), nullptr);
}

// An address written to a text setting copies the text up to its end, never past it.
TEST_F(SettingsTest, TextWrittenByAddressStopsAtItsTerminator) {
  ASSERT_NE(Open(), nullptr);
  // Fills all 16 bytes first, so that leftovers behind the shorter text would show.
  SetItemValue(context_, kSetting_rdmIniFileName, reinterpret_cast<INT_PTR>("FULLFULLFULLFULL"));
  const char* shortText = "AB";
  SetItemValue(context_, kSetting_rdmIniFileName, reinterpret_cast<INT_PTR>(shortText));
  auto* at = reinterpret_cast<const char*>(GetItemValue(context_, kSetting_rdmIniFileName));
  // The two letters are followed by zeros up to the field's end. The source is only three bytes
  // long, so copying a full field from it would read past the literal.
  EXPECT_EQ(std::memcmp(at, "AB\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
  // A null address empties the text. The pointer taken above still points into the field, so it
  // sees the change.
  SetItemValue(context_, kSetting_rdmIniFileName, 0);
  EXPECT_EQ(at[0], 0);
}

TEST_F(SettingsTest, ThreeSnapshotsRestoreInTurnAndTheOldestRepeats) {
  ASSERT_NE(Open(), nullptr);
  auto orientation = [&] { return GetItemValue(context_, kSetting_dmOrientation); };
  for (INT_PTR value = 1; value <= 3; ++value) {
    SetItemValue(context_, kSetting_dmOrientation, value);
    // Each snapshot gets a change word of its own, 0x10000 to 0x30000, to show that the word is
    // restored along with the image.
    context_->workArea->changeState[0] = static_cast<DWORD>(value << 16);
    PushDevmodeSnapshot(context_);
  }
  // This value is never pushed, so the first pop must drop it and bring back 3.
  SetItemValue(context_, kSetting_dmOrientation, 9);
  // Four pops meet three snapshots, so the last one gives 1 again instead of failing.
  for (INT_PTR expected : {3, 2, 1, 1}) {
    PopDevmodeSnapshot(context_, 1);
    EXPECT_EQ(orientation(), expected);
    EXPECT_EQ(GetChangeState(context_), static_cast<DWORD>(expected << 16));
    // A restored state counts as unmodified, both in the context and in the item's own flags.
    EXPECT_EQ(context_->workArea->modifiedFlag, 0u);
    EXPECT_EQ(FindItemById(context_, kSetting_dmOrientation)->flags & 3, 0u);
  }
}

// The restored image may point at the very table the current image holds: it stays alive.
TEST_F(SettingsTest, ARestoreFreesTheCurrentFontTableOnlyWhenTheRestoredImageDoesNotHoldIt) {
  ASSERT_NE(Open(), nullptr);
  void* shared = AllocMem(16);
  SetItemValue(context_, kSetting_rdmFontTable, reinterpret_cast<INT_PTR>(shared));
  // The snapshot copies the pointer, not the table, so two images now hold the same block.
  PushDevmodeSnapshot(context_);
  // The pending pointer names that block as well. The pop has to reset it without freeing a table
  // that the restored image still uses.
  context_->workArea->pendingFontTable = shared;
  PopDevmodeSnapshot(context_, 1);
  EXPECT_EQ(context_->workArea->pendingFontTable, nullptr);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmFontTable), reinterpret_cast<INT_PTR>(shared));
  std::memset(shared, 0x5A, 16);  // still ours (ASan reports a freed block)

  void* replaced = AllocMem(16);
  PushDevmodeSnapshot(context_);
  // Now the current image and the snapshot hold different tables, so the current one has no other
  // holder once the pop has run.
  SetItemValue(context_, kSetting_rdmFontTable, reinterpret_cast<INT_PTR>(replaced));
  context_->workArea->pendingFontTable = shared;
  PopDevmodeSnapshot(context_, 1);  // frees the replacement, restores the shared table
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmFontTable), reinterpret_cast<INT_PTR>(shared));
  FreeMem(shared);
  SetItemValue(context_, kSetting_rdmFontTable, 0);
  // The undo images may still hold the address of the block just freed, so their slots are emptied
  // before teardown.
  for (BYTE* image : context_->workArea->undoImages)
    *GetFontTableSlot(image, kSetting_rdmFontTable) = nullptr;
}

TEST_F(SettingsTest, ItemTableCopyRestoresFlagsAndSurvivesEachFailedAllocation) {
  ASSERT_NE(Open(), nullptr);
  OptionItem* item = FindItemById(context_, kSetting_rdmMediaType);
  const uint64_t flags = item->flags;
  FaultLoopResult result = FailEachAllocation([&] {
    TableVector<OptionItem>* copy = SaveItemTable(context_);
    bool whole = copy && copy->rows;
    // Overwrites the flags so that a restore, or the lack of one, can be seen.
    item->flags = 0x3FF;
    RestoreItemTable(context_, copy);
    // A copy without rows (or none) restores nothing.
    EXPECT_EQ(item->flags, whole ? flags : 0x3FFu);
    // Put back by hand, because a run with a failed copy leaves 0x3FF behind and the next run
    // expects the original flags.
    item->flags = flags;
    return whole;
  });
  EXPECT_TRUE(result.succeeded);
  // Saving takes two allocations, the copy and its rows: one run fails the first, one the second,
  // and the third succeeds.
  EXPECT_EQ(result.runs, 3u);
  RestoreItemTable(context_, nullptr);
}

namespace {
struct Recorder {
  std::vector<int> rows;
  int answeringRow = -1;
};
// The hooks are plain function pointers with no room for state, so they find their recorder
// through this global. It must be set while any recording hook is installed.
Recorder* gRecorder = nullptr;

// The row number is a template argument so that each row gets a function of its own, which can
// tell which row was called.
template <int Row>
int RecordCommand(PrinterContext*, WORD, void*) {
  gRecorder->rows.push_back(Row);
  return Row == gRecorder->answeringRow;
}
template <int Row>
int RecordEvent(PrinterContext*, DWORD, void*, void*) {
  gRecorder->rows.push_back(Row);
  return Row == gRecorder->answeringRow;
}
}  // namespace

TEST_F(SettingsTest, DispatchVisitsRowsInOrderUntilTheFirstAnswer) {
  ASSERT_NE(Open(), nullptr);
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context_, &count);
  ASSERT_EQ(count, kFeatureModuleCount);
  EXPECT_EQ(rows[4].privateSize, 8);
  EXPECT_NE(rows[4].privateData, nullptr);
  Recorder recorder;
  gRecorder = &recorder;
  rows[2].commandHook = RecordCommand<2>;
  rows[5].commandHook = RecordCommand<5>;
  rows[7].commandHook = RecordCommand<7>;
  rows[2].eventHook = RecordEvent<2>;
  rows[5].eventHook = RecordEvent<5>;
  rows[7].eventHook = RecordEvent<7>;
  rows[6].eventHook = nullptr;  // an empty slot is passed over
  struct Case {
    int answeringRow;
    // With -1 no row answers and all three are visited. With 5 answering, row 7 is not called, and
    // with 2 the walk ends at once.
    std::vector<int> visited;
  } cases[] = {{-1, {2, 5, 7}}, {5, {2, 5}}, {2, {2}}};
  for (const Case& c : cases) {
    // Assigning to the same object keeps the global pointer valid while clearing the visits and
    // setting the new answering row.
    recorder = {{}, c.answeringRow};
    SendModuleCommand(context_, 312);
    EXPECT_EQ(recorder.rows, c.visited);
    recorder.rows.clear();
    BroadcastModuleEvent(context_, kModuleEventSnapshotPushed, nullptr);
    EXPECT_EQ(recorder.rows, c.visited);
  }
  // The original hooks must be back before the recorder goes away: the recording ones use the
  // global pointer, which is cleared below, and would crash if teardown sent an event.
  const FeatureModuleEntry* table = GetFeatureModules(nullptr);
  for (int i = 0; i < count; ++i) {
    rows[i].commandHook = table[i].commandHook;
    rows[i].eventHook = table[i].eventHook;
  }
  gRecorder = nullptr;
  EXPECT_EQ(EvalModuleCondition(context_, 1333), 0);
  EXPECT_EQ(IsBuildFeatureOn(context_, 5, 0), 1);
  EXPECT_EQ(IsBuildFeatureOn(context_, 6, 0), 0);
  // The cast keeps the low 16 bits, so this asks for feature 2.
  EXPECT_EQ(IsBuildFeatureOn(context_, static_cast<WORD>(65536 + 2), 0), 1);
}

TEST_F(SettingsTest, PostTrayStringsGainTheTrayName) {
  ASSERT_NE(Open(), nullptr);
  const std::u16string path = u"C:\\drivers\\KOLTRSEN.DLL";
  ASSERT_TRUE(winsub::host::InstallFile(TEST_RESOURCE_MODULE_PATH, path));
  // The module has to be loaded from this path before the strings are asked for.
  ASSERT_NE(GetResourceModuleAt(context_, path.c_str()), nullptr);
  OptionItem* name = FindItemById(context_, kSetting_wdmPrintPostTray1Name);
  ASSERT_NE(SetItemText(context_, name, u"Upper bin"), nullptr);
  WCHAR text[64];
  for (UINT id : {29u, 813u, 50017u}) {
    LoadResourceString(context_, id, text, 64, 1);
    std::u16string value = text;
    // Only the part from the colon on is compared, as the text before it differs between ids.
    EXPECT_EQ(value.substr(value.find(u':')), u":Upper bin") << id;
  }
  // 14 characters include the terminator, so "Post tray 1:" with its 12 characters leaves room for
  // one letter of the name.
  LoadResourceString(context_, 29, text, 14, 1);
  EXPECT_EQ(std::u16string(text), u"Post tray 1:U");
}

}  // namespace snapshots_text_test
