// The API's module entry, status-item support and settings functions over a context of the
// sample model made in this process.
#include "drv/api_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "context_machine.h"
#include "drv/api_module_data.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "kolt/api_state.h"
#include "machine_fixture.h"
#include "modules/chapter_module.h"
#include "modules/cmm_module.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/machine.h"
#include "winsub/unaligned.h"

namespace {

// The functions run directly in this process on a context of the sample model. Its work area
// points at block_, so a test can look at the API state that a call leaves behind.
class ApiSupportTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The order matters: the model text has to be installed before a printer can use it, and the
    // context is acquired from that printer.
    InstallDriver(text.str());
    printer_ = AddPrinter(u"Support");
    context_ = Acquire(printer_, 0, kModeDrvApi);
    ASSERT_NE(context_, nullptr);
    context_->workArea->apiState = &block_;
    // The sample model keeps no chapters; ten, on up to four trays, make room for the edits.
    SetItemValue(context_, kSetting_wdmChapterMax, 10);
    SetMappedValue(context_, kSetting_wdmChapterTrayMax, 4);
    std::u16string ini = UserIniPath(context_);
    test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\')));
  }
  void TearDown() override {
    if (context_) {
      // block_ belongs to the fixture, so it is detached before the context is destroyed.
      context_->workArea->apiState = nullptr;
      DestroyPrinterContext(context_, kDestroyNowReason);
    }
    ContextTest::TearDown();
  }
  std::u16string PageText(int index) {
    const ChapterEntry* entry = GetChapterEntry(context_, index);
    // Copies the range, so the text stays valid when entries are deleted later, and tells a
    // missing entry from one with an empty range.
    return entry ? std::u16string(entry->pageRange) : u"<none>";
  }

  HANDLE printer_ = nullptr;
  PrinterContext* context_ = nullptr;
  ApiStateBlock block_ = {};
};

