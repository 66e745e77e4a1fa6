// The custom-size row's interface half on the fuller model: the unit dialog's conversion of the
// job's custom paper, the length-and-width order, the list dialog's slots (stored in the cache
// until the dialog is accepted, written then), the reset from the installed sizes, and the
// limits of the dialogs' edits by the page that holds them.
#include "ui64/features/free_size_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "../sheet/sheet_fixture.h"
#include "description/image_cache.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "full_model_fixture.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/free_size_limits.h"
#include "settings/paper/free_size_cache.h"
#include "ui64/features/feature_state.h"
#include "ui64/module_calls/free_size_list_files.h"
#include "ui64/module_calls/free_sizes.h"
#include "ui64/sheet/sheet_session.h"

namespace {

constexpr WORD kSlotListId = 2364;
constexpr WORD kUnitOkId = IDOK;

class FreeSizePageTest : public FullModelTest<SheetTest> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FullModelTest::SetUp());
    OpenDialogs();
  }
  static std::string FullModel() {
    std::ifstream file(SourcePath("samples/KOLTFULL.RPD"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // A printer of the fuller model (or a variant of its text) with the custom-size dialogs.
  void OpenFull(const std::u16string& driver, const std::u16string& printer, const std::u16string& dataFile,
                const std::string& description) {
    // The process keeps the last compiled description: a variant of the text must be read anew.
    FreeImageCache();
    ASSERT_TRUE(test_machine::InstallDriver(driver, description, dataFile));
    ASSERT_TRUE(test_machine::AddPrinter(printer, driver));
    HANDLE full = Open(printer);
    ASSERT_NE(full, nullptr);
    ASSERT_NO_FATAL_FAILURE(ReplaceContext(full));
    OpenDialogs();
  }
  // The custom-size dialogs' module over the context, and its sheet started.
  void OpenDialogs() {
    winsub::host::ResourceModuleBuilder builder;
    for (WORD id :
         {kPage_RPD_IDD_DIALOG_FREESIZE, kPage_RPD_IDD_DIALOG_FREESIZE_INPUT, kPage_RPD_IDD_DIALOG_UNIT})
      winsub::host::AddDialog(builder, {id, {}}, TemplateOf(*Page(id)));
    AddStrings(builder);
    for (int slot = 0; slot < kFreeSizeSlotCount; ++slot)
      winsub::host::AddString(builder, static_cast<UINT>(109 + slot), u"Size " + Digits(slot));
    LoadModule(winsub::host::BuildResourceModule(builder));
    std::u16string ini = UserIniPath(context_);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    ASSERT_EQ(InitPageSession(context_, nullptr), 1);
  }
  static std::u16string Digits(int value) {
    std::u16string text;
    for (char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
    return text;
  }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  std::u16string Section(int slot) {
    WCHAR section[64] = {};
    FreeSizeKeyName(section, 64, slot, context_);
    return section;
  }
  std::u16string Read(const std::u16string& file, const std::u16string& section, const char16_t* key) {
    WCHAR text[64] = {};
    IniGetString(section.c_str(), key, u"<missing>", text, 64, file.c_str());
    return text;
  }
  const FreeSizeSlot* Slot(int slot) { return GetFreeSizeCacheSlot(context_, slot); }
  ControlRecord* Control(WORD pageId, WORD controlId) {
    return const_cast<ControlRecord*>(FindControlById(context_, Page(pageId), controlId));
  }
  // The unit dialog's OK; the hook lets the dialog close.
  int PressUnitOk() {
    return FreeSizeControlHook(context_, Page(kPage_RPD_IDD_DIALOG_UNIT),
                               Control(kPage_RPD_IDD_DIALOG_UNIT, kUnitOkId), WM_COMMAND,
                               MAKEWPARAM(kUnitOkId, BN_CLICKED), 0, nullptr);
  }
};

TEST_F(FreeSizePageTest, TheUnitDialogConvertsTheCustomPaperOnlyWhenTheUnitChanged) {
  struct Case {
    const char* name;
    INT_PTR inputType;  // wdmInputFreeSizeType: 1 the paper size
    INT_PTR shownUnit;  // wdmDspUnit before
    INT_PTR newUnit;    // rdmDspUnit
    INT_PTR length;     // rdmPaperFreeSizeLength, 1/1200 inch
    INT_PTR inchLength;
    INT_PTR lengthAfter;
    INT_PTR inchLengthAfter;
  };
  const Case cases[] = {
      // 297.0 mm: 2970 tenths, times 100, divided by 254, truncated.
      {"to inches", 1, 0, 1, 14031, 777, 14031, 1169},
      // The edit's default (0 in this model) is shown as it stands and not pulled into the range.
      {"the default to inches", 1, 0, 1, 0, 777, 0, 0},
      // 11.69 in: 2970 tenths of a millimetre, then the largest even 1/1200 inch not above.
      {"to millimetres", 1, 1, 0, 100, 1169, 14030, 1169},
      {"the default stays in millimetres", 1, 1, 0, 0, 1169, 0, 1169},
      {"no change of unit", 1, 1, 1, 14031, 777, 14031, 777},
      {"the print size", 2, 0, 1, 14031, 777, 14031, 777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(kSetting_dmPaperSize, 256);
    Set(kSetting_wdmInputFreeSizeType, c.inputType);
    Set(kSetting_wdmDspUnit, c.shownUnit);
    Set(kSetting_rdmDspUnit, c.newUnit);
    Set(kSetting_rdmPaperFreeSizeLength, c.length);
    Set(kSetting_rdmPaperINCHLength, c.inchLength);
    EXPECT_EQ(PressUnitOk(), 0);
    EXPECT_EQ(Get(kSetting_wdmDspUnit), c.newUnit);
    EXPECT_EQ(Get(kSetting_rdmPaperFreeSizeLength), c.lengthAfter);
    EXPECT_EQ(Get(kSetting_rdmPaperINCHLength), c.inchLengthAfter);
  }
}

// With an A4 default, the default length is shown in inches at once (1169.25 rounded up) where
// any other length goes through tenths of a millimetre.
TEST_F(FreeSizePageTest, TheEditDefaultConvertsDirectly) {
  std::string model = FullModel();
  const std::string line =
      "*NumericValue: 1 \"0 0 0 100000 0 0 1 1\"\n*OptionCommand: { \"@PJL SET PAPERFREESIZELENGTH=";
  size_t at = model.find(line);
  ASSERT_NE(at, std::string::npos);
  model.replace(
      at, line.size(),
      "*NumericValue: 1 \"0 14031 0 100000 0 0 1 1\"\n*OptionCommand: { \"@PJL SET PAPERFREESIZELENGTH=");
  OpenFull(u"MELVO fendal LT K4401 KOLT", u"A4 default", u"KOLTA4.RPD", model);
  ASSERT_EQ(IsFreeSizeEditDefault(context_, 14031, 1), 1);
  ASSERT_EQ(IsFreeSizeEditDefault(context_, 14031, 0), 0);
  for (auto [length, inches] :
       {std::pair<INT_PTR, INT_PTR>{14031, 1170}, std::pair<INT_PTR, INT_PTR>{14033, 1169}}) {
    Set(kSetting_dmPaperSize, 256);
    Set(kSetting_wdmInputFreeSizeType, 1);
    Set(kSetting_wdmDspUnit, 0);
    Set(kSetting_rdmDspUnit, 1);
    Set(kSetting_rdmPaperFreeSizeLength, length);
    PressUnitOk();
    EXPECT_EQ(Get(kSetting_rdmPaperINCHLength), inches) << length;
  }
}

TEST_F(FreeSizePageTest, OrderingExchangesEachPairOnItsOwn) {
  struct Pair {
    WORD length, width;
  };
  const Pair pairs[] = {{kSetting_wdmFreeSizeLength, kSetting_wdmFreeSizeWidth},
                        {kSetting_rdmPaperFreeSizeLength, kSetting_rdmPaperFreeSizeWidth},
                        {kSetting_rdmPrintFreeSizeLength, kSetting_rdmPrintFreeSizeWidth}};
  for (int shorter = 0; shorter < 3; ++shorter) {
    SCOPED_TRACE(shorter);
    Set(kSetting_dmPaperSize, 9);
    for (int i = 0; i < 3; ++i) {
      Set(pairs[i].length, i == shorter ? 4000 : 9000);
      Set(pairs[i].width, i == shorter ? 6000 : 5000);
    }
    GetFeatureState(context_)->freeSizeCurrentSlot = 4;
    std::memset(GetFreeSizeCacheSlot(context_, 4), 0, sizeof(FreeSizeSlot));
    EXPECT_EQ(FreeSizeCommandHook(context_, 202, nullptr), 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Get(pairs[i].length), i == shorter ? 6000 : 9000) << i;
      EXPECT_EQ(Get(pairs[i].width), i == shorter ? 4000 : 5000) << i;
    }
    // Only an exchange in the edited slot reaches its cache record.
    EXPECT_EQ(Slot(4)->length, shorter == 0 ? 6000 : 0);
  }
  EXPECT_EQ(FreeSizeCommandHook(context_, 206, nullptr), 0);
}

TEST_F(FreeSizePageTest, AllSlotsAreWrittenAndTheSettingsKept) {
  for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
    Set(kSetting_wdmFreeSizeWidth, 3000 + slot);
    Set(kSetting_wdmFreeSizeLength, 8000 + slot);
    StoreFreeSize(context_, slot);
  }
  Set(kSetting_wdmFreeSizeWidth, 5555);
  StoreAllFreeSizes(context_);
  EXPECT_EQ(Get(kSetting_wdmFreeSizeWidth), 5555);
  for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
    EXPECT_EQ(Read(UserIniPath(context_), Section(slot), u"wdmFreeSizeWidth"), Digits(3000 + slot)) << slot;
    EXPECT_EQ(Read(UserIniPath(context_), Section(slot), u"wdmFreeSizeLength"), Digits(8000 + slot)) << slot;
  }
}

TEST_F(FreeSizePageTest, TheResetTakesTheInstalledSizesOrA4) {
  std::u16string driverIni = DriverIniPath(context_);
  ASSERT_TRUE(IniPutString(Section(2).c_str(), u"wdmFreeSizeWidth", u"7000", driverIni.c_str()));
  ASSERT_TRUE(IniPutString(Section(2).c_str(), u"wdmFreeSizeLength", u"long", driverIni.c_str()));
  ASSERT_TRUE(IniPutString(Section(2).c_str(), u"wdmFreeSizeTray", u"2", driverIni.c_str()));
  ResetFreeSizeCache(context_);
  for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    bool installed = slot == 2;
    EXPECT_EQ(Slot(slot)->width, installed ? 7000 : 9921);
    EXPECT_EQ(Slot(slot)->length, installed ? 0 : 14031);  // text reads as 0
    EXPECT_EQ(Slot(slot)->tray, installed ? 2 : 4);
    EXPECT_EQ(Slot(slot)->orientation, 1);
    EXPECT_EQ(std::string(Slot(slot)->name), "Size " + std::to_string(slot));
  }
}

