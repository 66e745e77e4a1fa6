// The plug-in lists of a category from the registry and "KOLTPLUG.ini", their order, what each
// source may hold wrongly, failed allocations, and the tint-block interface plug-in of a
// printer.
#include "plugins/plugin_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../settings/settings_fixture.h"
#include "faults.h"
#include "foundation/paths.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace plugin_registry_test {

namespace {
using Lines = std::vector<std::string>;
// The narrow and the wide constant must name the same directory: the code under test gets the
// directory without a trailing backslash, while the tests write the INI at the full path.
constexpr char kDirectory[] = "C:\\drv";
constexpr char16_t kIni[] = u"C:\\drv\\KOLTPLUG.ini";

// Writes plug-in registrations to the two sources, the registry keys and the INI, then reads them
// back through ReadPluginRegistry as lines of text that a test can compare in one step.
class PluginRegistryTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // CreateKey asks for full access under HKEY_LOCAL_MACHINE, so a test that drops these rights
    // must write its keys first.
    test_machine::SetAdministrator(true);
  }
  // Creates the key or opens the one already there, so a test can also use it to change an earlier
  // registration. An empty id gives the category's own key. The caller closes the handle.
  static HKEY CreateKey(const std::string& category, const std::string& id) {
    std::u16string path = u"Software\\MELVO\\KoltPlugins\\" + winsub::Utf8ToUtf16(category);
    if (!id.empty()) path += u"\\" + winsub::Utf8ToUtf16(id);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              0);
    return key;
  }
  // The size is in bytes and counts the terminator only on request: "Cut" is stored as 8 bytes
  // with it and as 6 without.
  static void SetString(HKEY key, const char16_t* name, const std::string& text, bool terminated = true) {
    std::u16string wide = winsub::Utf8ToUtf16(text);
    auto bytes = static_cast<DWORD>((wide.size() + (terminated ? 1 : 0)) * 2);
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()), bytes), 0);
  }
  static void SetDword(HKEY key, const char16_t* name, DWORD value) {
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), 0);
  }
  // A forceRaw of 0 leaves the value out instead of storing a zero, so such entries also cover an
  // absent ForceRAW.
  static void Register(const std::string& category, const std::string& id, const std::string& name,
                       const std::string& path, DWORD forceRaw = 0) {
    HKEY key = CreateKey(category, id);
    SetString(key, u"Name", name);
    SetString(key, u"InstallPath", path);
    if (forceRaw) SetDword(key, u"ForceRAW", forceRaw);
    RegCloseKey(key);
  }
  // A failed assertion here returns from this helper only; the calling test goes on.
  static void WriteIni(const std::string& text) { ASSERT_TRUE(test_machine::WriteDriveFile(kIni, text)); }
  // Each entry as "id|name|path|forceRaw|perPrinter", null texts as "-".
  static Lines Describe(const PluginList* list) {
    Lines lines;
    // A null list gives no lines, so the comparisons do not tell it from a list without entries.
    for (DWORD i = 0; list && i < list->count; ++i) {
      const PluginEntry* e = list->entries[i];
      auto text = [](const char* s) { return s ? std::string(s) : std::string("-"); };
      lines.push_back(text(e->id) + "|" + text(e->name) + "|" + text(e->installPath) + "|" +
                      std::to_string(e->forceRaw) + "|" + std::to_string(e->perPrinter));
    }
    return lines;
  }
  // The result of FreePluginList is checked for a null list too, for which it also returns 1.
  static Lines Read(const char* category = "iKOLTFilter") {
    PluginList* list = ReadPluginRegistry(category, kDirectory);
    Lines lines = Describe(list);
    EXPECT_EQ(FreePluginList(list), 1);
    return lines;
  }
};

TEST_F(PluginRegistryTest, IniRegistrationsComeInNumberedOrderWithPathsInTheDirectory) {
  // The section of b.second stands last in the file and its id sorts last, so only the PluginID
  // numbers can put it first.
  WriteIni(
      "[iKOLTFilter]\r\nCount=2\r\nPluginID0=b.second\r\nPluginID1=a.first\r\n"
      "[a.first]\r\nName=First\r\nInstallPath=a\\first.dll\r\nForceRAW=1\r\nPerPrinter=2\r\n"
      "[b.second]\r\nName=Second\r\n");
  // A missing name is empty; a missing path is none (the directory alone would name a folder).
  EXPECT_EQ(Read(), (Lines{"b.second|Second|-|0|0", "a.first|First|C:\\drv\\a\\first.dll|1|2"}));
  EXPECT_EQ(Read("QuarnUI"), Lines{});
  EXPECT_EQ(ReadPluginRegistry(nullptr, kDirectory), nullptr);
  EXPECT_EQ(ReadPluginRegistry("iKOLTFilter", nullptr), nullptr);
}

