// The sheet's start-up, the commit at PSN_APPLY and its refusal while the save-preset buttons
// are installed.
#include "ui64/sheet/sheet_session.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "foundation/paths.h"
#include "foundation/trace.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "settings/rules/rule_eval.h"
#include "sheet_fixture.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/sheet/sheet_pages.h"
#include "ui64/sheet/sheet_state.h"
#include "winsub/machine.h"

namespace {

// Exercises the sheet on a printer context held by the fixture and reads the outcome from the
// settings, their change bits, the posted messages and the boxes shown. Most start-up tests call
// InitPageSession directly, while CommitTest creates two dialog pages under a frame so that
// notices and commands can be sent to them. Pages, controls and items are reached through
// context_, so a value set by a test is the one the page code works on. A page's id has to be in
// currentPageId before its dialog is created, and a refused or accepted save shows itself as a
// command posted to the page, which the test takes off the queue.
class SheetSessionTest : public SheetTest {
 protected:
  // A context goes through its start-up once, so a case that has to see the start again swaps in a
  // new context for the same printer.
  void Recreate() { ReplaceContext(printer_); }
  // Either of the two low flag bits counts as changed. The item is dereferenced without a check,
  // so the setting has to exist in the context.
  static bool Changed(PrinterContext* context, WORD settingId) {
    return (FindItemById(context, settingId)->flags & 0x3) != 0;
  }
};

TEST_F(SheetSessionTest, BindsEveryControlOnceAndPreparesTheSession) {
  // 1 is the answer of the call that does the start; a later call answers a control count instead,
  // as checked at the end of this test.
  EXPECT_EQ(InitPageSession(context_, nullptr), 1);
  PageRecord* preset = Page(kPage_RPD_IDD_PRESET);
  const ControlRecord* copies = FindControlById(context_, preset, 2029);
  const ControlRecord* spin = FindControlById(context_, preset, 2030);
  ASSERT_NE(copies, nullptr);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(copies->optionItem, FindItemById(context_, kSetting_dmCopies));
  EXPECT_EQ(copies->constraintNode, FindDescItemByKey(copies->key, context_));
  // Two null pointers would satisfy the comparison above, so the node has to be shown to exist as
  // well.
  EXPECT_NE(copies->constraintNode, nullptr);
  // The spin judges with the node of the edit it belongs to.
  EXPECT_EQ(spin->constraintNode, copies->constraintNode);
  for (WORD p = 0; p < context_->pages->count; ++p) {
    const PageRecord& page = context_->pages->rows[p];
    for (int16_t i = 0; i < page.controlCount; ++i)
      ASSERT_EQ(page.controls[i].commandId, page.controls[i].controlId) << page.pageId;
  }
  PictureState* pictures = GetPictureState(context_);
  for (LONG adjustment : pictures->pictureAdjustments) EXPECT_EQ(adjustment, kPictureAdjustmentStart);
  EXPECT_NE(pictures->buttonFaceBrush, nullptr);
  EXPECT_NE(pictures->whiteBrush, nullptr);
  EXPECT_EQ(GetChangeState(context_), 0u);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmUIStart), 1);
  // The start writes this setting itself, and that write must not look like a change made by the
  // user.
  EXPECT_FALSE(Changed(context_, kSetting_wdmUIStart));

  // Bound: the second call only answers the tested page's control count.
  SetItemValue(context_, kSetting_dmCopies, 5);
  EXPECT_EQ(InitPageSession(context_, nullptr), context_->pages->rows[0].controlCount);
  // The first start left no change marks behind, so the mark surviving here shows that the second
  // call did not run it again.
  EXPECT_TRUE(Changed(context_, kSetting_dmCopies));
}

// A sub-dialog of a started sheet (the save dialog of a save as new) does not start the sheet
// again, even when the model binds nothing on the first page: the change state it was opened
// with (the save-as-new bit) survives its initialisation.
TEST_F(SheetSessionTest, ASubDialogOfAStartedSheetKeepsTheChangeStateWhenTheFirstPageIsUnbound) {
  ASSERT_EQ(InitPageSession(context_, nullptr), 1);
  PageRecord* first = &const_cast<PageRecord*>(context_->pages->rows)[0];
  auto* controls = const_cast<ControlRecord*>(first->controls);
  // With these nodes gone, the first page looks as it does before any binding, so the session has
  // to know by other means that it has started.
  for (int16_t i = 0; i < first->controlCount; ++i) controls[i].constraintNode = nullptr;
  constexpr DWORD kSaveAsNew = 0x10000000;
  MarkChanged(context_, kSaveAsNew);
  SetItemValue(context_, kSetting_dmCopies, 5);
  InitPageSession(context_, nullptr);
  EXPECT_EQ(GetChangeState(context_) & kSaveAsNew, kSaveAsNew);
  EXPECT_TRUE(Changed(context_, kSetting_dmCopies));
}

