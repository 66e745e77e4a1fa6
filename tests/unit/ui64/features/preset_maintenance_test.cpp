// The preset maintenance dialog over a list of the per-user INI: moves that never touch row 0,
// deletes that need the node's alert confirmed and keep the file, each list edit one profile
// write, the buttons' states, duplicate names, imports that stop at 16 presets, the name check
// and the last file dialog's offset.
#include "ui64/features/preset_maintenance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sheet/sheet_fixture.h"
#include "bus/module_bus.h"
#include "faults.h"
#include "foundation/alloc.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "kolt/feature_modules.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "tables/model_tables.h"
#include "ui64/dialogs/dialog_state.h"
#include "ui64/features/feature_state.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/module_calls/preset_list_rows.h"
#include "ui64/module_calls/settings_file_calls.h"
#include "ui64/sheet/sheet_state.h"
#include "winsub/wtext.h"

namespace {

// Each id serves as the record's controlId and commandId, as the child window's own id and as the
// low word of a WM_COMMAND, so Control(), the windows and the hook all agree on one number.
enum : WORD {
  kMaintList = 2139,
  kMaintDelete = 2140,
  kMaintRefresh = 2141,
  kMaintImport = 2142,
  kMaintMoveBack = 2143,
  kMaintMoveNext = 2144,
  kMaintName = 2145,
  kMaintComment = 2146,
  kMaintExport = 2705,
};
// The option code of the first preset, whose string is its key "PresetList0"; the next ones follow.
constexpr int kFirstPresetCode = 119;

// One preset as three values of the per-user INI. The defaulted comparison takes file, name and
// comment together, so an edit that moved a name but left its file behind would fail a list
// comparison.
struct MaintEntry {
  std::u16string file, name, comment;
  bool operator==(const MaintEntry&) const = default;
};

// Builds the INI key of one value of a preset: index 2 gives "PresetList2", the key of the file
// path, and with the suffix "Name" it gives "PresetList2Name".
std::u16string MaintKey(int index, const char16_t* suffix = u"") {
  return u"PresetList" + winsub::Utf8ToUtf16(std::to_string(index)) + suffix;
}

// Each test writes a list to the per-user INI, runs an edit or a hook on page_, and reads the INI
// back. The list box holds rows of its own, so the helpers keep the two in step by hand.
class PresetMaintenanceTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    std::u16string ini = UserIniPath(context_);
    // The INI's folder has to exist before the first profile write, so the path is cut at its last
    // backslash and that folder is made.
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\p"));
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddString(builder, kMessage_PresetNameTaken, u"That name is taken");
    winsub::host::AddString(builder, kMessage_PresetListFull, u"The list is full");
    winsub::host::AddString(builder, kMessage_PresetSave, u"Name the preset");
    // This is the text of the alert on the node the delete test gives its button. Having its own
    // wording lets Boxes() tell the confirmation from the other messages.
    winsub::host::AddString(builder, kMessage_DuplexOn, u"Delete it?");
    // The model's strings of the first presets' codes: their keys in the per-user INI.
    for (int i = 0; i < 4; ++i)
      winsub::host::AddString(builder, static_cast<WORD>(kFirstPresetCode + i), MaintKey(i));
    LoadModule(winsub::host::BuildResourceModule(builder));
    BuildDialog();
  }
  // The framework runs this even when SetUp stopped at a failed assertion, so the window may be
  // missing. Destroying the dialog also destroys its child controls, which therefore need no calls
  // of their own.
  void TearDown() override {
    if (page_.window) DestroyWindow(page_.window);
    SheetTest::TearDown();
  }

  // The maintenance dialog's records as the sheet binds them, each control a window of its
  // class in a dialog of the test's own.
  void BuildDialog() {
    page_.pageId = kPage_RPD_IDD_MAINTENANCE;
    // "#32770" is the system's dialog class. Without WS_VISIBLE the window stays hidden while its
    // children can still take text, rows and the focus.
    page_.window = CreateWindowExW(0, u"#32770", u"maintenance", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(page_.window, nullptr);
    struct Row {
      WORD id;
      const char16_t* className;
      WORD settingId;
    };
    // A settingId of 0 marks a button without an option item. The list is bound to the preset
    // number and the two edits to the preset's name and comment, so those values can be read as
    // settings as well as from the windows.
    static const Row kRows[] = {
        {kMaintList, u"LISTBOX", kSetting_rdmPresetNo},
        {kMaintDelete, u"BUTTON", 0},
        {kMaintRefresh, u"BUTTON", 0},
        {kMaintImport, u"BUTTON", 0},
        {kMaintMoveBack, u"BUTTON", 0},
        {kMaintMoveNext, u"BUTTON", 0},
        {kMaintName, u"EDIT", kSetting_wdmPresetName},
        {kMaintComment, u"EDIT", kSetting_wdmPresetComment},
        {kMaintExport, u"BUTTON", 0},
    };
    int y = 0;
    for (const Row& row : kRows) {
      ControlRecord control{};
      control.controlId = row.id;
      control.commandId = row.id;
      control.kind = row.id == kMaintList                              ? kControlIconList
                     : row.id == kMaintName || row.id == kMaintComment ? kControlTextEdit
                                                                       : kControlPictureButton;
      control.optionItem = row.settingId ? FindItemById(context_, row.settingId) : nullptr;
      // For a child window the menu argument carries the child id, hence the cast. Rows are 12
      // high and 14 apart, so the nine controls end at 124, inside the dialog's height of 200.
      control.window =
          CreateWindowExW(0, row.className, u"", WS_CHILD | WS_VISIBLE, 0, y, 100, 12, page_.window,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(row.id)), nullptr, nullptr);
      y += 14;
      controls_.push_back(control);
    }
    // The page points straight into the vector's buffer, so this comes after the last push_back.
    // Adding a control later could move the records and leave both this pointer and those from
    // Control() dangling.
    page_.controls = controls_.data();
    page_.controlCount = static_cast<int16_t>(controls_.size());
  }
  // Returns the record itself, not a copy: a node or state a test sets through it is what the
  // hooks see through page_. An id outside the table gives null, which the callers do not expect.
  ControlRecord* Control(WORD id) {
    for (ControlRecord& control : controls_)
      if (control.controlId == id) return &control;
    return nullptr;
  }

  // A missing key and an empty value both read as an empty string, so a test cannot tell a removed
  // key from an emptied one with this.
  std::u16string Get(const std::u16string& key) {
    WCHAR text[1100] = {};
    IniGetString(GetUserIniSection(context_), key.c_str(), u"", text, 1100, UserIniPath(context_));
    return text;
  }
  void Put(const std::u16string& key, const std::u16string& text) {
    ASSERT_TRUE(IniPutString(GetUserIniSection(context_), key.c_str(), text.c_str(), UserIniPath(context_)));
  }
  // The list written key by key, and the maintenance list showing a row per entry.
  void WriteList(const std::vector<MaintEntry>& entries) {
    // An existing file is left as it is. Cases that write the same list again reuse their files,
    // and a test can put its own content at a path before listing it.
    for (size_t i = 0; i < entries.size(); ++i) {
      // Each listed preset has a settings file of the printer, as a saved preset has.
      if (!test_machine::DriveFileExists(entries[i].file))
        ASSERT_EQ(SaveSettingsFile(printer_, entries[i].file.c_str(), 0x4, context_), 1);
      Put(MaintKey(static_cast<int>(i)), entries[i].file);
      Put(MaintKey(static_cast<int>(i), u"Name"), entries[i].name);
      Put(MaintKey(static_cast<int>(i), u"Comment"), entries[i].comment);
    }
    // ReadList stops at this count, so keys left by a longer list do no harm: after 16 presets a
    // list of 3 still has "PresetList3" and up in the INI, but they no longer belong to it.
    Put(u"Count", winsub::Utf8ToUtf16(std::to_string(entries.size())));
    HWND list = Control(kMaintList)->window;
    // Clearing the box also drops its selection, so Select() has to follow WriteList(). The box
    // has no sort style, which keeps the rows in index order; sorted, "PresetList10" would come
    // before "PresetList2".
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < entries.size(); ++i)
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(MaintKey(static_cast<int>(i)).c_str()));
  }
  // Reads the INI and not the list box, so it shows what an edit really stored. An empty or
  // missing Count converts to 0 and gives an empty list.
  std::vector<MaintEntry> ReadList() {
    std::vector<MaintEntry> entries;
    int count = _wtoi(Get(u"Count").c_str());
    for (int i = 0; i < count; ++i)
      entries.push_back({Get(MaintKey(i)), Get(MaintKey(i, u"Name")), Get(MaintKey(i, u"Comment"))});
    return entries;
  }
  // Derives a whole entry from a name: "A" becomes the file C:\p\A.rst, the name "A" and the
  // comment "A note". Equal names therefore share one file.
  static std::vector<MaintEntry> Named(const std::vector<std::u16string>& names) {
    std::vector<MaintEntry> entries;
    for (const std::u16string& name : names)
      entries.push_back({u"C:\\p\\" + name + u".rst", name, name + u" note"});
    return entries;
  }
  // Selecting a row by message sends the parent no notification, so the preset number is set here
  // as well. Row 2 becomes option code 121.
  void Select(int row) {
    SendMessageW(Control(kMaintList)->window, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SetMappedValue(context_, kSetting_rdmPresetNo, 119 + row);
  }
  int Selected() { return static_cast<int>(SendMessageW(Control(kMaintList)->window, LB_GETCURSEL, 0, 0)); }
  // Calls the hook directly with the message a real click would send: id in the low word,
  // notification in the high word, the control's window in lParam. No message loop is needed, and
  // the hook's own result comes back.
  INT_PTR Command(WORD id, WORD notify = BN_CLICKED) {
    return PresetMaintenanceHook(context_, &page_, Control(id), WM_COMMAND, MAKEWPARAM(id, notify),
                                 reinterpret_cast<LPARAM>(Control(id)->window));
  }
  // Counts only boxes with exactly this text, so an unexpected box with another message cannot
  // make up the number.
  int Boxes(const std::u16string& text) {
    int seen = 0;
    for (const winsub::user::BoxRecord& box : winsub::user::BoxLog()) seen += box.text == text;
    return seen;
  }
  // Puts a buffer in slot 3 for an edit to drop. Its 32 bytes stay unset because HasSnapshot()
  // looks only at the pointer.
  void TakeSnapshot() {
    context_->workArea->presetSnapshots.buffers[3] = static_cast<BYTE*>(AllocMem(32));
    context_->workArea->presetSnapshots.bytes[3] = 32;
  }
  bool HasSnapshot() { return context_->workArea->presetSnapshots.buffers[3] != nullptr; }

  PageRecord page_{};
  std::vector<ControlRecord> controls_;
};