TEST_F(PluginRegistryTest, RegistryEntriesComeFirstAndWinOverTheIni) {
  // z.reg is created before Both but expected after it: registry entries come in the order of
  // their key names, not of their creation.
  Register("iKOLTFilter", "z.reg", "Zed", "C:\\plug\\z.dll", 1);
  Register("iKOLTFilter", "Both", "Registry", "C:\\plug\\both.dll");
  WriteIni(
      "[iKOLTFilter]\r\nCount=2\r\nPluginID0=both\r\nPluginID1=ini.only\r\n"
      "[both]\r\nName=Ini\r\nInstallPath=both.dll\r\n[ini.only]\r\nInstallPath=i.dll\r\n");
  // The INI's "both" differs from the registry's "Both" only in case, so it is dropped whole;
  // neither its name nor its path is merged in. ini.only has no name, hence the empty field.
  Lines expected = {"Both|Registry|C:\\plug\\both.dll|0|0", "z.reg|Zed|C:\\plug\\z.dll|1|0",
                    "ini.only||C:\\drv\\i.dll|0|0"};
  EXPECT_EQ(Read(), expected);
  // The keys are opened for reading: a standard user sees what an administrator sees.
  test_machine::SetAdministrator(false);
  EXPECT_EQ(Read(), expected);
}

TEST_F(PluginRegistryTest, EmptyAndOverLongIdsAreSkipped) {
  std::string longId(251, 'x');
  // The empty id at index 1 does not end the list, because index 2 is still read. The last id, at
  // 251 characters, is one over the longest that is kept.
  WriteIni("[iKOLTFilter]\r\nCount=4\r\nPluginID0=a\r\nPluginID1=\r\nPluginID2=c\r\nPluginID3=" + longId +
           "\r\n");
  EXPECT_EQ(Read(), (Lines{"a||-|0|0", "c||-|0|0"}));
  HKEY key = CreateKey("iKOLTFilter", std::string(251, 'k'));
  RegCloseKey(key);
  Register("iKOLTFilter", std::string(250, 'r'), "R", "C:\\r.dll");
  Lines lines = Read();
  // One registry entry and the INI's a and c; the registry key of 251 characters is left out, the
  // one of 250 kept.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(250, 'r') + "|R|C:\\r.dll|0|0");
}

TEST_F(PluginRegistryTest, CountsTheFileCannotBackAreHarmless) {
  // Each case reads the same file, which has ids at 0 and 7 only. A count of 100000 passes over
  // the gap from 1 to 6 and finds both, while 4294967295 has the same 32 bits as -1 and gives
  // nothing.
  struct Case {
    const char* count;
    Lines expected;
  } cases[] = {
      {"-1", {}}, {"0", {}}, {"abc", {}}, {"100000", {"a||-|0|0", "b||-|0|0"}}, {"4294967295", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    WriteIni(std::string("[iKOLTFilter]\r\nCount=") + c.count + "\r\nPluginID0=a\r\nPluginID7=b\r\n");
    EXPECT_EQ(Read(), c.expected);
  }
}

TEST_F(PluginRegistryTest, BinaryBytesInTheIniGiveWhatTheKeysHold) {
  std::string bytes = "[iKOLTFilter]\r\nCount=2\r\nPluginID0=a\x01\x02\xff\r\n";
  // Line feeds and opening brackets are replaced, so the byte run cannot start a section of its
  // own and cut off the keys around it.
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i == '\n' || i == '[' ? 'x' : i));
  bytes += "\r\nPluginID1=b\r\n[b]\r\nInstallPath=\x80\x81\r\n";
  WriteIni(bytes);
  // Whatever lines the bytes make, the first id reads as it stands and nothing else breaks.
  Lines lines = Read();
  ASSERT_GE(lines.size(), 1u);
  // The id keeps its control and high bytes. It has no section of its own, so the name is empty
  // and the path is none.
  EXPECT_EQ(lines[0], "a\x01\x02\xff||-|0|0");
  // Not an INI at all.
  std::string noise;
  // As 37 is odd, the product runs through all 256 byte values before repeating, 16 times over the
  // 4096 bytes.
  for (int i = 0; i < 4096; ++i) noise.push_back(static_cast<char>((i * 37) & 0xFF));
  WriteIni(noise);
  EXPECT_EQ(Read(), Lines{});
}

