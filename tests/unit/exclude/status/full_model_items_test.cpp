// Status items on the fuller sample model through the export functions (linked as the tests
// link koltexc's code, so the settings can be looked at beside the answers): set → get round
// trips, refusals with their codes leaving the DEVMODE, block 3 and the chapter table as they
// were, "no preset" after a set, and the trial of a switched value.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "api/api_exports.h"
#include "drv/api_frame.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "full_model_fixture.h"
#include "kolt/koltdrv_items.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "status/switched_value.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "test_machine.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/profile.h"
#include "winsub/unaligned.h"

namespace full_model_items_test {

namespace {

constexpr INT_PTR kNoPreset = 255;

class FullModelItems : public FullModelFixture {};

std::string ReadSample(const std::string& relative) {
  std::ifstream in(SourcePath(relative), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ReportsItem(const BYTE* changed, DWORD id) { return changed[(id - 1) / 8] & (0x80 >> ((id - 1) % 8)); }

TEST_F(FullModelItems, SetThenGetRoundTrips) {
  struct Case {
    DWORD id;
    DWORD version;
    std::vector<Field> fields;
    DWORD readAt;
    DWORD expected;
    std::vector<Field> refused;  // a structure the set refuses, or none
    int32_t code;                // the refusal's last error
    bool reports = true;         // duplex reports itself only when a rule changed what was asked
    size_t size = 32;
  };
  const Case cases[] = {
      {15, 1, {{4, 3}, {28, 1}}, 4, 3, {{4, 99}, {28, 1}}, 7, false},
      {15, 1, {{4, 1}, {28, 1}, {8, 50}, {12, 50}}, 8, 50, {}, 0, false},
      {6, 1, {{4, 2}}, 4, 2, {{4, 99}}, 7},
      {7, 2, {{4, 11}}, 4, 11, {{4, 9999}}, 7},  // paper A5 by its number
      // The user paper size, given wider than long, is stored swapped: width 210 mm.
      {7, 2, {{4, 256}, {8, 2970}, {12, 2100}, {16, 1}}, 8, 2100, {{4, 256}, {8, 50}, {12, 50}, {16, 1}}, 7},
      {8, 1, {{4, 11}}, 4, 11, {{4, 9999}}, 7},
      {9, 1, {{4, 5}}, 4, 5, {{4, 100000}}, 7},
      {22, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      {23, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      {24, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      {25, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      {27, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      {38, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      {45, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      // The covers name their tray (at byte 8): Tray 1, from the model's list of cover trays.
      {64, 1, {{4, 1}, {8, 1}}, 4, 1, {{4, 4}, {8, 1}}, 7},
      {65, 1, {{4, 1}, {8, 1}}, 4, 1, {{4, 3}, {8, 1}}, 7},
      {65, 1, {{4, 2}, {8, 1}}, 4, 2, {}, 0},
      {74, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      {76, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      {81, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      {57, 1, {{4, 1}}, 4, 1, {{4, 256}}, 7},  // the preview switch, read back from the per-user INI
      // The model has shift-margin ranges, so the shift margin reports itself.
      {18, 1, {{8, 100}, {28, 1}}, 8, 100, {{8, 100000}, {28, 1}}, 7},
      {257, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      {28, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7, false},
      {35, 1, {{4, 1}}, 4, 1, {}, 7},
      {70, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      {71, 1, {{4, 3}}, 4, 3, {{4, 100000}}, 7},
      {262, 1, {{4, 3}}, 4, 3, {{4, 99}}, 7},
      // Items with their function switch at byte 28.
      {11,
       1,
       {{4, 1}, {8, 150}, {12, 150}, {28, 1}},
       8,
       150,
       {{4, 1}, {8, 100000}, {12, 100000}, {28, 1}},
       7},
      {68, 1, {{4, 1}, {28, 1}}, 4, 1, {{4, 99}, {28, 1}}, 7},
      {264, 1, {{4, 1}, {28, 1}}, 4, 1, {{4, 99}, {28, 1}}, 7},
      // Resolution id 17 stores 600 dpi; the get names the first row of 600 by 600.
      {34, 1, {{4, 17}}, 4, 3, {{4, 9999}}, 100},
      // Colour adjustments: the i16 value at byte 8, read back with the Text variant above it.
      {39, 1, {{8, 2}}, 8, 2, {{8, 999}}, 7},
      {40, 1, {{8, 2}}, 8, 2, {{8, 999}}, 7},
      {41, 1, {{8, 2}}, 8, 2, {{8, 999}}, 7},
      {42, 1, {{8, 2}}, 8, 2, {{8, 999}}, 7},
      {43, 1, {{8, 0x00010001}, {12, 1}}, 8, 0x00010001, {{8, 999}}, 7},
      // Mode 1 clears the copy-protection text.
      {55, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7, true, 172},
      {268, 1, {{4, 1}}, 4, 1, {{4, 99}}, 7},
      // Sort type and switch (the fixture's model makes the switch an on/off one); sort reports
      // itself only when the rules changed the separation-sheet cycle.
      {19, 1, {{4, 1}, {28, 1}}, 4, 1, {{4, 99}, {28, 1}}, 7, false},
      {19, 1, {{4, 2}, {28, 1}}, 28, 1, {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Quality and colour items (34, 38 to 43, 55, 257, 268) are settable only under the API's
    // own quality macro once the model offers the user macro; item 262 may have left it.
    SetItemValue(context_, kSetting_rdmUseUserMacro, 1);
    SetItemValue(context_, kSetting_rdmUserPrintMacro, 160);
    // Item 38 switches the per-object adjustment on, which sends the values of items 39 to 43
    // to the current object's variant; the rows read the base setting.
    SetItemValue(context_, kSetting_rdmAdjustMode, 0);
    // The adjusted object rests while the whole page is adjusted: item 257 asks for adjustment
    // by object first, as an application does.
    if (c.id == 257) SetItemValue(context_, kSetting_rdmAdjustMode, 1);
    SetItemValue(context_, kSetting_rdmPresetNo, 0);
    if (!c.refused.empty() || c.code) {
      Settings before = Take();
      std::vector<BYTE> refused = Structure(c.size, c.version, c.refused);
      EXPECT_EQ(ApiSetStatus(handle_, c.id, refused.data(), nullptr, 0), -1);
      EXPECT_EQ(ApiGetLastError(handle_), c.code);
      EXPECT_TRUE(before == Take());
    }
    std::vector<BYTE> data = Structure(c.size, c.version, c.fields);
    BYTE changed[64] = {};
    ASSERT_EQ(ApiSetStatus(handle_, c.id, data.data(), changed, 0), 0) << ApiGetLastError(handle_);
    EXPECT_EQ(ReportsItem(changed, c.id), c.reports);
    EXPECT_EQ(GetValue(c.id, c.version, c.readAt), c.expected);
    // Every successful set but those of items 50 and 56 leaves "no preset".
    INT_PTR preset = GetItemValue(context_, kSetting_rdmPresetNo);
    EXPECT_TRUE(preset == kNoPreset || preset == -1) << preset;
  }
}

TEST_F(FullModelItems, RefusalsReportTheirCodeAndRollBack) {
  struct Case {
    const char* what;
    DWORD id;
    DWORD version;
    size_t size;
    std::vector<Field> fields;
    int32_t code;
    std::vector<std::pair<WORD, INT_PTR>> settings = {};  // made before the call
  };
  const Case cases[] = {
      {"copies beyond the range", 9, 1, 32, {{4, 100000}}, 7},
      {"custom paper below its range", 7, 2, 32, {{4, 256}, {8, 50}, {12, 50}}, 7},
      {"an N-up layout the model lacks", 14, 1, 32, {{4, 9}, {28, 1}}, 7},
      {"an index mode in conflict", 62, 1, 32, {{4, 1}}, 15},
      // The verify of copy protection refuses a text pattern without text after the set ran. The
      // density is in its range (from 1) so that the font is what each case is judged by.
      {"copy protection without text", 55, 1, 172, {{4, 2}, {12, 128}, {89, 0, "Arial"}, {124, 10}}, 7},
      {"copy protection without a font", 55, 1, 172, {{4, 2}, {12, 128}}, 8},
      {"a duplex binding the model lacks", 15, 1, 32, {{4, 2}, {28, 1}}, 7},
      // The model offers the user macro and the state is not the API's own quality set.
      {"a quality item outside the API's quality macro", 38, 1, 32, {{4, 1}}, 1000},
      {"a colour item outside the API's quality macro", 257, 1, 32, {{4, 1}}, 1000},
      // The model shows neither job-end notice: their capabilities answer 0, and the items are
      // not supported here, as a setting the model offers no item for.
      {"a job-complete notice the model lacks", 52, 1, 32, {{4, 1}}, KOLTDRV_ERROR_UNSUPPORTED},
      {"a job-error notice the model lacks", 53, 1, 32, {{4, 1}}, KOLTDRV_ERROR_UNSUPPORTED},
      // No preset list yet: number 1 is beyond the count.
      {"a preset beyond the list", 56, 2, 824, {{816, 1}}, 7},
      // Group 3 is 16-bit driver processing, whose dot limit an A4 page at 1200 dpi exceeds.
      {"a load share beyond the page's dot limit",
       61,
       1,
       32,
       {{4, 3}},
       15,
       {{kSetting_rdmDstResolutionW, 1200}, {kSetting_rdmLoadShare, 0}}},
      {"a load-share group the model lacks", 61, 1, 32, {{4, 4}}, 7},
      // A text filling its field without a terminator is one character longer than its setting.
      {"a job's user id without a terminator", 10, 2, 512, {{4, 0}, {8, 0x1}, {12, 0, "USERNAME9"}}, 7},
      {"a stored job's owner name without a terminator",
       10,
       2,
       512,
       {{4, 3}, {8, 0x19}, {12, 0, "USER1"}, {31, 0, "OWNERNAME17LETTER"}, {48, 0, "Doc"}},
       7},
      // A text whose last character lost its trail byte would be stored cut: refused as a bad
      // text, on the double-byte machine the table runs on.
      {"a stored job's owner name ending in a lead byte",
       10,
       2,
       512,
       {{4, 3}, {8, 0x19}, {12, 0, "USER1"}, {31, 0, "Owner\x81"}, {48, 0, "Doc"}},
       KOLTDRV_ERROR_BAD_TEXT},
      {"a stored job's document name ending in a lead byte",
       10,
       2,
       512,
       {{4, 3}, {8, 0x19}, {12, 0, "USER1"}, {31, 0, "Owner"}, {48, 0, "Doc\xE0"}},
       KOLTDRV_ERROR_BAD_TEXT},
      {"a stamp text ending in a lead byte",
       16,
       1,
       372,
       {{4, 1}, {32, 50}, {36, 36}, {44, 0, "Draft\x9F"}, {77, 0, "Arial"}},
       KOLTDRV_ERROR_BAD_TEXT},
      // A line break would end the stamp's INI line: the rest would be read as a key of its own.
      {"a stamp text with a line break",
       16,
       1,
       372,
       {{4, 1}, {32, 50}, {36, 36}, {44, 0, "Top\nwdmWmKind=2"}, {77, 0, "Arial"}},
       KOLTDRV_ERROR_BAD_TEXT},
  };
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [setting, value] : c.settings) SetItemValue(context_, setting, value);
    SetItemValue(context_, kSetting_rdmPresetNo, 3);
    Settings before = Take();
    std::vector<BYTE> data = Structure(c.size, c.version, c.fields);
    BYTE changed[64];
    std::memset(changed, 0xAA, sizeof changed);
    EXPECT_EQ(ApiSetStatus(handle_, c.id, data.data(), changed, 0), -1);
    EXPECT_EQ(ApiGetLastError(handle_), c.code);
    EXPECT_TRUE(before == Take());
    for (BYTE b : changed) EXPECT_EQ(b, 0);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmPresetNo), 3);
  }
}

// Item 1 applies a settings file this printer wrote: the copies come back, and the get reads
// the file's preset name and comment with each "\\n" as CR LF. A file that is not there is
// refused with code 10 and changes nothing.
TEST_F(FullModelItems, SettingsFileWrittenByTheExportIsApplied) {
  const std::u16string ini = UserIniPath(context_);
  const std::u16string folder = ini.substr(0, ini.rfind(u'\\'));
  ASSERT_TRUE(test_machine::MakeDriveDirectory(folder));
  const std::u16string path = folder + u"\\full.rst";
  std::vector<BYTE> copies = Structure(32, 1, {{4, 7}});
  ASSERT_EQ(ApiSetStatus(handle_, 9, copies.data(), nullptr, 0), 0) << ApiGetLastError(handle_);
  ASSERT_NE(SaveSettingsFile(context_->printerHandle, path.c_str(), 0, context_), 0);
  const WCHAR* section = PrinterNameWithServer(context_);
  ASSERT_TRUE(WritePrivateProfileStringW(section, GetItemName(context_, kSetting_wdmPresetName), u"Draft",
                                         path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(section, GetItemName(context_, kSetting_wdmPresetComment),
                                         u"first\\nsecond", path.c_str()));
  copies = Structure(32, 1, {{4, 2}});
  ASSERT_EQ(ApiSetStatus(handle_, 9, copies.data(), nullptr, 0), 0);

  KoltDrvSettingsFile missing = {};
  missing.version = 1;
  std::strcpy(missing.path, "C:\\no\\such.rst");
  Settings before = Take();
  EXPECT_EQ(ApiSetStatus(handle_, 1, &missing, nullptr, 0), -1);
  EXPECT_EQ(ApiGetLastError(handle_), KOLTDRV_ERROR_BAD_FILE);
  EXPECT_TRUE(before == Take());

  KoltDrvSettingsFile file = {};
  file.version = 1;
  std::string ansi(path.begin(), path.end());
  std::memcpy(file.path, ansi.data(), ansi.size());
  ASSERT_EQ(ApiSetStatus(handle_, 1, &file, nullptr, 0), 0) << ApiGetLastError(handle_);
  EXPECT_EQ(GetValue(9, 1, 4), 7u);
  ASSERT_EQ(ApiGetStatus(handle_, 1, &file, 1), 824) << ApiGetLastError(handle_);
  EXPECT_STREQ(file.presetName, "Draft");
  EXPECT_STREQ(file.presetComment, "first\r\nsecond");
}

// Item 67 adds chapters once the per-user INI allows chapter trays: one of kind 0 (its own
// tray) and one of kind 3 (a page range), each read back by its number. Then a start page
// beyond 30000 is refused with code 7, and without chapter trays the insertion with code 15;
// neither changes the settings or the chapter table.
TEST_F(FullModelItems, ChaptersAddedAndReadBack) {
  const WCHAR* section = GetUserIniSection(context_);
  const std::u16string ini = UserIniPath(context_);
  ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"ChapterMax", u"10", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"ChapterTrayMax", u"2", ini.c_str()));
  auto chapter = [](DWORD page, DWORD kind) {
    return Structure(36, 1, {{4, 1}, {8, 1}, {20, page}, {24, kind}, {28, 1}, {32, 0}});
  };
  const DWORD pages[] = {5, 8};
  const DWORD kinds[] = {0, 3};
  for (DWORD i = 0; i < 2; ++i) {
    SCOPED_TRACE(kinds[i]);
    // Without a changed-item bitmap, as a caller may well set it.
    std::vector<BYTE> data = chapter(pages[i], kinds[i]);
    ASSERT_EQ(ApiSetStatus(handle_, 67, data.data(), nullptr, 0), 0) << ApiGetLastError(handle_);
    std::vector<BYTE> out = Structure(36, 1, {{16, i + 1}});
    ASSERT_EQ(ApiGetStatus(handle_, 67, out.data(), 1), 36) << ApiGetLastError(handle_);
    EXPECT_EQ(winsub::LoadU32(out.data() + 4), 1u);
    EXPECT_EQ(winsub::LoadU32(out.data() + 12), i + 1);
    EXPECT_EQ(winsub::LoadU32(out.data() + 20), pages[i]);
    EXPECT_EQ(winsub::LoadU32(out.data() + 24), kinds[i]);
    EXPECT_EQ(winsub::LoadU32(out.data() + 28), 1u);
  }
  struct Refusal {
    const WCHAR* trayMax;
    DWORD page;
    int32_t code;
  };
  // Without chapter trays the model offers no chapters: the list is not settable at all.
  for (const Refusal& r : {Refusal{u"2", 30001, 7}, Refusal{u"0", 12, KOLTDRV_ERROR_NOT_SETTABLE}}) {
    SCOPED_TRACE(r.page);
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"ChapterTrayMax", r.trayMax, ini.c_str()));
    // The item loads its work items from the INI first, which no rollback undoes; a get loads
    // them too.
    std::vector<BYTE> count = Structure(36, 1, {});
    ASSERT_EQ(ApiGetStatus(handle_, 67, count.data(), 1), 36);
    std::vector<BYTE> data = chapter(r.page, 0);
    Settings before = Take();
    EXPECT_EQ(ApiSetStatus(handle_, 67, data.data(), nullptr, 0), -1);
    EXPECT_EQ(ApiGetLastError(handle_), r.code);
    EXPECT_TRUE(before == Take());
  }
}

// A chapter that cannot be stored (every profile write fails, as on a full disk or a read-only
// folder) is not set: item 67 answers -1 with code 100, and the table a new read gives is the
// one stored before; the next set on a writable disk succeeds.
TEST_F(FullModelItems, AChapterThatCannotBeStoredIsNotSet) {
  const WCHAR* section = GetUserIniSection(context_);
  const std::u16string ini = UserIniPath(context_);
  ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"ChapterMax", u"10", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"ChapterTrayMax", u"2", ini.c_str()));
  std::vector<BYTE> data = Structure(36, 1, {{4, 1}, {8, 1}, {20, 5}, {24, 0}, {28, 1}, {32, 0}});
  auto count = [&] {
    std::vector<BYTE> out = Structure(36, 1, {});
    EXPECT_EQ(ApiGetStatus(handle_, 67, out.data(), 1), 36);
    return winsub::LoadU32(out.data() + 12);
  };
  ASSERT_EQ(count(), 0u);
  winsub::faults::FailProfileWrites(winsub::faults::kEveryCall);
  EXPECT_EQ(ApiSetStatus(handle_, 67, data.data(), nullptr, 0), -1);
  EXPECT_EQ(ApiGetLastError(handle_), KOLTDRV_ERROR_INTERNAL);
  winsub::faults::FailProfileWrites(0);
  EXPECT_EQ(count(), 0u);
  ASSERT_EQ(ApiSetStatus(handle_, 67, data.data(), nullptr, 0), 0) << ApiGetLastError(handle_);
  EXPECT_EQ(count(), 1u);
}

// A user paper side past 32760 tenths of a millimetre fits no 16-bit DEVMODE field: within
// the model's range (which the fixture stretches) it is no refusal, the size is kept in the
// free-size settings with the short-over switch on.
TEST_F(FullModelItems, UserPaperPastTheShortLimitIsKept) {
  std::vector<BYTE> data = Structure(32, 2, {{4, 256}, {8, 2100}, {12, 32800}, {16, 1}});
  BYTE changed[64] = {};
  ASSERT_EQ(ApiSetStatus(handle_, 7, data.data(), changed, 0), 0) << ApiGetLastError(handle_);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmFuncSelectFreeShortOver), 1);
  EXPECT_EQ(GetValue(7, 2, 8), 2100u);
  EXPECT_EQ(GetValue(7, 2, 12), 32800u);
}

// The model refuses a user paper whose output side, under 16-bit processing at 600 dpi, comes
// to 32764 dots (about 1387 mm) or more: code 15, and nothing changes, for a side below the
// DEVMODE's 32760 tenths of a millimetre and for one past it.
TEST_F(FullModelItems, UserPaperPastTheDotLimitIsRefused) {
  constexpr INT_PTR kProcessing16Bit = 18;
  constexpr INT_PTR kSameAsSourcePaper = 1024;
  SetItemValue(context_, kSetting_dmPrintQuality, 600);
  SetItemValue(context_, kSetting_rdmLoadShare, kProcessing16Bit);
  SetItemValue(context_, kSetting_rdmOutPaperSize, kSameAsSourcePaper);
  for (DWORD length : {20000u, 32800u}) {
    SCOPED_TRACE(length);
    Settings before = Take();
    std::vector<BYTE> data = Structure(32, 2, {{4, 256}, {8, 2100}, {12, length}, {16, 1}});
    EXPECT_EQ(ApiSetStatus(handle_, 7, data.data(), nullptr, 0), -1);
    EXPECT_EQ(ApiGetLastError(handle_), 15);
    EXPECT_TRUE(before == Take());
  }
}

// A paper structure newer than the item's: mode 2 answers the item's version and changes
// nothing, any other mode applies it as the item's version and reports the item.
TEST_F(FullModelItems, NewerPaperStructureByMode) {
  const DWORD paper = GetValue(7, 1, 4);
  const DWORD other = paper == 8 ? 9 : 8;
  std::vector<BYTE> data = Structure(32, 3, {{4, other}});
  EXPECT_EQ(ApiSetStatus(handle_, 7, data.data(), nullptr, 2), 2);
  EXPECT_EQ(GetValue(7, 2, 4), paper);
  BYTE changed[64] = {};
  EXPECT_EQ(ApiSetStatus(handle_, 7, data.data(), changed, 0), 2) << ApiGetLastError(handle_);
  EXPECT_EQ(GetValue(7, 1, 4), other);
  EXPECT_TRUE(ReportsItem(changed, 7));
}

// Items whose capability the model does not answer are not read either; the get leaves the
// provisional code.
// The job-end notices the model lacks are not supported (not an internal failure); the preset
// item without a list keeps the get's provisional code.
TEST_F(FullModelItems, GetsOfItemsTheModelLacksFail) {
  const std::pair<DWORD, int32_t> items[] = {
      {52u, KOLTDRV_ERROR_UNSUPPORTED}, {53u, KOLTDRV_ERROR_UNSUPPORTED}, {56u, 100}};
  for (const auto& [id, code] : items) {
    SCOPED_TRACE(id);
    std::vector<BYTE> out(824, 0);
    EXPECT_EQ(ApiGetStatus(handle_, id, out.data(), id == 56 ? 2 : 1), -1);
    EXPECT_EQ(ApiGetLastError(handle_), code);
  }
}

// With a preset list in the per-user INI a preset is chosen by number and read back by number
// and as the current one; the set keeps its own preset number.
TEST_F(FullModelItems, PresetSetThenGet) {
  const WCHAR* section = GetUserIniSection(context_);
  const std::u16string ini = UserIniPath(context_);
  ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"Count", u"2", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"PresetList1Name", u"Draft", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"PresetList1Comment", u"two\\nlines", ini.c_str()));
  std::vector<BYTE> data = Structure(824, 2, {{816, 2}});
  ASSERT_EQ(ApiSetStatus(handle_, 56, data.data(), nullptr, 0), 0) << ApiGetLastError(handle_);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmPresetNo), 1);
  for (int32_t number : {2, 0}) {
    SCOPED_TRACE(number);
    std::vector<BYTE> out(824, 0);
    winsub::StoreU32(out.data() + 816, static_cast<DWORD>(number));
    ASSERT_EQ(ApiGetStatus(handle_, 56, out.data(), 2), 824) << ApiGetLastError(handle_);
    EXPECT_EQ(winsub::LoadU32(out.data()), 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(out.data() + 264), "Draft");
    EXPECT_STREQ(reinterpret_cast<const char*>(out.data() + 301), "two\r\nlines");
  }
  // Version 1 of the preset structure does not exist.
  data = Structure(824, 1, {{816, 1}});
  EXPECT_EQ(ApiSetStatus(handle_, 56, data.data(), nullptr, 0), -1);
}

// The job type hands each text it sets to the job-credential plug-in under that text's own
// value type, and nothing the flags leave out.
TEST_F(FullModelItems, JobTypeHandsItsTextsToTheCredentialPlugin) {
  ASSERT_TRUE(
      winsub::host::InstallFile(FAKE_JOB_CREDENTIALS_PATH, test_machine::kDriverDir + u"QEVJC64.DLL"));
  struct Case {
    const char* what;
    DWORD kind;
    DWORD flags;
    std::vector<Field> fields;
    std::vector<std::string> sets;  // "<value type> <text>" of each value the fake was given, in order
  };
  const Case cases[] = {
      {"user id", 0, 0x1, {{12, 0, "USER1"}}, {"4 USER1"}},
      {"user id and 4-digit job password",
       1,
       0x3,
       {{12, 0, "USER1"}, {21, 0, "1234"}},
       {"4 USER1", "3 1234"}},
      {"the texts of a stored job",
       3,
       0x1D,
       {{12, 0, "USER1"}, {26, 0, "4321"}, {31, 0, "Owner"}, {48, 0, "Doc"}},
       {"4 USER1", "8 4321", "2 Owner", "5 Doc"}},
      {"an owner name left out by the flags",
       3,
       0x11,
       {{12, 0, "USER1"}, {31, 0, "Owner"}, {48, 0, "Doc"}},
       {"4 USER1", "5 Doc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(winsub::host::SetSetting("fake.jc.log", ""));
    std::vector<Field> fields = c.fields;
    fields.push_back({4, c.kind});
    fields.push_back({8, c.flags});
    std::vector<BYTE> data = Structure(512, 2, fields);
    ASSERT_EQ(ApiSetStatus(handle_, 10, data.data(), nullptr, 0), 0) << ApiGetLastError(handle_);
    std::vector<std::string> sets;
    std::istringstream log(winsub::machine::GetSetting("fake.jc.log", ""));
    for (std::string line; std::getline(log, line);)
      if (line.rfind("set ", 0) == 0) {
        // "set <type> <kind> <bytes> <text>": the type and the text tell which value went where.
        std::istringstream words(line);
        std::string set, type, kind, bytes, text;
        words >> set >> type >> kind >> bytes >> text;
        sets.push_back(type + " " + text);
      }
    EXPECT_EQ(sets, c.sets);
  }
}

// A cover type changed by the mark sheet's rule counts for the front cover only while the
// cover is on and its switch can be used (manual feed disables it).
TEST_F(FullModelItems, CoverTypeCountsOnlyWhileTheCoverIsOnAndUsable) {
  constexpr INT_PTR kManualFeed = 4;
  struct Case {
    INT_PTR coverOn;
    INT_PTR source;
    bool reportsCover;
  };
  const Case cases[] = {{0, 1, false}, {1, 1, true}, {1, kManualFeed, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cover " << c.coverOn << " source " << c.source);
    SetItemValue(context_, kSetting_dmDefaultSource, c.source);
    SetItemValue(context_, kSetting_rdmFuncSelectCover, c.coverOn);
    SetItemValue(context_, kSetting_rdmCoverType, 0);
    SetItemValue(context_, kSetting_rdmMarkPaperType, 0);
    std::vector<BYTE> data = Structure(32, 1, {{4, 1}, {8, 1}, {28, 1}});
    BYTE changed[64] = {};
    ASSERT_EQ(ApiSetStatus(handle_, 13, data.data(), changed, 0), 0) << ApiGetLastError(handle_);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmCoverType), 1);
    EXPECT_TRUE(ReportsItem(changed, 13));
    EXPECT_EQ(ReportsItem(changed, 12), c.reportsCover);
  }
}

// A duplex type a rule replaces reports the duplex item; one that stands does not.
TEST_F(FullModelItems, DuplexTypeForcedByARuleReportsItself) {
  SetItemValue(context_, kSetting_rdmFuncSelectDuplex, 1);
  for (INT_PTR stapled : {0, 1}) {
    SCOPED_TRACE(stapled);
    SetItemValue(context_, kSetting_rdmFuncSelectStaple, stapled);
    SetItemValue(context_, kSetting_rdmDuplexType, 1);
    std::vector<BYTE> data = Structure(32, 1, {{4, 19}, {28, 1}});
    BYTE changed[64] = {};
    ASSERT_EQ(ApiSetStatus(handle_, 15, data.data(), changed, 0), 0) << ApiGetLastError(handle_);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmDuplexType), stapled ? 17 : 19);
    EXPECT_EQ(ReportsItem(changed, 15), stapled == 1);
  }
}

// The N-up item reports itself only for the listed pairs of the layout the rules left and the
// one asked: with the stapler on, 2-up layout A asked in landscape (3) is laid out as in
// portrait (1).
TEST_F(FullModelItems, NupLayoutForcedByARuleReportsItselfForListedPairs) {
  struct Case {
    INT_PTR stapled;
    DWORD asked;
    INT_PTR now;
    bool reports;
  };
  const Case cases[] = {
      {1, 3, 1, true},   // (1, 3) is a listed pair
      {0, 3, 3, false},  // the layout stands
      {1, 2, 2, false},  // the stapler leaves layout B alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stapled " << c.stapled << " asked " << c.asked);
    SetItemValue(context_, kSetting_rdmFuncSelectStaple, c.stapled);
    SetItemValue(context_, kSetting_rdmNUPType, 1);
    std::vector<BYTE> data = Structure(32, 1, {{4, c.asked}, {28, 1}});
    BYTE changed[64] = {};
    ASSERT_EQ(ApiSetStatus(handle_, 14, data.data(), changed, 0), 0) << ApiGetLastError(handle_);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmNUPType), c.now);
    EXPECT_EQ(ReportsItem(changed, 14), c.reports);
    EXPECT_EQ(GetValue(14, 1, 4), static_cast<DWORD>(c.now));
  }
}

