// Status items through the exports, as an application sets and reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "api_library.h"
#include "kolt/koltdrv_items.h"
#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace {

class StatusExportsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(library_.Install(PrinterSetup()));
    ASSERT_TRUE(library_.Load());
    handle_ = api().enable(library_.printerName().c_str());
    ASSERT_NE(handle_, 0u);
    Level(20);
  }
  void TearDown() override {
    if (handle_) api().disable(handle_);
    library_.Unload();
    MachineTest::TearDown();
  }
  // The smaller sample's printer; the items of a setting only the fuller model offers are set on
  // its printer.
  virtual ApiPrinterSetup PrinterSetup() { return SampleApiPrinter(KOLTEXC_PATH); }
  const ApiExports& api() { return library_.api(); }
  void Level(int level) {
    DrvInitRecord record = {0, level};
    ASSERT_EQ(api().init(handle_, &record), 1);
  }
  uint32_t Copies() {
    KoltDrvSimpleItem item = {};
    EXPECT_EQ(api().getStatus(handle_, 9, &item, 1), 32);
    return item.value;
  }
  int32_t SetCopies(uint32_t copies, BYTE* changed = nullptr, uint32_t version = 1, int32_t mode = 0) {
    KoltDrvSimpleItem item = {};
    item.version = version;
    item.value = copies;
    return api().setStatus(handle_, 9, &item, changed, mode);
  }

  ApiLibrary library_;
  uint32_t handle_ = 0;
};

class FullStatusExportsTest : public StatusExportsTest {
 protected:
  ApiPrinterSetup PrinterSetup() override {
    ApiPrinterSetup setup = SampleApiPrinter(KOLTEXC_PATH, "");
    setup.modelHostPath = SourcePath("samples/KOLTFULL.RPD");
    setup.modelFileName = u"KOLTFULL.RPD";
    std::ifstream ini(SourcePath("samples/QV48L855.ini"), std::ios::binary);
    setup.modelIni.assign(std::istreambuf_iterator<char>(ini), std::istreambuf_iterator<char>());
    return setup;
  }
};

TEST_F(StatusExportsTest, CopiesRoundTripAndReportThemselves) {
  BYTE changed[64];
  std::memset(changed, 0xAA, sizeof changed);
  EXPECT_EQ(SetCopies(3, changed), 0);
  EXPECT_EQ(Copies(), 3u);
  EXPECT_EQ(changed[1] & 0x80, 0x80);  // item 9
  EXPECT_EQ(api().getLastError(handle_), 0);
}

TEST_F(StatusExportsTest, BadInputLeavesTheSettingsAlone) {
  ASSERT_EQ(SetCopies(4), 0);
  Level(10);
  KoltDrvSimpleItem item = {};
  item.version = 1;
  item.value = 2;
  struct Case {
    uint32_t handle;
    uint32_t id;
    void* data;
    int32_t result;
    int32_t lastError;  // -2: not looked at
  };
  const Case cases[] = {
      {0, 9, &item, -1, -2},         {0xDEAD, 9, &item, -1, -2},
      {handle_, 37, &item, -1, 2},                                   // disabled, never in the map
      {handle_, 44, &item, -1, 2},   {handle_, 100, &item, -1, 2},   // between the runs
      {handle_, 60, &item, -1, 100},                                 // in the map, above level 10's counts
      {handle_, 9, nullptr, -1, 5},  {handle_, 36, &item, -1, 100},  // a row without handlers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(api().setStatus(c.handle, c.id, c.data, nullptr, 0), c.result);
    if (c.lastError != -2) {
      EXPECT_EQ(api().getLastError(handle_), c.lastError);
    }
  }
  // A get of item 36 fails and leaves the last error as it was.
  ASSERT_EQ(SetCopies(4), 0);
  EXPECT_EQ(api().getStatus(handle_, 36, &item, 1), -1);
  EXPECT_EQ(api().getLastError(handle_), 100);
  EXPECT_EQ(Copies(), 4u);
}

