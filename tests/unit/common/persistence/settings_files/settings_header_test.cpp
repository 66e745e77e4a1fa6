// The header and lock checks of a settings-file load over small descriptions: the upgrade
// steps of an older minor version, the locked settings a file must repeat, and the messages
// the interface form shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../settings_file_fixture.h"
#include "deliverable_forms.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "settings/locks/locked_values.h"
#include "settings/rules/rule_eval.h"
#include "tables/setting_ids.h"

namespace settings_header_test {

namespace {

// Runs settings-file loads against a printer opened on a small description and checks the status
// each load leaves in the context. A test calls Open first, because Line, File and Load all work
// on context_; it then changes settings in that context, writes a file whose header fits the
// printer unless the test alters it, and loads it. Two callbacks record what happens during a load
// in gSeenVersions and gShown, which outlive a fixture and so are emptied before each test.
const char kSettings[] =
    "*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"0 1 1 999\"\n"
    "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n";

// A conversion row whose judge reads a computed condition, so that each run can be recorded.
const char kConvertRow[] =
    "*Judge 1: RPD_FinZambeziPortSet == 1\n"
    "*Action 1=Copies: { RPD_IDC_PRESET_EDIT_COPIES 7 }\n"
    "*Transact 1: { { Judge1 Copies } }\n"
    "*Exclusive: { RPD_ConvertDevmode NULL NULL NULL NULL Transact1 NULL NULL }\n";

std::vector<INT_PTR> gSeenVersions;
// Stands in for the computed condition and notes the convert version current at each evaluation.
// Returning 0 fails the row's "== 1" judge, so the action that would set copies to 7 stays out and
// the file's own 3 can be checked.
LONG RecordConvertRun(PrinterContext* context, WORD) {
  gSeenVersions.push_back(GetItemValue(context, kSetting_wdmConvertVersion));
  return 0;
}

// Owns a copy of the text, so a test can compare it after the call that showed the message has
// returned.
struct Shown {
  DWORD id;
  std::u16string text;
};
std::vector<Shown> gShown;
// A null text is recorded as an empty string, since building a string from a null pointer is
// undefined.
int RecordMessage(PrinterContext*, DWORD id, const WCHAR* text, UINT) {
  gShown.push_back({id, text ? text : u""});
  return kMessageAnswerOk;
}
// Both variants record messages and differ only in settingsForm, so a missing message under the
// second one is due to the form and not to an absent callback.
const LibraryVariant kUi = {.showMessage = RecordMessage, .settingsForm = InterfaceForm()};
const LibraryVariant kExcWithMessages = {.showMessage = RecordMessage};

class HeaderTest : public SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    gSeenVersions.clear();
    gShown.clear();
  }
  // The override goes before the base teardown, so the recorder is not left installed for a later
  // test.
  void TearDown() override {
    OverrideRuleConditions(nullptr);
    SettingsFileTest::TearDown();
  }
  PrinterContext* Open(const std::string& description) {
    InstallSnippet(kSettings + description);
    return OpenPrinter(u"P");
  }
  // Cuts each UTF-16 unit to one byte, so it only suits ASCII names and values.
  std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
  // A file of the printer's section: the header of version and the lines given.
  std::u16string File(const std::string& version, const std::string& lines,
                      const std::string& language = "") {
    // The counter gives each call its own name, ha.rst, then hb.rst, so a file written earlier in
    // a test can be loaded again unchanged.
    std::u16string path =
        FilePath(u"h" + std::u16string(1, static_cast<char16_t>(u'a' + files_++)) + u".rst");
    std::string header = "[" + Narrow(PrinterNameWithServer(context_)) + "]\r\n";
    if (!version.empty()) header += "RstVersion=" + version + "\r\n";
    // An empty language takes the context's own value and so matches; a test passes another number
    // to make the header differ.
    header += "RstMachine=114\r\nRstLanguage=" +
              (language.empty() ? std::to_string(GetItemValue(context_, kSetting_rdmLanguageID)) : language) +
              "\r\n";
    WriteFile(path, header + lines);
    return path;
  }
  std::string Line(WORD id, const std::string& value) {
    return Narrow(Name(context_, id)) + "=" + value + "\r\n";
  }
  // Keeps the call's return value in result_ and returns the status read from the context straight
  // afterwards, as the next load would replace it.
  DWORD Load(const std::u16string& path, DWORD mask) {
    result_ = LoadSettingsFile(context_->printerHandle, path.c_str(), mask, context_);
    return GetSettingsFileStatus(context_);
  }
  // Starts at -1 so that a test expecting 0 cannot pass without a load.
  int result_ = -1;
  int files_ = 0;
};