// The model offers every load-share choice: capability 93 lists their groups in table order,
// and item 61 sets a group by its first choice and reads it back by the choice's group. Group 0
// offers both of its variants and can still be set.
TEST_F(FullModelItems, LoadShareGroupsListedSetAndRead) {
  const int32_t count = ApiGetCaps(handle_, 93, nullptr);
  ASSERT_EQ(count, 6);
  std::vector<DWORD> groups(static_cast<size_t>(count));
  ASSERT_EQ(ApiGetCaps(handle_, 93, groups.data()), count);
  EXPECT_EQ(groups, (std::vector<DWORD>{0, 0, 1, 1, 2, 3}));
  struct Case {
    DWORD group;
    INT_PTR stored;
  };
  const Case cases[] = {{1, 1}, {2, 2}, {3, 18}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    std::vector<BYTE> data = Structure(32, 1, {{4, c.group}});
    BYTE changed[64] = {};
    ASSERT_EQ(ApiSetStatus(handle_, 61, data.data(), changed, 0), 0) << ApiGetLastError(handle_);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmLoadShare), c.stored);
    EXPECT_TRUE(ReportsItem(changed, 61));
    EXPECT_EQ(GetValue(61, 1, 4), c.group);
  }
  // The 16-bit variant of group 0, set some other way, reads as group 0 too.
  SetItemValue(context_, kSetting_rdmLoadShare, 16);
  EXPECT_EQ(GetValue(61, 1, 4), 0u);
}

