// The chapters row's interface half on a printer of the fuller sample model, with the chapter,
// cover and cover-and-slip pages made from the page table: the add, delete and clear commands
// with their messages, the delete button's state, the snapshot a cancelled sub-dialog brings
// back, the tray recount after OK, the marked tray combos and the drawn rows.
#include "ui64/features/chapter_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../sheet/sheet_fixture.h"
#include "bus/module_bus.h"
#include "full_model_fixture.h"
#include "modules/chapter_module.h"
#include "tables/option_texts.h"
#include "test_machine.h"
#include "ui64/session/page_lookups.h"
#include "ui64/sheet/sheet_session.h"
#include "winsub/host/gdi_host.h"
#include "winsub/ui_script.h"

namespace {

enum : WORD {
  kPageText = 2741,
  kChapterList = 2800,
  kCoverChapterList = 2813,
  kChapterOn = 2706,
  kChapterTrayChoice = 2771,
  kDeleteButton = 2802,
  kDeleteAllButton = 2803,
  kNumberHeading = 2757,
  kPageHeading = 2758,
  kKindHeading = 2759,
  kTrayHeading = 2761,
  kPrintHeading = 2762,
  kCoverTrayChoice = 2606,
};

const std::map<UINT, std::u16string> kChapterStrings = {
    {kMessage_ChapterDelete, u"Delete this entry?"},
    {kMessage_ChapterDeleteAll, u"Delete all entries?"},
    {kMessage_ChapterPageCharacter, u"Only digits, commas and hyphens"},
    {kMessage_ChapterPageSyntax, u"Pages from 1 to 30000"},
    {kMessage_ChapterFull, u"Too many pages"},
    {kMessage_ChapterMainTray, u"An entry uses the main tray"},
    {kString_ChapterKindChapter, u"Chapter"},
    {kString_ChapterKindDesign, u"Design"},
    {kString_ChapterPrintOne, u"One side"},
    {kString_ChapterTray1Mark, u"<chapter 1>"},
    {kString_ChapterTray2Mark, u"<chapter 2>"},
    {kString_ChapterTray3Mark, u"<chapter 3>"},
    {kString_CoverTrayMark, u"<cover>"},
    {kString_ChapterDocumentTray, u"The document's tray"},
};

// The names the paper source gives its trays, by option code.
const std::map<WORD, std::u16string> kSourceNames = {
    {7, u"Automatic tray"}, {2, u"Tray 1"}, {3, u"Tray 2"}, {5, u"Tray 3"}, {4, u"Manual"},
};

struct DrawnChapterRow {
  std::map<LONG, std::u16string> cells;  // by the left of the cell each text is drawn in
  LONG nearestIndent = 1000;             // the least distance of a text from its cell's left
  std::vector<POINT> lineEnds;
  bool textAfterLine = false;   // a text drawn after a line, which its cell's fill would clear
  std::vector<COLORREF> fills;  // the colour the row was filled with first
};

class ChapterPageTest : public FullModelTest<SheetTest> {
 protected:
  ChapterPageTest() { withDriverIni_ = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FullModelTest::SetUp());