TEST_F(FreeSizePageTest, AnotherSlotTakesTheEditsFirstNothingIsWrittenAndDefaultResetsAll) {
  ResetFreeSizeCache(context_);
  context_->currentPageId = kPage_RPD_IDD_DIALOG_FREESIZE;
  HWND frame =
      CreateWindowExW(0, WC_DIALOG, u"frame", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND dialog = CreateDialogParamW(context_->resourceModule, MAKEINTRESOURCEW(kPage_RPD_IDD_DIALOG_FREESIZE),
                                   frame, &DialogProc, reinterpret_cast<LPARAM>(context_));
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, kSlotListId);
  ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), kFreeSizeSlotCount);
  EXPECT_EQ(Get(kSetting_wdmFreeSizeWidth), 9921);  // slot 0 is being edited
  Set(kSetting_wdmFreeSizeWidth, 4321);
  SendMessageW(list, CB_SETCURSEL, 3, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kSlotListId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(Slot(0)->width, 4321);
  EXPECT_EQ(GetFeatureState(context_)->freeSizeCurrentSlot, 3);
  EXPECT_EQ(Get(kSetting_wdmFreeSizeWidth), 9921);
  // Until OK, the per-user INI holds none of it.
  EXPECT_EQ(Read(UserIniPath(context_), Section(0), u"wdmFreeSizeWidth"), u"<missing>");
  // The default button takes every slot back to the installed sizes and edits slot 0 again.
  ASSERT_TRUE(IniPutString(Section(3).c_str(), u"wdmFreeSizeWidth", u"6000", DriverIniPath(context_)));
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(2227, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, 2227)));
  EXPECT_EQ(Slot(0)->width, 9921);
  EXPECT_EQ(Slot(3)->width, 6000);
  EXPECT_EQ(GetFeatureState(context_)->freeSizeCurrentSlot, 0);
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Get(kSetting_wdmFreeSizeWidth), 9921);
  DestroyWindow(dialog);
  DestroyWindow(frame);
}

