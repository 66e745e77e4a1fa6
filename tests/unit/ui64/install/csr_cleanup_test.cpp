// What client-side rendering queues leave behind: their INI sections cut out of byte
// fixtures, the settings INIs with their rsr files and the done marker, and the
// job-credential values named after such queues.
#include "ui64/install/csr_cleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faults.h"
#include "foundation/alloc.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "test_machine.h"
#include "ui64/session/context_services.h"
#include "ui_fixture.h"
#include "winsub/files.h"
#include "winsub/registry.h"

namespace {
// The strip tests write this file afresh before they strip it, so none depends on what another
// left. The search for temporary files names the same folder and must change with it.
constexpr char16_t kCsrFixtureFile[] = u"C:\\strip\\QV48L856.ini";
// A fixed past write time for the file that must stay untouched: a rewrite would stamp it with
// another time and so show.
constexpr long long kCsrFixtureStampMs = 1600000000000LL;
constexpr char16_t kCsrJobKeyRoot[] = u"SOFTWARE\\MELVO\\JOBCODE\\";

struct StripCase {
  const char* what;
  // Both texts are std::string because they are compared as bytes with their length, so a fixture
  // may hold a zero byte.
  std::string before;
  std::string after;
};

class CsrCleanupTest : public UiTest {
 protected:
  // The printer data is released before the base fixture goes. A test that never calls Info()
  // passes a null pointer here.
  void TearDown() override {
    FreeMem(info_);
    UiTest::TearDown();
  }
  // Queried on first use and kept until TearDown, so callers must not free it. After a failed
  // query the pointer is still null and the next call tries again.
  const PRINTER_INFO_2W* Info() {
    if (!info_) info_ = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer_, 2));
    return info_;
  }
  // The path comes from ExcIniFilePathEx, so the tests follow it to wherever it puts each kind of
  // INI. It is empty if that call writes nothing.
  std::u16string SettingsIni(int kind) {
    WCHAR path[MAX_PATH] = {};
    ExcIniFilePathEx(path, 0, kind, printer_, Info());
    return path;
  }
  // Cuts before the last backslash, so the result has none at its end: C:\a\b.ini gives C:\a.
  static std::u16string FolderOf(const std::u16string& path) { return path.substr(0, path.rfind(u'\\')); }
  // Reads the time from the directory entry without opening the file. A missing file gives a zero
  // time, and two of those compare equal, so a caller must first make sure that the file exists.
  static FILETIME LastWrite(const std::u16string& path) {
    WIN32_FIND_DATAW found = {};
    HANDLE find = FindFirstFileW(path.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    return found.ftLastWriteTime;
  }
  // The default text tells a missing key from one with an empty value, which an empty default
  // could not.
  static std::u16string IniText(const std::u16string& file, const std::u16string& section,
                                const std::u16string& key) {
    WCHAR text[260] = {};
    IniGetString(section.c_str(), key.c_str(), u"<absent>", text, 260, file.c_str());
    return text;
  }

  PRINTER_INFO_2W* info_ = nullptr;
};

// A section under the prefix, spelled as the INI files hold it.
const std::string kCsrSection = "[\\\\CSR|srv\\p]\r\n";