TEST_F(ApiSupportTest, ModuleDataSubCommands) {
  struct Case {
    DWORD subCommand;
    int32_t first, last;  // words 0 and 2
    int result;
    std::u16string pageText;  // of entry 0 afterwards
  };
  // Kind 3 keeps the page text as the entry's range.
  SetItemValue(context_, kSetting_wdmChapterKind, 3);
  // An insert with 5 and 0, or with 5 and 5, gives the single page "5"; 5 and 8 give "5-8".
  // Sub-commands 7 and 0xFFFFFFFF are unknown and answer 0.
  const Case cases[] = {
      {kApiModuleInsertChapter, 5, 0, 1, u"5"},
      {kApiModuleInsertChapter, 5, 8, 1, u"5-8"},
      {kApiModuleInsertChapter, 5, 5, 1, u"5"},
      {kApiModuleClearChapters, 0, 0, 1, u"<none>"},
      {kApiModuleCmmCount, 0, 0, 1, u"<none>"},
      {kApiModuleCompareChapters, 0, 0, 1, u"<none>"},
      {7, 0, 0, 0, u"<none>"},
      {0xFFFFFFFF, 0, 0, 0, u"<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.subCommand << " " << c.first << "-" << c.last);
    // Every case starts from an empty list, so entry 0 afterwards can only come from its own call.
    ClearChapterEntries(context_);
    ApiModuleRequest request = {};
    request.words[0] = c.first;
    request.words[2] = c.last;
    request.words[5] = -7;  // never written by these
    EXPECT_EQ(apiModuleData(context_, c.subCommand, &request), c.result);
    EXPECT_EQ(PageText(0), c.pageText);
    EXPECT_EQ(request.words[5], -7);
    if (c.subCommand == kApiModuleInsertChapter) {
      EXPECT_EQ(request.words[3], 0);
    }
    // Null arrays always differ.
    if (c.subCommand == kApiModuleCompareChapters) {
      EXPECT_EQ(request.words[2], 1);
    }
  }
  // The same sub-command succeeded above with a request, so the null pointers alone cause the 0
  // here.
  EXPECT_EQ(apiModuleData(context_, kApiModuleCmmCount, nullptr), 0);
  EXPECT_EQ(apiModuleData(nullptr, kApiModuleCmmCount, nullptr), 0);
}

TEST_F(ApiSupportTest, ModuleDataDeletesTheEntryItIsGiven) {
  SetItemValue(context_, kSetting_wdmChapterKind, 3);
  // Inserts two entries, so that deleting one shows which of them is left.
  for (int32_t page : {3, 9}) {
    ApiModuleRequest insert = {};
    insert.words[0] = page;
    ASSERT_EQ(apiModuleData(context_, kApiModuleInsertChapter, &insert), 1);
  }
  ApiModuleRequest remove = {};
  // For a delete, word 0 is the index of the entry and not a page number. Removing index 0, page
  // 3, moves page 9 up to index 0, and the index is also recorded in the API state block.
  remove.words[0] = 0;
  EXPECT_EQ(apiModuleData(context_, kApiModuleDeleteChapter, &remove), 1);
  EXPECT_EQ(block_.chapterDeleteIndex, 0u);
  EXPECT_EQ(remove.words[1], 0);
  EXPECT_EQ(PageText(0), u"9");
}

TEST_F(ApiSupportTest, ModuleDataReadsAChapterOfThePerUserIni) {
  struct Case {
    int32_t kind;
    const char16_t* range;
    int32_t lastPage;  // word 5; -7 when it is not written
  };
  // Word 5 is the end of the range: "3-7" gives 7 and the single page "12" gives 12. An empty
  // range falls back to the stored page, 4. For kind 1 the word is left alone, so the -7 set
  // beforehand survives.
  const Case cases[] = {{3, u"3-7", 7}, {3, u"", 4}, {3, u"12", 12}, {1, u"3-7", -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_EQ(WriteChapterInt(context_, 0, kChapterKeyPage, 4, nullptr), 1);
    ASSERT_EQ(WriteChapterInt(context_, 0, kChapterKeyKind, c.kind, nullptr), 1);
    ASSERT_EQ(WriteChapterInt(context_, 0, kChapterKeyTray, 2, nullptr), 1);
    ASSERT_EQ(WriteChapterInt(context_, 0, kChapterKeyPrint, 1, nullptr), 1);
    ASSERT_EQ(WriteChapterText(context_, 0, kChapterKeyRange, c.range, nullptr), 1);
    // Zeroing the request also sets word 0, so chapter 0 is read, the one written just above.
    ApiModuleRequest request = {};
    request.words[5] = -7;
    ASSERT_EQ(apiModuleData(context_, kApiModuleReadChapter, &request), 1);
    EXPECT_EQ(request.words[1], 4);
    EXPECT_EQ(request.words[2], c.kind);
    EXPECT_EQ(request.words[3], 2);
    EXPECT_EQ(request.words[4], 1);
    EXPECT_EQ(request.words[5], c.lastPage);
  }
}

// The sample model has the add-profile dialog's name control but no setting behind its key.
TEST_F(ApiSupportTest, ColourProfileNameNeedsTheNameSetting) {
  const ControlRecord* control = FindCmmNameControl(context_);
  ASSERT_NE(control, nullptr);
  // Asserts the condition the test rests on: with a setting behind the key, the call below would
  // take another path.
  ASSERT_EQ(FindItemByKey(context_, control->key), nullptr);
  // The '#' filling shows that a refused call leaves the whole buffer untouched.
  std::vector<WCHAR> buffer(kApiCmmNameChars, u'#');
  EXPECT_EQ(getCmmNameApi(context_, 0, buffer.data()), 0);
  EXPECT_EQ(buffer, std::vector<WCHAR>(kApiCmmNameChars, u'#'));
  EXPECT_EQ(getCmmCountApi(context_), 0);
}

TEST_F(ApiSupportTest, ImageCopiesRestoreOnlyWhenAsked) {
  // Only the low 16 bits of the flag decide. 0x10000 & 0xFFFF is 0, so it acts like 0 and the
  // value stays 20; with 1 the copy brings back 10.
  for (DWORD restore : {0u, 1u, 0x10000u}) {
    SCOPED_TRACE(restore);
    SetItemValue(context_, kSetting_rdmMarginEven, 10);
    BYTE* copy = CopyDevmodeImage(context_);
    ASSERT_NE(copy, nullptr);
    SetItemValue(context_, kSetting_rdmMarginEven, 20);
    RestoreDevmodeImage(context_, copy, restore);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmMarginEven), (restore & 0xFFFF) ? 10 : 20);
  }
  BYTE* block3 = CopySettingsBlock3(context_);
  ASSERT_NE(block3, nullptr);
  std::vector<BYTE> before(GetSettingsBlock3(context_), GetSettingsBlock3(context_) + kSettingsBlock3Bytes);
  // The XOR changes the byte whatever its value was, so the comparison below can succeed only if
  // the restore really wrote the block.
  GetSettingsBlock3(context_)[10] ^= 0xFF;
  RestoreSettingsBlock3(context_, block3, 1);
  EXPECT_EQ(std::memcmp(before.data(), GetSettingsBlock3(context_), kSettingsBlock3Bytes), 0);
  // A null copy must be accepted even when a restore is asked for.
  RestoreDevmodeImage(context_, nullptr, 1);
}