TEST_F(StatusExportsTest, RefusedValueRollsBackWithCodeSeven) {
  ASSERT_EQ(SetCopies(5), 0);
  BYTE changed[64];
  std::memset(changed, 0xAA, sizeof changed);
  EXPECT_EQ(SetCopies(100000, changed), -1);
  EXPECT_EQ(api().getLastError(handle_), 7);
  for (BYTE b : changed) EXPECT_EQ(b, 0);
  EXPECT_EQ(Copies(), 5u);
}

TEST_F(StatusExportsTest, NewerStructureWithModeTwoChangesNothing) {
  ASSERT_EQ(SetCopies(2), 0);
  EXPECT_EQ(SetCopies(7, nullptr, 3, 2), 1);
  EXPECT_EQ(Copies(), 2u);
  // Any other mode applies it as the item's own version and answers that version.
  EXPECT_EQ(SetCopies(7, nullptr, 3, 0), 1);
  EXPECT_EQ(Copies(), 7u);
}

TEST_F(StatusExportsTest, GetVersions) {
  KoltDrvPaperSize paper = {};
  EXPECT_EQ(api().getStatus(handle_, 7, &paper, 3), -1);
  EXPECT_EQ(api().getLastError(handle_), 6);
  KoltDrvSimpleItem copies = {};
  EXPECT_EQ(api().getStatus(handle_, 9, nullptr, 1), 32);
  EXPECT_EQ(api().getStatus(handle_, 9, &copies, 0), 32);
  EXPECT_EQ(copies.version, 1u);
}

TEST_F(StatusExportsTest, NoCodeIsStoredAtLevelEight) {
  Level(8);
  EXPECT_EQ(SetCopies(100000), -1);
  EXPECT_EQ(api().getLastError(handle_), -1);
}

// Below level 6 the bitmap is 32 bytes: nothing past it is written.
TEST_F(StatusExportsTest, SmallBitmapAtLevelFive) {
  Level(5);
  BYTE changed[64];
  std::memset(changed, 0xAA, sizeof changed);
  EXPECT_EQ(SetCopies(6, changed), 0);
  EXPECT_EQ(changed[1] & 0x80, 0x80);
  for (int i = 32; i < 64; ++i) EXPECT_EQ(changed[i], 0xAA) << i;
}

}  // namespace

namespace {

TEST_F(StatusExportsTest, PaperSizeVersions) {
  KoltDrvPaperSize paper = {};
  ASSERT_EQ(api().getStatus(handle_, 7, &paper, 1), 32);
  EXPECT_EQ(paper.version, 1u);
  EXPECT_EQ(paper.paper, 9u);  // A4, the model's default
  paper = {};
  paper.version = 3;
  paper.paper = 8;
  // A newer structure with mode 2 answers the item's version and changes nothing.
  EXPECT_EQ(api().setStatus(handle_, 7, &paper, nullptr, 2), 2);
  KoltDrvPaperSize now = {};
  ASSERT_EQ(api().getStatus(handle_, 7, &now, 2), 32);
  EXPECT_EQ(now.paper, 9u);
  EXPECT_EQ(now.version, 2u);
  // Applying it is tried on the fuller model: here the tray's rules put the default paper back
  // after every merge.
  // Version 2 needs level 12.
  Level(11);
  EXPECT_EQ(api().getStatus(handle_, 7, &now, 2), -1);
  EXPECT_EQ(api().getLastError(handle_), 6);
}

TEST_F(StatusExportsTest, PreSetChecksRefuseBeforeTheHandler) {
  KoltDrvSimpleItem item = {};
  item.version = 1;
  item.value = 1;
  Level(14);
  EXPECT_EQ(api().setStatus(handle_, 70, &item, nullptr, 0), -1);
  EXPECT_EQ(api().getLastError(handle_), 2);
  // The CMYK planes have no control on any sheet of this model.
  Level(20);
  EXPECT_EQ(api().setStatus(handle_, 35, &item, nullptr, 0), -1);
  EXPECT_EQ(api().getLastError(handle_), 2);
}

// The sample model offers the duplex switch; a type it does not know is refused and nothing
// stays switched on.
TEST_F(StatusExportsTest, DuplexSwitchAndRefusedType) {
  KoltDrvDuplex duplex = {};
  duplex.version = 1;
  duplex.duplexType = 9999;
  duplex.functionSwitch = 1;
  BYTE changed[64];
  std::memset(changed, 0xAA, sizeof changed);
  EXPECT_EQ(api().setStatus(handle_, 15, &duplex, changed, 0), -1);
  EXPECT_EQ(api().getLastError(handle_), 7);
  for (BYTE b : changed) EXPECT_EQ(b, 0);
  KoltDrvDuplex now = {};
  ASSERT_EQ(api().getStatus(handle_, 15, &now, 1), 32);
  EXPECT_EQ(now.functionSwitch, 0u);
  // Switch 0 switches off whatever the other fields hold.
  duplex.functionSwitch = 0;
  EXPECT_EQ(api().setStatus(handle_, 15, &duplex, nullptr, 0), 0);
  ASSERT_EQ(api().getStatus(handle_, 15, &now, 1), 32);
  EXPECT_EQ(now.functionSwitch, 0u);
}

}  // namespace

