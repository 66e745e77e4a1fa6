// Settings files over the sample model on the machine's drive: a full save read by another
// printer of the driver, the items each mask leaves out, the header rules, the device items
// and their list file, and the printer name put back after every call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../settings_file_fixture.h"
#include "foundation/context_records.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "settings/settings_image.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"

namespace {

// Fixture that installs the sample driver and opens one printer, first_, whose context the tests
// save from and load into. The tests share a pattern: change items in memory or keys in the file,
// run one save or load, then compare three things that can differ, namely the file's text, the
// in-memory items and the printer's stored data. Tests that need a second reader open another
// printer themselves.
class SampleFileTest : public SettingsFileTest {
 protected:
  // The base set-up runs first, and the sample has to be installed before a printer of it can be
  // opened. If the open fails, the fatal assertion in SetUp makes gtest skip the test body, so the
  // tests use first_ without checking it.
  void SetUp() override {
    SettingsFileTest::SetUp();
    InstallSample();
    first_ = OpenPrinter(u"First");
    ASSERT_NE(first_, nullptr);
  }
  std::vector<BYTE> Image(PrinterContext* context) {
    // Copies the bytes instead of keeping the pointer, so a snapshot taken before a call stays
    // unchanged while the call works on the live image.
    return std::vector<BYTE>(context->settingsImage, context->settingsImage + kSettingsImageBytes);
  }
  bool HasKey(const std::string& file, const std::u16string& name) {
    // The leading newline and the trailing "=" make this match a whole key name, so a key whose
    // name merely ends or begins with this one does not count. A key on the very first line would
    // not be found, but saved files begin with a section line. An empty name would search for a
    // line starting with "=", so callers must pass items that have a name.
    std::string key = "\n" + std::string(name.begin(), name.end()) + "=";
    return file.find(key) != std::string::npos;
  }
  PrinterContext* first_ = nullptr;
};

// Follows one full save (mask 0) from the first printer's memory through the file's bytes into a
// second printer. That works because the section is named after the driver and not after the
// printer that saved it.
TEST_F(SampleFileTest, AFullSaveIsFoundByAnotherPrinterOfTheDriver) {
  // A media change reaches the public field too, as a property sheet's sync makes it.
  SetItemValue(first_, kSetting_rdmMediaType, 1103);
  SetItemValue(first_, kSetting_dmMediaType, 1103);
  SetItemValue(first_, kSetting_dmCopies, 7);
  // The whole image is compared, not just the changed items, so any field the save alters for its
  // own use and does not put back would show.
  std::vector<BYTE> before = Image(first_);
  std::u16string path = FilePath(u"full.rst");
  EXPECT_EQ(SaveSettingsFile(first_->printerHandle, path.c_str(), 0, first_), 1);
  EXPECT_EQ(Image(first_), before) << "a full save leaves the image as it was";

  std::string file = ReadFile(path);
  std::string driver = "[MELVO fendal LT K3300 KOLT]\r\n";
  // The comparison starts at offset 0: the driver section must be the first thing in the file,
  // with nothing before it, not even a blank line.
  ASSERT_EQ(file.compare(0, driver.size(), driver), 0) << file.substr(0, 80);
  std::string header = file.substr(driver.size(), 80);
  // The two lines are 16 characters each, line ends included, hence 32. This fixes their order as
  // well as their values, while the language and OS kind only have to appear within the 80
  // characters taken.
  EXPECT_EQ(header.compare(0, 32, "RstVersion=330\r\nRstMachine=114\r\n"), 0) << header;
  EXPECT_NE(header.find("RstLanguage="), std::string::npos);
  EXPECT_NE(header.find("RstOSKind="), std::string::npos);

  PrinterContext* second = OpenPrinter(u"Second");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(LoadSettingsFile(second->printerHandle, path.c_str(), 0, second), 1);
  EXPECT_EQ(GetSettingsFileStatus(second), kRstStatusLoaded);
  EXPECT_EQ(GetItemValue(second, kSetting_rdmMediaType), 1103);  // transparency
  EXPECT_EQ(GetItemValue(second, kSetting_dmCopies), 7);
  // The load does not carry a preset number over: it ends as 255. Only the low byte is compared,
  // so a value of -1 would pass as well as 255.
  EXPECT_EQ(GetItemValue(second, kSetting_rdmPresetNo) & 0xFF, 255);
  EXPECT_EQ(std::u16string(second->workArea->printerName), u"Second") << "the printer name is back";
}

// Saves the same memory under two masks and compares which keys appear. Confidential items are
// missing from both files, while the disk items separate them: absent with mask 0, present with
// kRstFullMarker.
TEST_F(SampleFileTest, NoSaveWritesConfidentialItemsAndAPlainSaveLeavesOutDiskItems) {
  std::u16string plain = FilePath(u"plain.rst");
  std::u16string marked = FilePath(u"marked.rst");
  ASSERT_EQ(SaveSettingsFile(first_->printerHandle, plain.c_str(), 0, first_), 1);
  ASSERT_EQ(SaveSettingsFile(first_->printerHandle, marked.c_str(), kRstFullMarker, first_), 1);
  std::string plainFile = ReadFile(plain);
  std::string markedFile = ReadFile(marked);
  for (WORD id :
       {kSetting_rdmJOBPassword, kSetting_rdmStoredPassword, kSetting_rdmPausePrintFileName,
        kSetting_rdmSavePrintFileName, kSetting_rdmSavePrintPassword, kSetting_wdmAuthenticationPassword,
        kSetting_wdmAuthenticationNetworkKey, kSetting_wdmChkAuthenticationPassword, kSetting_wdmJOBPassword,
        kSetting_wdmStoredPassword, kSetting_wdmChkAuthenticationNetworkKey}) {
    EXPECT_FALSE(HasKey(plainFile, Name(first_, id))) << id;
    EXPECT_FALSE(HasKey(markedFile, Name(first_, id))) << id;
  }
  // Walks the ids as one unbroken run, so every id between these two ends must be a disk item with
  // a key name. An id added inside the range comes under this check.
  for (WORD id = kSetting_rdmDiskSpace; id <= kSetting_rdmPrintAndSaveFileName; ++id) {
    EXPECT_FALSE(HasKey(plainFile, Name(first_, id))) << id;
    EXPECT_TRUE(HasKey(markedFile, Name(first_, id))) << id;
  }
  // Stamp items only with the stamp mask.
  EXPECT_FALSE(HasKey(plainFile, Name(first_, kSetting_wdmWmLinePitch)));
  std::u16string stamp = FilePath(u"stamp.ini");
  ASSERT_EQ(SaveSettingsFile(first_->printerHandle, stamp.c_str(), kRstStampItems, first_), 1);
  std::string stampFile = ReadFile(stamp);
  // Some ids in this range may have no key name. They are skipped because an empty name could
  // never be found as a key.
  for (WORD id = kSetting_wdmWmLinePitch; id <= kSetting_wdmWmSecretPattern; ++id)
    if (!Name(first_, id).empty()) EXPECT_TRUE(HasKey(stampFile, Name(first_, id))) << id;
  EXPECT_FALSE(HasKey(stampFile, u"RstMachine")) << "a stamp section carries the version only";
  EXPECT_TRUE(HasKey(stampFile, u"RstVersion"));
}

// The load must ignore such keys even when a file contains them. The test therefore plants values
// by hand after the save and checks that the fields in memory have not moved.
TEST_F(SampleFileTest, APlainLoadTakesNoConfidentialItemAndResetsThePresetNumber) {
  std::u16string path = FilePath(u"secrets.rst");
  ASSERT_EQ(SaveSettingsFile(first_->printerHandle, path.c_str(), kRstFullMarker, first_), 1);
  std::u16string section = u"MELVO fendal LT K3300 KOLT";
  const WORD secrets[] = {kSetting_rdmJOBPassword,          kSetting_rdmStoredPassword,
                          kSetting_rdmPausePrintFileName,   kSetting_rdmSavePrintPassword,
                          kSetting_rdmPrintAndSavePassword, kSetting_rdmPrintAndSaveFileName,
                          kSetting_wdmJOBPassword,          kSetting_wdmStoredPassword};
  // The same made-up value goes into every key, so any item the load did take would be changed to
  // something the test did not have in memory before.
  for (WORD id : secrets)
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), Name(first_, id).c_str(), u"4242", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), Name(first_, kSetting_rdmPresetNo).c_str(), u"3",
                                         path.c_str()));
  // Raw bytes at each item's address are collected, with the length given by its descriptor, so
  // that numbers and longer fields can be compared in the same way. The same order of ids is used
  // before and after the load, which keeps the two byte runs aligned.
  std::vector<BYTE> fields;
  for (WORD id : secrets) {
    OptionItem* item = FindItemById(first_, id);
    const BYTE* at = ItemValueAddress(first_, item);
    fields.insert(fields.end(), at, at + DescriptorSize(item->descriptor));
  }
  LoadSettingsFile(first_->printerHandle, path.c_str(), kRstLoad, first_);
  // Without this check the unchanged fields would prove nothing, since a file refused at its
  // header would leave them unchanged too.
  EXPECT_EQ(GetSettingsFileStatus(first_), kRstStatusLoaded);
  std::vector<BYTE> after;
  for (WORD id : secrets) {
    OptionItem* item = FindItemById(first_, id);
    const BYTE* at = ItemValueAddress(first_, item);
    after.insert(after.end(), at, at + DescriptorSize(item->descriptor));
  }
  EXPECT_EQ(after, fields);
  // The file says 3, yet the item ends as 255: the number is reset and not merely left out of the
  // load.
  EXPECT_EQ(GetItemValue(first_, kSetting_rdmPresetNo) & 0xFF, 255);
}