    winsub::host::ResourceModuleBuilder builder;
    for (WORD id : {kPage_RPD_IDD_DIALOG_CHAPTER, kPage_RPD_IDD_DIALOG_COVER, kPage_RPD_IDD_CVRMARK})
      winsub::host::AddDialog(builder, {id, {}}, TemplateWithCheckBoxes(*Page(id)));
    AddStrings(builder);
    for (const auto& [id, text] : kChapterStrings) winsub::host::AddString(builder, id, text);
    for (const auto& [code, text] : kSourceNames)
      winsub::host::AddString(builder, OptionTextId(kSetting_dmDefaultSource, code), text);
    LoadModule(winsub::host::BuildResourceModule(builder));
    frame_ =
        CreateWindowExW(0, WC_DIALOG, u"frame", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(InitPageSession(context_, nullptr), 1);
    SetItemValue(context_, kSetting_wdmChapterMax, 8);
    SetItemValue(context_, kSetting_wdmChapterTrayMax, 8);
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    DestroyWindow(frame_);
    FullModelTest::TearDown();
  }
  // The page's template with its check boxes able to hold a check.
  static winsub::user::DialogTemplate TemplateWithCheckBoxes(const PageRecord& page) {
    winsub::user::DialogTemplate dialog = TemplateOf(page);
    for (int16_t i = 0; i < page.controlCount; ++i)
      if (page.controls[i].kind == kControlCheckBox)
        dialog.controls[static_cast<size_t>(i)].style |= BS_AUTOCHECKBOX;
    return dialog;
  }
  HWND MakePage(WORD id) {
    context_->currentPageId = id;
    return CreateDialogParamW(context_->resourceModule, MAKEINTRESOURCEW(id), frame_, &DialogProc,
                              reinterpret_cast<LPARAM>(context_));
  }
  void OpenChapterDialog() {
    dialog_ = MakePage(kPage_RPD_IDD_DIALOG_CHAPTER);
    ASSERT_NE(dialog_, nullptr);
  }
  int Command(WORD command) { return ChapterCommandHook(context_, command, nullptr); }
  // Types the text and presses add.
  int Add(const char16_t* text) {
    SetWindowTextW(GetDlgItem(dialog_, kPageText), text);
    return Command(300);
  }
  std::vector<int> Pages() {
    std::vector<int> pages;
    for (int i = 0; i < GetChapterCount(context_); ++i)
      if (const ChapterEntry* entry = GetChapterEntry(context_, i)) pages.push_back(entry->page);
    return pages;
  }
  LRESULT Selected() { return SendMessageW(GetDlgItem(dialog_, kChapterList), LB_GETCURSEL, 0, 0); }
  // The entries as given, written straight into the array.
  void SetEntries(const std::vector<ChapterEntry>& entries) {
    SetItemValue(context_, kSetting_wdmChapterNum, static_cast<INT_PTR>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      ChapterEntry* entry = GetChapterEntry(context_, static_cast<int>(i));
      ASSERT_NE(entry, nullptr);
      *entry = entries[i];
    }
    // The open dialog's list takes its rows at the next refresh, as after a load behind it.
    if (!dialog_) return;
    ControlStateEventParams refresh{
        ContextControl(context_, FindControlById(context_, Page(kPage_RPD_IDD_DIALOG_CHAPTER), kChapterList)),
        Page(kPage_RPD_IDD_DIALOG_CHAPTER), 0};
    ChapterEventHook(context_, kModuleEventControlDisabledState, &refresh, nullptr);
  }
  std::u16string BoxText(size_t index) {
    std::vector<winsub::user::BoxRecord> boxes = winsub::user::BoxLog();
    return index < boxes.size() ? boxes[index].text : u"";
  }

  // The drawing of one row of the open dialog's list, 320 wide: the chapter dialog's list, or
  // the one of the page given.
  DrawnChapterRow DrawListRow(UINT row, WORD pageId = kPage_RPD_IDD_DIALOG_CHAPTER,
                              WORD listId = kChapterList, UINT state = 0) {
    HWND list = GetDlgItem(dialog_, listId);
    HDC dc = GetDC(list);
    ControlRecord* control = ContextControl(context_, FindControlById(context_, Page(pageId), listId));
    DrawnChapterRow drawn;
    EXPECT_NE(control, nullptr);
    if (!control) return drawn;
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = listId;
    item.itemID = row;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = list;
    item.hDC = dc;
    item.rcItem = RECT{0, 10, 320, 26};
    winsub::gdi::SetDrawingLog(true);
    EXPECT_EQ(ChapterControlHook(context_, Page(pageId), control, WM_DRAWITEM, listId,
                                 reinterpret_cast<uint64_t>(&item), nullptr),
              1);
    winsub::gdi::SetDrawingLog(false);
    for (const winsub::gdi::DrawRecord& r : winsub::gdi::DrawingLog()) {
      if (r.call == "FillRect" && drawn.fills.empty()) drawn.fills.push_back(r.brushColor);
      if (r.call == "ExtTextOutW") drawn.cells[r.rect.left] = r.text;
      if (r.call == "ExtTextOutW")
        drawn.nearestIndent = std::min(drawn.nearestIndent, r.point.x - r.rect.left);
      if (r.call == "ExtTextOutW" && !drawn.lineEnds.empty()) drawn.textAfterLine = true;
      if (r.call == "Polyline") drawn.lineEnds.push_back(r.point);
    }
    ReleaseDC(list, dc);
    return drawn;
  }

