// The clean-up each printer event and entry point runs, one row per event type over the same
// machine, and the batch installation's lists carried into the per-user settings INI.
#include "ui64/install/event_cleanup.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/alloc.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "test_machine.h"
#include "ui64/session/context_services.h"
#include "ui_fixture.h"
#include "winsub/files.h"
#include "winsub/profile.h"
#include "winsub/registry.h"

namespace {
// Seeds the settings INIs, the files beside them and registry values with entries under a CSR|
// queue name next to unrelated ones, runs a clean-up and reads back what is left. Scatter lays
// down the same state before each table row, so no row depends on what the one before it removed.
// The path helpers ask the product code where its files are, so seeding and checking use the same
// places. The connection tests build on the same fixture: they write a shared INI, run the copy
// and read the per-user INI and the list files next to it.
constexpr char16_t kEventJobKeyRoot[] = u"SOFTWARE\\MELVO\\JOBCODE\\";
constexpr char16_t kEventQueue[] = u"\\\\CSR|srv\\p";
constexpr char16_t kEventOtherQueue[] = u"\\\\CSR|srv\\other";
const std::string kEventCsrSection = "[\\\\CSR|srv\\p]\r\nx=1\r\n";
// FileStripped compares a whole file with this text, so a clean-up must leave exactly these bytes
// once the prefixed section is gone.
const std::string kEventKept = "[Sample]\r\nk=1\r\n";
const char16_t* const kEventUserKeys[] = {u"JCBillingCode", u"JCDocBoxPassword", u"JCInfo1",  u"JCJobID",
                                          u"JCOwnerID",     u"JCPrintPassword",  u"JCUserID", u"JCUserName"};
const char16_t* const kEventMachineKeys[] = {u"JCDriverLanguage", u"JCDriverPDL", u"JCDriverVersion"};

class EventCleanupTest : public UiTest {
 protected:
  void TearDown() override {
    FreeMem(info_);
    UiTest::TearDown();
  }
  // The query runs once and the fixture owns the buffer until TearDown, so callers must not free
  // it. A test that needs another name copies the structure first; a change made here would reach
  // the later calls.
  const PRINTER_INFO_2W* Info() {
    if (!info_) info_ = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer_, 2));
    return info_;
  }
  // Kind 0 gives the shared INI and kind 1 the per-user one, as the table's sharedIni and userIni
  // columns expect.
  std::u16string SettingsIni(int kind) {
    WCHAR path[MAX_PATH] = {};
    ExcIniFilePathEx(path, 0, kind, printer_, Info());
    return path;
  }
  std::u16string DataFolderFile(const std::u16string& name) {
    WCHAR folder[MAX_PATH] = {};
    GetDataFolderByHandleEx(folder, MAX_PATH, printer_, Info());
    return std::u16string(folder) + u"\\" + name;
  }
  static std::u16string FolderOf(const std::u16string& path) { return path.substr(0, path.rfind(u'\\')); }
  // The default text marks a missing key, which keeps it apart from a key that is present with an
  // empty value.
  static std::u16string IniText(const std::u16string& file, const std::u16string& section,
                                const std::u16string& key) {
    WCHAR text[260] = {};
    IniGetString(section.c_str(), key.c_str(), u"<absent>", text, 260, file.c_str());
    return text;
  }
  // Only the value's name matters to the checks; the data is a fixed 1. ASSERT_EQ needs a void
  // function and leaves only this helper, so the caller carries on after a failure.
  static void PutValue(HKEY root, const std::u16string& key, const std::u16string& value) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, (kEventJobKeyRoot + key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    DWORD data = 1;
    RegSetValueExW(opened, value.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    RegCloseKey(opened);
  }
  // A key that cannot be opened counts as not having the value. The null data pointers ask only
  // whether the value exists.
  static bool HasValue(HKEY root, const std::u16string& key, const std::u16string& value) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, (kEventJobKeyRoot + key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
      return false;
    bool found = RegQueryValueExW(opened, value.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(opened);
    return found;
  }
  // Every place a clean-up may touch holds a prefixed section or value.
  void Scatter() {
    for (int kind : {0, 1}) {
      const std::u16string ini = SettingsIni(kind);
      // The marker in COMMON lets IniStripped see whether the clean-up also took back the INI's
      // done mark.
      ASSERT_TRUE(test_machine::WriteDriveFile(
          ini, kEventKept + kEventCsrSection + "[COMMON]\r\nCSRIniCorrectDone=1\r\n"));
      ASSERT_TRUE(
          test_machine::WriteDriveFile(FolderOf(ini) + u"\\QV48a.rsr", kEventKept + kEventCsrSection));
    }
    ASSERT_TRUE(test_machine::WriteDriveFile(DataFolderFile(u"QV71N856.ini"), kEventKept + kEventCsrSection));
    ASSERT_TRUE(
        test_machine::WriteDriveFile(u"C:\\Windows\\System32\\KOLT.ini", kEventKept + kEventCsrSection));
    // Each key gets three values: the queue's own name, another queue under the same prefix and an
    // unrelated one. This separates a clean-up by exact name from one by prefix, and shows either
    // one going too far.
    for (const char16_t* key : kEventUserKeys)
      for (const char16_t* value : {kEventQueue, kEventOtherQueue, u"Sample"})
        PutValue(HKEY_CURRENT_USER, key, value);
    for (const char16_t* key : kEventMachineKeys)
      for (const char16_t* value : {kEventQueue, kEventOtherQueue, u"Sample"})
        PutValue(HKEY_LOCAL_MACHINE, key, value);
  }
  // True only when the prefixed sections, the .rsr file's section and the marker are all gone.
  // False therefore means that at least one of them is left, not that nothing was touched.
  bool IniStripped(int kind) {
    const std::u16string ini = SettingsIni(kind);
    bool sections = test_machine::ReadDriveFile(ini).find("CSR|") == std::string::npos;
    bool rsr = test_machine::ReadDriveFile(FolderOf(ini) + u"\\QV48a.rsr") == kEventKept;
    bool unmarked = IniText(ini, u"COMMON", u"CSRIniCorrectDone") == u"<absent>";
    return sections && rsr && unmarked;
  }
  static bool FileStripped(const std::u16string& path) {
    return test_machine::ReadDriveFile(path) == kEventKept;
  }
  // 1 when every key lost the value, 0 when every key kept it; -1 for a mixture.
  template <size_t N>
  static int ValueGone(HKEY root, const char16_t* const (&keys)[N], const char16_t* value) {
    int gone = 0;
    for (const char16_t* key : keys) gone += HasValue(root, key, value) ? 0 : 1;
    // With the eight user keys, 8 gone gives 1, 0 gone gives 0 and 3 gone gives -1. The table
    // holds only 0 and 1, so a partly finished clean-up fails in any row.
    return gone == 0 ? 0 : gone == static_cast<int>(N) ? 1 : -1;
  }

  PRINTER_INFO_2W* info_ = nullptr;
};

// The registry columns are int because they are compared with ValueGone's three-way result; the
// file columns are plain yes or no.
struct EventRow {
  int eventType;
  bool sharedIni, userIni, installerIni, deploymentIni;
  int machinePrefixed, userPrefixed;  // values of other queues under the prefix
  int machineNamed, userNamed;        // values named exactly after the queue
};

TEST_F(EventCleanupTest, EachEventTypeCleansItsPlaces) {
  // Adding a connection leaves the per-user INI and the user's registry values alone, while
  // initializing leaves the installer and deployment INIs. The queue clean-up touches no file and
  // removes only the values named exactly after the queue.
  const EventRow rows[] = {
      {kCleanupAddConnection, true, false, true, true, 1, 0, 1, 0},
      {kCleanupInitialize, true, true, false, false, 1, 1, 1, 1},
      {kCleanupUpgrade, true, true, true, true, 1, 1, 1, 1},
      {kCleanupConvert, true, true, true, true, 1, 1, 1, 1},
      {kCleanupEntryEnd, true, true, true, true, 1, 1, 1, 1},
      {kCleanupCsrQueue, false, false, false, false, 0, 0, 1, 1},
  };
  for (const EventRow& row : rows) {
    SCOPED_TRACE(row.eventType);
    Scatter();
    // The queue-named clean-up takes the name from the information it is given.
    PRINTER_INFO_2W renamed = *Info();
    // Only the copy's pointer changes; its other strings still belong to the cached information.
    // The cast just meets the field's non-const type, and nothing may write through it.
    renamed.pPrinterName = const_cast<LPWSTR>(kEventQueue);
    // Two of the types have entry points of their own; the rest go through the common one with the
    // type as an argument.
    int result = row.eventType == kCleanupEntryEnd ? RunCsrCleanupLocked(printer_, nullptr)
                 : row.eventType == kCleanupCsrQueue
                     ? RunCsrQueueCleanup(printer_, &renamed)
                     : CleanupForPrinterEvent(printer_, nullptr, 0, row.eventType);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(IniStripped(0), row.sharedIni);
    EXPECT_EQ(IniStripped(1), row.userIni);
    EXPECT_EQ(FileStripped(DataFolderFile(u"QV71N856.ini")), row.installerIni);
    EXPECT_EQ(FileStripped(u"C:\\Windows\\System32\\KOLT.ini"), row.deploymentIni);
    EXPECT_EQ(ValueGone(HKEY_LOCAL_MACHINE, kEventMachineKeys, kEventOtherQueue), row.machinePrefixed);
    EXPECT_EQ(ValueGone(HKEY_CURRENT_USER, kEventUserKeys, kEventOtherQueue), row.userPrefixed);
    EXPECT_EQ(ValueGone(HKEY_LOCAL_MACHINE, kEventMachineKeys, kEventQueue), row.machineNamed);
    EXPECT_EQ(ValueGone(HKEY_CURRENT_USER, kEventUserKeys, kEventQueue), row.userNamed);
    EXPECT_EQ(ValueGone(HKEY_LOCAL_MACHINE, kEventMachineKeys, u"Sample"), 0);
    EXPECT_EQ(ValueGone(HKEY_CURRENT_USER, kEventUserKeys, u"Sample"), 0);
  }
}

TEST_F(EventCleanupTest, ACleanupNeedsAPrinterWithAName) {
  PRINTER_INFO_2W nameless = *Info();
  nameless.pPrinterName = nullptr;
  EXPECT_EQ(CleanupForPrinterEvent(nullptr, Info(), 0, kCleanupInitialize), 1);
  // Information without a name is refused with 1, whereas the table above passes no information at
  // all and gets 0.
  EXPECT_EQ(CleanupForPrinterEvent(printer_, &nameless, 0, kCleanupInitialize), 1);
  EXPECT_EQ(RunCsrQueueCleanup(printer_, &nameless), 1);
}

class ConnectionListsTest : public EventCleanupTest {
 protected:
  std::u16string UserFile(const std::u16string& name) { return FolderOf(SettingsIni(1)) + u"\\" + name; }
  // The API returns the names one after another, each ended by a null, with an empty name closing
  // the list. "Sample" and "condition" become "Sample;condition;", so the file's order counts too.
  // The cast to char is enough for ASCII names.
  static std::string Sections(const std::u16string& file) {
    WCHAR names[1024] = {};
    GetPrivateProfileSectionNamesW(names, 1024, file.c_str());
    std::string joined;
    for (const WCHAR* p = names; *p; p += std::char_traits<char16_t>::length(p) + 1) {
      for (const WCHAR* c = p; *c; ++c) joined += static_cast<char>(*c);
      joined += ";";
    }
    return joined;
  }
  // The argument holds bare key lines, since the [Sample] header is added here. The per-user
  // folder is created first so that the copy has a place to write.
  void WriteShared(const std::string& printerSection) {
    ASSERT_TRUE(test_machine::MakeDriveDirectory(FolderOf(SettingsIni(1))));
    ASSERT_TRUE(test_machine::WriteDriveFile(SettingsIni(0), "[Sample]\r\n" + printerSection));
  }
};

TEST_F(ConnectionListsTest, WithoutABatchFileOnlyTheDefaultFileIsCarried) {
  // There is no BatchInstRst key here, so Count and PresetList0 must stay behind although the
  // shared INI has them.
  WriteShared("DefaultRst=C:\\_kolt\\def.rsb\r\nCount=1\r\nPresetList0=C:\\_kolt\\p0.rsd\r\n");
  EXPECT_EQ(CopyPresetListsToConnection(printer_, Info(), nullptr), 0);
  EXPECT_EQ(IniText(SettingsIni(1), u"Sample", u"DefaultRst"), u"C:\\_kolt\\def.rsb");
  EXPECT_EQ(IniText(SettingsIni(1), u"Sample", u"Count"), u"<absent>");
  EXPECT_EQ(CopyPresetListsToConnection(printer_, nullptr, nullptr), 0);
}

TEST_F(ConnectionListsTest, TheListsFollowIntoThePerUserFolderWithTheirSections) {
  WCHAR folder[MAX_PATH] = {};
  GetDataFolderByHandleEx(folder, MAX_PATH, printer_, Info());
  const std::u16string shared = folder;
  auto narrow = [](const std::u16string& text) { return std::string(text.begin(), text.end()); };
  // PresetList1 has no name on purpose: the copy must leave that key absent instead of writing an
  // empty one.
  WriteShared("BatchInstRst=" + narrow(shared) + "\\batch.rsb\r\nCount=2\r\nPresetList0=" + narrow(shared) +
              "\\p0.rsd\r\nPresetList0Name=Office\r\nPresetList0Comment=Two-sided\r\nPresetList1=" +
              narrow(shared) + "\\p1.rsd\r\nQualityCount=1\r\nQualityList0=" + narrow(shared) +
              "\\q0.rsq\r\nQualityList0Name=Fine\r\n");
  const std::string sections =
      "[Sample]\r\na=1\r\n[condition]\r\nc=1\r\n[disable]\r\nd=1\r\n[other]\r\no=1\r\n";
  for (const char16_t* name : {u"p0.rsd", u"p1.rsd", u"q0.rsq"})
    ASSERT_TRUE(test_machine::WriteDriveFile(shared + u"\\" + name, sections));

  EXPECT_EQ(CopyPresetListsToConnection(printer_, Info(), nullptr), 0);
  const std::u16string user = SettingsIni(1);
  // The batch file's path still points into the shared folder, unlike the list entries below,
  // which are rewritten to the per-user folder. The test never creates batch.rsb itself; the key
  // is enough.
  EXPECT_EQ(IniText(user, u"Sample", u"BatchInstRst"), shared + u"\\batch.rsb");
  EXPECT_EQ(IniText(user, u"Sample", u"Count"), u"2");
  EXPECT_EQ(IniText(user, u"Sample", u"PresetList0"), UserFile(u"p0.rsd"));
  EXPECT_EQ(IniText(user, u"Sample", u"PresetList1"), UserFile(u"p1.rsd"));
  EXPECT_EQ(IniText(user, u"Sample", u"PresetList0Name"), u"Office");
  EXPECT_EQ(IniText(user, u"Sample", u"PresetList0Comment"), u"Two-sided");
  EXPECT_EQ(IniText(user, u"Sample", u"PresetList1Name"), u"<absent>");
  EXPECT_EQ(IniText(user, u"Sample", u"QualityCount"), u"1");
  EXPECT_EQ(IniText(user, u"Sample", u"QualityList0"), UserFile(u"q0.rsq"));
  EXPECT_EQ(IniText(user, u"Sample", u"QualityList0Name"), u"Fine");
  // A preset file keeps three of its four sections and loses "other"; a quality file made from the
  // same text keeps only the printer's own.
  EXPECT_EQ(Sections(UserFile(u"p0.rsd")), "Sample;condition;disable;");
  EXPECT_EQ(Sections(UserFile(u"q0.rsq")), "Sample;");
}

}  // namespace