// The choices are the printer's own: a printer of the other sample model, enabled after this
// one, offers none and refuses item 61.
TEST_F(FullModelItems, LoadShareChoicesStayWithTheirPrinter) {
  const std::u16string driver = u"KOLT front driver";
  ASSERT_TRUE(test_machine::AsAdministrator([&] {
    return test_machine::InstallDriver(driver, ReadSample("samples/KOLTFEND.RPD"), u"KOLTFEND.RPD") &&
           test_machine::AddPrinter(u"Front", driver);
  }));
  uint32_t front = ApiEnable("Front");
  ASSERT_NE(front, 0u);
  EXPECT_EQ(ApiGetCaps(front, 93, nullptr), 0);
  std::vector<BYTE> data = Structure(32, 1, {{4, 1}});
  EXPECT_EQ(ApiSetStatus(front, 61, data.data(), nullptr, 0), -1);
  EXPECT_EQ(ApiGetLastError(front), KOLTDRV_ERROR_UNSUPPORTED);
  EXPECT_EQ(ApiGetCaps(handle_, 93, nullptr), 6);
  EXPECT_EQ(ApiDisable(front), 1);
}

// Item 50's punch names in mode 1 go to a buffer given by its full 64-bit address (bytes 32
// to 39) and its size (byte 28). An address in the old 32-bit field alone is read as a size
// and refused with code 7 before anything is written.
TEST_F(FullModelItems, PunchNamesNeverWriteThroughA32BitAddress) {
  std::vector<char> names(64, '#');
  const auto address = reinterpret_cast<uintptr_t>(names.data());
  KoltDrvDriverInfo info = {};
  info.version = 1;
  info.subCommand = 248;
  info.u.fields.value = 1;
  info.u.fields.bufferBytes = static_cast<uint32_t>(address);
  ASSERT_EQ(ApiGetStatus(handle_, 50, &info, 1), -1);
  EXPECT_EQ(ApiGetLastError(handle_), KOLTDRV_ERROR_NOT_SETTABLE);
  EXPECT_EQ(names[0], '#');
}