TEST_F(HeaderTest, AnOlderMinorVersionRunsTheUpgradeStepsUpToTheModels) {
  ASSERT_NE(Open(kConvertRow), nullptr);
  OverrideRuleConditions(RecordConvertRun);
  EXPECT_EQ(Load(File("301", Line(kSetting_dmCopies, "3")), kRstFullMarker), kRstStatusLoaded);
  // One run per version after the file's own, up to and including the model's: 302 to 330 is 330 -
  // 302 + 1 = 29.
  ASSERT_EQ(gSeenVersions.size(), 29u);
  EXPECT_EQ(gSeenVersions.front(), 302);
  EXPECT_EQ(gSeenVersions.back(), 330);
  EXPECT_EQ(GetItemValue(context_, kSetting_dmCopies), 3);
  gSeenVersions.clear();
  EXPECT_EQ(Load(File("330", ""), kRstFullMarker), kRstStatusLoaded);
  EXPECT_TRUE(gSeenVersions.empty()) << "the model's own version runs nothing";
  EXPECT_EQ(Load(File("299", ""), kRstFullMarker), kRstStatusHeaderMismatch);
  EXPECT_TRUE(gSeenVersions.empty());
}

TEST_F(HeaderTest, ALockedSettingThatDiffersRejectsTheWholeLoad) {
  ASSERT_NE(Open(""), nullptr);
  SetItemValue(context_, kSetting_rdmLock000InfoBitTray, 1);
  SetItemValue(context_, kSetting_dmDefaultSource, 7);
  SetItemValue(context_, kSetting_dmCopies, 1);
  std::string copies = Line(kSetting_dmCopies, "5");
  EXPECT_EQ(Load(File("330", Line(kSetting_dmDefaultSource, "8") + copies), 0), kRstStatusLockedDiffers);
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(GetItemValue(context_, kSetting_dmCopies), 1) << "nothing loaded";
  EXPECT_EQ(Load(File("330", copies), 0), kRstStatusLockedDiffers) << "a missing key fails";
  EXPECT_EQ(Load(File("330", Line(kSetting_dmDefaultSource, "7") + copies), 0), kRstStatusLoaded);
  EXPECT_EQ(GetItemValue(context_, kSetting_dmCopies), 5);
  // Only a plain load checks the locks.
  EXPECT_EQ(Load(File("330", Line(kSetting_dmDefaultSource, "8")), kRstFullMarker), kRstStatusLoaded);
}

TEST_F(HeaderTest, TheAllNupLockTakesAnyOfTheFourKinds) {
  ASSERT_NE(Open(""), nullptr);
  SetItemValue(context_, kSetting_rdmLock000InfoBitNupKindAll, 1);
  SetItemValue(context_, kSetting_rdmFuncSelectNup, 1);
  SetItemValue(context_, kSetting_rdmNUPPOSTKind, 2);
  std::string nup = Line(kSetting_rdmFuncSelectNup, "1");
  // Goes one past each end of the accepted range: 0 and 5 are refused, while 1, 3 and 4 pass
  // although the context holds 2.
  for (int kind = 0; kind <= 5; ++kind) {
    DWORD expected = kind >= 1 && kind <= 4 ? kRstStatusLoaded : kRstStatusLockedDiffers;
    EXPECT_EQ(Load(File("330", nup + Line(kSetting_rdmNUPPOSTKind, std::to_string(kind))), 0), expected)
        << kind;
    // An accepted load can leave the file's kind in the context, so 2 is put back to start each
    // round alike.
    SetItemValue(context_, kSetting_rdmNUPPOSTKind, 2);
  }
}