TEST_F(PluginRegistryTest, RegistryValuesOfTheWrongKindCountAsAbsent) {
  HKEY key = CreateKey("iKOLTFilter", "odd");
  SetDword(key, u"InstallPath", 7);
  SetString(key, u"ForceRAW", "1");
  SetString(key, u"Name", "");
  SetDword(key, u"PerPrinter", 3);
  RegCloseKey(key);
  key = CreateKey("iKOLTFilter", "long");
  SetString(key, u"InstallPath", std::string(299, 'p'));  // 300 bytes with its terminator
  SetString(key, u"Name", "Cut", false);
  RegCloseKey(key);
  // A value of the wrong type reads as missing, yet PerPrinter beside it is still taken. The path
  // of 299 characters is dropped, not shortened, and the unterminated name is read whole. An empty
  // registry name gives a null text, unlike a name missing from the INI.
  EXPECT_EQ(Read(), (Lines{"long|Cut|-|0|0", "odd|-|-|0|3"}));
}

TEST_F(PluginRegistryTest, EveryFailedAllocationGivesNullAndLeavesNothing) {
  Register("iKOLTFilter", "r1", "One", "C:\\1.dll");
  Register("iKOLTFilter", "r2", "Two", "C:\\2.dll");
  WriteIni(
      "[iKOLTFilter]\r\nCount=2\r\nPluginID0=i1\r\nPluginID1=i2\r\n[i1]\r\nName=I\r\nInstallPath=i.dll\r\n");
  FaultLoopResult result = FailEachAllocation([] {
    PluginList* list = ReadPluginRegistry("iKOLTFilter", kDirectory);
    // Two entries from each source; i2 counts although it has no section.
    bool whole = list && list->count == 4;
    EXPECT_TRUE(!list || whole) << "a failed allocation gave a partial list";
    FreePluginList(list);
    return whole;
  });
  EXPECT_TRUE(result.succeeded);
  // Requires that the loop got well into the reading and did not end after a few failures.
  EXPECT_GT(result.failures, 10u);
}

TEST_F(PluginRegistryTest, ListHelpersCompareWithoutCaseAndAcceptNull) {
  PluginIdList* ids = ReadRegistryPluginIds(HKEY_LOCAL_MACHINE, "Software\\MELVO\\KoltPlugins\\None");
  EXPECT_EQ(ids, nullptr);
  // The id is stored in mixed case so that the lower-case lookup below has a difference to ignore.
  Register("QuarnUI", "Alpha.One", "", "C:\\a.dll");
  ids = ReadRegistryPluginIds(HKEY_LOCAL_MACHINE, "Software\\MELVO\\KoltPlugins\\QuarnUI");
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(IsPluginIdListed("alpha.one", ids), 1);
  // One character short: a listed id must match in full, not just by its beginning.
  EXPECT_EQ(IsPluginIdListed("alpha.on", ids), 0);
  EXPECT_EQ(IsPluginIdListed("x", nullptr), 0);
  EXPECT_EQ(FreePluginIdList(ids), 1);
  EXPECT_EQ(FreePluginIdList(nullptr), 1);
  EXPECT_EQ(FreePluginList(nullptr), 1);
  EXPECT_EQ(FreeMemIfSet(nullptr), 1);
  PluginList empty = {};
  // Without an id list there is nothing to add, and both readers report 0.
  EXPECT_EQ(ReadRegistryPluginEntries(&empty, "QuarnUI", nullptr), 0);
  EXPECT_EQ(ReadIniPluginEntries(&empty, "C:\\x.ini", kDirectory, nullptr), 0);
  // The null texts check that clearing accepts an entry that owns none.
  PluginEntry entry = {nullptr, nullptr, nullptr, 5, 6};
  ClearPluginEntry(&entry);
  EXPECT_EQ(entry.forceRaw, 0u);
}

// Adds an open printer context, which the functions under test read, and a separate handle through
// which the tests write the printer's data.
class QuarnPluginTest : public PluginRegistryTest {
 protected:
  void SetUp() override {
    PluginRegistryTest::SetUp();
    ASSERT_NE(Open(), nullptr);
    admin_ = test_machine::OpenPrinterHandle(u"P0", true);
    ASSERT_NE(admin_, nullptr);
  }
  void TearDown() override {
    ClosePrinter(admin_);
    PluginRegistryTest::TearDown();
  }
  void SetCount(DWORD count) {
    ASSERT_EQ(SetPrinterDataW(admin_, const_cast<LPWSTR>(u"PluginIDCount"), REG_DWORD,
                              reinterpret_cast<BYTE*>(&count), 4),
              0u);
  }
  // The id is taken by value because SetPrinterDataW wants a pointer to writable data; the size
  // includes the terminator.
  void SetId(int index, std::u16string id) {
    std::u16string name = u"PluginID" + winsub::Utf8ToUtf16(std::to_string(index));
    ASSERT_EQ(SetPrinterDataW(admin_, name.data(), REG_SZ, reinterpret_cast<BYTE*>(id.data()),
                              static_cast<DWORD>((id.size() + 1) * 2)),
              0u);
  }
  // Starts as null so that TearDown has a defined value to pass on when SetUp stops early.
  HANDLE admin_ = nullptr;
};

