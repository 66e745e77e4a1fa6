// The contracts of the ANSI registry and profile calls that the plug-in lists rely on: access
// of a standard user under HKEY_LOCAL_MACHINE, sorted subkeys with 234 for a name that does
// not fit, a string stored without its terminator, and the profile reads of counts, ids and
// key lists.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/profile.h"
#include "winsub/registry.h"

namespace {
// Checks what the ANSI registry and profile calls return for data stored through the wide calls or
// as raw INI bytes. The fixture creates one key under HKEY_LOCAL_MACHINE as administrator and
// keeps it open in key_ until TearDown. The registry tests add subkeys or values through it or
// open the same path again, some after switching user.admin to a standard user; the profile test
// writes its own INI file.
constexpr char kPlugins[] = "Software\\MELVO\\KoltPlugins\\iKOLTFilter";
constexpr char16_t kPluginsWide[] = u"Software\\MELVO\\KoltPlugins\\iKOLTFilter";

class AnsiContractsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Creating the key needs the administrator setting, since a standard user is refused
    // KEY_ALL_ACCESS under this root.
    winsub::host::SetSetting("user.admin", "1");
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPluginsWide, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                              nullptr),
              0);
  }
  void TearDown() override {
    RegCloseKey(key_);
    MachineTest::TearDown();
  }
  void AddSubkey(const char16_t* name) {
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExW(key_, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), 0);
    RegCloseKey(sub);
  }
  void WriteIni(const std::string& bytes) {
    std::string host = HostPath(u"C:\\drv\\KOLTPLUG.ini");
    // The stream does not create missing folders, so they are made first; binary mode keeps each
    // CR LF as written.
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
  }
  HKEY key_ = nullptr;
};

TEST_F(AnsiContractsTest, StandardUserMayReadButNotOpenForAllAccess) {
  struct Case {
    const char* admin;
    REGSAM access;
    LONG result;
  } cases[] = {
      {"0", KEY_ALL_ACCESS, ERROR_ACCESS_DENIED},
      {"0", KEY_READ, ERROR_SUCCESS},
      {"1", KEY_ALL_ACCESS, ERROR_SUCCESS},
      {"1", KEY_READ, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.admin) + " " + std::to_string(c.access));
    winsub::host::SetSetting("user.admin", c.admin);
    // A dummy value, never used as a key: the handle is closed only after a successful open.
    HKEY key = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0xDEAD));
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPlugins, 0, c.access, &key), c.result);
    if (c.result == ERROR_SUCCESS) EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
}

TEST_F(AnsiContractsTest, SubkeysAreEnumeratedSortedAndALongNameAnswers234) {
  for (const char16_t* name : {u"zeta.plugin", u"Alpha", u"beta", u"0first"}) AddSubkey(name);
  HKEY key = nullptr;
  // The subkeys are made first, while the user is still an administrator; reading them needs no
  // more than KEY_READ.
  winsub::host::SetSetting("user.admin", "0");
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPlugins, 0, KEY_READ, &key), 0);
  DWORD subKeys = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(subKeys, 4u);
  const char* sorted[] = {"0first", "Alpha", "beta", "zeta.plugin"};
  for (DWORD i = 0; i < 4; ++i) {
    char name[32];
    // Goes in as the room including the terminator and comes back as the length without it, so it
    // is set anew for each name.
    DWORD size = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_STREQ(name, sorted[i]);
    EXPECT_EQ(size, std::strlen(sorted[i]));
  }
  char name[32];
  DWORD size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(key, 4, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // "zeta.plugin" has 11 characters: a buffer of 11 leaves no room for the terminator.
  for (DWORD offered : {11u, 5u, 1u}) {
    SCOPED_TRACE(offered);
    size = offered;
    EXPECT_EQ(RegEnumKeyExA(key, 3, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  }
  // Eleven characters and the terminator just fit in 12.
  size = 12;
  EXPECT_EQ(RegEnumKeyExA(key, 3, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(AnsiContractsTest, StringStoredWithoutTerminatorComesBackAsStored) {
  const char16_t text[] = {u'a', u'b', u'c'};
  // sizeof text is 6 bytes, three UTF-16 units with no terminator; the ANSI read gives 3 bytes and
  // adds none.
  ASSERT_EQ(RegSetValueExW(key_, u"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            0);
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExA(key_, "InstallPath", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 3u);
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key_, "InstallPath", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), 0);
  EXPECT_EQ(size, 3u);
  // The fourth byte still holds the '#' fill, so no terminator was written after abc.
  EXPECT_EQ(std::string(buffer, 4), "abc#");
  // A number stays a number: its four bytes, whatever the caller wanted.
  DWORD number = 7;
  ASSERT_EQ(RegSetValueExW(key_, u"Name", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), 0);
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key_, "Name", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), 0);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(size, 4u);
}

TEST_F(AnsiContractsTest, ProfileCountsIdsAndKeyLists) {
  WriteIni("[iKOLTFilter]\r\nCount=-1\r\nBig=100000\r\nWord=abc\r\nPluginID0=" + std::string(300, 'x') +
           "\r\nPluginID1=b\r\n");
  const char* file = "C:\\drv\\KOLTPLUG.ini";
  // The result is unsigned, so -1 comes back as 0xFFFFFFFF.
  EXPECT_EQ(GetPrivateProfileIntA("iKOLTFilter", "Count", 0, file), 0xFFFFFFFFu);
  EXPECT_EQ(GetPrivateProfileIntA("IKOLTFILTER", "big", 0, file), 100000u);
  // A key that is present but not a number gives 0; the default of 5 is for a missing key.
  EXPECT_EQ(GetPrivateProfileIntA("iKOLTFilter", "Word", 5, file), 0u);
  EXPECT_EQ(GetPrivateProfileIntA("iKOLTFilter", "Missing", 5, file), 5u);
  // A value longer than the buffer: cut, terminated, the answer size - 1.
  char id[252];
  EXPECT_EQ(GetPrivateProfileStringA("iKOLTFilter", "PluginID0", "", id, sizeof id, file), 251u);
  EXPECT_EQ(std::strlen(id), 251u);
  // The buffer held 251 characters from the call before, so the empty string shows that the
  // default was copied in.
  EXPECT_EQ(GetPrivateProfileStringA("iKOLTFilter", "PluginID9", "", id, sizeof id, file), 0u);
  EXPECT_STREQ(id, "");
  // The keys of a section, each ended by a NUL, the list by a second.
  char keys[128];
  DWORD length = GetPrivateProfileStringA("iKOLTFilter", nullptr, "", keys, sizeof keys, file);
  // The returned length is 35 and leaves out the second NUL, so one more byte is compared. The 36
  // is spelled out because the literal would otherwise end at its first NUL: 6 + 4 + 5 + 10 + 10
  // bytes of keys, plus the final NUL.
  EXPECT_EQ(std::string(keys, length + 1), std::string("Count\0Big\0Word\0PluginID0\0PluginID1\0", 36));
  EXPECT_EQ(GetPrivateProfileStringA("None", nullptr, "", keys, sizeof keys, file), 0u);
}
}  // namespace