TEST_F(HeaderTest, AResolutionLockThatCannotApplyFailsAndHeaderTextsCompareAsText) {
  ASSERT_NE(Open(""), nullptr);
  ASSERT_EQ(GetResolutionLockMode(context_), -1) << "no resolution node in this description";
  SetItemValue(context_, kSetting_rdmLock000InfoBitResolution, 1);
  // Repeats the context's own width and height, so the refusal below cannot come from a differing
  // value.
  std::string resolution =
      Line(kSetting_rdmDstResolutionW, std::to_string(GetItemValue(context_, kSetting_rdmDstResolutionW))) +
      Line(kSetting_rdmDstResolutionH, std::to_string(GetItemValue(context_, kSetting_rdmDstResolutionH)));
  EXPECT_EQ(Load(File("330", resolution), 0), kRstStatusLockedDiffers);
  // Left set, this lock would make the header and footer loads below fail as well.
  SetItemValue(context_, kSetting_rdmLock000InfoBitResolution, 0);

  SetItemValue(context_, kSetting_rdmLock001InfoBitHeaderFooter, 1);
  OptionItem* text = FindItemById(context_, kSetting_rdmHFString);
  ASSERT_NE(SetItemText(context_, text, u"Draft 2"), nullptr);
  // Collects every other header and footer setting with its current value, since a locked key
  // missing from the file fails the load. The unsigned cast writes a negative value as its 32-bit
  // pattern, -1 as 4294967295.
  std::string footer;
  for (WORD id : {kSetting_rdmFuncSelectMargin, kSetting_rdmHFFuncSelectDate, kSetting_rdmHFFuncSelectPage,
                  kSetting_rdmHFFuncSelectString, kSetting_rdmHFDatePosi, kSetting_rdmHFDateForm,
                  kSetting_rdmHFPageForm, kSetting_rdmHFStrPosi, kSetting_rdmHFStrForm,
                  kSetting_rdmHFFontPoint, kSetting_wdmHFFont})
    footer += Line(id, std::to_string(static_cast<uint32_t>(GetItemValue(context_, id))));
  WCHAR font[64] = {};
  GetItemTextById(context_, kSetting_rdmHFFontName, font, 64);
  footer += Line(kSetting_rdmHFFontName, Narrow(font));
  EXPECT_EQ(Load(File("330", footer + Line(kSetting_rdmHFString, "Draft 2")), 0), kRstStatusLoaded);
  EXPECT_EQ(Load(File("330", footer + Line(kSetting_rdmHFString, "Draft 3")), 0), kRstStatusLockedDiffers);
  // Read as numbers, "Draft 2" and "0" would both give 0 and match; the refusal shows that the
  // texts themselves are compared.
  EXPECT_EQ(Load(File("330", footer + Line(kSetting_rdmHFString, "0")), 0), kRstStatusLockedDiffers);
}

TEST_F(HeaderTest, TheInterfaceFormWarnsOfAMismatchUnlessTheLoadIsPartOfAFullOne) {
  ASSERT_NE(Open(""), nullptr);
  RegisterLibraryVariant(&kUi);
  std::u16string path = File("330", "", "99");
  EXPECT_EQ(Load(path, 0), kRstStatusHeaderMismatch);
  EXPECT_EQ(result_, 0);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].id, 10023u);
  EXPECT_EQ(gShown[0].text, path);
  EXPECT_EQ(Load(path, kRstFullMarker), kRstStatusHeaderMismatch);
  EXPECT_EQ(Load(path, kRstQualityItems), kRstStatusHeaderMismatch);
  EXPECT_EQ(gShown.size(), 1u) << "no warning with 0x8000 or for a quality file";

  SetItemValue(context_, kSetting_rdmLock000InfoBitTray, 1);
  // The header fits here, so the load gets as far as the lock check, where 99 differs from the
  // context's tray.
  std::u16string locked = File("330", Line(kSetting_dmDefaultSource, "99"));
  EXPECT_EQ(Load(locked, 0), kRstStatusLockedDiffers);
  // gShown is not emptied between loads, so the count is cumulative and the new message is at
  // index 1.
  ASSERT_EQ(gShown.size(), 2u);
  EXPECT_EQ(gShown[1].id, 12041u);
  EXPECT_EQ(gShown[1].text, locked);

  SetItemValue(context_, kSetting_rdmLock000InfoBitTray, 0);
  RegisterLibraryVariant(&kExcWithMessages);
  // Same file and mask as the first load, which did warn; only the registered form has changed.
  EXPECT_EQ(Load(path, 0), kRstStatusHeaderMismatch);
  EXPECT_EQ(gShown.size(), 2u) << "only the interface form shows messages";
}

}  // namespace

}  // namespace settings_header_test