TEST_F(ApiSupportTest, SettingsAndControlsAvailability) {
  EXPECT_EQ(IsSettingSelectable(context_, kSetting_dmOrientation, 0, 0), 1);
  EXPECT_EQ(IsSettingSelectable(nullptr, kSetting_dmOrientation, 0, 0), 0);
  // A control whose key has no constraint row counts as hidden.
  EXPECT_EQ(isControlAvailable(context_, 0xFFFF, 1, 0), 0);
  EXPECT_EQ(findOptionCodeByValue(context_, kSetting_rdmFuncSelectMargin, 1) & 0xFFFF, 0u);
  EXPECT_EQ(IsMarginOnForLayoutItem(context_, 13, nullptr), 0);
  // The answer for layout items 14 and 15 follows the margin setting: 1 while it is on, and 0 for
  // item 14 once it is off again.
  SetItemValue(context_, kSetting_rdmFuncSelectMargin, 1);
  EXPECT_EQ(IsMarginOnForLayoutItem(context_, 14, nullptr), 1);
  EXPECT_EQ(IsMarginOnForLayoutItem(context_, 15, nullptr), 1);
  SetItemValue(context_, kSetting_rdmFuncSelectMargin, 0);
  EXPECT_EQ(IsMarginOnForLayoutItem(context_, 14, nullptr), 0);
}

TEST_F(ApiSupportTest, TerminalServicesUserIsRestrictedUnlessAdministrator) {
  struct Case {
    BYTE tse, admin;
    int under, restricted;
  };
  // Being restricted takes both conditions, a terminal session and no administrator rights. The
  // administrator in a session is still reported as under terminal services, but not as
  // restricted.
  const Case cases[] = {{0, 0, 0, 0}, {1, 0, 1, 1}, {1, 1, 1, 0}, {0, 1, 0, 0}};
  for (const Case& c : cases) {
    SetTse(context_, c.tse);
    SetAdmin(context_, c.admin);
    EXPECT_EQ(isUnderTerminalServices(context_), c.under);
    EXPECT_EQ(isRestrictedTsUser(context_), c.restricted);
  }
}