// Each row holds the switch, index and kind before the start, then the switch and index expected
// after it. The list has two entries, so index 1 is the last one. In the third row index 2 lies
// past the end, and both values fall to 0. In the fourth row index 1 would be valid, but the
// switch is off and the index is cleared with it.
TEST_F(SheetSessionTest, StampIsKeptOnlyWhileOnListedAndOfAListedKind) {
  struct Case {
    INT_PTR on, id, kind;
    INT_PTR onAfter, idAfter;
  };
  const Case cases[] = {
      {1, 1, 2, 1, 1},  // listed: loaded again
      {1, 1, 0, 1, 1},  // another kind: left as it is
      {1, 2, 1, 0, 0},  // past the list
      {0, 1, 1, 0, 0},  // off
  };
  for (const Case& c : cases) {
    // Without a new context the second row would meet a session already started, and
    // InitPageSession would leave its stamp values alone.
    Recreate();
    std::u16string ini = UserIniPath(context_);
    // Cutting the path at its last backslash leaves the folder, which is made before the stamp
    // list is written.
    test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\')));
    ASSERT_TRUE(SetStampCount(context_, 2));
    // Entry 1 is saved while the kind is 2; the row's own values are set only afterwards. The
    // first row therefore asks for the saved kind, while the second asks for kind 0.
    SetItemValue(context_, kSetting_rdmWmKind, 2);
    SaveStamp(context_, 1);
    SetItemValue(context_, kSetting_rdmFuncSelectWaterMark, c.on);
    SetItemValue(context_, kSetting_rdmWmID, c.id);
    SetItemValue(context_, kSetting_rdmWmKind, c.kind);
    InitPageSession(context_, nullptr);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmFuncSelectWaterMark), c.onAfter) << c.id << " " << c.kind;
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmWmID), c.idAfter) << c.id << " " << c.kind;
  }
}

TEST_F(SheetSessionTest, WithoutDescriptionImageControlsStayUnboundAndTheSheetWorks) {
  const void* image = context_->descImage;
  context_->descImage = nullptr;
  UseResourceModule({1001, 1002});
  InitPageSession(context_, nullptr);
  PageRecord* preset = Page(kPage_RPD_IDD_PRESET);
  for (int16_t i = 0; i < preset->controlCount; ++i) EXPECT_EQ(preset->controls[i].constraintNode, nullptr);
  // The link to the setting does not depend on the description image, so it is there even though
  // the constraint node is null.
  EXPECT_EQ(FindControlById(context_, preset, 2029)->optionItem, FindItemById(context_, kSetting_dmCopies));
  // RunSheet returns only once the sheet has closed, so the step that drives it has to be queued
  // first. It visits the second page before pressing OK, so both pages take part.
  winsub::host::ui::QueueStep([&](HWND sheet) {
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    winsub::host::ui::PressSheetButton(sheet, IDOK);
  });
  EXPECT_EQ(RunSheet(kDocumentSheet), CPSUI_OK);
  EXPECT_EQ(pagesAdded_, 2);
  // The pointer was only borrowed away for this test, and the context gets it back before the
  // fixture tears it down.
  context_->descImage = image;
}