  HWND frame_ = nullptr;
  HWND dialog_ = nullptr;
};

ChapterEntry MakeChapterEntry(SHORT page, SHORT tray, BYTE kind, BYTE print = 1) {
  ChapterEntry entry{};
  entry.page = page;
  entry.tray = tray;
  entry.kind = kind;
  entry.print = print;
  return entry;
}

// The page text as the add button reads it: refused texts show their message, keep the
// entries and put the focus back in the text; accepted ones merge and select the last row.
TEST_F(ChapterPageTest, AddingTypedPagesMergesThemOrShowsWhyNot) {
  OpenChapterDialog();
  EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dialog_, kPageText)), 0);  // emptied as the dialog opens
  SetItemValue(context_, kSetting_wdmChapterKind, 0);
  struct Case {
    const char16_t* text;
    const char16_t* box;  // null: none
    std::vector<int> pages;
  };
  const Case cases[] = {
      {u"1,3-5", nullptr, {1, 3, 4, 5}},
      {u"1 2", u"Only digits, commas and hyphens", {1, 3, 4, 5}},
      {u"3-", u"Pages from 1 to 30000", {1, 3, 4, 5}},
      {u"30001", u"Pages from 1 to 30000", {1, 3, 4, 5}},
      {u"", nullptr, {1, 3, 4, 5}},
      {u"7,", nullptr, {1, 3, 4, 5, 7}},
      {u"10-13", u"Too many pages", {1, 3, 4, 5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    winsub::user::ResetScript();
    if (c.box) winsub::user::QueueBoxAnswer(IDOK);
    SetFocus(nullptr);
    EXPECT_EQ(Add(c.text), 1);
    std::vector<winsub::user::BoxRecord> boxes = winsub::user::BoxLog();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
      EXPECT_EQ(boxes[0].owner, dialog_);
      EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kPageText));
    }
    EXPECT_EQ(Pages(), c.pages);
    if (!c.box && c.text[0]) {
      EXPECT_EQ(Selected(), static_cast<LRESULT>(c.pages.size() - 1));
    }
  }
}

// Delete asks first and keeps the selection on its row, or on the new last row; delete all
// asks and selects row 0. A cancelled question changes nothing.
TEST_F(ChapterPageTest, DeleteAndDeleteAllAskAndKeepTheSelectionInTheList) {
  OpenChapterDialog();
  SetEntries({MakeChapterEntry(1, 0, 0), MakeChapterEntry(3, 0, 0), MakeChapterEntry(5, 0, 0),
              MakeChapterEntry(9, 0, 0)});
  HWND list = GetDlgItem(dialog_, kChapterList);
  struct Case {
    LRESULT row;
    int answer;
    WORD command;
    std::vector<int> pages;
    LRESULT selectedAfter;
  };
  const Case cases[] = {
      {1, IDCANCEL, 301, {1, 3, 5, 9}, 1}, {1, IDOK, 301, {1, 5, 9}, 1}, {2, IDOK, 301, {1, 5}, 1},
      {0, IDCANCEL, 302, {1, 5}, 0},       {1, IDOK, 302, {}, 0},
  };
  for (const Case& c : cases) {
    winsub::user::ResetScript();
    winsub::user::QueueBoxAnswer(c.answer);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(c.row), 0);
    EXPECT_EQ(Command(c.command), 1);
    EXPECT_EQ(BoxText(0), c.command == 301 ? u"Delete this entry?" : u"Delete all entries?");
    EXPECT_EQ(Pages(), c.pages);
    EXPECT_EQ(Selected(), c.selectedAfter);
  }
  // Cancel of the dialog goes back to the count before the last delete or clear.
  PageButtonEventParams cancel{Page(kPage_RPD_IDD_DIALOG_CHAPTER), nullptr, IDCANCEL};
  ChapterEventHook(context_, kModuleEventPageButton, &cancel, nullptr);
  EXPECT_EQ(GetChapterCount(context_), 2);
}