// The header and footer text and font fill their DEVMODE fields at most to one short of the
// field: a full-length text is refused with code 7 and changes nothing, and what is stored
// keeps the DEVMODE acceptable to the private check.
TEST_F(FullModelItems, HeaderFooterTextsKeepTheirTerminator) {
  const std::string text32(32, 'H');
  const std::string text33(33, 'H');
  const std::string font32(32, 'F');
  struct Case {
    std::string text;
    const char* font;
    int32_t result;
  };
  const Case cases[] = {{text33, "Arial", -1}, {"HEAD", font32.c_str(), -1}, {text32, "Arial", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + "/" + c.font);
    KoltDrvHeaderFooterV1 item = {};
    item.version = 1;
    item.flags = 4;
    item.fontSize = static_cast<uint32_t>(GetItemValue(context_, kSetting_rdmHFFontPoint));
    item.textPosition = static_cast<uint32_t>(GetItemValue(context_, kSetting_rdmHFStrPosi));
    item.textForm = 2;
    std::memcpy(item.fontName, c.font, std::strlen(c.font));
    std::memcpy(item.text, c.text.data(), c.text.size());
    Settings before = Take();
    ASSERT_EQ(ApiSetStatus(handle_, 47, &item, nullptr, 0), c.result) << ApiGetLastError(handle_);
    if (c.result == -1) {
      EXPECT_EQ(ApiGetLastError(handle_), KOLTDRV_ERROR_NOT_SETTABLE);
      EXPECT_TRUE(before == Take());
      continue;
    }
    EXPECT_EQ(ValidatePrivateDevmode(GetContextDevmode(context_), context_), 1);
    KoltDrvHeaderFooterV1 now = {};
    ASSERT_EQ(ApiGetStatus(handle_, 47, &now, 1), 104);
    EXPECT_EQ(std::string(now.text), c.text);
  }
}