// Two pages of a sheet made as the sheet makes them, under a stand-in frame.
class CommitTest : public SheetSessionTest {
 protected:
  // The base set-up comes first because the pages need its context. The order of the two MakePage
  // calls matters too: the page made first becomes the one that commits.
  void SetUp() override {
    SheetSessionTest::SetUp();
    UseResourceModule({1001, 1002, kPage_RPD_IDD_DIALOG_UNIT});
    frame_ =
        CreateWindowExW(0, WC_DIALOG, u"frame", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    first_ = MakePage(1001);
    second_ = MakePage(1002);
  }
  // Destroying the frame destroys the pages with it, while the context they were created with
  // still exists.
  void TearDown() override {
    DestroyWindow(frame_);
    SheetSessionTest::TearDown();
  }
  // The creation parameter carries only the context, so the page is told which one it is through
  // currentPageId, set before the window is created.
  HWND MakePage(WORD id) {
    context_->currentPageId = id;
    return CreateDialogParamW(context_->resourceModule, MAKEINTRESOURCEW(id), frame_, &DialogProc,
                              reinterpret_cast<LPARAM>(context_));
  }
  // Sends the notice a property sheet sends its pages; lParam TRUE is what the OK button gives, as
  // opposed to Apply. SendMessageW returns the result the page left for the notice, one of the
  // PSNRET values.
  LRESULT Apply(HWND page) {
    PSHNOTIFY note{};
    note.hdr.hwndFrom = frame_;
    note.hdr.code = PSN_APPLY;
    note.lParam = TRUE;
    return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
  }
  HWND frame_ = nullptr;
  HWND first_ = nullptr;
  HWND second_ = nullptr;
};

TEST_F(CommitTest, OnlyTheFirstPageMadeCommits) {
  ASSERT_NE(first_, nullptr);
  ASSERT_NE(second_, nullptr);
  EXPECT_EQ(GetSheetState(context_)->commitPageId, 1001);
  SetItemValue(context_, kSetting_dmCopies, 4);
  // Zeroed first, so that the 1 found below can only come from the second page's answer.
  context_->workArea->dialogAcceptedFlag = 0;
  EXPECT_EQ(Apply(second_), PSNRET_NOERROR);
  // The second page accepts the notice and sets the accepted flag, yet the edit is still pending;
  // the first page's commit is what clears the mark.
  EXPECT_TRUE(Changed(context_, kSetting_dmCopies));
  EXPECT_EQ(context_->workArea->dialogAcceptedFlag, 1u);
  EXPECT_EQ(Apply(first_), PSNRET_NOERROR);
  EXPECT_FALSE(Changed(context_, kSetting_dmCopies));
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmUIStart), 1);
  EXPECT_EQ(Session()->applyInProgress, 0u);
}

TEST_F(CommitTest, InstalledSavePresetButtonsRefuseTheApplyAndSaveFirst) {
  struct Case {
    bool overwriteButton;
    WORD posted;
  };
  // The command depends on whether the frame holds a child with the overwrite button's id: without
  // one the save goes to a new preset, with one it overwrites.
  const Case cases[] = {{false, kCommandSaveNewPreset}, {true, kCommandOverwritePreset}};
  for (const Case& c : cases) {
    HWND button =
        c.overwriteButton
            ? CreateWindowExW(0, u"BUTTON", u"", WS_CHILD, 0, 0, 10, 10, frame_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCommandOverwritePreset)), nullptr,
                              nullptr)
            : nullptr;
    SetItemValue(context_, kSetting_dmCopies, 4);
    // This change bit alone makes the page treat the buttons as installed; the first row has no
    // button window and is refused all the same.
    MarkChanged(context_, 0x00800000);
    // This answer keeps the sheet open, so the edit has to stay marked as changed for the save
    // that follows.
    EXPECT_EQ(Apply(first_), PSNRET_INVALID_NOCHANGEPAGE);
    EXPECT_TRUE(Changed(context_, kSetting_dmCopies));
    MSG posted{};
    // The command is posted rather than sent, so it waits in the queue. PM_REMOVE also keeps it
    // from being mistaken for the next row's command.
    ASSERT_TRUE(PeekMessageW(&posted, first_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(posted.wParam), c.posted);
    // The flag has to be cleared on the refusing path as well as after a commit.
    EXPECT_EQ(Session()->applyInProgress, 0u);
    if (button) DestroyWindow(button);
  }
}

}  // namespace