// ---- Row edits -------------------------------------------------------------------------------

TEST_F(PresetMaintenanceTest, RowEditsRewriteTheListAndDropTheSnapshots) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to a plain function pointer, so calls with different
    // arguments fit one table.
    int (*edit)(PrinterContext* context, const ControlRecord* list);
    std::vector<MaintEntry> after;
  };
  // The expected lists are built from these entries, file included. The remove case takes a middle
  // row, so B must move down to index 1 with all three values; the delete case takes the last row,
  // where nothing has to move.
  const std::vector<MaintEntry> before = Named({u"Standard", u"A", u"B"});
  const Case cases[] = {
      {"swap 1 and 2",
       [](PrinterContext* c, const ControlRecord* l) { return SwapPresetRows(c, l, 1, 2); },
       {before[0], before[2], before[1]}},
      {"texts of 2",
       [](PrinterContext* c, const ControlRecord* l) { return WritePresetRowText(c, l, 2, u"Bee", u"new"); },
       {before[0], before[1], {before[2].file, u"Bee", u"new"}}},
      {"delete 2",
       [](PrinterContext* c, const ControlRecord* l) { return DeletePresetRow(c, l, 2); },
       {before[0], before[1]}},
      {"remove 1",
       [](PrinterContext* c, const ControlRecord* l) { return RemovePresetRow(c, l, 1); },
       {before[0], before[2]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteList(before);
    TakeSnapshot();
    EXPECT_EQ(c.edit(context_, Control(kMaintList)), 1);
    EXPECT_EQ(ReadList(), c.after);
    EXPECT_FALSE(HasSnapshot());
  }
}

TEST_F(PresetMaintenanceTest, DeletingARowEmptiesItsKeysAndLeavesItsFile) {
  ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\p\\B.rst", "[x]\r\n"));
  WriteList(Named({u"Standard", u"A", u"B"}));
  EXPECT_EQ(DeletePresetRow(context_, Control(kMaintList), 2), 1);
  EXPECT_EQ(Get(u"Count"), u"2");
  // ReadList would not notice leftovers above the new count, so the three keys of the old row 2
  // are read directly. Joined, they are empty only if each one is.
  EXPECT_EQ(Get(MaintKey(2)) + Get(MaintKey(2, u"Name")) + Get(MaintKey(2, u"Comment")), u"");
  EXPECT_TRUE(test_machine::DriveFileExists(u"C:\\p\\B.rst"));
}

// A failed write leaves the list as it was and a write that succeeds leaves it whole: every
// edit is one profile write, so no moment exists where a value is nowhere.
TEST_F(PresetMaintenanceTest, EachEditIsOneProfileWrite) {
  struct Case {
    const char* what;
    int (*edit)(PrinterContext* context, const ControlRecord* list);
    std::vector<MaintEntry> after;
  };
  const std::vector<MaintEntry> before = Named({u"Standard", u"A", u"B", u"C"});
  // The swap takes rows 1 and 3 with B between them, so it also shows that a row between the two
  // stays in place.
  const Case cases[] = {
      {"swap",
       [](PrinterContext* c, const ControlRecord* l) { return SwapPresetRows(c, l, 1, 3); },
       {before[0], before[3], before[2], before[1]}},
      {"remove",
       [](PrinterContext* c, const ControlRecord* l) { return RemovePresetRow(c, l, 1); },
       {before[0], before[2], before[3]}},
      {"delete",
       [](PrinterContext* c, const ControlRecord* l) { return DeletePresetRow(c, l, 3); },
       {before[0], before[1], before[2]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteList(before);
    bool edited = false;
    // The first function is the run under test and the second checks the state after each run. The
    // edit's own result is kept in edited, because the check has to know which of the two lists to
    // expect.
    FaultLoopResult result = FailEach(
        {FaultKind::kProfileWrite},
        [&] {
          edited = c.edit(context_, Control(kMaintList)) == 1;
          return edited;
        },
        [&] {
          // After a refused write the edit must report failure and the old list must be complete;
          // a half-moved entry matches neither list.
          EXPECT_EQ(ReadList(), edited ? c.after : before);
          WriteList(before);
        });
    EXPECT_TRUE(result.succeeded);
    // The run count proves the single write: an edit that wrote three times would need four runs,
    // one for each write failed and a last one without a failure.
    EXPECT_EQ(result.runs, 2u) << "the first run fails the one write, the second fails none";
  }
}

TEST_F(PresetMaintenanceTest, SwapIniValuesExchangesTwoKeysInOneWrite) {
  Put(u"Left", u"one");
  Put(u"Right", u"two");
  bool swapped = false;
  FaultLoopResult result = FailEach(
      {FaultKind::kProfileWrite},
      [&] {
        swapped = SwapIniValues(context_, GetUserIniSection(context_), u"Left", u"Right") == 1;
        // Both values are checked as one string, so a half-done swap such as "one,one" or
        // "two,two" matches neither outcome. The keys need no rewriting between runs, since a
        // failed run has to leave them unchanged.
        return swapped;
      },
      [&] { EXPECT_EQ(Get(u"Left") + u"," + Get(u"Right"), swapped ? u"two,one" : u"one,two"); });
  EXPECT_TRUE(result.succeeded);
  EXPECT_EQ(result.runs, 2u) << "the first run fails the one write, the second fails none";
}

// The row's code names the key, whatever the row reads: a list shown in another order reads the
// entry it stands for.
TEST_F(PresetMaintenanceTest, RowTextIsReadUnderTheKeyTheRowStandsFor) {
  WriteList(Named({u"Standard", u"A", u"B"}));
  HWND list = Control(kMaintList)->window;
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A"));
  // Row 0 reads "A" but carries code 121, which is 119 + 2 and stands for "PresetList2". The
  // lookup must therefore return B's texts and not those of row 0 or of the A it displays.
  SendMessageW(list, LB_SETITEMDATA, 0, kFirstPresetCode + 2);
  WCHAR text[1025] = {};
  EXPECT_EQ(GetPresetRowText(context_, Control(kMaintList), 0, kPresetRowName, text), 1);
  EXPECT_EQ(std::u16string(text), u"B");
  EXPECT_EQ(GetPresetRowText(context_, Control(kMaintList), 0, kPresetRowComment, text), 1);
  EXPECT_EQ(std::u16string(text), u"B note");
}

// ---- Moves and delete through the dialog ----------------------------------------------------

TEST_F(PresetMaintenanceTest, MovesNeverTouchRowZero) {
  struct Case {
    int selected;
    WORD button;
    std::vector<std::u16string> order;
    int selectedAfter;
  };
  // Moving row 1 back would exchange it with row 0, moving row 0 on would displace it, and row 3
  // has nothing after it, so these three change nothing. In the other two the selection follows
  // the moved preset: row 2 moved back is selected as row 1.
  const Case cases[] = {
      {1, kMaintMoveBack, {u"Standard", u"A", u"B", u"C"}, 1},
      {0, kMaintMoveNext, {u"Standard", u"A", u"B", u"C"}, 0},
      {2, kMaintMoveBack, {u"Standard", u"B", u"A", u"C"}, 1},
      {1, kMaintMoveNext, {u"Standard", u"B", u"A", u"C"}, 2},
      {3, kMaintMoveNext, {u"Standard", u"A", u"B", u"C"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selected) + " " + std::to_string(c.button));
    WriteList(Named({u"Standard", u"A", u"B", u"C"}));
    Select(c.selected);
    // The hook answers 1 for a refused move as well, so only the list and the selection show
    // whether anything moved.
    EXPECT_EQ(Command(c.button), 1);
    std::vector<std::u16string> order;
    for (const MaintEntry& entry : ReadList()) order.push_back(entry.name);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(Selected(), c.selectedAfter);
  }
}

TEST_F(PresetMaintenanceTest, ACommandOfAnotherControlIsNotActedOn) {
  WriteList(Named({u"Standard", u"A", u"B"}));
  Select(2);
  // The record is the move-back button but the message names move-next. Row 2 could be moved back,
  // so a hook that went by the record alone would change the list.
  EXPECT_EQ(PresetMaintenanceHook(context_, &page_, Control(kMaintMoveBack), WM_COMMAND,
                                  MAKEWPARAM(kMaintMoveNext, 0), 0),
            0);
  EXPECT_EQ(ReadList(), Named({u"Standard", u"A", u"B"}));
}

// The delete button acts when its node's alert is confirmed; the test gives it a node whose
// alert holds (duplex on transparencies).
TEST_F(PresetMaintenanceTest, DeleteNeedsTheAlertConfirmedAndSelectsTheNewLast) {
  ControlRecord* button = Control(kMaintDelete);
  button->constraintNode = FindControlNode(FindRpdName("RPD_IDC_EDIT_CHOICE_DUPLEX")->key, context_);
  ASSERT_NE(button->constraintNode, nullptr);
  struct Case {
    int selected;
    int answer;  // 0: no box expected
    std::vector<std::u16string> order;
    int selectedAfter;
  };
  // Row 0 is refused before any question is asked, and a cancelled alert keeps both list and
  // selection. After either confirmed delete two rows remain and the last, row 1, is selected,
  // even when row 1 was the one deleted.
  const Case cases[] = {
      {0, 0, {u"Standard", u"A", u"B"}, 0},
      {1, IDCANCEL, {u"Standard", u"A", u"B"}, 1},
      {1, IDOK, {u"Standard", u"B"}, 1},
      {2, IDOK, {u"Standard", u"A"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selected) + " answer " + std::to_string(c.answer));
    winsub::user::ResetScript();
    // Transparencies together with duplex make the borrowed node's alert hold. Both values are set
    // again for each case, so no case depends on what an earlier one left.
    SetMappedValue(context_, kSetting_rdmMediaType,
                   FindOptionValueByName("IDS_MEDIATYPE_TRANSPARENCY")->optionCode);
    SetMappedValue(context_, kSetting_rdmFuncSelectDuplex, 1);
    WriteList(Named({u"Standard", u"A", u"B"}));
    Select(c.selected);
    if (c.answer) winsub::user::QueueBoxAnswer(c.answer);
    EXPECT_EQ(Command(kMaintDelete), 1);
    EXPECT_EQ(Boxes(u"Delete it?"), c.answer ? 1 : 0);
    std::vector<std::u16string> order;
    for (const MaintEntry& entry : ReadList()) order.push_back(entry.name);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(Selected(), c.selectedAfter);
  }
}

// ---- Buttons' states ---------------------------------------------------------------------------

TEST_F(PresetMaintenanceTest, EventThreeDecidesTheMaintenanceButtons) {
  struct Case {
    WORD control;
    int row;
    int count;
    bool disabled;
  };
  // Moving back needs a row from 2 to the last, moving on a row from 1 to the one before the last,
  // and deleting any row but 0. Import looks only at the count and closes at 16; export needs a
  // selected row, and row -1 stands for none.
  const Case cases[] = {
      {kMaintMoveBack, 1, 3, true}, {kMaintMoveBack, 2, 3, false}, {kMaintMoveBack, 3, 3, true},
      {kMaintMoveNext, 0, 3, true}, {kMaintMoveNext, 1, 3, false}, {kMaintMoveNext, 2, 3, true},
      {kMaintDelete, 0, 3, true},   {kMaintDelete, 2, 3, false},   {kMaintImport, 0, 15, false},
      {kMaintImport, 0, 16, true},  {kMaintExport, -1, 3, true},   {kMaintExport, 0, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.control) + " row " + std::to_string(c.row) + " of " +
                 std::to_string(c.count));
    std::vector<std::u16string> names;
    for (int i = 0; i < c.count; ++i) names.push_back(u"N" + winsub::Utf8ToUtf16(std::to_string(i)));
    WriteList(Named(names));
    // Only the setting is changed and the list box has no selection after WriteList, so the
    // expected states follow the preset number. Row -1 becomes code 118, one below the first
    // preset.
    SetMappedValue(context_, kSetting_rdmPresetNo, 119 + c.row);
    ControlRecord* control = Control(c.control);
    // Cleared so that the bits checked below come from this call and not from an earlier case on
    // the same button.
    control->state = 0;
    ControlStateEventParams params{control, &page_, 0};
    EXPECT_EQ(PresetEventHook(context_, kModuleEventControlDisabledState, &params, nullptr), 1);
    EXPECT_EQ(params.handled, 1u);
    // Two bits are looked at together: a control counts as disabled only when 0x0004 is set and
    // 0x0008 is clear. A state of 0x000C would count as not disabled.
    EXPECT_EQ((control->state & 0x000C) == 0x0004, c.disabled);
  }
}

TEST_F(PresetMaintenanceTest, EventThreeLeavesOtherControlsToTheirNode) {
  WriteList(Named({u"Standard", u"A"}));
  ControlStateEventParams other{Control(kMaintName), &page_, 0};
  EXPECT_EQ(PresetEventHook(context_, kModuleEventControlDisabledState, &other, nullptr), 0);
  EXPECT_EQ(other.handled, 0u);
  // Zeroed apart from its id, this page has no controls and so no list to judge by. The hook must
  // then decline even for the delete button, which it decides on a complete page.
  PageRecord withoutList{};
  withoutList.pageId = kPage_RPD_IDD_MAINTENANCE;
  ControlStateEventParams noList{Control(kMaintDelete), &withoutList, 0};
  EXPECT_EQ(PresetEventHook(context_, kModuleEventControlDisabledState, &noList, nullptr), 0);
}

// ---- Duplicate names -------------------------------------------------------------------------

TEST_F(PresetMaintenanceTest, DuplicateNames) {
  struct Case {
    std::vector<std::u16string> names;
    int index;
    const char16_t* typed;
    int found;
  };
  // With index -1 the stored names are compared with each other and the later one of the first
  // pair is reported: A at 1, 2 and 3 gives 2. With an index, the text in the name edit is
  // compared with the other presets' names.
  const Case cases[] = {
      {{u"S", u"A", u"B"}, -1, u"", -1},
      {{u"S", u"A", u"A", u"A"}, -1, u"", 2},
      {{u"S", u"A", u"B", u"S"}, -1, u"", 3},
      {{u"S", u"A", u"B"}, 2, u"A", 2},   // index above 0: the index itself
      {{u"S", u"A", u"B"}, 2, u"S", 2},   // the other is preset 0
      {{u"S", u"A", u"B"}, 0, u"B", 2},   // from preset 0: the other
      {{u"S", u"A", u"B"}, 1, u"A", -1},  // its own name only
      {{u"S", u"A", u"B"}, 1, u"a", -1},  // names compare exactly
  };
  HWND name = Control(kMaintName)->window;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " " + winsub::Utf16ToUtf8(c.typed));
    WriteList(Named(c.names));
    SetWindowTextW(name, c.typed);
    EXPECT_EQ(FindDuplicatePresetName(context_, page_.window, c.index), c.found);
  }
}

