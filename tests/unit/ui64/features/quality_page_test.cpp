// The quality row's interface half on the fuller model: the adjustment controls follow the
// adjust target, the user-set list moves only for a stored set, the colour-profile list's
// limit and its last entry's deletion.
#include "ui64/features/quality_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sheet/sheet_fixture.h"
#include "bus/module_bus.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "full_model_fixture.h"
#include "modules/cmm_module.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "ui64/sheet/sheet_session.h"
#include "winsub/host/gdi_host.h"

namespace {

constexpr WORD kProfileFullMessage = 10079;
const std::u16string kProfileFullText = u"The profile list is full";
// The first user set's row text (its entry's item data).
constexpr WORD kFirstUserSetName = 30120;

// Controls the tests look at.
enum : WORD {
  kBrightnessBarId = 2264,
  kBrightnessEditId = 2263,
  kSampleId = 2249,
  kContrastEditId = 2266,
  kDitheringId = 2258,
  kUserListId = 2134,
  kIcmChoiceId = 2256,
  kSaveSlotListId = 2457,
};
// The save dialog's first slot: its entry's code is the slot's picture.
constexpr WORD kFirstSlotPicture = 6369;

class QualityPageTest : public FullModelTest<SheetTest> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FullModelTest::SetUp());
    winsub::host::ResourceModuleBuilder builder;
    for (WORD id :
         {kPage_RPD_IDD_PRINTQUALITY, kPage_RPD_IDD_DIALOG_USER_ICMMODE, kPage_RPD_IDD_DIALOG_SAVE_USER})
      winsub::host::AddDialog(builder, {id, {}}, TemplateOf(*Page(id)));
    AddStrings(builder);
    winsub::host::AddString(builder, kProfileFullMessage, kProfileFullText);
    winsub::host::AddString(builder, kFirstUserSetName, u"Quality preset 1");
    LoadModule(winsub::host::BuildResourceModule(builder));
    std::u16string ini = UserIniPath(context_);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    ASSERT_EQ(InitPageSession(context_, nullptr), 1);
    frame_ =
        CreateWindowExW(0, WC_DIALOG, u"frame", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    for (HWND page : pages_) DestroyWindow(page);
    DestroyWindow(frame_);
    FullModelTest::TearDown();
  }
  HWND MakePage(WORD id) {
    context_->currentPageId = id;
    HWND page = CreateDialogParamW(context_->resourceModule, MAKEINTRESOURCEW(id), frame_, &DialogProc,
                                   reinterpret_cast<LPARAM>(context_));
    pages_.push_back(page);
    return page;
  }
  ControlRecord* Control(WORD pageId, WORD controlId) {
    return const_cast<ControlRecord*>(FindControlById(context_, Page(pageId), controlId));
  }
  OptionItem* Item(WORD settingId) { return FindItemById(context_, settingId); }
  static void ClearChangeState(OptionItem* item) { item->flags &= ~uint64_t{3}; }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  // "CmmCount" and "CmmMax" of the per-user list, with an entry section for each counted entry.
  void WriteProfileList(int count, int maximum) {
    WCHAR language[kLanguageCodeChars] = {};
    ListLanguageCode(context_, language, kLanguageCodeChars);
    std::u16string ini = UserIniPath(context_);
    ASSERT_TRUE(IniPutString(language, u"CmmMax", Number(maximum).c_str(), ini.c_str()));
    ASSERT_TRUE(SetCmmCount(context_, count));
    for (int n = 0; n < count; ++n) {
      WCHAR section[64] = {};
      ASSERT_NE(CmmEntrySection(context_, section, 64, n), nullptr);
      ASSERT_TRUE(IniPutString(section, u"Name", (u"Profile " + Number(n)).c_str(), ini.c_str()));
    }
  }
  static std::u16string Number(int value) {
    std::u16string text;
    for (char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
    return text;
  }

  HWND frame_ = nullptr;
  std::vector<HWND> pages_;
};