TEST_F(FreeSizePageTest, EditLimitsFollowThePageThatHoldsTheEdit) {
  Set(kSetting_wdmFreeSizeTray, 1);
  Set(kSetting_wdmFreeSizeOrient, 1);
  Set(kSetting_rdmPaperFreeSizeTray, 2);
  Set(kSetting_rdmPaperFreeSizeOrient, 1);
  Set(kSetting_rdmPrintFreeSizeTray, 3);
  Set(kSetting_rdmPrintFreeSizeOrient, 2);
  struct Case {
    WORD pageId;
    WORD controlId;
    INT_PTR inputType;
    int expected;  // 1 when the control is a size edit or spin
    LONG tray, orientation;
    int isLength;
  };
  const Case cases[] = {
      {kPage_RPD_IDD_DIALOG_FREESIZE, 2220, 1, 1, 1, 1, 1},
      {kPage_RPD_IDD_DIALOG_FREESIZE, 2225, 1, 1, 1, 1, 0},
      {kPage_RPD_IDD_DIALOG_FREESIZE_INPUT, 2682, 1, 1, 2, 1, 1},
      {kPage_RPD_IDD_DIALOG_FREESIZE_INPUT, 2694, 2, 1, 3, 2, 0},
      {kPage_RPD_IDD_DIALOG_FREESIZE, kSlotListId, 1, 0, 0, 0, 0},
  };
  // Whatever page is current, the record's own dialog decides.
  context_->currentPageId = kPage_RPD_IDD_DIALOG_UNIT;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controlId);
    Set(kSetting_wdmInputFreeSizeType, c.inputType);
    const ControlRecord* control = Control(c.pageId, c.controlId);
    ASSERT_NE(control, nullptr);
    LONG maximum = -1, minimum = -1, wantMaximum = 0, wantMinimum = 0;
    int answer = GetFreeSizeEditLimitsOnPage(context_, Page(c.pageId), control, &maximum, &minimum);
    if (!c.expected) {
      EXPECT_EQ(answer, 0);
      continue;
    }
    // The tray's row, never past the printer's own custom sizes; without a row those sizes.
    int want = GetFreeSizeLimits(context_, c.tray, c.orientation, &wantMaximum, &wantMinimum, c.isLength);
    EXPECT_EQ(answer, 1);
    EXPECT_LE(minimum, maximum);
    EXPECT_GT(minimum, 0);
    if (want) {
      EXPECT_LE(maximum, wantMaximum);
      EXPECT_GE(minimum, wantMinimum);
    }
    LONG slotMaximum = -1, slotMinimum = -1;
    EXPECT_EQ(FreeSizeEditLimitsOfControl(context_, control, &slotMaximum, &slotMinimum), 1);
    EXPECT_EQ(slotMaximum, maximum);
    EXPECT_EQ(slotMinimum, minimum);
  }
}

}  // namespace