TEST_F(PresetMaintenanceTest, ADuplicateIsPostedAndShownWithItsRowSelected) {
  WriteList(Named({u"S", u"A", u"B", u"A"}));
  EXPECT_EQ(PostDuplicatePresetName(context_, page_.window, -1), 3);
  MSG message{};
  // The duplicate is posted, not handled at once, so the test takes it from the queue itself. The
  // filter admits just this message, and the assertion stops the test before an empty message is
  // passed on.
  ASSERT_TRUE(PeekMessageW(&message, page_.window, kDuplicateNameMessage, kDuplicateNameMessage, PM_REMOVE));
  EXPECT_EQ(message.wParam, 3u);
  winsub::user::QueueBoxAnswer(IDOK);
  // The posted message belongs to no control, so the record is null and the row travels in wParam.
  EXPECT_EQ(PresetMaintenanceHook(context_, &page_, nullptr, message.message, message.wParam, 0), 1);
  EXPECT_EQ(Boxes(u"That name is taken"), 1);
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(GetMappedValue(context_, kSetting_rdmPresetNo), 119 + 3);
  EXPECT_EQ(GetFocus(), Control(kMaintName)->window);
}

TEST_F(PresetMaintenanceTest, NoDuplicateNoMessage) {
  WriteList(Named({u"S", u"A", u"B"}));
  EXPECT_LT(PostDuplicatePresetName(context_, page_.window, -1), 0);
  MSG message{};
  EXPECT_FALSE(PeekMessageW(&message, page_.window, kDuplicateNameMessage, kDuplicateNameMessage, PM_REMOVE));
}