namespace {

// The per-user preset list: 0 "Standard", 1 "Mine" (current), 2 "Locked" (read-only file),
// 3 "Other".
void WritePresetList(PrinterContext* context) {
  std::u16string ini = UserIniPath(context);
  test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\')));
  test_machine::MakeDriveDirectory(u"C:\\presets");
  const WCHAR* section = GetUserIniSection(context);
  const char16_t* names[] = {u"Standard", u"Mine", u"Locked", u"Other"};
  for (int i = 0; i < 4; ++i) {
    // The digit is the list index, so entry 1, "Mine", lives in p1.rst. The file has to exist as
    // well as its entry in the list.
    std::u16string file = u"C:\\presets\\p" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u".rst";
    ASSERT_TRUE(test_machine::WriteDriveFile(file, "[x]\r\n"));
    WCHAR key[kUserListKeyChars];
    WritePrivateProfileStringW(section, PresetKeyName(key, kUserListKeyChars, i, kPresetKeyPath),
                               file.c_str(), ini.c_str());
    WritePrivateProfileStringW(section, PresetKeyName(key, kUserListKeyChars, i, kPresetKeyName), names[i],
                               ini.c_str());
    // The read-only mark goes into the preset's own file, under the user's section name, and not
    // into the ini that holds the list.
    if (i == 2) WritePrivateProfileStringW(section, u"Readonly", u"1", file.c_str());
  }
  WritePrivateProfileStringW(section, u"Count", u"4", ini.c_str());
}

TEST_F(CommitTest, OverwritingAPresetChecksItsName) {
  struct Case {
    const char16_t* name;
    int answer;  // of the one box, 0 for none
    const char16_t* box;
    bool saved;
    // The mapped preset number is 119 plus the list index: "Mine" at index 1 is 120, and a
    // confirmed overwrite of "Other" at index 3 moves the selection to 122.
    INT_PTR presetAfter;
  };
  // An empty name, the standard preset and a read-only one are refused with a warning. Another
  // existing preset needs a Yes, and the selected preset's own name is written without a question.
  const Case cases[] = {
      {u"", IDOK, u"Name the preset", false, 120},
      {u"Standard", IDOK, u"That preset cannot be written", false, 120},
      {u"Locked", IDOK, u"That preset cannot be written", false, 120},
      {u"Other", IDNO, u"Overwrite that preset?", false, 120},
      {u"Other", IDYES, u"Overwrite that preset?", true, 122},
      {u"Mine", 0, nullptr, true, 120},
  };
  WritePresetList(context_);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    winsub::user::ResetScript();
    if (c.answer) winsub::user::QueueBoxAnswer(c.answer);
    // Queued after the question's answer, because the notice about what the preset leaves out
    // comes last. For "Other" with IDYES the queue is Yes, then OK; for "Mine" it is OK alone.
    if (c.saved) winsub::user::QueueBoxAnswer(IDOK);
    // The confirmed overwrite leaves 122 selected, so each row goes back to "Mine" before it runs.
    SetMappedValue(context_, kSetting_rdmPresetNo, 120);
    SetItemText(context_, FindItemById(context_, kSetting_wdmPresetName), c.name);
    ClearChangeBits(context_, 0xFFFFFFFF);
    MarkChanged(context_, 0x00800000);
    // The command answers 0 for a refusal and for a save alike, so the boxes, the posted command
    // and the change bits have to tell the two apart.
    EXPECT_EQ(RunSavePresetCommand(context_, Page(1001), first_, kCommandOverwritePreset, 1), 0);
    std::vector<winsub::user::BoxRecord> boxes = winsub::user::BoxLog();
    // A save ends with what the preset leaves out; a refusal saves nothing.
    ASSERT_EQ(boxes.size(), (c.box ? 1u : 0u) + (c.saved ? 1u : 0u)) << i;
    if (c.box) {
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
      EXPECT_EQ(boxes[0].owner, first_);
    }
    if (c.saved) {
      EXPECT_EQ(boxes.back().text, kPresetLeavesOutText) << i;
      EXPECT_EQ(boxes.back().style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION)) << i;
    }
    MSG posted{};
    // The queue is read only for WM_COMMAND; an empty queue makes this false without looking at
    // the unset message.
    bool pressed = PeekMessageW(&posted, first_, WM_COMMAND, WM_COMMAND, PM_REMOVE) &&
                   LOWORD(posted.wParam) == kCommandPressOk;
    EXPECT_EQ(pressed, c.saved) << i;
    // A refusal leaves the buttons in charge of OK.
    EXPECT_EQ((GetChangeState(context_) & 0x00800000) == 0, c.saved) << i;
    EXPECT_EQ(GetMappedValue(context_, kSetting_rdmPresetNo), c.presetAfter) << i;
  }
}