// Damages one header key at a time and uses the copies item as a probe: the file holds 9 and
// memory holds 1, so 9 afterwards means the items were loaded and 1 means the file was refused
// before any of them reached memory.
TEST_F(SampleFileTest, TheHeaderDecidesWhetherAnythingLoads) {
  std::u16string path = FilePath(u"header.rst");
  ASSERT_EQ(SaveSettingsFile(first_->printerHandle, path.c_str(), kRstFullMarker, first_), 1);
  std::u16string section = u"MELVO fendal LT K3300 KOLT";
  struct Case {
    const char16_t* key;
    const char16_t* value;  // null deletes the key
    DWORD status;
  };
  // The current version is 330. An older minor version, 329, still loads, whereas 299 and 420 are
  // refused for their major version and "abc" for being no number. A wrong machine number and a
  // missing language key are refused as well.
  const Case cases[] = {
      {u"RstMachine", u"115", kRstStatusHeaderMismatch}, {u"RstLanguage", nullptr, kRstStatusHeaderMismatch},
      {u"RstVersion", u"299", kRstStatusHeaderMismatch}, {u"RstVersion", u"abc", kRstStatusHeaderMismatch},
      {u"RstVersion", u"420", kRstStatusHeaderMismatch}, {u"RstVersion", u"329", kRstStatusLoaded},
  };
  for (const Case& c : cases) {
    std::u16string copy = FilePath(u"case.rst");
    // Each case starts from a new copy of the good file, so the key changed by one case cannot
    // affect the next.
    WriteFile(copy, ReadFile(path));
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), c.key, c.value, copy.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), Name(first_, kSetting_dmCopies).c_str(), u"9",
                                           copy.c_str()));
    // Memory is put back to 1 for every case, since a case that loads leaves 9 behind.
    SetItemValue(first_, kSetting_dmCopies, 1);
    LoadSettingsFile(first_->printerHandle, copy.c_str(), kRstFullMarker, first_);
    // The message prints the first ten characters of the key, which is the length of "RstVersion";
    // "RstLanguage" loses its last letter.
    EXPECT_EQ(GetSettingsFileStatus(first_), c.status) << std::string(c.key, c.key + 10);
    EXPECT_EQ(GetItemValue(first_, kSetting_dmCopies), c.status == kRstStatusLoaded ? 9 : 1);
  }
}