// ---- Import ----------------------------------------------------------------------------------

class PresetImportTest : public PresetMaintenanceTest {
 protected:
  // A settings file of the printer whose section holds the name and comment (empty when not
  // given).
  void WriteSettingsFile(const std::u16string& path, const std::u16string& name,
                         const std::u16string& comment) {
    // The save comes first because it makes the file; the two values are then put in the printer's
    // section, so they are exactly the arguments whatever the save wrote there.
    ASSERT_EQ(SaveSettingsFile(printer_, path.c_str(), 0x4, context_), 1);
    const WCHAR* section = PrinterNameWithServer(context_);
    ASSERT_TRUE(IniPutString(section, u"wdmPresetName", name.c_str(), path.c_str()));
    ASSERT_TRUE(IniPutString(section, u"wdmPresetComment", comment.c_str(), path.c_str()));
  }
  // The import reads text in the form a file dialog returns, together with the offset of the first
  // file name in it. That offset is stored apart from the text, so it has to be set before the
  // call.
  int Import(const std::u16string& text, WORD offset) {
    SetLastFileNameOffset(context_, offset);
    return ImportPresetFiles(context_, &page_, Control(kMaintList), text.c_str());
  }
};

TEST_F(PresetImportTest, TwoFilesOfOneFolderAreNamedFromTheFileOrItsName) {
  ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\in"));
  WriteSettingsFile(u"C:\\in\\office.rst", u"Office", u"two-sided");
  WriteSettingsFile(u"C:\\in\\draft.v2.rst", u"", u"");
  WriteList(Named({u"Standard"}));
  // The old-style multiple selection: the folder, a blank, then the names.
  EXPECT_EQ(Import(u"C:\\in office.rst draft.v2.rst", 6), 1);
  std::vector<MaintEntry> expected = Named({u"Standard"});
  expected.push_back({u"C:\\in\\office.rst", u"Office", u"two-sided"});
  // Without a name in the file, the file name is used and loses only its last extension:
  // "draft.v2.rst" becomes "draft.v2". The empty comment stays empty.
  expected.push_back({u"C:\\in\\draft.v2.rst", u"draft.v2", u""});
  EXPECT_EQ(ReadList(), expected);
  // The last imported preset becomes the current one: index 2, code 121.
  EXPECT_EQ(GetMappedValue(context_, kSetting_rdmPresetNo), 119 + 2);
}