namespace {

TEST_F(StatusExportsTest, UserIdThroughItem26) {
  KoltDrvJobTypeV1 job = {};
  job.version = 1;
  std::memcpy(job.userId, "abc123", 6);
  ASSERT_EQ(api().setStatus(handle_, 26, &job, nullptr, 0), 0) << api().getLastError(handle_);
  KoltDrvJobTypeV1 now;
  std::memset(&now, 0xAA, sizeof now);
  ASSERT_EQ(api().getStatus(handle_, 26, &now, 1), 392);
  EXPECT_STREQ(now.userId, "abc123");
  EXPECT_EQ(now.flags, 1u);
  // Eight characters and the terminator fill the field.
  std::memcpy(job.userId, "abcd1234", 9);
  ASSERT_EQ(api().setStatus(handle_, 26, &job, nullptr, 0), 0) << api().getLastError(handle_);
  ASSERT_EQ(api().getStatus(handle_, 26, &now, 1), 392);
  EXPECT_STREQ(now.userId, "abcd1234");
  // Refused ids leave the one set before.
  struct Case {
    const char* what;
    char userId[9];
  };
  const Case cases[] = {
      // Read within its width the field holds nine letters, one more than the setting keeps
      // (the password behind it is not read as part of the id).
      {"nine letters without a terminator", {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'}},
      {"a hyphen, which is no letter or digit", "ab-c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KoltDrvJobTypeV1 refused = {};
    refused.version = 1;
    std::memcpy(refused.userId, c.userId, sizeof refused.userId);
    std::memcpy(refused.jobPassword4, "1234", 5);
    EXPECT_EQ(api().setStatus(handle_, 26, &refused, nullptr, 0), -1);
    EXPECT_EQ(api().getLastError(handle_), 7);
    ASSERT_EQ(api().getStatus(handle_, 26, &now, 1), 392);
    EXPECT_STREQ(now.userId, "abcd1234");
    EXPECT_EQ(now.flags, 1u);
  }
}

}  // namespace

namespace {

TEST_F(StatusExportsTest, SettingsFilePathsThatNameNoFile) {
  KoltDrvSettingsFile file = {};
  file.version = 1;
  const char* paths[] = {"relative\\file.rst", "C:\\missing\\file.rst", ""};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    std::memset(file.path, 0, sizeof file.path);
    std::memcpy(file.path, path, std::strlen(path));
    EXPECT_EQ(api().setStatus(handle_, 1, &file, nullptr, 0), -1);
    EXPECT_EQ(api().getLastError(handle_), 10);
    EXPECT_EQ(api().getStatus(handle_, 1, &file, 1), -1);
    EXPECT_EQ(api().getLastError(handle_), 10);
  }
  EXPECT_EQ(api().getStatus(handle_, 1, nullptr, 1), 824);
}

// A structure of a later version than the item has is refused with code 6 by the set, as by
// the get, before its path is read (a later layout may put it elsewhere).
TEST_F(StatusExportsTest, ASettingsFileOfALaterVersionIsRefused) {
  KoltDrvSettingsFile file = {};
  file.version = 2;
  const char* path = "relative\\file.rst";
  std::memcpy(file.path, path, std::strlen(path));
  EXPECT_EQ(api().setStatus(handle_, 1, &file, nullptr, 0), -1);
  EXPECT_EQ(api().getLastError(handle_), 6);
  EXPECT_EQ(api().getStatus(handle_, 1, &file, 2), -1);
  EXPECT_EQ(api().getLastError(handle_), 6);
  for (uint32_t version : {0u, 1u}) {
    file.version = version;
    EXPECT_EQ(api().setStatus(handle_, 1, &file, nullptr, 0), -1);
    EXPECT_EQ(api().getLastError(handle_), 10) << version;  // read, and its path names no file
  }
}

}  // namespace

namespace {

TEST_F(StatusExportsTest, OutputPaperRoundTrip) {
  KoltDrvOutputPaperSize paper = {};
  paper.version = 1;
  paper.paper = 8;  // A3
  ASSERT_EQ(api().setStatus(handle_, 8, &paper, nullptr, 0), 0) << api().getLastError(handle_);
  KoltDrvOutputPaperSize now = {};
  ASSERT_EQ(api().getStatus(handle_, 8, &now, 2), 32);
  EXPECT_EQ(now.version, 2u);
  EXPECT_EQ(now.paper, 8u);
  // The description's size of A3, in the display units of a metric user.
  EXPECT_EQ(now.width, 2970);
  EXPECT_EQ(now.length, 4200);
  // Version 3 needs level 12.
  Level(11);
  EXPECT_EQ(api().getStatus(handle_, 8, &now, 3), -1);
  EXPECT_EQ(api().getLastError(handle_), 6);
}

}  // namespace

namespace {

TEST_F(StatusExportsTest, OwnCodesOfSimpleItems) {
  KoltDrvSimpleItem item = {};
  item.version = 1;
  item.value = 1;
  struct Case {
    uint32_t id;
    int32_t lastError;
  };
  // Get-only items have no set handler; this model offers no index rotation.
  const Case cases[] = {{54, 100}, {63, 100}, {75, 100}, {62, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(api().setStatus(handle_, c.id, &item, nullptr, 0), -1);
    EXPECT_EQ(api().getLastError(handle_), c.lastError);
  }
  // With the margin function off the creep margins read 0.
  KoltDrvCreepMargins creep;
  std::memset(&creep, 0xAA, sizeof creep);
  ASSERT_EQ(api().getStatus(handle_, 71, &creep, 1), 32);
  EXPECT_EQ(creep.inside, 0u);
  EXPECT_EQ(creep.outside, 0u);
  // The folding function off reads type 255 and sub-type 0.
  KoltDrvFolding folding = {};
  ASSERT_EQ(api().getStatus(handle_, 79, &folding, 1), 32);
  EXPECT_EQ(folding.foldingType, 255u);
  EXPECT_EQ(folding.subType, 0u);
}

}  // namespace

namespace {

TEST_F(FullStatusExportsTest, CoverAndWatermarkRefusals) {
  // A back cover printed on both sides needs duplex.
  KoltDrvCover cover = {};
  cover.version = 1;
  cover.mode = 3;
  EXPECT_EQ(api().setStatus(handle_, 64, &cover, nullptr, 0), -1);
  EXPECT_EQ(api().getLastError(handle_), 15);
  // The reverse cover has no mode 3.
  EXPECT_EQ(api().setStatus(handle_, 65, &cover, nullptr, 0), -1);
  EXPECT_EQ(api().getLastError(handle_), 7);
  // A stamp number the model does not list is refused.
  KoltDrvWatermarkSelection mark = {};
  mark.version = 1;
  mark.stampNumber = 77;
  mark.functionSwitch = 1;
  EXPECT_EQ(api().setStatus(handle_, 17, &mark, nullptr, 0), -1);
  EXPECT_EQ(api().getLastError(handle_), 7);
}

}  // namespace

namespace {

// Flags beyond the three parts are dropped in the caller's structure; none left switches all
// three off.
TEST_F(FullStatusExportsTest, HeaderFooterFlagsAreCutToTheirParts) {
  KoltDrvHeaderFooterV1 header = {};
  header.version = 1;
  header.flags = 8;
  ASSERT_EQ(api().setStatus(handle_, 47, &header, nullptr, 0), 0) << api().getLastError(handle_);
  EXPECT_EQ(header.flags, 0u);
  KoltDrvHeaderFooterV2 now = {};
  ASSERT_EQ(api().getStatus(handle_, 47, &now, 2), 108);
  EXPECT_EQ(now.flags, 0u);
  Level(7);
  EXPECT_EQ(api().getStatus(handle_, 47, &now, 1), -1);
}

}  // namespace

namespace {

TEST_F(StatusExportsTest, DriverInformation) {
  KoltDrvDriverInfo info = {};
  info.version = 1;
  ASSERT_EQ(api().getStatus(handle_, 50, &info, 1), 300);
  EXPECT_STREQ(info.text, "7.050");
  EXPECT_NE(info.u.versionText[0], '\0');
  // Read-only and set-only sub-commands used the wrong way round.
  info = {};
  info.version = 1;
  info.subCommand = 248;
  EXPECT_EQ(api().setStatus(handle_, 50, &info, nullptr, 0), -1);
  EXPECT_EQ(api().getLastError(handle_), 12);
  info.subCommand = 247;
  EXPECT_EQ(api().getStatus(handle_, 50, &info, 1), -1);
  EXPECT_EQ(api().getLastError(handle_), 13);
  // Mode 1 of the punch names needs a buffer address.
  info.subCommand = 248;
  info.u.fields.value = 1;
  info.u.fields.bufferLow = 0;
  info.u.fields.bufferHigh = 0;
  EXPECT_EQ(api().getStatus(handle_, 50, &info, 1), -1);
  EXPECT_EQ(api().getLastError(handle_), 7);
  // Below level 12 the stamp copy does nothing and succeeds.
  Level(11);
  info = {};
  info.version = 1;
  info.subCommand = 247;
  info.u.fields.value = 3;
  EXPECT_EQ(api().setStatus(handle_, 50, &info, nullptr, 0), 0);
}

}  // namespace

namespace {

TEST_F(FullStatusExportsTest, ChaptersSwitchAndRefusedChapters) {
  // The item stores the chapter list in the per-user INI, whose folder the installer makes: in
  // the user's profile, or at the drive's root for a user without one.
  ASSERT_TRUE(test_machine::MakeDriveDirectory(
      u"C:\\Users\\" + winsub::Utf8ToUtf16(winsub::machine::GetSetting("user.name", "User")) + u"\\_kolt"));
  ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\_kolt"));
  KoltDrvChaptersV1 chapters = {};
  chapters.version = 1;
  chapters.functionOn = 1;
  // Switching the function on without chapters leaves it off, and that verifies.
  ASSERT_EQ(api().setStatus(handle_, 67, &chapters, nullptr, 0), 0) << api().getLastError(handle_);
  KoltDrvChaptersV1 now = {};
  ASSERT_EQ(api().getStatus(handle_, 67, &now, 1), 36);
  EXPECT_EQ(now.functionOn, 0u);
  EXPECT_EQ(now.chapterCount, 0u);
  chapters.command = 1;
  chapters.startPage = 30001;
  EXPECT_EQ(api().setStatus(handle_, 67, &chapters, nullptr, 0), -1);
  EXPECT_EQ(api().getLastError(handle_), 7);
  Level(14);
  chapters.startPage = 3;
  chapters.kind = 3;
  EXPECT_EQ(api().setStatus(handle_, 67, &chapters, nullptr, 0), -1);
  // A chapter number beyond the list cannot be described.
  now.chapterNumber = 1;
  EXPECT_EQ(api().getStatus(handle_, 67, &now, 1), -1);
  EXPECT_EQ(api().getLastError(handle_), 7);
}

}  // namespace

namespace {

TEST_F(StatusExportsTest, TrayInformationNeedsASelectableTray) {
  KoltDrvTrayInfo tray;
  std::memset(&tray, 0xAA, sizeof tray);
  tray.trayCode = 9999;
  EXPECT_EQ(api().getStatus(handle_, 63, &tray, 1), -1);
  EXPECT_EQ(api().getLastError(handle_), 7);
  EXPECT_EQ(api().getStatus(handle_, 63, nullptr, 1), 56);
}

}  // namespace

namespace {

// The sample model with a shift margin whose vertical shift has no range: the margin can be set,
// but the model has no shift-margin ranges.
constexpr char kShiftMarginWithoutRanges[] =
    "\n*OpenUI *RPD_IDC_FINISH_CHOICE_MARGIN: Boolean\n"
    "*DefaultRPD_IDC_FINISH_CHOICE_MARGIN: False\n"
    "*RPD_IDC_FINISH_CHOICE_MARGIN True: \"m\"\n"
    "*RPD_IDC_FINISH_CHOICE_MARGIN False: \"n\"\n"
    "*CloseUI: *RPD_IDC_FINISH_CHOICE_MARGIN\n"
    "*OpenUI *RPD_IDC_MARGIN_CHOICE_POSITION: PickOne\n"
    "*DefaultRPD_IDC_MARGIN_CHOICE_POSITION: IDS_MARGIN_LEFT\n"
    "*RPD_IDC_MARGIN_CHOICE_POSITION IDS_MARGIN_LEFT: \"l\"\n"
    "*RPD_IDC_MARGIN_CHOICE_POSITION IDS_MARGIN_TOP: \"t\"\n"
    "*CloseUI: *RPD_IDC_MARGIN_CHOICE_POSITION\n"
    "*OpenUI *RPD_IDC_EDIT_EDIT_MARGIN: Numeric\n"
    "*NumericValue: 1 \"0 0 -2362 2362 0 0 1 1\"\n"
    "*CloseUI: *RPD_IDC_EDIT_EDIT_MARGIN\n"
    "*OpenUI *RPD_IDC_EDIT_EDIT_SHIFT_Y: String\n"
    "*StringValue: 5 Numeric\n"
    "*CloseUI: *RPD_IDC_EDIT_EDIT_SHIFT_Y\n";

class ShiftMarginWithoutRangesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf() << kShiftMarginWithoutRanges;
    const std::string model = root_ + "/KOLTMRGN.RPD";
    std::ofstream(model, std::ios::binary) << text.str();
    ApiPrinterSetup setup;
    setup.dllHostPath = KOLTEXC_PATH;
    setup.modelHostPath = model;
    setup.modelFileName = u"KOLTMRGN.RPD";
    setup.modelIni = "[KOLTAPI]\r\nKOLTAPIVer=20\r\n";
    ASSERT_TRUE(library_.Install(setup));
    ASSERT_TRUE(library_.Load());
    handle_ = api().enable(library_.printerName().c_str());
    ASSERT_NE(handle_, 0u);
    DrvInitRecord record = {0, 20};
    ASSERT_EQ(api().init(handle_, &record), 1);
  }
  void TearDown() override {
    if (handle_) api().disable(handle_);
    library_.Unload();
    MachineTest::TearDown();
  }
  const ApiExports& api() { return library_.api(); }

  ApiLibrary library_;
  uint32_t handle_ = 0;
};

// A set of the shift margin succeeds and switches the margin on, but never reports itself.
TEST_F(ShiftMarginWithoutRangesTest, ShiftMarginIsNeverReported) {
  ASSERT_EQ(api().getCaps(handle_, 34, nullptr), 0);
  KoltDrvShiftMargin margin = {};
  margin.version = 1;
  margin.shiftX = 100;
  margin.functionSwitch = 1;
  BYTE changed[64];
  std::memset(changed, 0xAA, sizeof changed);
  ASSERT_EQ(api().setStatus(handle_, 18, &margin, changed, 0), 0) << api().getLastError(handle_);
  EXPECT_EQ(changed[2] & 0x40, 0);  // item 18
  KoltDrvShiftMargin now = {};
  ASSERT_EQ(api().getStatus(handle_, 18, &now, 1), 32);
  EXPECT_EQ(now.shiftX, 100u);
}

}  // namespace