TEST_F(ApiSupportTest, StampFilesByKind) {
  WriteFileBytes(u"C:\\Stamps\\logo.RPO", "overlay");
  // 54 bytes are a 14-byte file header followed by a 40-byte info header, and byte 14 holds the
  // low byte of that second header's own size.
  std::string bitmap(54, '\0');
  bitmap[0] = 'B';
  bitmap[1] = 'M';
  bitmap[14] = 40;
  WriteFileBytes(u"C:\\Stamps\\logo.bmp", bitmap);
  // Also 54 bytes long and marked "BM", but its header size is 12, the old core header. The size
  // field alone makes it unusable.
  WriteFileBytes(u"C:\\Stamps\\small.bmp",
                 std::string("BM") + std::string(12, '\0') + "\x0c" + std::string(39, '\0'));
  struct Case {
    int kind;
    const char* path;
    int usable;
  };
  // Kind 3 accepts an existing overlay file and kind 2 an existing bitmap, each only with a full
  // path. The overlay that kind 3 accepts is refused for kind 1, and a null path is refused too.
  const Case cases[] = {
      {3, "C:\\Stamps\\logo.RPO", 1}, {3, "Stamps\\logo.RPO", 0},     {3, "C:\\Stamps\\none.rpo", 0},
      {3, "C:\\Stamps\\logo.bmp", 0}, {2, "C:\\Stamps\\logo.bmp", 1}, {2, "C:\\Stamps\\small.bmp", 0},
      {2, "Stamps\\logo.bmp", 0},     {1, "C:\\Stamps\\logo.RPO", 0}, {3, nullptr, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isUsableStampFile(context_, c.kind, c.path), c.usable) << c.kind << c.path;
}

// The sample's rules: punching is disabled on transparencies, and duplex on them raises the
// duplex alert (message 417, kind 10020); the media-type and print-size controls sit on the preset page,
// print size without a constraint row.
TEST_F(ApiSupportTest, SettingsAndControlsFollowTheSampleRules) {
  constexpr WORD kPresetPage = 1001, kEditPage = 1003;
  constexpr WORD kMediaControl = 2009, kPrintSizeControl = 2023;
  // The media type has two numberings: option code 18 is stored as 1103. findOptionCodeByValue
  // goes from the stored value back to the code, and answers 0 when no option has the value.
  constexpr DWORD kTransparency = 18, kPlain = 12, kTransparencyStored = 1103;
  SetMappedValue(context_, kSetting_rdmMediaType, kPlain);
  EXPECT_EQ(isSettingOnSheet(context_, kSetting_rdmFuncSelectPunch), 1);
  EXPECT_EQ(isSettingOnPage(context_, kSetting_rdmMediaType, kPresetPage), 1);
  EXPECT_EQ(isSettingOnPage(context_, kSetting_rdmMediaType, kEditPage), 0);
  EXPECT_EQ(isSettingOnPage(context_, kSetting_rdmMediaType, 0xFFFF), 0);
  struct ControlCase {
    WORD control;
    int tests, available;
  };
  // The last argument selects the tests to apply, and 3 asks for both 1 and 2. The print-size
  // control is available when no test is asked for, but fails either one because it has no
  // constraint row.
  const ControlCase controls[] = {{kMediaControl, 0, 1},     {kMediaControl, 3, 1},
                                  {kPrintSizeControl, 0, 1}, {kPrintSizeControl, 1, 0},
                                  {kPrintSizeControl, 2, 0}, {0xFFFF, 0, 0}};
  for (const ControlCase& c : controls)
    EXPECT_EQ(isControlAvailable(context_, kPresetPage, c.control, c.tests), c.available)
        << c.control << " " << c.tests;
  EXPECT_EQ(findOptionCodeByValue(context_, kSetting_rdmMediaType, kTransparencyStored), kTransparency);
  EXPECT_EQ(findOptionCodeByValue(context_, kSetting_rdmMediaType, 999999), 0u);
  EXPECT_EQ(isResolutionRange(context_), 0);

  SetMappedValue(context_, kSetting_rdmMediaType, kTransparency);
  EXPECT_EQ(isSettingOnSheet(context_, kSetting_rdmFuncSelectPunch), 0);
  // Only the last argument differs between these two calls. With 0 the transparency rule is not
  // applied and punching stays selectable; with 1 the rule turns it off.
  EXPECT_EQ(IsSettingSelectable(context_, kSetting_rdmFuncSelectPunch, 0, 0), 1);
  EXPECT_EQ(IsSettingSelectable(context_, kSetting_rdmFuncSelectPunch, 0, 1), 0);
  // Duplex stays on the sheet, so the person meets the alert that explains the conflict.
  EXPECT_EQ(isSettingOnSheet(context_, kSetting_rdmFuncSelectDuplex), 1);
  struct AlertCase {
    WORD kind;
    int tryValue, answer;
    INT_PTR duplexAfter;
  };
  // When the attempt raises an alert of the given kind, the answer is 1 and the old value comes
  // back: duplex tried at 1 returns to 0, and tried at 0 returns to 1. With kind 10021 nothing
  // matches, so the answer is 0 and the new value 1 stays.
  const AlertCase alerts[] = {{10020, 1, 1, 0}, {10021, 1, 0, 1}, {10020, 0, 1, 1}};
  for (const AlertCase& c : alerts) {
    SCOPED_TRACE(testing::Message() << c.kind << " try " << c.tryValue);
    // Starts from the opposite of the value to be tried, so that a value kept and a value put back
    // can be told apart.
    SetItemValue(context_, kSetting_rdmFuncSelectDuplex, c.tryValue ? 0 : 1);
    EXPECT_EQ(trySetUnlessAlert(context_, kSetting_rdmFuncSelectDuplex, c.kind, 1, c.tryValue), c.answer);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmFuncSelectDuplex), c.duplexAfter);
  }
  SetMappedValue(context_, kSetting_rdmMediaType, kPlain);
  SetItemValue(context_, kSetting_rdmFuncSelectDuplex, 0);
  // The first alert case again, now on plain paper: no rule is broken, so the answer is 0 and
  // duplex stays on.
  EXPECT_EQ(trySetUnlessAlert(context_, kSetting_rdmFuncSelectDuplex, 10020, 1, 1), 0);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmFuncSelectDuplex), 1);
}