TEST_F(PresetImportTest, OneFileKeepsItsWholePath) {
  ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\in folder"));
  WriteSettingsFile(u"C:\\in folder\\a.rst", u"", u"");
  WriteList(Named({u"Standard"}));
  // The name starts at offset 13, right after a backslash, where a multiple selection has a blank.
  // The blank inside "in folder" must not be taken for a separator.
  EXPECT_EQ(Import(u"C:\\in folder\\a.rst", 13), 1);
  ASSERT_EQ(ReadList().size(), 2u);
  EXPECT_EQ(ReadList()[1], (MaintEntry{u"C:\\in folder\\a.rst", u"a", u""}));
}

TEST_F(PresetImportTest, AnImportStopsAtSixteenWithOneMessage) {
  ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\in"));
  for (const char16_t* name : {u"C:\\in\\a.rst", u"C:\\in\\b.rst", u"C:\\in\\c.rst"})
    WriteSettingsFile(name, u"", u"");
  std::vector<std::u16string> names;
  for (int i = 0; i < 15; ++i) names.push_back(u"N" + winsub::Utf8ToUtf16(std::to_string(i)));
  WriteList(Named(names));
  // One answer is queued for two files that do not fit. With 15 presets listed, a.rst becomes the
  // sixteenth at index 15, and b.rst and c.rst share a single message.
  winsub::user::QueueBoxAnswer(IDOK);
  EXPECT_EQ(Import(u"C:\\in a.rst b.rst c.rst", 6), 1);
  std::vector<MaintEntry> list = ReadList();
  ASSERT_EQ(list.size(), 16u);
  EXPECT_EQ(list[15].file, u"C:\\in\\a.rst");
  EXPECT_EQ(Boxes(u"The list is full"), 1);
}