// The delete button is disabled while no row, or a row past the entries, is selected; a
// selected entry leaves the answer to the button's own node.
TEST_F(ChapterPageTest, DeleteIsDisabledWithoutASelectedEntry) {
  OpenChapterDialog();
  SetEntries({MakeChapterEntry(2, 0, 0), MakeChapterEntry(6, 0, 0)});
  HWND list = GetDlgItem(dialog_, kChapterList);
  ControlRecord* button =
      ContextControl(context_, FindControlById(context_, Page(kPage_RPD_IDD_DIALOG_CHAPTER), kDeleteButton));
  ASSERT_NE(button, nullptr);
  struct Case {
    LRESULT row;
    bool disabled;
  };
  for (const Case& c : {Case{-1, true}, Case{1, false}, Case{2, true}, Case{0, false}}) {
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(c.row), 0);
    button->state = 0;
    ControlStateEventParams params{button, Page(kPage_RPD_IDD_DIALOG_CHAPTER), 0};
    EXPECT_EQ(ChapterEventHook(context_, kModuleEventControlDisabledState, &params, nullptr), 1);
    EXPECT_EQ(params.handled, c.disabled ? 1u : 0u) << c.row;
    EXPECT_EQ(button->state & 0x000C, c.disabled ? 0x0004 : 0) << c.row;
  }
  // Another control is not the hook's.
  ControlStateEventParams other{
      ContextControl(context_, FindControlById(context_, Page(kPage_RPD_IDD_DIALOG_CHAPTER), kChapterList)),
      Page(kPage_RPD_IDD_DIALOG_CHAPTER), 0};
  EXPECT_EQ(ChapterEventHook(context_, kModuleEventControlDisabledState, &other, nullptr), 0);
}

// Delete all is greyed, with the reason its mark gives, while there is no entry to delete.
TEST_F(ChapterPageTest, DeleteAllIsGreyedWhileThereIsNoEntry) {
  OpenChapterDialog();
  ControlRecord* button = ContextControl(
      context_, FindControlById(context_, Page(kPage_RPD_IDD_DIALOG_CHAPTER), kDeleteAllButton));
  ASSERT_NE(button, nullptr);
  struct Case {
    std::vector<ChapterEntry> entries;
    bool disabled;
  };
  const Case cases[] = {{{}, true}, {{MakeChapterEntry(2, 0, 0)}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.size());
    SetEntries(c.entries);
    button->state = 0;
    ControlStateEventParams params{button, Page(kPage_RPD_IDD_DIALOG_CHAPTER), 0};
    EXPECT_EQ(ChapterEventHook(context_, kModuleEventControlDisabledState, &params, nullptr), 1);
    EXPECT_EQ(params.handled, c.disabled ? 1u : 0u);
    EXPECT_EQ(button->state & 0x000C, c.disabled ? 0x0004 : 0);
    EXPECT_EQ(button->infoTextId != 0, c.disabled);
  }
}

// The column names stand as the list's own header: a band of drawn cells on the list's top edge,
// each over the cell of the rows it names, from the list's left to its right.
TEST_F(ChapterPageTest, TheColumnNamesAreABandOnTheListsTopEdge) {
  OpenChapterDialog();
  HWND list = GetDlgItem(dialog_, kChapterList);
  auto checkHeadings = [&] {
    RECT frame{};
    GetWindowRect(list, &frame);
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&frame), 2);
    RECT client{};
    GetClientRect(list, &client);
    POINT origin{0, 0};
    MapWindowPoints(list, dialog_, &origin, 1);
    // The rows' cells start at these client x, each after a line one to its left.
    const LONG width = client.right;
    const LONG starts[] = {0, width * 24 / 320, width * 50 / 320, width * 142 / 320, width * 246 / 320};
    const WORD headings[] = {kNumberHeading, kPageHeading, kKindHeading, kTrayHeading, kPrintHeading};
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      HWND heading = GetDlgItem(dialog_, headings[i]);
      ASSERT_NE(heading, nullptr);
      EXPECT_EQ(GetWindowLongW(heading, GWL_STYLE) & SS_TYPEMASK, SS_OWNERDRAW);
      RECT cell{};
      GetWindowRect(heading, &cell);
      MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&cell), 2);
      EXPECT_EQ(cell.bottom, frame.top);
      EXPECT_EQ(cell.left, i == 0 ? frame.left : origin.x + starts[i] - 1);
      if (i == 4) EXPECT_EQ(cell.right, frame.right);
    }
  };
  // An empty list holds one blank row; each entry brings its row, no more.
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1);
  checkHeadings();
  SetItemValue(context_, kSetting_wdmChapterKind, 0);
  EXPECT_EQ(Add(u"1-6"), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 6);
  checkHeadings();
}