// A get with version 0 fills the fields of version 1 and writes version 1 into the header, for
// items whose newest structure is later.
TEST_F(FullModelItems, AGetOfVersionZeroSaysVersionOne) {
  for (DWORD id : {10u, 47u}) {
    SCOPED_TRACE(id);
    std::vector<BYTE> out(1024, 0);
    ASSERT_GT(ApiGetStatus(handle_, id, out.data(), 0), 0) << ApiGetLastError(handle_);
    EXPECT_EQ(winsub::LoadU32(out.data()), 1u);
  }
}

// Under terminal services the items of the per-user devices are refused before any change.
TEST_F(FullModelItems, TerminalServicesRefusesTheirItems) {
  SetTse(context_, 1);
  for (DWORD id : {29u, 30u, 31u, 32u, 33u, 76u, 77u, 78u}) {
    SCOPED_TRACE(id);
    Settings before = Take();
    std::vector<BYTE> data = Structure(32, 1, {{4, 1}});
    EXPECT_EQ(ApiSetStatus(handle_, id, data.data(), nullptr, 0), -1);
    EXPECT_EQ(ApiGetLastError(handle_), 1002);
    EXPECT_TRUE(before == Take());
  }
  SetTse(context_, 0);
  std::vector<BYTE> data = Structure(32, 1, {{4, 1}});
  EXPECT_EQ(ApiSetStatus(handle_, 76, data.data(), nullptr, 0), 0);
}