// ---- Name check and the last file dialog --------------------------------------------------------

TEST_F(PresetMaintenanceTest, AnEmptyNameLeftInTheNameEditIsRefused) {
  struct Case {
    const char16_t* name;
    WORD lastCommand;
    int missing;
    int boxes;
  };
  const Case cases[] = {
      {u"", kMaintName, 1, 1},      // left the name edit empty: the message
      {u"", kMaintComment, 1, 0},   // elsewhere the shipped build only reports it
      {u"Kept", kMaintName, 0, 0},  // a name is there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(c.name) + " " + std::to_string(c.lastCommand));
    winsub::user::ResetScript();
    WriteList(Named({u"Standard", u"A"}));
    // The check goes by the name item's text: the stored preset is still called "A" in every case,
    // yet an empty item counts as a missing name.
    SetItemText(context_, FindItemById(context_, kSetting_wdmPresetName), c.name);
    GetSheetState(context_)->lastCommandId = c.lastCommand;
    if (c.boxes) winsub::user::QueueBoxAnswer(IDOK);
    EXPECT_EQ(CheckPresetNameGiven(context_, &page_, Control(kMaintList), 1), c.missing);
    EXPECT_EQ(Boxes(u"Name the preset"), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(GetFocus(), Control(kMaintName)->window);
    }
  }
}