// The settings snapshot of a sub-dialog keeps the entries with it: a restore brings them back
// whatever the dialog did, and a later restore reuses the same copy.
TEST_F(ChapterPageTest, ACancelledSnapshotBringsTheEntriesBack) {
  SetEntries({MakeChapterEntry(2, 1, 0), MakeChapterEntry(8, 1, 0)});
  for (int round = 0; round < 2; ++round) {
    PushDevmodeSnapshot(context_);
    ClearChapterEntries(context_);
    SetEntries({MakeChapterEntry(4, 1, 0), MakeChapterEntry(5, 1, 0), MakeChapterEntry(6, 1, 0)});
    PopDevmodeSnapshot(context_, 1);
    EXPECT_EQ(Pages(), (std::vector<int>{2, 8}));
    // Nothing of the dialog's entries stays behind the restored ones.
    SetItemValue(context_, kSetting_wdmChapterNum, 3);
    const ChapterEntry* third = GetChapterEntry(context_, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->page, 0);
    SetItemValue(context_, kSetting_wdmChapterNum, 2);
  }
  // A kept snapshot: OK drops it without touching the entries.
  PushDevmodeSnapshot(context_);
  SetEntries({MakeChapterEntry(3, 1, 0)});
  PopDevmodeSnapshot(context_, 0);
  EXPECT_EQ(Pages(), (std::vector<int>{3}));
}

// A chapter tray number is the paper source's stored value of the tray: each tray counts as its
// own, and the document's tray (0) as the tray the document is fed from.
TEST_F(ChapterPageTest, AChapterTrayCountsAsThePaperSourcesTrayOfItsNumber) {
  auto bitOfSource = [&](WORD code) { return GetTrayBitIndex(code); };
  // Tray 1, Tray 3 (stored as 2), Tray 2 (stored as 3) and Manual by their codes 2, 5, 3, 4.
  EXPECT_EQ(GetChapterTrayBit(context_, 1), bitOfSource(2));
  EXPECT_EQ(GetChapterTrayBit(context_, 2), bitOfSource(5));
  EXPECT_EQ(GetChapterTrayBit(context_, 3), bitOfSource(3));
  EXPECT_EQ(GetChapterTrayBit(context_, 4), bitOfSource(4));
  std::set<int> bits;
  for (LONG tray : {1, 2, 3, 4}) bits.insert(GetChapterTrayBit(context_, tray));
  EXPECT_EQ(bits.size(), 4u);
  for (WORD source : {2, 5, 7}) {
    SCOPED_TRACE(source);
    SetMappedValue(context_, kSetting_dmDefaultSource, source);
    EXPECT_EQ(GetChapterTrayBit(context_, 0), bitOfSource(source));
  }
}

// OK recounts the distinct trays of kind-0 and kind-3 entries in order of first use; a ninth
// distinct tray is not recorded, and the slots of the other group stay as they were.
TEST_F(ChapterPageTest, OkRecountsAtMostEightTraysPerGroup) {
  // Tray values of nine distinct tray bits.
  std::vector<SHORT> trays;
  std::vector<int> bits;
  for (SHORT value = 0; value < 0x7FFF && trays.size() < 9; ++value) {
    int bit = GetChapterTrayBit(context_, value);
    if (std::find(bits.begin(), bits.end(), bit) != bits.end()) continue;
    bits.push_back(bit);
    trays.push_back(value);
  }
  ASSERT_EQ(trays.size(), 9u);
  SetItemValue(context_, kSetting_wdmChapterMax, 20);
  std::vector<ChapterEntry> entries;
  for (size_t i = 0; i < trays.size(); ++i)
    entries.push_back(MakeChapterEntry(static_cast<SHORT>(10 + i), trays[i], 0));
  entries.insert(entries.begin() + 1, MakeChapterEntry(5, trays[0], 0));  // the same tray again
  entries.push_back(MakeChapterEntry(40, trays[3], 3));
  entries.push_back(MakeChapterEntry(41, trays[3], 3));
  entries.push_back(MakeChapterEntry(42, trays[5], 3));
  entries.push_back(MakeChapterEntry(43, trays[6], 1));  // slip sheets are not counted
  SetEntries(entries);
  SetItemValue(context_, kSetting_wdmDesignUseTray3, 77);

  PageButtonEventParams ok{Page(kPage_RPD_IDD_DIALOG_CHAPTER), nullptr, IDOK};
  EXPECT_EQ(ChapterEventHook(context_, kModuleEventPageButton, &ok, nullptr), 0);

  const WORD chapterSlots[] = {kSetting_wdmChapterUseTray1, kSetting_wdmChapterUseTray2,
                               kSetting_wdmChapterUseTray3, kSetting_wdmChapterUseTray4,
                               kSetting_wdmChapterUseTray5, kSetting_wdmChapterUseTray6,
                               kSetting_wdmChapterUseTray7, kSetting_wdmChapterUseTray8};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(GetItemValue(context_, chapterSlots[i]), trays[i]) << i;
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmChapterTrayNum), 8);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmDesignUseTray1), trays[3]);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmDesignUseTray2), trays[5]);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmDesignUseTray3), 77);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmDesignTrayNum), 2);
}