TEST_F(QuarnPluginTest, AssignmentIsReadInOrderUntilAnIdCannotBeRead) {
  const std::u16string quarn = winsub::Utf8ToUtf16(kQuarnPluginId);
  EXPECT_EQ(IsQuarnPluginAssigned(context_), 0);  // no count
  SetCount(2);
  SetId(1, quarn);
  EXPECT_EQ(IsQuarnPluginAssigned(context_), 0);  // index 0 unreadable
  SetId(0, u"other");
  EXPECT_EQ(IsQuarnPluginAssigned(context_), 1);
  SetId(1, u"COM.MELVO.KOLT.QUARNUI");
  EXPECT_EQ(IsQuarnPluginAssigned(context_), 0);  // printer data compares exactly
  SetId(1, quarn);
  // The matching id is still stored at index 1, but a count of 1 ends the search after index 0.
  SetCount(1);
  EXPECT_EQ(IsQuarnPluginAssigned(context_), 0);
  // An id of 300 characters is cut inside the 260-byte buffer, never read past it.
  SetCount(1);
  SetId(0, std::u16string(300, u'q'));
  // 140 characters are 280 bytes, so ten characters lie beyond the 260 bytes that may be written
  // and show an overrun.
  WCHAR buffer[140];
  std::fill(buffer, buffer + 140, u'#');
  EXPECT_EQ(ReadPluginId(admin_, buffer, context_, 0), 0);  // too long for the buffer
  // The longest id that fits: 129 characters and the terminator make 130, exactly 260 bytes. Index
  // 130 is then the first that must stay untouched.
  SetId(0, std::u16string(129, u'q'));
  EXPECT_EQ(ReadPluginId(admin_, buffer, context_, 0), 1);
  EXPECT_EQ(std::u16string(buffer), std::u16string(129, u'q'));
  EXPECT_EQ(buffer[130], u'#');
}

TEST_F(QuarnPluginTest, PathIsFoundWithoutRegardToCaseAndNeverWrittenPastItsCapacity) {
  // The 16 extra bytes act as a guard behind the capacity and are checked after the long copy.
  char buffer[kPluginPathBytes + 16];
  std::fill(buffer, buffer + sizeof buffer, '#');
  EXPECT_EQ(FindQuarnPluginPath(context_, buffer), 0);
  // From the driver directory's INI: the directory and a 250-character name make more than
  // 260 bytes, and the copy stops at the capacity.
  std::u16string ini = std::u16string(DriverDirectory(context_)) + u"KOLTPLUG.ini";
  std::string id = kQuarnPluginId;
  ASSERT_TRUE(test_machine::WriteDriveFile(ini, "[QuarnUI]\r\nCount=1\r\nPluginID0=" + id + "\r\n[" + id +
                                                    "]\r\nInstallPath=" + std::string(250, 'n') + "\r\n"));
  EXPECT_EQ(FindQuarnPluginPath(context_, buffer), 1);
  std::string found(buffer);
  // The directory has 40 characters, so the whole path would have 290. It is cut to leave room for
  // the terminator and still reported as found.
  EXPECT_EQ(found.size(), static_cast<size_t>(kPluginPathBytes - 1));
  EXPECT_EQ(found.rfind("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\nnn", 0), 0u);
  for (size_t i = kPluginPathBytes; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#');
  // The registry's entry of the same id, in other case, comes first.
  Register("QuarnUI", "COM.Melvo.Kolt.QuarnUI", "Tint", "C:\\tint\\q.dll");
  EXPECT_EQ(FindQuarnPluginPath(context_, buffer), 1);
  EXPECT_STREQ(buffer, "C:\\tint\\q.dll");
  // A null buffer asks only whether a path exists.
  EXPECT_EQ(FindQuarnPluginPath(context_, nullptr), 1);
  // Registered without a path: none.
  HKEY key = CreateKey("QuarnUI", "COM.Melvo.Kolt.QuarnUI");
  // The INI still holds a path for this id, but the registry entry hides it even without one, so
  // the lookup does not fall back.
  RegDeleteValueW(key, u"InstallPath");
  RegCloseKey(key);
  EXPECT_EQ(FindQuarnPluginPath(context_, buffer), 0);
}
}  // namespace

}  // namespace plugin_registry_test