// Calls the header check directly on a section that holds nothing but a header. The last argument
// selects the mode: with 1, versions 329 and 330 both pass; with 0, only 330 does.
TEST_F(SampleFileTest, StrictCheckingRefusesAnotherMinorVersion) {
  std::u16string path = FilePath(u"strict.rst");
  WCHAR section[] = u"S";
  for (const char* version : {"329", "330"}) {
    // The machine number and the printer's own language are made to match, so the version is the
    // only thing that can cause a refusal.
    std::string text = std::string("[S]\r\nRstVersion=") + version + "\r\nRstMachine=114\r\nRstLanguage=" +
                       std::to_string(GetItemValue(first_, kSetting_rdmLanguageID)) + "\r\n";
    WriteFile(path, text);
    CHAR* image = IniImageFromPath(path.c_str());
    ASSERT_NE(image, nullptr);
    const CHAR* at = SeekIniSection(section, image);
    int loose = CheckSettingsHeader(path.c_str(), section, kRstLoad, 0, first_, at, nullptr, nullptr, 1);
    int strict = CheckSettingsHeader(path.c_str(), section, kRstLoad, 0, first_, at, nullptr, nullptr, 0);
    // The image is freed only after both checks, because each is given the position that was
    // sought inside it.
    FreeIniImage(image);
    EXPECT_EQ(loose, 1) << version;
    EXPECT_EQ(strict, std::string(version) == "330" ? 1 : 0) << version;
  }
}