// The cover tray combo marks the device's default cover tray only while the device reports
// the cover function; the chapter combo marks the first role a tray has, by default or mask.
TEST_F(ChapterPageTest, TrayCombosMarkTheDevicesDefaults) {
  dialog_ = MakePage(kPage_RPD_IDD_DIALOG_COVER);
  ASSERT_NE(dialog_, nullptr);
  PageRecord* page = Page(kPage_RPD_IDD_DIALOG_COVER);
  ControlRecord* combo = ContextControl(context_, FindControlById(context_, page, kCoverTrayChoice));
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(combo->optionItem, nullptr);
  auto* item = const_cast<OptionItem*>(static_cast<const OptionItem*>(combo->optionItem));
  auto texts = [&]() {
    std::vector<std::u16string> rows;
    auto count = static_cast<int>(SendMessageW(combo->window, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[256] = {};
      SendMessageW(combo->window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.emplace_back(text);
    }
    return rows;
  };
  SetItemValue(context_, kSetting_rdmBidiFunc, 0);
  ASSERT_EQ(ChapterControlHook(context_, page, combo, WM_INITDIALOG, 0, 0, nullptr), 1);
  std::vector<std::u16string> plain = texts();
  ASSERT_GE(plain.size(), 3u);
  auto second = static_cast<INT_PTR>(SendMessageW(combo->window, CB_GETITEMDATA, 1, 0));
  SetItemValue(context_, kSetting_rdmCoverDefTray, MapValueIn(context_, item, second));
  ASSERT_EQ(ChapterControlHook(context_, page, combo, WM_INITDIALOG, 0, 0, nullptr), 1);
  EXPECT_EQ(texts(), plain);  // the function bit is off

  SetItemValue(context_, kSetting_rdmBidiFunc, 0x01);
  ASSERT_EQ(ChapterControlHook(context_, page, combo, WM_INITDIALOG, 0, 0, nullptr), 1);
  std::vector<std::u16string> marked = texts();
  ASSERT_EQ(marked.size(), plain.size());
  for (size_t i = 0; i < marked.size(); ++i)
    EXPECT_EQ(marked[i], i == 1 ? plain[i] + u"   <cover>" : plain[i]) << i;

  // The chapter combo over the same list: default 2 by its function bit, default 3 by its
  // mask, and a tray only wdmChapterTrayMax lets count.
  ControlRecord* chapterCombo = ContextControl(
      context_, FindControlById(context_, Page(kPage_RPD_IDD_DIALOG_CHAPTER), kChapterTrayChoice));
  ASSERT_NE(chapterCombo, nullptr);
  chapterCombo->constraintNode = combo->constraintNode;
  chapterCombo->optionItem = combo->optionItem;
  chapterCombo->window = combo->window;
  auto codeAt = [&](int row) {
    return static_cast<INT_PTR>(SendMessageW(combo->window, CB_GETITEMDATA, row, 0));
  };
  INT_PTR first = codeAt(0), third = codeAt(2);
  SetItemValue(context_, kSetting_rdmBidiFunc, 0x04 | 0x08);
  SetItemValue(context_, kSetting_rdmChapterDefTray1, MapValueIn(context_, item, first));
  SetItemValue(context_, kSetting_rdmChapterDefTray2, MapValueIn(context_, item, second));
  // Each tray of this model has a tray bit of its own, so the third tray's bit marks it alone.
  struct Case {
    INT_PTR trayMax;
    DWORD thirdMask;
    std::vector<std::u16string> marks;
  };
  const DWORD thirdBit = 1u << GetTrayBitIndex(static_cast<DWORD>(third));
  ASSERT_NE(GetTrayBitIndex(static_cast<DWORD>(third)), GetTrayBitIndex(static_cast<DWORD>(first)));
  const Case cases[] = {{3, 0x80000000u, {u"   <chapter 1>", u"   <chapter 2>", u""}},
                        {1, 0x80000000u, {u"   <chapter 1>", u"", u""}},
                        {0, 0x80000000u, {u"", u"", u""}},
                        {0, thirdBit, {u"", u"", u"   <chapter 3>"}},
                        {3, thirdBit, {u"   <chapter 1>", u"   <chapter 2>", u"   <chapter 3>"}}};
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_wdmChapterTrayMax, c.trayMax);
    SetItemValue(context_, kSetting_rdmTrayChapterSep3, static_cast<INT_PTR>(c.thirdMask));
    ASSERT_EQ(ChapterControlHook(context_, Page(kPage_RPD_IDD_DIALOG_CHAPTER), chapterCombo, WM_INITDIALOG, 0,
                                 0, nullptr),
              1);
    std::vector<std::u16string> rows = texts();
    ASSERT_GE(rows.size(), 3u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(rows[i], plain[i] + c.marks[i]) << c.trayMax << " " << c.thirdMask << " " << i;
  }
}

// A chapter row is drawn as five cells at the row's proportional positions, from the entry
// and not from the list's text; rows beyond the entries draw nothing, not even a number.
TEST_F(ChapterPageTest, RowsAreDrawnInFiveCellsFromTheEntries) {
  OpenChapterDialog();
  SetEntries({MakeChapterEntry(4, 0, 0, 1), MakeChapterEntry(7, 0, 3, 1)});
  GetChapterEntry(context_, 1)->pageRange[0] = u'7';
  GetChapterEntry(context_, 1)->pageRange[1] = u'-';
  GetChapterEntry(context_, 1)->pageRange[2] = u'9';
  // A row for each entry, not one for each place the list could hold (8).
  EXPECT_EQ(SendMessageW(GetDlgItem(dialog_, kChapterList), LB_GETCOUNT, 0, 0), 2);
  auto draw = [&](UINT row) { return DrawListRow(row); };
  using Cells = std::map<LONG, std::u16string>;
  // w = 0 + 320: the cells start at 0, 24, 50, 142 and 246, each after a line one to its left,
  // and a line closes the row at its bottom.
  DrawnChapterRow first = draw(0);
  EXPECT_EQ(first.cells[0], u"1");
  EXPECT_EQ(first.cells[24], u"4");
  EXPECT_EQ(first.cells[50], u"Chapter");
  EXPECT_EQ(first.cells[246], u"One side");
  std::vector<LONG> ends;
  for (const POINT& p : first.lineEnds) ends.push_back(p.x);
  EXPECT_EQ(ends, (std::vector<LONG>{23, 49, 141, 245, 320}));
  ASSERT_EQ(first.lineEnds.size(), 5u);
  EXPECT_EQ(first.lineEnds[0].y, 26);
  EXPECT_EQ(first.lineEnds[4].y, 25);
  // The lines stand over the texts: each cell's text fills its cell, the line at its edge too.
  EXPECT_FALSE(first.textAfterLine);
  // Each text stands off its cell's left, the list's edge or the line before it.
  EXPECT_EQ(first.nearestIndent, 2);
  DrawnChapterRow design = draw(1);
  EXPECT_EQ(design.cells[24], u"7-9");
  EXPECT_EQ(design.cells[50], u"Design");
  EXPECT_EQ(draw(5).cells, Cells{});
}

// Both chapter lists are white working lists: the chapter dialog's highlights its chosen entry;
// the cover page's, which only shows the entries, marks none but is not face-grey either.
TEST_F(ChapterPageTest, ChapterRowsAreWhiteAndOnlyTheDialogHighlightsItsChoice) {
  SetItemValue(context_, kSetting_wdmChapterNum, 0);
  struct Case {
    WORD pageId;
    WORD listId;
    UINT state;
    int colour;
  };
  const Case cases[] = {
      {kPage_RPD_IDD_DIALOG_CHAPTER, kChapterList, 0, COLOR_WINDOW},
      {kPage_RPD_IDD_DIALOG_CHAPTER, kChapterList, ODS_SELECTED, COLOR_HIGHLIGHT},
      {kPage_RPD_IDD_CVRMARK, kCoverChapterList, 0, COLOR_WINDOW},
      {kPage_RPD_IDD_CVRMARK, kCoverChapterList, ODS_SELECTED, COLOR_WINDOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pageId << " state " << c.state);
    dialog_ = MakePage(c.pageId);
    ASSERT_NE(dialog_, nullptr);
    SetEntries({MakeChapterEntry(3, 0, 0)});
    DrawnChapterRow row = DrawListRow(0, c.pageId, c.listId, c.state);
    EXPECT_EQ(row.fills, std::vector<COLORREF>{GetSysColor(c.colour)});
    DestroyWindow(dialog_);
    dialog_ = nullptr;
  }
}

// The tray cell names an entry's tray as the paper source names it; an entry without a tray of
// its own (0) reads as the document's tray, and a number no tray of the model has as the number
// the job carries. Only the kinds that take a tray of their own show one.
TEST_F(ChapterPageTest, TheTrayCellNamesTheTrayAsThePaperSourceDoes) {
  OpenChapterDialog();
  struct Case {
    SHORT tray;
    BYTE kind;
    const char16_t* name;  // null: the cell stays empty
  };
  const Case cases[] = {
      {1, 0, u"Tray 1"},
      {3, 0, u"Tray 2"},
      {2, 0, u"Tray 3"},
      {4, 0, u"Manual"},
      {7, 0, u"Automatic tray"},
      {0, 0, u"The document's tray"},
      {49, 0, u"49"},
      {-3, 0, u"-3"},
      {3, 3, u"Tray 2"},
      {3, 1, nullptr},
      {3, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tray " << c.tray << " kind " << int{c.kind});
    SetEntries({MakeChapterEntry(5, c.tray, c.kind)});
    if (c.kind == kChapterKindPageRange) GetChapterEntry(context_, 0)->pageRange[0] = u'5';
    DrawnChapterRow drawn = DrawListRow(0);
    if (c.name)
      EXPECT_EQ(drawn.cells[142], c.name);
    else
      EXPECT_EQ(drawn.cells.count(142), 0u);
  }
}

// Turning chapters on warns once when an entry uses the main paper source, never with the
// automatic source or without entries.
TEST_F(ChapterPageTest, ChaptersOnWarnsOnceAboutTheMainTray) {
  dialog_ = MakePage(kPage_RPD_IDD_CVRMARK);
  ASSERT_NE(dialog_, nullptr);
  PageRecord* page = Page(kPage_RPD_IDD_CVRMARK);
  ControlRecord* box = ContextControl(context_, FindControlById(context_, page, kChapterOn));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->optionItem, nullptr);
  auto* item = const_cast<OptionItem*>(static_cast<const OptionItem*>(box->optionItem));
  struct Case {
    INT_PTR source;
    std::vector<ChapterEntry> entries;
    bool checked;
    INT_PTR stored;
    size_t boxes;
  };
  const Case cases[] = {
      {2, {MakeChapterEntry(3, 2, 0), MakeChapterEntry(5, 2, 0)}, true, 0, 1},
      {7, {MakeChapterEntry(3, 7, 0)}, true, 0, 0},
      {2, {}, true, 0, 0},
      {2, {MakeChapterEntry(3, 4, 0)}, true, 0, 0},
      {2, {MakeChapterEntry(3, 2, 0)}, false, 0, 0},
      {2, {MakeChapterEntry(3, 2, 0)}, true, 1, 0},
  };
  for (const Case& c : cases) {
    winsub::user::ResetScript();
    SetItemValue(context_, kSetting_dmDefaultSource, c.source);
    SetEntries(c.entries);
    WriteItemValue(context_, item, c.stored);
    ASSERT_NE(box->window, nullptr);
    SendMessageW(box->window, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    ASSERT_EQ(SendMessageW(box->window, BM_GETCHECK, 0, 0), c.checked ? BST_CHECKED : BST_UNCHECKED);
    ASSERT_EQ(GetItemValue(context_, kSetting_dmDefaultSource), c.source);
    ASSERT_EQ(ReadItemValue(context_, item), c.stored);
    ASSERT_EQ(GetChapterCount(context_), static_cast<int>(c.entries.size()));
    EXPECT_EQ(ChapterControlHook(context_, page, box, WM_COMMAND, kChapterOn, 0, nullptr), 0);
    EXPECT_EQ(winsub::user::BoxLog().size(), c.boxes) << c.source;
  }
}

}  // namespace
