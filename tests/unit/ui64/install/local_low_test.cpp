// The move of a user's settings-INI entries and files from the former LocalLow folder into
// today's per-user data folder, each part once.
#include "ui64/install/local_low.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/alloc.h"
#include "foundation/ini_access.h"
#include "foundation/printer_facts.h"
#include "test_machine.h"
#include "ui64/install/data_folder.h"
#include "ui64/session/context_services.h"
#include "ui64/texts/language_lookups.h"
#include "ui_fixture.h"
#include "winsub/faults.h"
#include "winsub/profile.h"

namespace {
// Keeps only the low byte of each UTF-16 unit, so it holds for ASCII text such as the paths,
// section names and language code used here.
std::string LowNarrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Each test starts from the path of today's INI, the folder that holds it, the former folder and
// the printer's language code. SetUp only works these out; the former folder is filled when a test
// calls WriteFormerFolder.
class LocalLowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    info_ = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer_, 2));
    ASSERT_NE(info_, nullptr);
    WCHAR path[MAX_PATH] = {};
    ASSERT_EQ(ExcIniFilePathEx(path, 0, 1, printer_, info_), 1);
    target_ = path;
    // Cut before the last backslash, so the folder carries no trailing separator and TargetFile
    // adds its own.
    targetFolder_ = target_.substr(0, target_.rfind(u'\\'));
    ASSERT_EQ(GetLocalAppDataLowDir(path, MAX_PATH), 1);
    source_ = std::u16string(path) + u"\\_kolt";
    // Only the first two characters are kept. They serve both as a section name of their own and
    // as a suffix, as in "Stamp0" followed by the code.
    const char* language = GetHelpLanguageOfPrinter(printer_);
    language_ = std::u16string(language, language + 2);
  }
  void TearDown() override {
    FreeMem(info_);
    UiTest::TearDown();
  }
  std::u16string SourceFile(const std::u16string& name) const { return source_ + u"\\" + name; }
  std::u16string TargetFile(const std::u16string& name) const { return targetFolder_ + u"\\" + name; }
  // Reads from today's INI. The "<absent>" default lets a test tell a key that was not copied from
  // one copied with an empty value.
  std::u16string Text(const std::u16string& section, const std::u16string& key) const {
    WCHAR text[260] = {};
    IniGetString(section.c_str(), key.c_str(), u"<absent>", text, 260, target_.c_str());
    return text;
  }
  // The names come back as a run of null-terminated strings closed by an empty one, so the loop
  // steps over each name and its null. They are joined in the order returned, which makes a
  // comparison check the order as well as the set.
  static std::string Sections(const std::u16string& file) {
    WCHAR names[1024] = {};
    GetPrivateProfileSectionNamesW(names, 1024, file.c_str());
    std::string joined;
    for (const WCHAR* p = names; *p; p += std::char_traits<char16_t>::length(p) + 1)
      joined += LowNarrow(p) + ";";
    return joined;
  }
  // The former folder: an INI whose printer section points into it, the list files and the
  // per-language sections, and a default settings file naming two list files.
  void WriteFormerFolder() {
    const std::string low = LowNarrow(source_);
    const std::string lang = LowNarrow(language_);
    // The former INI has the same file name as today's. Its values pair a path inside the former
    // folder with one outside, and its counts are set against the sections present: StampCount=1
    // beside Stamp0 and Stamp1, CmmCount=0 beside ColorMatching0.
    ASSERT_TRUE(test_machine::WriteDriveFile(
        SourceFile(target_.substr(target_.rfind(u'\\') + 1)),
        "[Sample]\r\nCount=1\r\nPresetList0=" + low +
            "\\p0.rsd\r\nPresetList0Name=Office\r\nQualityCount=2\r\n" + "QualityList0=" + low +
            "\\q0.rsq\r\nQualityList1=C:\\elsewhere\\q1.rsq\r\nDrvDefJobMergePath=" + low +
            "\\merge.dat\r\nDrvDefPreviewPath=C:\\elsewhere\\preview.dat\r\nDefaultRst=C:\\defaults\\d."
            "rsb\r\n" +
            "[" + lang +
            "]\r\nStampCount=1\r\nFreeSizeCount=1\r\nCmmCount=0\r\n[PrinterInformation]\r\nm=1\r\n" +
            "[Stamp0" + lang + "]\r\nt=1\r\n[Stamp1" + lang + "]\r\nt=2\r\n[FreeSize0" + lang +
            "]\r\nw=1\r\n" + "[ColorMatching0" + lang + "]\r\nc=1\r\n"));
    // Both list files get the same four sections, so any difference between the migrated copies
    // comes from the kind of list, not from the input.
    const std::string sections =
        "[Sample]\r\na=1\r\n[condition]\r\nc=1\r\n[disable]\r\nd=1\r\n[other]\r\no=1\r\n";
    for (const char16_t* name : {u"p0.rsd", u"q0.rsq"})
      ASSERT_TRUE(test_machine::WriteDriveFile(SourceFile(name), sections));
    // pre.lst and qual.lst both lie in the former folder, so only the way d.rsb spells their paths
    // can decide which one follows.
    ASSERT_TRUE(test_machine::WriteDriveFile(SourceFile(u"pre.lst"), "presets"));
    ASSERT_TRUE(test_machine::WriteDriveFile(SourceFile(u"qual.lst"), "qualities"));
    ASSERT_TRUE(test_machine::WriteDriveFile(
        u"C:\\defaults\\d.rsb", "[" + lang +
                                    "]\r\nNumDeficonfiles=1\r\nDeficonfiles1=%sysdir%\\..\\pre.lst\r\n" +
                                    "NumDefqualityfiles=1\r\nDefqualityfiles1=C:\\defaults\\qual.lst\r\n"));
  }

  // Allocated in SetUp and released in TearDown; the tests only pass it on.
  PRINTER_INFO_2W* info_ = nullptr;
  std::u16string target_, targetFolder_, source_, language_;
};