// Text to image: the brightness bar and edit show wdmBrightnessImage, marked changed, and the
// sample picture reads the image's six adjustments.
TEST_F(QualityPageTest, TheAdjustTargetRebindsTheAdjustmentControls) {
  struct Target {
    const char* name;
    INT_PTR mode, object;
    WORD brightness, dithering, contrast;
  };
  const Target targets[] = {
      // The model declares no item for an object's own contrast, so no job prints one: each object
      // shows the whole page's, which is what prints.
      {"text", 1, 0, kSetting_wdmBrightnessText, kSetting_wdmDitherTypeText, kSetting_rdmContrast},
      {"image", 1, 2, kSetting_wdmBrightnessImage, kSetting_wdmDitherTypeImage, kSetting_rdmContrast},
      {"line", 1, 1, kSetting_wdmBrightnessLine, kSetting_wdmDitherTypeLine, kSetting_rdmContrast},
      {"whole page", 0, 2, kSetting_rdmBrightness, kSetting_rdmDitherType, kSetting_rdmContrast},
  };
  ControlRecord* bar = Control(kPage_RPD_IDD_DIALOG_USER_BALANCE, kBrightnessBarId);
  ControlRecord* edit = Control(kPage_RPD_IDD_DIALOG_USER_BALANCE, kBrightnessEditId);
  ControlRecord* sample = Control(kPage_RPD_IDD_DIALOG_USER_BALANCE, kSampleId);
  ControlRecord* dithering = Control(kPage_RPD_IDD_DIALOG_USER_PQC, kDitheringId);
  ControlRecord* contrast = Control(kPage_RPD_IDD_DIALOG_USER_BALANCE, kContrastEditId);
  ASSERT_TRUE(bar && edit && sample && dithering && contrast);
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    Set(kSetting_rdmAdjustMode, t.mode);
    Set(kSetting_rdmAdjustObject, t.object);
    ClearChangeState(Item(t.brightness));
    // The user-settings dialog opens with the stored target; the radio buttons rebind by 109.
    if (t.mode == 0)
      QualityControlHook(context_, Page(kPage_RPD_IDD_DIALOG_USER_PQC), nullptr, WM_INITDIALOG, 0, 0,
                         nullptr);
    else
      SendModuleCommand(context_, 109);
    EXPECT_EQ(bar->optionItem, Item(t.brightness));
    EXPECT_EQ(edit->optionItem, Item(t.brightness));
    EXPECT_EQ(dithering->optionItem, Item(t.dithering));
    EXPECT_EQ(contrast->optionItem, Item(t.contrast));
    EXPECT_EQ(Item(t.brightness)->flags & 3, 1u);
    const auto* block = reinterpret_cast<const PictureAdjustBlock*>(sample->extraBlock);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->sources[0], t.brightness);
    EXPECT_EQ(block->sources[1], t.contrast);
  }
}

TEST_F(QualityPageTest, OnlyAStoredUserSetMovesTheList) {
  MakePage(kPage_RPD_IDD_PRINTQUALITY);
  HWND list = Control(kPage_RPD_IDD_PRINTQUALITY, kUserListId)->window;
  ASSERT_NE(list, nullptr);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < 8; ++i) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"set"));
  struct Case {
    INT_PTR stored;
    LRESULT row;
  };
  for (const Case c : {Case{31, 5}, Case{40, 5}, Case{32, 0}, Case{39, 7}, Case{34, 2}}) {
    SendMessageW(list, CB_SETCURSEL, 5, 0);
    Set(kSetting_rdmUseUserMacro, 0);
    Set(kSetting_rdmUserPrintMacro, c.stored);
    EXPECT_EQ(QualityCommandHook(context_, 310, nullptr), 1);
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), c.row) << c.stored;
  }
}

TEST_F(QualityPageTest, AFullProfileListWarnsAndAddsNothing) {
  WriteProfileList(2, 2);
  winsub::host::ui::QueueBoxAnswer(IDOK);
  EXPECT_EQ(QualityCommandHook(context_, 111, nullptr), 1);
  EXPECT_EQ(GetCmmCount(context_), 2);
  auto boxes = winsub::user::BoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kProfileFullText);
  EXPECT_TRUE(boxes[0].style & MB_ICONWARNING);
  // Below the limit the entry is added without a word.
  WriteProfileList(1, 2);
  EXPECT_EQ(QualityCommandHook(context_, 111, nullptr), 1);
  EXPECT_EQ(GetCmmCount(context_), 2);
  EXPECT_EQ(winsub::user::BoxLog().size(), 1u);
}

// The fuller model's colour matching is a number range: 0 is "None" and entry n the number
// n + 1. Deleting the chosen entry leaves "None" chosen; a setting on a later entry follows it
// down, so each keeps the profile it named.
TEST_F(QualityPageTest, DeletingTheChosenProfileLeavesNoneAndLaterChoicesFollowTheirEntry) {
  struct Case {
    const char* name;
    INT_PTR selected;  // the chosen entry's number
    INT_PTR textBefore;
    INT_PTR textAfter;
  };
  for (const Case& c : {Case{"the last", 2, 1, 1}, Case{"the first", 1, 2, 1}}) {
    SCOPED_TRACE(c.name);
    WriteProfileList(2, 4);
    MakePage(kPage_RPD_IDD_DIALOG_USER_ICMMODE);
    ControlRecord* choice = Control(kPage_RPD_IDD_DIALOG_USER_ICMMODE, kIcmChoiceId);
    ASSERT_TRUE(choice && choice->window && choice->optionItem);
    auto* item = static_cast<OptionItem*>(const_cast<void*>(choice->optionItem));
    WriteItemValue(context_, item, c.selected);
    SetItemValue(context_, kSetting_wdmColorMatchingText, c.textBefore);
    EXPECT_EQ(QualityCommandHook(context_, 112, nullptr), 1);
    EXPECT_EQ(GetCmmCount(context_), 1);
    EXPECT_EQ(ReadItemValue(context_, item), 0);
    EXPECT_EQ(GetItemValue(context_, kSetting_wdmColorMatchingText), c.textAfter);
  }
}

