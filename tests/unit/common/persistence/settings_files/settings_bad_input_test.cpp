// Settings files that are damaged or are no files at all: a load answers a status and changes
// nothing, or takes what parses; nothing is read past a buffer; a failed save keeps the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../settings_file_fixture.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "settings/settings_image.h"
#include "tables/setting_ids.h"

namespace {

// One printer of a driver whose only described option is the copies number. The helpers build a
// file that fits this printer, so each test has to spoil just one thing.
class BadInputTest : public SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    InstallSnippet(
        "*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"0 1 1 999\"\n"
        "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n");
    ASSERT_NE(OpenPrinter(u"P"), nullptr);
    SetItemValue(context_, kSetting_dmCopies, 1);
  }
  // The section carries the printer's name as the context gives it. Characters are narrowed one by
  // one, which is enough for the ASCII names used here.
  std::string Section() {
    std::u16string name = PrinterNameWithServer(context_);
    return "[" + std::string(name.begin(), name.end()) + "]\r\n";
  }
  // The three header keys with values this printer accepts. The language is read from the context,
  // so the header fits whatever language is in force.
  std::string Header() {
    return "RstVersion=330\r\nRstMachine=114\r\nRstLanguage=" +
           std::to_string(GetItemValue(context_, kSetting_rdmLanguageID)) + "\r\n";
  }
  // The key's name is taken from the item table by id, so the tests follow the names the loader
  // itself uses.
  std::string Line(WORD id, const std::string& value) {
    std::u16string name = Name(context_, id);
    return std::string(name.begin(), name.end()) + "=" + value + "\r\n";
  }
  // A copy of the whole settings image. Comparing two of them shows a change in any setting, not
  // just in the one a test names.
  std::vector<BYTE> Image() {
    return std::vector<BYTE>(context_->settingsImage, context_->settingsImage + kSettingsImageBytes);
  }
  std::u16string Text(WORD id) {
    std::vector<WCHAR> text(4096, 0);
    GetItemTextById(context_, id, text.data(), 4096);
    return text.data();
  }
};

TEST_F(BadInputTest, AFileThatIsNoSettingsFileChangesNothing) {
  struct Case {
    const char* what;
    std::string bytes;
    DWORD status;
  };
  // A valid line added to most of the bad files: if the loader took it despite the bad header,
  // copies would change from 1 to 5.
  const std::string copies = Line(kSetting_dmCopies, "5");
  // The binary row gives its length, 12, because it begins with a NUL. In the third row Section()
  // is the name plus 4 characters, so taking size - 4 characters from index 1 gives the bare name
  // without its closing bracket.
  const Case cases[] = {
      {"empty", "", kRstStatusHeaderMismatch},
      {"binary", std::string("\x00\xff\x13[\x80\x81]\r\n\x00=\x01", 12) + copies, kRstStatusHeaderMismatch},
      {"no closing bracket", "[" + Section().substr(1, Section().size() - 4) + "\r\n" + Header() + copies,
       kRstStatusHeaderMismatch},
      {"version not a number", Section() + "RstVersion=abc\r\nRstMachine=114\r\nRstLanguage=1\r\n" + copies,
       kRstStatusHeaderMismatch},
      {"header cut", Section() + "RstVersion=330\r\nRstMach", kRstStatusHeaderMismatch},
  };
  for (const Case& c : cases) {
    std::u16string path = FilePath(u"bad.rst");
    WriteFile(path, c.bytes);
    std::vector<BYTE> before = Image();
    EXPECT_EQ(LoadSettingsFile(context_->printerHandle, path.c_str(), 0, context_), 0) << c.what;
    // The status is what tells the outcomes apart: a load that succeeds can answer 0 as well.
    EXPECT_EQ(GetSettingsFileStatus(context_), c.status) << c.what;
    EXPECT_EQ(Image(), before) << c.what;
  }
  // A folder with a settings file's name: the path is well formed but can't be read as a file.
  ASSERT_TRUE(test_machine::MakeDriveDirectory(FilePath(u"folder.rst")));
  for (std::u16string path : {FilePath(u"folder.rst"), std::u16string(u"\\\\server\\share\\x.rst"),
                              std::u16string(u"relative.rst"), FilePath(u"missing\\x.rst")}) {
    std::vector<BYTE> before = Image();
    EXPECT_EQ(LoadSettingsFile(context_->printerHandle, path.c_str(), 0, context_), 0);
    // A path that can't be read has a status of its own, distinct from a file that was read but
    // whose header does not fit.
    EXPECT_EQ(GetSettingsFileStatus(context_), kRstStatusUnreadable) << std::string(path.begin(), path.end());
    EXPECT_EQ(Image(), before);
  }
}