// These two masks read the printer's own section, and such a section has no header keys at all.
// The absence that makes an ordinary load fail must not stop them.
TEST_F(SampleFileTest, StampAndCustomSizeSectionsLoadWithoutAVersion) {
  std::u16string path = FilePath(u"user.ini");
  // The name is read after this call, so that the section written below carries the name in the
  // form the load looks for.
  PrinterNameWithServer(first_);
  std::u16string printer = first_->workArea->printerName;
  std::u16string name = Name(first_, kSetting_wdmWmLinePitch);
  std::u16string width = Name(first_, kSetting_wdmFreeSizeWidth);
  WriteFile(path, "[" + std::string(printer.begin(), printer.end()) + "]\r\n" +
                      std::string(name.begin(), name.end()) + "=12\r\n" +
                      std::string(width.begin(), width.end()) + "=5000\r\n");
  // Both items sit in one section, and each mask is tried in its own load: first the stamp item,
  // then the custom width.
  LoadSettingsFile(first_->printerHandle, path.c_str(), kRstStampItems, first_);
  EXPECT_EQ(GetSettingsFileStatus(first_), kRstStatusLoaded);
  EXPECT_EQ(GetItemValue(first_, kSetting_wdmWmLinePitch), 12);
  LoadSettingsFile(first_->printerHandle, path.c_str(), kRstFreeSizeItems, first_);
  EXPECT_EQ(GetSettingsFileStatus(first_), kRstStatusLoaded);
  EXPECT_EQ(GetItemValue(first_, kSetting_wdmFreeSizeWidth), 5000);
}

// A bracket inside a section name would break the section line, so the save writes commas instead.
// This must affect only the file: the name in the work area has to be intact after every call,
// whether it succeeds or fails.
TEST_F(SampleFileTest, BracketsBecomeCommasAndThePrinterNameComesBackOnEveryPath) {
  PrinterNameWithServer(first_);
  std::u16string kept = first_->workArea->printerName;
  ASSERT_TRUE(WideCopy(first_->workArea->printerName, kPrinterNameChars, u"Q[1]"));
  std::u16string path = FilePath(u"brackets.rst");
  ASSERT_EQ(
      SaveSettingsFile(first_->printerHandle, path.c_str(), kRstPresetItems | kRstCopyBetweenFiles, first_),
      1);
  // "Q[1]" becomes "Q,1,", as each bracket turns into one comma. Calling rfind with position 0
  // tests only the start of the file.
  EXPECT_EQ(ReadFile(path).rfind("[Q,1,]\r\n", 0), 0u) << ReadFile(path).substr(0, 20);
  // A directory, a path that is no drive path and a read-only file cannot be saved into.
  ASSERT_TRUE(test_machine::MakeDriveDirectory(FilePath(u"dir.rst")));
  std::u16string readonly = FilePath(u"ro.rst");
  WriteFile(readonly, "[x]\r\nk=v\r\n");
  ASSERT_TRUE(SetFileAttributesW(readonly.c_str(), FILE_ATTRIBUTE_READONLY));
  // Three targets that cannot be saved into, each with four masks, give twelve failing saves. The
  // masks choose different section names, so each way of replacing the printer name is followed by
  // a failure and must still restore it.
  for (std::u16string target :
       {FilePath(u"dir.rst"), std::u16string(u"\\\\server\\share\\a.rst"), readonly}) {
    for (DWORD mask :
         {DWORD{0}, DWORD{kRstFullMarker}, DWORD{kRstLanguageSection}, DWORD{kRstQualityItems}}) {
      EXPECT_EQ(SaveSettingsFile(first_->printerHandle, target.c_str(), mask, first_), 0);
      EXPECT_EQ(std::u16string(first_->workArea->printerName), u"Q[1]") << mask;
      // The result of the load is not checked, because the targets differ in whether they can be
      // read. Only the restored name matters here.
      LoadSettingsFile(first_->printerHandle, target.c_str(), mask, first_);
      EXPECT_EQ(std::u16string(first_->workArea->printerName), u"Q[1]") << mask;
    }
  }
  EXPECT_EQ(ReadFile(readonly), "[x]\r\nk=v\r\n") << "the old file whole";
  WideCopy(first_->workArea->printerName, kPrinterNameChars, kept.c_str());
}