// Saved with the standard preset selected, nothing is written over it, yet the preset controls
// are rebuilt (the icon list loses an entry it did not make) and OK is pressed.
TEST_F(CommitTest, SavingWithTheStandardPresetSelectedStillRebuildsThePresetControls) {
  WritePresetList(context_);
  HWND icons = GetDlgItem(first_, 2001);
  ASSERT_NE(icons, nullptr);
  // Nothing in the preset list bears this name, so its disappearance proves that the list was
  // filled anew rather than added to.
  SendMessageW(icons, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"stale"));
  // 119 stands for index 0, the standard preset.
  SetMappedValue(context_, kSetting_rdmPresetNo, 119);
  SetItemText(context_, FindItemById(context_, kSetting_wdmPresetName), u"Fresh");
  ClearChangeBits(context_, 0xFFFFFFFF);
  MarkChanged(context_, 0x00800000);
  EXPECT_EQ(RunSavePresetCommand(context_, Page(1001), first_, kCommandOverwritePreset, 1), 0);
  // No box at all, not even the closing notice of a save, because no preset was written.
  EXPECT_TRUE(winsub::user::BoxLog().empty());
  // A start index of -1 makes the list box search from its first entry.
  EXPECT_EQ(
      SendMessageW(icons, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"stale")),
      LB_ERR);
  EXPECT_EQ(GetMappedValue(context_, kSetting_rdmPresetNo), 119);
  MSG posted{};
  EXPECT_TRUE(PeekMessageW(&posted, first_, WM_COMMAND, WM_COMMAND, PM_REMOVE) &&
              LOWORD(posted.wParam) == kCommandPressOk);
}

// A handled command on the preset page that changes nothing (the paper source chosen again,
// which still runs its judge) re-applies the selected preset: what differs from the preset goes
// back to it (duplex), except the paper source, media type, output tray and colour, which keep
// what the user sees. The preset stays selected.
TEST_F(CommitTest, ThePresetPagesReapplyKeepsSourceMediaTrayAndColour) {
  WritePresetList(context_);
  const INT_PTR duplex = GetItemValue(context_, kSetting_rdmFuncSelectDuplex);
  // The settings are written into p1.rst before anything is altered, so the preset holds the
  // duplex value remembered above. Number 120, selected next, is that same file.
  ASSERT_EQ(SaveSettingsFile(printer_, u"C:\\presets\\p1.rst", 0x4, context_), 1);
  SetMappedValue(context_, kSetting_rdmPresetNo, 120);
  context_->currentPageId = 1001;
  FitPageChildren(context_, first_);  // the page's deferred layout, which ends its start
  HWND source = GetDlgItem(first_, 2007);
  ASSERT_NE(source, nullptr);
  ASSERT_GT(SendMessageW(source, CB_GETCOUNT, 0, 0), 1);
  // Takes entry 1 when entry 0 is selected, and entry 0 otherwise, so the pick differs from the
  // current one. This is why the list needs at least two entries.
  LRESULT pick = SendMessageW(source, CB_GETCURSEL, 0, 0) == 0 ? 1 : 0;
  const INT_PTR picked = SendMessageW(source, CB_GETITEMDATA, static_cast<WPARAM>(pick), 0);
  // The settings differ from the preset's file, though the user changed nothing since.
  SetMappedValue(context_, kSetting_dmDefaultSource, picked);
  const WORD kept[] = {kSetting_rdmMediaType, kSetting_rdmOutputTrayID, kSetting_dmColor};
  std::vector<INT_PTR> shown;
  for (WORD setting : kept) {
    // One more than the present value is sure to differ from what the preset's file holds, so a
    // setting put back by the preset would be noticed.
    shown.push_back(GetItemValue(context_, setting) + 1);
    SetItemValue(context_, setting, shown.back());
  }
  SetItemValue(context_, kSetting_rdmFuncSelectDuplex, duplex ? 0 : 1);
  // With the item marks gone, the differences made above no longer count as the user's, and the
  // command has to be handled as one that changes nothing.
  ClearItemChangeBits(context_);
  SendMessageW(source, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
  // CB_SETCURSEL does not notify the parent, so the selection change is reported to the page by
  // hand.
  SendMessageW(first_, WM_COMMAND, MAKEWPARAM(2007, CBN_SELCHANGE), reinterpret_cast<LPARAM>(source));
  EXPECT_EQ(GetMappedValue(context_, kSetting_rdmPresetNo), 120);
  // Duplex was flipped before the command; finding the remembered value again shows that the
  // preset really was applied.
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmFuncSelectDuplex), duplex);
  EXPECT_EQ(GetMappedValue(context_, kSetting_dmDefaultSource), picked);
  for (size_t i = 0; i < std::size(kept); ++i)
    EXPECT_EQ(GetItemValue(context_, kept[i]), shown[i]) << kept[i];
}