// A set's row of a model without the set's pictures shows its name from the left of the row:
// no empty square stands before it, and the whole name fits the combo's field.
TEST_F(QualityPageTest, AUserSetRowWithoutItsPictureShowsItsNameAlone) {
  MakePage(kPage_RPD_IDD_PRINTQUALITY);
  ControlRecord* list = Control(kPage_RPD_IDD_PRINTQUALITY, kUserListId);
  ASSERT_NE(list->window, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  DRAWITEMSTRUCT draw{};
  draw.CtlID = kUserListId;
  draw.itemID = 0;
  draw.itemAction = ODA_DRAWENTIRE;
  draw.hDC = dc;
  draw.rcItem = {0, 0, 150, 42};
  draw.itemData = kFirstUserSetName;
  winsub::gdi::SetDrawingLog(true);
  EXPECT_EQ(PrintQualityUserListHook(context_, Page(kPage_RPD_IDD_PRINTQUALITY), list, WM_DRAWITEM,
                                     kUserListId, reinterpret_cast<uint64_t>(&draw)),
            1);
  winsub::gdi::SetDrawingLog(false);
  DeleteDC(dc);
  int texts = 0;
  for (const winsub::gdi::DrawRecord& r : winsub::gdi::DrawingLog()) {
    if (r.call != "DrawTextW" || r.text != u"Quality preset 1") continue;
    ++texts;
    EXPECT_LT(r.rect.left, 10) << "the name starts after an empty picture square";
  }
  EXPECT_GT(texts, 0);
}

// The save dialog's slots are pictures: each row also names the set its slot holds, as the print
// quality page's list does (the row's own text while the slot was never saved), so that a person
// sees which set a save replaces.
TEST_F(QualityPageTest, EachSaveSlotNamesTheSetItHolds) {
  MakePage(kPage_RPD_IDD_PRINTQUALITY);
  MakePage(kPage_RPD_IDD_DIALOG_SAVE_USER);
  ControlRecord* slots = Control(kPage_RPD_IDD_DIALOG_SAVE_USER, kSaveSlotListId);
  ASSERT_TRUE(slots && slots->window);
  struct Case {
    const char16_t* savedName;  // null: the slot was never saved
    const char16_t* shown;
  } cases[] = {{nullptr, u"Quality preset 1"}, {u"Fine lines", u"Fine lines"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savedName ? "a saved set" : "a slot never saved");
    if (c.savedName)
      ASSERT_TRUE(
          IniPutString(GetUserIniSection(context_), u"QualityList0Name", c.savedName, UserIniPath(context_)));
    HDC dc = CreateCompatibleDC(nullptr);
    DRAWITEMSTRUCT draw{};
    draw.CtlID = kSaveSlotListId;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hDC = dc;
    draw.rcItem = {0, 0, 200, 42};
    draw.itemData = kFirstSlotPicture;
    winsub::gdi::SetDrawingLog(true);
    EXPECT_EQ(QualityControlHook(context_, Page(kPage_RPD_IDD_DIALOG_SAVE_USER), slots, WM_DRAWITEM,
                                 kSaveSlotListId, reinterpret_cast<uint64_t>(&draw), nullptr),
              1);
    winsub::gdi::SetDrawingLog(false);
    DeleteDC(dc);
    std::vector<std::u16string> texts;
    for (const winsub::gdi::DrawRecord& r : winsub::gdi::DrawingLog())
      if (r.call == "DrawTextW") texts.push_back(r.text);
    EXPECT_EQ(texts, std::vector<std::u16string>{c.shown});
  }
}

// A model without the user sets' pictures: the list's field and rows are a line of text high, not
// the pictures' height the sizes table gives them.
TEST_F(QualityPageTest, AUserSetListWithoutPicturesIsOneLineHigh) {
  MakePage(kPage_RPD_IDD_PRINTQUALITY);
  ControlRecord* list = Control(kPage_RPD_IDD_PRINTQUALITY, kUserListId);
  ASSERT_TRUE(list && list->window);
  constexpr LPARAM kPictureHeight = 42;
  SendMessageW(list->window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kPictureHeight);
  SendMessageW(list->window, CB_SETITEMHEIGHT, 0, kPictureHeight);
  QualityControlHook(context_, Page(kPage_RPD_IDD_PRINTQUALITY), list, WM_INITDIALOG, 0, 0, nullptr);
  LRESULT field = SendMessageW(list->window, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  EXPECT_GT(field, 0);
  EXPECT_LT(field, kPictureHeight);
  EXPECT_EQ(SendMessageW(list->window, CB_GETITEMHEIGHT, 0, 0), field);
}

TEST_F(QualityPageTest, CommandsOutsideTheRowAreNotAnswered) {
  for (WORD command : {WORD{99}, WORD{125}, WORD{200}, WORD{309}, WORD{312}, WORD{326}})
    EXPECT_EQ(QualityCommandHook(context_, command, nullptr), 0) << command;
}

}  // namespace