TEST_F(PresetMaintenanceTest, TheFileNameOffsetIsOneForTheProcess) {
  SetLastFileNameOffset(context_, 12);
  EXPECT_EQ(GetLastFileNameOffset(), 12);
  // A null context is accepted and still replaces the value set through a real one, and the getter
  // takes no context at all: there is one offset, not one per sheet.
  SetLastFileNameOffset(nullptr, 7);
  EXPECT_EQ(GetLastFileNameOffset(), 7);
}

// ---- Remembered device values ----------------------------------------------------------------

TEST_F(PresetMaintenanceTest, RememberedDeviceValuesAreWrittenBackOnceAndFreed) {
  // Nothing has been remembered yet, so there is nothing to write back and the result is 0.
  EXPECT_EQ(WriteBackRememberedDeviceValues(context_), 0);
  OptionItem* item = FindItemById(context_, kSetting_rdmOutputOptionType15Bin);
  ASSERT_NE(item, nullptr);
  INT_PTR before = GetItemMappedValue(context_, item);
  // The refresh remembers what the device items hold; the dialog then changes one.
  RememberDeviceValues(context_);
  // Picks a value that surely differs, 0 for a nonzero one and 1 for zero. Otherwise the
  // comparison after the write-back would pass even if nothing had been restored.
  SetItemMappedValue(context_, item, before ? 0 : 1);
  EXPECT_EQ(WriteBackRememberedDeviceValues(context_), 1);
  EXPECT_EQ(GetItemMappedValue(context_, item), before);
  EXPECT_EQ(GetFeatureState(context_)->rememberedDeviceValues, nullptr);
  // The first write-back released the remembered values, so a second one finds none and cannot
  // overwrite later changes.
  EXPECT_EQ(WriteBackRememberedDeviceValues(context_), 0);
}

}  // namespace