TEST_F(BadInputTest, WhatParsesIsTakenAndNothingElse) {
  std::u16string path = FilePath(u"partial.rst");
  // The section twice: the first is the file's.
  WriteFile(path, Section() + Header() + Line(kSetting_dmCopies, "2") + Section() + Header() +
                      Line(kSetting_dmCopies, "3"));
  // The marker asks for a full load, after which the settings are also merged and repaired.
  LoadSettingsFile(context_->printerHandle, path.c_str(), kRstFullMarker, context_);
  EXPECT_EQ(GetSettingsFileStatus(context_), kRstStatusLoaded);
  EXPECT_EQ(GetItemValue(context_, kSetting_dmCopies), 2);

  struct Case {
    std::string value;
    INT_PTR expected;
  };
  // Copies is 2 before each load, so an expected 2 means the text was refused: too many digits, a
  // tail, nothing at all, or one below the 32-bit minimum. Blanks around a number are accepted,
  // hence 8.
  const Case numbers[] = {
      {"99999999999", 2}, {"7x", 2},        {"", 2}, {"-2147483649", 2}, {std::string(1 << 20, '9'), 2},
      {" 8 ", 8},         {"4294967295", 1}};  // read as -1; the full load's merge repairs it
  for (const Case& c : numbers) {
    // Set anew for each row, since the rows expecting 8 and 1 change it.
    SetItemValue(context_, kSetting_dmCopies, 2);
    WriteFile(path, Section() + Header() + Line(kSetting_dmCopies, c.value) + Line(kSetting_dmColor, "2"));
    EXPECT_EQ(LoadSettingsFile(context_->printerHandle, path.c_str(), kRstFullMarker, context_), 0);
    EXPECT_EQ(GetSettingsFileStatus(context_), kRstStatusLoaded);
    // Seen as a signed 16-bit number, so a -1 left unrepaired would show as -1 and not as 65535.
    EXPECT_EQ(static_cast<int16_t>(GetItemValue(context_, kSetting_dmCopies)), c.expected)
        << c.value.substr(0, 20);
    EXPECT_EQ(GetItemValue(context_, kSetting_dmColor), 2) << "the next key is still read";
  }

  // A 1 MB text value is cut to its field; a line cut in the middle of a key is no key.
  OptionItem* footer = FindItemById(context_, kSetting_rdmHFString);
  // The limit comes from the item's own descriptor, so the check follows the field if its size
  // changes.
  DWORD size = DescriptorSize(footer->descriptor);
  WriteFile(path, Section() + Header() + Line(kSetting_rdmHFString, std::string(1 << 20, 'x')) + "dmCop");
  LoadSettingsFile(context_->printerHandle, path.c_str(), kRstFullMarker, context_);
  EXPECT_EQ(GetSettingsFileStatus(context_), kRstStatusLoaded);
  std::u16string text = Text(kSetting_rdmHFString);
  EXPECT_GT(text.size(), 0u);
  EXPECT_LT(text.size(), size + 1);
  // Every character kept must come from the value: no stray characters after the cut and nothing
  // from the next line.
  EXPECT_EQ(text, std::u16string(text.size(), u'x'));
}

// A credential longer than its field is refused whole, never cut to the field: cut, it would be
// another person's code or ID. It keeps what it held, the load goes on past it and says so.
TEST_F(BadInputTest, ACredentialLongerThanItsFieldIsRefusedNotCut) {
  struct Case {
    WORD id;
    std::string value;
    std::u16string expected;
  };
  // The first two rows mark the limit: a code of 8 digits is taken, one of 9 is refused. The long
  // rows show that far longer texts are refused in the same way, for the user ID too.
  const Case cases[] = {
      {kSetting_rdmUserCode, "12345678", u"12345678"},
      {kSetting_rdmUserCode, "123456789", u"4321"},
      {kSetting_rdmUserCode, std::string(300, '7'), u"4321"},
      {kSetting_rdmUserID, std::string(200, 'u'), u"4321"},
  };
  std::u16string path = FilePath(u"credential.rst");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.substr(0, 20));
    // The value held before the load. Finding it again afterwards is the sign of a refusal.
    SetItemText(context_, FindItemById(context_, c.id), u"4321");
    // Differs from the 2 in the file, so reading 2 later proves that the line after the credential
    // was reached.
    SetItemValue(context_, kSetting_dmColor, 1);
    WriteFile(path, Section() + Header() + Line(c.id, c.value) + Line(kSetting_dmColor, "2"));
    // Started right before the load and collected right after it, so the text holds only what the
    // load reported.
    testing::internal::CaptureStderr();
    LoadSettingsFile(context_->printerHandle, path.c_str(), kRstFullMarker, context_);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(GetSettingsFileStatus(context_), kRstStatusLoaded);
    EXPECT_EQ(Text(c.id), c.expected);
    EXPECT_EQ(GetItemValue(context_, kSetting_dmColor), 2) << "the next key is still read";
    // Works both ways: a refusal must be reported, and an accepted value must not be reported as
    // refused.
    EXPECT_EQ(said.find("refused") != std::string::npos, c.expected == u"4321") << said;
  }
}

TEST_F(BadInputTest, AFailedSaveKeepsTheOldFileWhole) {
  std::u16string path = FilePath(u"kept.rst");
  std::string old = Section() + Header() + Line(kSetting_dmCopies, "4");
  WriteFile(path, old);
  // The read-only attribute is what makes the saves below fail.
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  // Differs from the 4 in the file, so a save that got through, even in part, would show in the
  // comparison.
  SetItemValue(context_, kSetting_dmCopies, 9);
  EXPECT_EQ(SaveSettingsFile(context_->printerHandle, path.c_str(), 0, context_), 0);
  // The save of the quality items is tried as well, as it must also leave the file alone.
  EXPECT_EQ(SaveSettingsFile(context_->printerHandle, path.c_str(), kRstQualityItems, context_), 0);
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(SaveSettingsFile(context_->printerHandle, u"relative.rst", 0, context_), 0);
}

}  // namespace