// Covers a full first run, then a repeat. Paths inside the former folder are rewritten to today's
// folder, while paths elsewhere and plain values such as "Office" stay as they were.
TEST_F(LocalLowTest, EntriesAndFilesMoveIntoTodaysFolderAndBothPartsAreMarked) {
  WriteFormerFolder();
  EXPECT_EQ(MigrateLocalLowIni(printer_, info_), 1);
  EXPECT_EQ(Text(u"Sample", u"PresetList0"), TargetFile(u"p0.rsd"));
  EXPECT_EQ(Text(u"Sample", u"PresetList0Name"), u"Office");
  EXPECT_EQ(Text(u"Sample", u"QualityList0"), TargetFile(u"q0.rsq"));
  EXPECT_EQ(Text(u"Sample", u"QualityList1"), u"C:\\elsewhere\\q1.rsq");
  EXPECT_EQ(Text(u"Sample", u"DrvDefJobMergePath"), TargetFile(u"merge.dat"));
  EXPECT_EQ(Text(u"Sample", u"DrvDefPreviewPath"), u"C:\\elsewhere\\preview.dat");
  // The source order is Sample, condition, disable, other. The result has a different order and
  // lacks "other", so the list is rebuilt from chosen sections rather than copied whole; a quality
  // list also goes without "condition".
  EXPECT_EQ(Sections(TargetFile(u"p0.rsd")), "Sample;disable;condition;");
  EXPECT_EQ(Sections(TargetFile(u"q0.rsq")), "Sample;disable;");
  EXPECT_FALSE(test_machine::DriveFileExists(TargetFile(u"merge.dat")));  // only the value moves

  EXPECT_EQ(Text(u"PrinterInformation", u"m"), u"1");
  EXPECT_EQ(Text(u"Stamp0" + language_, u"t"), u"1");
  EXPECT_EQ(Text(u"Stamp1" + language_, u"t"), u"<absent>");  // beyond StampCount
  EXPECT_EQ(Text(u"FreeSize0" + language_, u"w"), u"1");
  // The section exists in the former INI, but CmmCount=0 puts index 0 already out of range.
  EXPECT_EQ(Text(u"ColorMatching0" + language_, u"c"), u"<absent>");
  // A "%sysdir%" list file follows by its file name; another stays where it was.
  EXPECT_EQ(test_machine::ReadDriveFile(TargetFile(u"pre.lst")), "presets");
  EXPECT_FALSE(test_machine::DriveFileExists(TargetFile(u"qual.lst")));

  // Each part has its own mark: the printer section's for the printer entries, the language
  // section's for the per-language ones.
  EXPECT_EQ(Text(u"Sample", u"LocalLowCorrectDone"), u"1");
  EXPECT_EQ(Text(language_, u"LocalLowCorrectDone"), u"1");

  // A second run leaves today's INI alone even when the former one changed.
  const std::string after = test_machine::ReadDriveFile(target_);
  // Changes the former Count from 1 to 0, so a repeated copy would show up in the comparison of
  // the whole file below.
  IniPutString(u"Sample", u"Count", u"0", SourceFile(target_.substr(target_.rfind(u'\\') + 1)).c_str());
  EXPECT_EQ(MigrateLocalLowIni(printer_, info_), 1);
  EXPECT_EQ(test_machine::ReadDriveFile(target_), after);
}

TEST_F(LocalLowTest, APartAlreadyDoneIsNotCopiedAgain) {
  WriteFormerFolder();
  // Only the printer part is marked beforehand. PresetList0 must therefore stay out while the
  // language part is still copied and then marked, which shows that the two marks are checked
  // separately.
  ASSERT_TRUE(test_machine::WriteDriveFile(target_, "[Sample]\r\nLocalLowCorrectDone=1\r\nCount=0\r\n"));
  EXPECT_EQ(MigrateLocalLowIni(printer_, info_), 1);
  EXPECT_EQ(Text(u"Sample", u"PresetList0"), u"<absent>");
  EXPECT_EQ(Text(u"Stamp0" + language_, u"t"), u"1");
  EXPECT_EQ(Text(language_, u"LocalLowCorrectDone"), u"1");
}

// Having nothing to move counts as done: the call returns 1 and sets both marks.
TEST_F(LocalLowTest, WithoutAFormerFolderBothPartsAreStillMarked) {
  EXPECT_EQ(MigrateLocalLowIni(printer_, info_), 1);
  EXPECT_EQ(Text(u"Sample", u"LocalLowCorrectDone"), u"1");
  EXPECT_EQ(Text(language_, u"LocalLowCorrectDone"), u"1");
}

// The two early exits differ in their result, 1 without printer information and 0 when memory runs
// out. Neither creates today's INI, so no mark is left behind to hold back a later run.
TEST_F(LocalLowTest, NoInformationOrNoMemoryWritesNothing) {
  WriteFormerFolder();
  EXPECT_EQ(MigrateLocalLowIni(printer_, nullptr), 1);
  EXPECT_FALSE(test_machine::DriveFileExists(target_));
  // Set after SetUp has made its own allocations, so that the failure lands inside the migration
  // call; the setting is put back to 0 straight afterwards.
  winsub::faults::FailAllocationAt(1);
  EXPECT_EQ(MigrateLocalLowIni(printer_, info_), 0);
  winsub::faults::FailAllocationAt(0);
  EXPECT_FALSE(test_machine::DriveFileExists(target_));
}

}  // namespace