TEST_F(CsrCleanupTest, StripDropsOnlyPrefixedSectionsAtLineStarts) {
  // A cut runs from the start of the prefixed header's line to the start of the next header's
  // line: in the indented case the two spaces go with the section while the tab before [B] stays.
  // The zero-byte texts need their explicit length, 5 bytes for "[A]\r\n" and 6 for "k=\0v\r\n",
  // or the string would end at the zero.
  const StripCase cases[] = {
      {"a prefixed section goes with its lines up to the next header",
       "[A]\r\nk=1\r\n" + kCsrSection + "x=1\r\ny=2\r\n[B]\r\nk=2\r\n", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n"},
      {"a prefix in lower case stays", "[\\\\csr|srv\\p]\r\nx=1\r\n", "[\\\\csr|srv\\p]\r\nx=1\r\n"},
      {"a double-byte character whose second byte is [ does not end the drop",
       kCsrSection + "n=\x81[\\\\CSR|\r\n[B]\r\n", "[B]\r\n"},
      {"a [ inside a value neither ends a drop nor starts one",
       "[A]\r\nv=a[\\\\CSR|b\r\n" + kCsrSection + "w=c[d]\r\n[B]\r\n", "[A]\r\nv=a[\\\\CSR|b\r\n[B]\r\n"},
      {"an indented header counts", "[A]\r\n  " + kCsrSection + "x=1\r\n\t[B]\r\n", "[A]\r\n\t[B]\r\n"},
      {"the section at the end without a line end", "[A]\r\n" + kCsrSection + "x=1", "[A]\r\n"},
      {"two prefixed sections in a row, the first at the start",
       kCsrSection + "x=1\r\n[\\\\CSR|srv\\q]\r\ny=1\r\n[A]\r\n", "[A]\r\n"},
      {"the walk goes past a zero byte", std::string("[A]\r\nk=\0v\r\n", 11) + kCsrSection + "x=1\r\n",
       std::string("[A]\r\nk=\0v\r\n", 11)},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(test_machine::WriteDriveFile(kCsrFixtureFile, c.before));
    // The result is 1 for the lower-case section too, where nothing is cut: it does not tell
    // whether the file changed.
    EXPECT_EQ(StripCsrSections(kCsrFixtureFile), 1);
    EXPECT_EQ(test_machine::ReadDriveFile(kCsrFixtureFile), c.after);
  }
}

TEST_F(CsrCleanupTest, AFileWithoutPrefixedSectionsIsReadButNotRewritten) {
  ASSERT_TRUE(test_machine::WriteDriveFile(kCsrFixtureFile, "[A]\r\nk=1\r\n", kCsrFixtureStampMs));
  FILETIME before = LastWrite(kCsrFixtureFile);
  EXPECT_EQ(StripCsrSections(kCsrFixtureFile), 1);
  FILETIME after = LastWrite(kCsrFixtureFile);
  // The result is 1 with or without a rewrite, so the unchanged write time is the proof that none
  // took place.
  EXPECT_EQ(CompareFileTime(&before, &after), 0);
  // A file that is not there gives 0, unlike one with nothing to strip.
  EXPECT_EQ(StripCsrSections(u"C:\\strip\\missing.ini"), 0);
}

// A read-only file is stripped all the same and is read-only afterwards, with its other
// attributes.
TEST_F(CsrCleanupTest, AReadOnlyFileIsStrippedAndStaysReadOnly) {
  ASSERT_TRUE(test_machine::WriteDriveFile(kCsrFixtureFile, "[A]\r\nk=1\r\n" + kCsrSection + "x=1\r\n"));
  const DWORD attributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  ASSERT_TRUE(SetFileAttributesW(kCsrFixtureFile, attributes));
  EXPECT_EQ(StripCsrSections(kCsrFixtureFile), 1);
  EXPECT_EQ(test_machine::ReadDriveFile(kCsrFixtureFile), "[A]\r\nk=1\r\n");
  // The mask leaves out bits that a rewrite may set, such as the archive bit, but includes
  // FILE_ATTRIBUTE_NORMAL, so a file that lost its attributes fails the comparison.
  EXPECT_EQ(GetFileAttributesW(kCsrFixtureFile) & (attributes | FILE_ATTRIBUTE_NORMAL), attributes);
  // Without this the read-only file would refuse later writes to the same path.
  ASSERT_TRUE(SetFileAttributesW(kCsrFixtureFile, FILE_ATTRIBUTE_NORMAL));
}

TEST_F(CsrCleanupTest, AFailedRewriteKeepsTheWholeFileAndLeavesNoTemporaryFile) {
  const std::string before = "[A]\r\nk=1\r\n" + kCsrSection + "x=1\r\n";
  // Declared outside the lambdas because the check after a round has to know how that round ended.
  bool stripped = false;
  FaultLoopResult result = FailEachWrite(
      [&] {
        // Each round restores the full text first, so a round never starts from a file that an
        // earlier one has stripped.
        stripped =
            test_machine::WriteDriveFile(kCsrFixtureFile, before) && StripCsrSections(kCsrFixtureFile) == 1;
        return stripped;
      },
      [&] {
        // There are just two valid outcomes, the whole old text or the whole stripped text. A part
        // of either means that the rewrite touched the file before it was sure to finish.
        EXPECT_EQ(test_machine::ReadDriveFile(kCsrFixtureFile), stripped ? "[A]\r\nk=1\r\n" : before);
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(u"C:\\strip\\*.tmp", &found);
        EXPECT_EQ(find, INVALID_HANDLE_VALUE);
        if (find != INVALID_HANDLE_VALUE) FindClose(find);
      });
  EXPECT_TRUE(result.succeeded);
  // At least one round must have failed, or the loop would have passed without testing a failure.
  EXPECT_GT(result.failures, 0u);
}

TEST_F(CsrCleanupTest, TheStateIsDueUntilAMarkedWalkOverRsrFiles) {
  for (int kind : {kCsrIniShared, kCsrIniUser}) {
    SCOPED_TRACE(kind);
    const std::u16string ini = SettingsIni(kind);
    // The two kinds need separate folders: rsr files left by the first round would let the second
    // round's first walk set the marker that it must not set.
    const std::u16string folder = FolderOf(ini);
    // Without printer data the state is clean, whatever the kind.
    EXPECT_EQ(GetCsrCorrectionState(printer_, nullptr, kind), kCsrStateClean);
    EXPECT_EQ(GetCsrCorrectionState(printer_, Info(), kind), kCsrStateClean);  // no file yet
    ASSERT_TRUE(test_machine::WriteDriveFile(ini, "[COMMON]\r\nk=1\r\n" + kCsrSection + "x=1\r\n"));
    EXPECT_EQ(GetCsrCorrectionState(printer_, Info(), kind), kCsrStateDue);

    // Without rsr files beside it the INI is stripped but never marked.
    EXPECT_EQ(StripCsrFromSettingsFiles(printer_, Info(), kind, 1), 0);
    EXPECT_EQ(test_machine::ReadDriveFile(ini), "[COMMON]\r\nk=1\r\n");
    // No prefixed section is left and the state is still due: it follows the marker, not the
    // contents of the INI.
    EXPECT_EQ(GetCsrCorrectionState(printer_, Info(), kind), kCsrStateDue);

    const std::string rsr = "[p]\r\na=1\r\n" + kCsrSection + "b=2\r\n";
    ASSERT_TRUE(test_machine::WriteDriveFile(folder + u"\\QV48a.rsr", rsr));
    ASSERT_TRUE(test_machine::WriteDriveFile(folder + u"\\QV48b.rsr", rsr));
    // Same bytes and same folder as the other two, so only its name, which lacks their QV48
    // beginning, can keep it out of the walk.
    ASSERT_TRUE(test_machine::WriteDriveFile(folder + u"\\OTHER.rsr", rsr));
    EXPECT_EQ(StripCsrFromSettingsFiles(printer_, Info(), kind, 1), 0);
    EXPECT_EQ(test_machine::ReadDriveFile(folder + u"\\QV48a.rsr"), "[p]\r\na=1\r\n");
    EXPECT_EQ(test_machine::ReadDriveFile(folder + u"\\QV48b.rsr"), "[p]\r\na=1\r\n");
    EXPECT_EQ(test_machine::ReadDriveFile(folder + u"\\OTHER.rsr"), rsr);
    EXPECT_EQ(IniText(ini, u"COMMON", u"CSRIniCorrectDone"), u"1");
    EXPECT_EQ(GetCsrCorrectionState(printer_, Info(), kind), kCsrStateClean);

    // The events' walk (no mark) takes the marker away again.
    EXPECT_EQ(StripCsrFromSettingsFiles(printer_, Info(), kind, 0), 0);
    EXPECT_EQ(IniText(ini, u"COMMON", u"CSRIniCorrectDone"), u"<absent>");
    // Removing the marker is enough to make the state due again, although the files were stripped
    // before.
    EXPECT_EQ(GetCsrCorrectionState(printer_, Info(), kind), kCsrStateDue);
  }
}

TEST_F(CsrCleanupTest, TheInstallerAndDeploymentInisAreStripped) {
  WCHAR folder[MAX_PATH] = {};
  GetDataFolderByHandleEx(folder, MAX_PATH, printer_, Info());
  const std::u16string installer = std::u16string(folder) + u"\\QV71N856.ini";
  const std::u16string deployment = u"C:\\Windows\\System32\\KOLT.ini";
  for (const std::u16string& file : {installer, deployment})
    ASSERT_TRUE(test_machine::WriteDriveFile(file, "[A]\r\n" + kCsrSection + "x=1\r\n"));
  EXPECT_EQ(StripCsrFromInstallerIni(printer_, Info(), kCsrInstallerIni), 1);
  EXPECT_EQ(test_machine::ReadDriveFile(installer), "[A]\r\n");
  // Both files began with the same section, so this shows that the kind argument picks one INI and
  // leaves the other alone.
  EXPECT_EQ(test_machine::ReadDriveFile(deployment), "[A]\r\n" + kCsrSection + "x=1\r\n");
  // The deployment INI is found without a printer. The installer INI lies in the printer's data
  // folder, so the same null arguments give 0 for it below.
  EXPECT_EQ(StripCsrFromInstallerIni(nullptr, nullptr, kCsrDeploymentIni), 1);
  EXPECT_EQ(test_machine::ReadDriveFile(deployment), "[A]\r\n");
  EXPECT_EQ(StripCsrFromInstallerIni(nullptr, nullptr, kCsrInstallerIni), 0);
}

class CsrRegistryTest : public CsrCleanupTest {
 protected:
  static std::u16string Key(const std::u16string& name) { return kCsrJobKeyRoot + name; }
  // Returns void because ASSERT_EQ needs it, and a failed assertion leaves only this helper, not
  // the test. The number stored does not matter, since the tests look at value names alone.
  static void PutValue(HKEY root, const std::u16string& key, const std::u16string& value) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    DWORD data = 1;
    RegSetValueExW(opened, value.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    RegCloseKey(opened);
  }
  // A key that cannot be opened gives the same empty list as a key without values.
  static std::vector<std::u16string> Values(HKEY root, const std::u16string& key) {
    std::vector<std::u16string> names;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return names;
    WCHAR name[1024];
    for (DWORD i = 0;; ++i) {
      // RegEnumValueW replaces the size with the length of the name it found, so it is set again
      // for each value. Otherwise a short name would leave too little room for a longer one after
      // it.
      DWORD size = 1024;
      if (RegEnumValueW(opened, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.push_back(name);
    }
    RegCloseKey(opened);
    return names;
  }
};

TEST_F(CsrRegistryTest, EveryPrefixedValueOfAKeyGoesWhateverItsLength) {
  const std::u16string key = Key(u"JCUserID");
  // 6 + 300 + 2 = 308 characters, more than a MAX_PATH buffer of 260 holds but within the 1024
  // that Values() reads.
  const std::u16string longName = u"\\\\CSR|" + std::u16string(300, u's') + u"\\p";
  for (const char16_t* name : {u"\\\\CSR|srv\\p", u"\\\\csr|srv\\q", u"Sample", u"\\\\CSR|srv\\r"})
    PutValue(HKEY_CURRENT_USER, key, name);
  PutValue(HKEY_CURRENT_USER, key, longName);
  EXPECT_EQ(DeleteCsrRegistryValues(key.c_str(), HKEY_CURRENT_USER), 1);
  // The list is in enumeration order, not the order of writing: the lower-case name was put before
  // Sample. That name stays because the prefix is matched by case, unlike a printer's full name in
  // DeletePrinterUserValues.
  EXPECT_EQ(Values(HKEY_CURRENT_USER, key), (std::vector<std::u16string>{u"Sample", u"\\\\csr|srv\\q"}));
  EXPECT_EQ(DeleteCsrRegistryValues(Key(u"JCMissing").c_str(), HKEY_CURRENT_USER), 0);
}

TEST_F(CsrRegistryTest, TheKeyWalkStopsAtTheFirstKeyThatCannotBeOpened) {
  // JCBillingCode, the first user key, is missing: the later keys keep their values.
  PutValue(HKEY_CURRENT_USER, Key(u"JCInfo1"), u"\\\\CSR|srv\\p");
  EXPECT_EQ(DeleteCsrUserValues(), 0);
  EXPECT_EQ(Values(HKEY_CURRENT_USER, Key(u"JCInfo1")).size(), 1u);

  // These are the other user keys, JCInfo1 being there already. Their value has no prefix and
  // serves only to create each key, so that the walk can open them all and reach JCInfo1.
  for (const char16_t* name : {u"JCBillingCode", u"JCDocBoxPassword", u"JCJobID", u"JCOwnerID",
                               u"JCPrintPassword", u"JCUserID", u"JCUserName"})
    PutValue(HKEY_CURRENT_USER, Key(name), u"Sample");
  EXPECT_EQ(DeleteCsrUserValues(), 1);
  EXPECT_TRUE(Values(HKEY_CURRENT_USER, Key(u"JCInfo1")).empty());

  for (const char16_t* name : {u"JCDriverLanguage", u"JCDriverPDL", u"JCDriverVersion"})
    PutValue(HKEY_LOCAL_MACHINE, Key(name), u"\\\\CSR|srv\\p");
  EXPECT_EQ(DeleteCsrMachineValues(), 1);
  EXPECT_TRUE(Values(HKEY_LOCAL_MACHINE, Key(u"JCDriverPDL")).empty());
}

TEST_F(CsrRegistryTest, APrintersValuesGoByItsExactName) {
  PutValue(HKEY_CURRENT_USER, Key(u"JCUserName"), u"\\\\CSR|srv\\p");
  // This name begins with the whole of the other one, so it would go too if names were compared
  // only up to the given length.
  PutValue(HKEY_CURRENT_USER, Key(u"JCUserName"), u"\\\\CSR|srv\\p2");
  PutValue(HKEY_LOCAL_MACHINE, Key(u"JCDriverPDL"), u"\\\\CSR|srv\\p");
  // No name means nothing to delete, and the result is 0.
  EXPECT_EQ(DeletePrinterUserValues(nullptr), 0);
  EXPECT_EQ(DeletePrinterUserValues(u"\\\\csr|SRV\\p"), 1);  // registry names ignore case
  EXPECT_EQ(DeletePrinterMachineValues(u"\\\\CSR|srv\\p"), 1);
  EXPECT_EQ(Values(HKEY_CURRENT_USER, Key(u"JCUserName")), (std::vector<std::u16string>{u"\\\\CSR|srv\\p2"}));
  EXPECT_TRUE(Values(HKEY_LOCAL_MACHINE, Key(u"JCDriverPDL")).empty());
}

}  // namespace