TEST_F(CommitTest, SavingAsNewPresetPressesOkOnlyFromTheButton) {
  struct Case {
    int fromButton;
    bool pressesOk;
  };
  const Case cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    // This also drops the 0x10000000 bit the previous row left, so the last check speaks for the
    // current row.
    ClearChangeBits(context_, 0xFFFFFFFF);
    MarkChanged(context_, 0x00800000);
    EXPECT_EQ(RunSavePresetCommand(context_, Page(1001), first_, kCommandSaveNewPreset, c.fromButton), 0);
    MSG posted{};
    bool pressed = PeekMessageW(&posted, first_, WM_COMMAND, WM_COMMAND, PM_REMOVE) &&
                   LOWORD(posted.wParam) == kCommandPressOk;
    EXPECT_EQ(pressed, c.pressesOk) << c.fromButton;
    // When the save does not come from the button, OK is not pressed and the buttons stay in
    // charge of it; the save-as-new bit below is set either way.
    EXPECT_EQ((GetChangeState(context_) & 0x00800000) == 0, c.pressesOk) << c.fromButton;
    EXPECT_NE(GetChangeState(context_) & 0x10000000, 0u) << c.fromButton;
  }
}

}  // namespace

namespace {

// A colour message answers what the control's handler left as the dialog's result: the
// list's brush, white while enabled and the button face while disabled.
TEST_F(SheetSessionTest, ListColourAnswersTheBrushTheHandlerLeft) {
  const PageRecord* found = nullptr;
  const ControlRecord* list = nullptr;
  // Both loops stop as soon as a list is found, so the page and the control remembered belong
  // together.
  for (WORD p = 0; p < context_->pages->count && !list; ++p) {
    const PageRecord& page = context_->pages->rows[p];
    for (int16_t i = 0; i < page.controlCount && !list; ++i)
      if (page.controls[i].kind == kControlOwnerDrawnList) {
        found = &page;
        list = &page.controls[i];
      }
  }
  ASSERT_NE(list, nullptr);
  UseResourceModule({found->pageId});
  context_->currentPageId = found->pageId;
  HWND frame =
      CreateWindowExW(0, WC_DIALOG, u"frame", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND page = CreateDialogParamW(context_->resourceModule, MAKEINTRESOURCEW(found->pageId), frame,
                                 &DialogProc, reinterpret_cast<LPARAM>(context_));
  ASSERT_NE(page, nullptr);
  ASSERT_NE(list->window, nullptr);
  struct Case {
    WORD state;
    HBRUSH brush;
  };
  // State 0 is an enabled control and bit 0x4 a disabled one.
  const Case cases[] = {{0, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))},
                        {0x4, GetPictureState(context_)->buttonFaceBrush}};
  for (const Case& c : cases) {
    // The state is written straight into the record, which the page handler reads; the window
    // itself is not disabled.
    const_cast<ControlRecord*>(list)->state = c.state;
    // For a colour message the dialog procedure's own return value is the brush, so it is called
    // directly and its answer compared with the handle.
    EXPECT_EQ(DialogProc(page, WM_CTLCOLORLISTBOX, 0, reinterpret_cast<LPARAM>(list->window)),
              reinterpret_cast<INT_PTR>(c.brush));
  }
  // A list the page does not know reaches no handler.
  EXPECT_EQ(DialogProc(page, WM_CTLCOLORLISTBOX, 0, reinterpret_cast<LPARAM>(frame)), 0);
  DestroyWindow(frame);
}

// With the sheet's trace on, an Apply leaves the page's notice and the commit's outcome on
// standard error as "sheet:" lines; with it off, nothing.
TEST_F(CommitTest, TheSheetTraceTellsAnApplysMessagesAndCommit) {
  for (const char* on : {"1", "0"}) {
    SCOPED_TRACE(on);
    ASSERT_TRUE(winsub::machine::SetSetting("trace.sheet", on));
    // The switches are remembered once read, so they are forgotten after the setting changes. They
    // are forgotten again after the capture, which leaves no remembered switch for whatever runs
    // next.
    ForgetTraceSwitches();
    SetItemValue(context_, kSetting_dmCopies, 4);
    testing::internal::CaptureStderr();
    Apply(first_);
    std::string lines = testing::internal::GetCapturedStderr();
    ForgetTraceSwitches();
    if (on[0] == '0') {
      EXPECT_EQ(lines, "");
      continue;
    }
    // 0x004E is WM_NOTIFY, the message that carries the apply notice, and 1001 is the page it was
    // sent to; Apply sends it with a wParam of 0.
    EXPECT_NE(lines.find("sheet: page 1001 message 0x004E wParam 0x0\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("sheet: commit document settings (caller 4): 1, error 0\n"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("sheet: apply of the document sheet: 1, stored\n"), std::string::npos) << lines;
  }
}

}  // namespace