// ---- Device items ------------------------------------------------------------------------------

DWORD PrinterDataWord(HANDLE printer, const WCHAR* name) {
  // The start value marks a failed read. A stored value shorter than four bytes replaces only the
  // low bytes: one byte of 1 gives 0xDE01. Callers therefore mask with 0xFF, and a failure then
  // shows as 0xAD, which is not the 1 they expect.
  DWORD value = 0xDEAD;
  DWORD type = 0;
  DWORD needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE*>(&value),
                      sizeof(value), &needed) != ERROR_SUCCESS)
    return 0xDEAD;
  return value;
}

// A plain save splits the device items over two files: authentication and lock items go into the
// settings file, and the list file receives its own set under a fixed section name. The font count
// is the item that behaves differently in each place.
TEST_F(SampleFileTest, APlainSaveCarriesTheDeviceItemsAndTheirListFile) {
  SetItemValue(first_, kSetting_rdmLock000InfoBitMedia, 1);
  SetItemValue(first_, kSetting_rdmPrnFuncAuthenticationMode, 1);
  INT_PTR fontCount = GetItemValue(first_, kSetting_rdmFontTableNum);
  WCHAR list[MAX_PATH];
  ASSERT_NE(PathInDataFolder(list, MAX_PATH, u"QV71N855.txt", first_), nullptr);
  std::u16string listPath = list;
  // The list file's folder is created first by cutting the path at its last backslash.
  ASSERT_TRUE(test_machine::MakeDriveDirectory(listPath.substr(0, listPath.rfind(u'\\'))));
  SetItemValue(first_, kSetting_rdmFontTableNum, 5);
  std::u16string path = FilePath(u"device.rst");
  ASSERT_EQ(SaveSettingsFile(first_->printerHandle, path.c_str(), 0, first_), 1);
  std::u16string section = u"MELVO fendal LT K3300 KOLT";
  EXPECT_EQ(Key(path, section, Name(first_, kSetting_rdmPrnFuncAuthenticationMode)), u"1");
  // This item was not set by the test. The save derives it: one lock bit, the media one set above,
  // is enough to make it 1.
  EXPECT_EQ(Key(path, section, Name(first_, kSetting_rdmLockInfoLockInfo)), u"1") << "any lock set";
  EXPECT_EQ(Key(path, section, Name(first_, kSetting_rdmLock000InfoBitMedia)), u"1");
  EXPECT_EQ(Key(path, section, Name(first_, kSetting_rdmFontTableNum)), u"<missing>");

  // The list file gets 0 although memory holds 5, and the next check requires the 5 to be there
  // still, so the zero must not remain in memory after the save.
  EXPECT_EQ(Key(list, u"KOLTPrnSection", Name(first_, kSetting_rdmFontTableNum)), u"0");
  EXPECT_EQ(GetItemValue(first_, kSetting_rdmFontTableNum), 5) << "memory keeps the font-list items";
  EXPECT_EQ(Key(list, u"KOLTPrnSection", Name(first_, kSetting_rdmLogCode)), u"<missing>");
  EXPECT_EQ(Key(list, u"KOLTPrnSection", Name(first_, kSetting_rdmLockInfoLockInfo)), u"1");
  EXPECT_NE(Key(list, u"KOLTPrnSection", Name(first_, kSetting_wdmPrintPostTray1Name)), u"<missing>");
  SetItemValue(first_, kSetting_rdmFontTableNum, fontCount);
}