TEST_F(FullModelItems, SwitchedValueTrialLeavesTheDevmode) {
  SetItemValue(context_, kSetting_rdmFuncSelectDuplex, 0);
  const BYTE* devmode = GetContextDevmode(context_);
  std::vector<BYTE> before(devmode, devmode + DevmodeSize());
  const DWORD values[] = {GetItemValue(context_, kSetting_rdmDuplexType) == 0 ? 1u : 0u, 1u, 0xFFFFu};
  for (DWORD value : values) {
    SCOPED_TRACE(value);
    TrySwitchedValue(context_, 15, kSetting_rdmFuncSelectDuplex, kSetting_rdmDuplexType, value);
    EXPECT_TRUE(std::memcmp(before.data(), GetContextDevmode(context_), before.size()) == 0);
  }
  // With the switch on the trial answers at once and touches nothing.
  SetItemValue(context_, kSetting_rdmFuncSelectDuplex, 1);
  before.assign(devmode, devmode + DevmodeSize());
  EXPECT_EQ(TrySwitchedValue(context_, 15, kSetting_rdmFuncSelectDuplex, kSetting_rdmDuplexType, 0xFFFF), 1);
  EXPECT_TRUE(std::memcmp(before.data(), GetContextDevmode(context_), before.size()) == 0);
}

}  // namespace

}  // namespace full_model_items_test