// A field of each numeric and bit type at offset 600 of block 1 of a saved image.
TEST(SavedSettingValue, ReadsEachTypeAtItsByte) {
  struct Case {
    DWORD type;
    std::vector<BYTE> bytes;
    INT_PTR value;
  };
  // Types 1 to 3 are signed and 4 to 6 unsigned, in 1, 2 and 4 little-endian bytes. From 16 on a
  // type names one bit: 33 - 16 = 17 is bit 1 of byte 2, hence 0x02 there. The 0xF7 case sets
  // every bit except the one asked for, and the text type 7 reads as 0.
  const Case cases[] = {
      {1, {0xFF}, -1},
      {2, {0xFE, 0xFF}, -2},
      {3, {0x01, 0x02, 0x03, 0x04}, 0x04030201},
      {4, {0xFF}, 255},
      {5, {0xFE, 0xFF}, 65534},
      {6, {0xFF, 0xFF, 0xFF, 0x7F}, 0x7FFFFFFF},
      {19, {0x08}, 1},
      {19, {0xF7}, 0},
      {27, {0x00, 0x08}, 1},
      {33, {0x00, 0x00, 0x02}, 1},
      {47, {0x00, 0x00, 0x00, 0x80}, 1},
      {7, {'a'}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<BYTE> image(kSettingsImageBytes, 0);
    std::memcpy(image.data() + 600, c.bytes.data(), c.bytes.size());
    OptionItem item = {};
    // The type starts at bit 24 and the block number at bit 30. The types used here are below 64,
    // so they do not run into the block number.
    item.descriptor = (1ull << 30) | (uint64_t{c.type} << 24) | 4;
    item.offset = 600;
    EXPECT_EQ(ReadSavedSettingValue(&item, image.data()), c.value);
    EXPECT_EQ(savedItemAddress(&item, image.data()), image.data() + 600);
  }
  OptionItem blockZero = {};
  blockZero.descriptor = uint64_t{3} << 24;
  std::vector<BYTE> image(kSettingsImageBytes, 0xFF);
  EXPECT_EQ(savedItemAddress(&blockZero, image.data()), nullptr);
  // The image is filled with 0xFF, so reading a field of type 3 would give -1. The 0 shows that an
  // item of block 0 is not read from the image at all.
  EXPECT_EQ(ReadSavedSettingValue(&blockZero, image.data()), 0);
}

}  // namespace

namespace {
// A stamp's font counts as installed only as a TrueType family of the screen; raster faces and
// vertical "@" faces never match, and the name takes part with at most 32 characters.
class FontInstalledTest : public MachineTest {};

TEST_F(FontInstalledTest, OnlyTrueTypeFamiliesOfTheScreenMatch) {
  // One family of each sort: an ordinary TrueType face, a vertical one with "@", and a raster font
  // from a .FON file.
  ASSERT_TRUE(winsub::machine::SetSetting(
      "gdi.fonts", "Arial=DejaVuSans.ttf\n@Mincho=DejaVuSans.ttf\nSmall Fonts=SMALLE.FON\n"));
  // The comparison respects case, so "arial" does not match "Arial". "Mincho" is not found through
  // "@Mincho" either, and an empty or null name counts as not installed.
  const struct {
    const char* face;
    int installed;
  } cases[] = {
      {"Arial", 1}, {"arial", 0}, {"Small Fonts", 0}, {"@Mincho", 0}, {"Mincho", 0}, {"", 0}, {"Courier", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(isFontInstalled(nullptr, c.face), c.installed) << c.face;
  EXPECT_EQ(isFontInstalled(nullptr, nullptr), 0);
}
}  // namespace