// Loads the same file as an administrator and as a standard user. For the first, the value must
// reach both memory and the printer's stored data; for the second, neither may change.
TEST_F(SampleFileTest, APlainLoadPutsTheAuthenticationItemsIntoPrinterDataWhereItMay) {
  std::u16string path = FilePath(u"auth.rst");
  ASSERT_EQ(SaveSettingsFile(first_->printerHandle, path.c_str(), 0, first_), 1);
  std::u16string section = u"MELVO fendal LT K3300 KOLT";
  std::u16string mode = Name(first_, kSetting_rdmPrnFuncAuthenticationMode);
  ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), mode.c_str(), u"1", path.c_str()));
  const OptionItem* item = FindItemById(first_, kSetting_rdmPrnFuncAuthenticationMode);
  // The value name is what the item is stored under in the printer's data, and the reads below use
  // it, so it must exist.
  ASSERT_NE(item->valueName, nullptr);
  DWORD flag = 1;
  ASSERT_EQ(SetPrinterDataW(first_->printerHandle, const_cast<LPWSTR>(u"BidiFlag"), REG_BINARY,
                            reinterpret_cast<BYTE*>(&flag), 4),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(LoadSettingsFile(first_->printerHandle, path.c_str(), kRstLoad, first_), 1);
  EXPECT_EQ(GetSettingsFileStatus(first_), kRstStatusLoaded);
  EXPECT_EQ(GetItemValue(first_, kSetting_rdmPrnFuncAuthenticationMode), 1);
  EXPECT_EQ(PrinterDataWord(first_->printerHandle, item->valueName) & 0xFF, 1u);

  // A standard user, who may not write the printer's data, does not take them.
  ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), mode.c_str(), u"0", path.c_str()));
  // The rights are changed before the handle is opened and the context acquired, so both come into
  // being under a standard user.
  test_machine::SetAdministrator(false);
  PrinterContext* user = nullptr;
  {
    HANDLE printer = test_machine::OpenPrinterHandle(u"First");
    ASSERT_NE(printer, nullptr);
    opened_.push_back(printer);
    user = Acquire(printer);
    others_.push_back(user);
  }
  SetItemValue(user, kSetting_rdmPrnFuncAuthenticationMode, 1);
  LoadSettingsFile(user->printerHandle, path.c_str(), kRstLoad, user);
  EXPECT_EQ(GetItemValue(user, kSetting_rdmPrnFuncAuthenticationMode), 1);
  EXPECT_EQ(PrinterDataWord(first_->printerHandle, item->valueName) & 0xFF, 1u);
}

}  // namespace

namespace {

// Writing a range must replace the keys it owns and leave the rest of the section and the file
// alone. The file starts with an unrelated key, an old value of 7 for an item in the range, and a
// second section behind it.
TEST_F(SampleFileTest, AnItemRangeMergesIntoItsSectionKeepingTheOtherKeys) {
  std::u16string path = FilePath(u"range.ini");
  WriteFile(path,
            "[S]\r\nKeep=1\r\n" + std::string("rdmPrnFuncAuthenticationMode=7\r\n") + "[T]\r\nOther=2\r\n");
  SetItemValue(first_, kSetting_rdmPrnFuncAuthenticationMode, 1);
  WCHAR keys[261];
  EXPECT_EQ(
      WriteItemRange(path.c_str(), kItemRangeWrite, first_, u"S", keys, kSetting_rdmPrnFuncAuthenticationMode,
                     kSetting_rdmPrnFuncAuthenticationSecureMode),
      1);
  EXPECT_EQ(Key(path, u"S", u"Keep"), u"1");
  EXPECT_EQ(Key(path, u"S", Name(first_, kSetting_rdmPrnFuncAuthenticationMode)), u"1");
  EXPECT_NE(Key(path, u"S", Name(first_, kSetting_rdmPrnFuncAuthenticationSecureMode)), u"<missing>");
  EXPECT_EQ(Key(path, u"T", u"Other"), u"2");
  std::string file = ReadFile(path);
  // The first and last occurrence are the same only if there is just one. An old line left beside
  // the new one would make the two positions differ.
  EXPECT_EQ(file.find("rdmPrnFuncAuthenticationMode="), file.rfind("rdmPrnFuncAuthenticationMode="))
      << "the key is written once";

  // Memory is cleared so that the 1 expected after the read can only have come from the file.
  SetItemValue(first_, kSetting_rdmPrnFuncAuthenticationMode, 0);
  EXPECT_EQ(
      WriteItemRange(path.c_str(), kItemRangeRead, first_, u"S", keys, kSetting_rdmPrnFuncAuthenticationMode,
                     kSetting_rdmPrnFuncAuthenticationSecureMode),
      1);
  EXPECT_EQ(GetItemValue(first_, kSetting_rdmPrnFuncAuthenticationMode), 1);
  // Section T exists but lacks the item's key, and that alone makes the read return 0.
  EXPECT_EQ(WriteItemRange(path.c_str(), kItemRangeRead, first_, u"T", keys,
                           kSetting_rdmPrnFuncAuthenticationMode, kSetting_rdmPrnFuncAuthenticationMode),
            0)
      << "a missing key is a failed read";
}

// Calls the device item walk directly over one id range with different masks. A result of 1 does
// not mean that something was written: a walk whose mask excludes these items also returns 1, so
// the file itself has to be checked.
TEST_F(SampleFileTest, TheDeviceWalkWritesOnlyForAPlainSaveAndReadsOnlyForAPlainLoad) {
  std::u16string path = FilePath(u"walk.rst");
  PrinterNameWithServer(first_);
  std::u16string section = first_->workArea->printerName;
  std::u16string mode = Name(first_, kSetting_rdmPrnFuncAuthenticationMode);
  std::u16string lock = Name(first_, kSetting_rdmLock000InfoBitTray);
  // The file starts empty, so any key found later was put there by the walk.
  WriteFile(path, "");
  SetItemValue(first_, kSetting_rdmLock000InfoBitTray, 1);
  for (DWORD mask : {DWORD{kRstSave | kRstFullMarker}, DWORD{kRstSave | kRstQualityItems}}) {
    EXPECT_EQ(SerializeDeviceItems(path.c_str(), mask, first_, kSetting_rdmServerLogCode,
                                   kSetting_rdmLockDstResolutionBoth),
              1);
    EXPECT_EQ(Key(path, section, mode), u"<missing>") << mask;
  }
  EXPECT_EQ(SerializeDeviceItems(path.c_str(), kRstSave, first_, kSetting_rdmServerLogCode,
                                 kSetting_rdmLockDstResolutionBoth),
            1);
  EXPECT_NE(Key(path, section, mode), u"<missing>");
  EXPECT_EQ(Key(path, section, lock), u"1");
  EXPECT_EQ(Key(path, section, Name(first_, kSetting_rdmLockInfoLockInfo)), u"1");
  // A network path is no drive path, and here the walk reports failure instead of skipping
  // quietly.
  EXPECT_EQ(SerializeDeviceItems(u"\\\\s\\p\\walk.rst", kRstSave, first_, kSetting_rdmServerLogCode,
                                 kSetting_rdmLockDstResolutionBoth),
            0);
  // A plain load takes only the authentication items; the locks stay as they are.
  SetItemValue(first_, kSetting_rdmLock000InfoBitTray, 0);
  DWORD flag = 1;
  ASSERT_EQ(SetPrinterDataW(first_->printerHandle, const_cast<LPWSTR>(u"BidiFlag"), REG_BINARY,
                            reinterpret_cast<BYTE*>(&flag), 4),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(SerializeDeviceItems(path.c_str(), kRstLoad, first_, kSetting_rdmServerLogCode,
                                 kSetting_rdmLockDstResolutionBoth),
            1);
  // The file still holds 1 for this lock from the save above, so the 0 in memory shows that the
  // load passed it over.
  EXPECT_EQ(GetItemValue(first_, kSetting_rdmLock000InfoBitTray), 0);
}

// With this mask the section is named after the language code. The printer name must come back
// afterwards, and no section under the printer's own name may appear in the file.
TEST_F(SampleFileTest, ALanguageSaveWritesTheLanguageSectionAndKeepsThePrinterName) {
  PrinterNameWithServer(first_);
  std::u16string printer = first_->workArea->printerName;
  std::u16string path = FilePath(u"language.rst");
  EXPECT_EQ(SaveSettingsFile(first_->printerHandle, path.c_str(), kRstLanguageSection, first_), 1);
  std::u16string language = CopyLanguageCode(first_);
  EXPECT_EQ(Key(path, language, u"RstVersion"), u"330");
  EXPECT_EQ(Key(path, printer, u"RstVersion"), u"<missing>");
  EXPECT_EQ(std::u16string(first_->workArea->printerName), printer);
  // A copy between files reads the language section back.
  SetItemValue(first_, kSetting_dmCopies, 6);
  // Memory holds 6 and the file 11, so the final check can tell a real load from one that did
  // nothing.
  ASSERT_TRUE(WritePrivateProfileStringW(language.c_str(), Name(first_, kSetting_dmCopies).c_str(), u"11",
                                         path.c_str()));
  LoadSettingsFile(first_->printerHandle, path.c_str(), kRstCopyBetweenFiles, first_);
  EXPECT_EQ(GetSettingsFileStatus(first_), kRstStatusLoaded);
  EXPECT_EQ(GetItemValue(first_, kSetting_dmCopies), 11);
}

}  // namespace

namespace {

// The stored file stays the same for all four cases, with OS kind 3 in its header, while the kind
// in memory changes. Differences in the result therefore come from the current kind and not from
// the file.
TEST_F(SampleFileTest, AFullLoadKeepsTheSpecialsAndAdjustsForTheCurrentOsKind) {
  std::u16string path = FilePath(u"os.rst");
  SetItemValue(first_, kSetting_wdmSpecial1, 1);
  ASSERT_EQ(SaveSettingsFile(first_->printerHandle, path.c_str(), 0, first_), 1);
  std::u16string section = u"MELVO fendal LT K3300 KOLT";
  // Memory and file now disagree, 1 against 0, so finding 1 after the load proves that the special
  // was restored.
  ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), Name(first_, kSetting_wdmSpecial1).c_str(), u"0",
                                         path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"RstOSKind", u"3", path.c_str()));
  // The file sets both colour-matching field bits and not the media-type bit.
  ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), Name(first_, kSetting_dmFields).c_str(),
                                         u"25165824", path.c_str()));
  struct Case {
    INT_PTR osKind;
    bool mediaBit;
    bool icmReset;
  };
  // Kind 0 gets both adjustments, kind 1 only the colour-matching reset, kind 2 neither, and kind
  // 3 only the media-type bit. With kind 2 the field bits under test thus stay as the file has
  // them.
  for (const Case& c :
       {Case{0, true, true}, Case{1, false, true}, Case{2, false, false}, Case{3, true, false}}) {
    // Set again for every case, because each load works on the same context and would otherwise
    // start from what the previous one left.
    SetItemValue(first_, kSetting_rdmOSKind, c.osKind);
    SetItemValue(first_, kSetting_rdmColorMatching, 1);
    EXPECT_EQ(LoadSettingsFile(first_->printerHandle, path.c_str(), 0, first_), 1);
    EXPECT_EQ(GetSettingsFileStatus(first_), kRstStatusLoaded);
    EXPECT_EQ(GetItemValue(first_, kSetting_rdmOSKind), c.osKind) << "decided on the current kind";
    EXPECT_EQ(GetItemValue(first_, kSetting_wdmSpecial1), 1) << "the specials are put back";
    DWORD fields = static_cast<DWORD>(GetItemValue(first_, kSetting_dmFields));
    EXPECT_EQ((fields & 0x2000000) != 0, c.mediaBit) << c.osKind;
    // A reset means that both bits are gone; one bit left over would count as not reset. In that
    // case the colour-matching item must be 0 too, so that the bits and the item agree.
    EXPECT_EQ((fields & 0x1800000) == 0, c.icmReset) << c.osKind;
    if (c.icmReset) EXPECT_EQ(GetItemValue(first_, kSetting_rdmColorMatching), 0);
  }
}

}  // namespace
