/*
 * Checks the version, folder, locale and environment answers that Win32 calls give on a machine
 * whose facts come from winsub::machine settings. Version and locale calls follow a changed
 * setting at once, while the environment test detaches and attaches to root_ again before its
 * settings show. The folder calls and GetEnvironmentVariableW return a length without the
 * terminator on success and the needed size with it when the buffer is too small; GetLocaleInfoW
 * and ExpandEnvironmentStringsW count the terminator on success too.
 */
#include "winsub/sysinfo.h"

#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/nls.h"
#include "winsub/windows.h"

class SystemFactsTest : public MachineTest {};

TEST_F(SystemFactsTest, VersionFromMachineSettings) {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info)));
  EXPECT_EQ(info.dwMajorVersion, 10u);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.wProductType, VER_NT_WORKSTATION);
  ASSERT_TRUE(winsub::machine::SetSetting("os.major", "6"));
  ASSERT_TRUE(winsub::machine::SetSetting("os.minor", "1"));
  OSVERSIONINFOW plain{};
  // Five DWORDs and 128 two-byte characters make 276, the size of the plain structure; the
  // extended one above is 284. Both are accepted, while 100 fits neither and is refused.
  plain.dwOSVersionInfoSize = 276;
  ASSERT_TRUE(GetVersionExW(&plain));
  EXPECT_EQ(plain.dwMajorVersion, 6u);
  EXPECT_EQ(plain.dwMinorVersion, 1u);
  plain.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExW(&plain));
}

TEST_F(SystemFactsTest, VerifyVersionInfo) {
  ASSERT_TRUE(winsub::machine::SetSetting("os.major", "6"));
  ASSERT_TRUE(winsub::machine::SetSetting("os.minor", "1"));
  // The machine's version stands on the left of the condition and the major number decides first:
  // 6.1 is greater than 5.9 because 6 > 5, whatever the minors are. With equal majors the minor
  // decides, so 6.1 fails VER_GREATER_EQUAL against 6.2.
  struct Case {
    DWORD major, minor;
    BYTE condition;
    bool expected;
  } cases[] = {{6, 1, VER_GREATER_EQUAL, true}, {6, 2, VER_GREATER_EQUAL, false},
               {5, 9, VER_GREATER, true},       {6, 1, VER_EQUAL, true},
               {7, 0, VER_LESS, true},          {6, 0, VER_LESS_EQUAL, false}};
  for (const Case& c : cases) {
    OSVERSIONINFOEXW wanted{};
    wanted.dwOSVersionInfoSize = sizeof(wanted);
    wanted.dwMajorVersion = c.major;
    wanted.dwMinorVersion = c.minor;
    ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, c.condition);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, c.condition);
    EXPECT_EQ(VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION, mask) != FALSE, c.expected)
        << c.major << "." << c.minor << " " << int(c.condition);
  }
  // The terminal-services suite test a driver makes with no printer at hand.
  OSVERSIONINFOEXW suite{};
  suite.dwOSVersionInfoSize = sizeof(suite);
  // VER_AND asks that the suite bits set here be present in the machine's. The bit is there by
  // default; os.suite 0 takes it away and the same request fails.
  suite.wSuiteMask = VER_SUITE_TERMINAL;
  ULONGLONG mask = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
  EXPECT_TRUE(VerifyVersionInfoW(&suite, VER_SUITENAME, mask));
  ASSERT_TRUE(winsub::machine::SetSetting("os.suite", "0"));
  EXPECT_FALSE(VerifyVersionInfoW(&suite, VER_SUITENAME, mask));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OLD_WIN_VERSION));
}

TEST_F(SystemFactsTest, FoldersWithTwoPassSizes) {
  WCHAR buffer[64];
  // Three characters of the drive root, seven of Windows, a backslash and eight of system32 make
  // 19, so a buffer of 19 has no room for the terminator.
  EXPECT_EQ(GetSystemDirectoryW(buffer, 64), 19u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\system32");
  EXPECT_EQ(GetSystemDirectoryW(buffer, 19), 20u);  // too small: the size with the terminator
  EXPECT_EQ(GetWindowsDirectoryW(buffer, 64), 10u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\Windows");
}

TEST_F(SystemFactsTest, LocaleFields) {
  WCHAR buffer[16];
  EXPECT_EQ(GetUserDefaultLCID(), 1033u);
  EXPECT_EQ(GetUserDefaultLangID(), 0x409);
  struct Case {
    const char* lcid;
    LCTYPE type;
    const char16_t* expected;
  } cases[] = {
      {"1033", LOCALE_ICOUNTRY, u"1"},
      {"4105", LOCALE_ICOUNTRY, u"2"},
      {"2058", LOCALE_ICOUNTRY, u"52"},
      {"2057", LOCALE_ICOUNTRY, u"44"},
      {"1041", LOCALE_IDEFAULTANSICODEPAGE, u"932"},
      {"1031", LOCALE_SDECIMAL, u","},
      {"1031", LOCALE_SISO639LANGNAME, u"de"},
      {"1033", LOCALE_ILANGUAGE, u"0409"},
  };
  // The last row puts the locale back to 1033, and the LOCALE_USER_DEFAULT checks after the loop
  // count on that for "United States".
  for (const Case& c : cases) {
    ASSERT_TRUE(winsub::machine::SetSetting("locale.lcid", c.lcid));
    int n = GetLocaleInfoW(GetUserDefaultLCID(), c.type, buffer, 7);
    EXPECT_EQ(std::u16string(buffer), c.expected) << c.lcid;
    EXPECT_EQ(n, static_cast<int>(std::u16string(c.expected).size()) + 1);
  }
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, buffer, 0),
            14);  // "United States" and NUL
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, buffer, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetLocaleInfoW(9999, LOCALE_ICOUNTRY, buffer, 7), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DWORD number = 0;
  // LOCALE_RETURN_NUMBER writes the value as a DWORD instead of text. The size still counts 16-bit
  // characters, so the four bytes of number are 2, which is also the result.
  EXPECT_EQ(
      GetLocaleInfoW(1041, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2), 2);
  EXPECT_EQ(number, 81u);
}

TEST_F(SystemFactsTest, WindowsStyleEnvironment) {
  ASSERT_TRUE(winsub::machine::SetSetting("user.name", "Alice"));
  ASSERT_TRUE(winsub::machine::SetSetting("env.KOLT_EXTRA", "extra"));
  winsub::machine::Detach();  // a new attachment builds the environment anew
  ASSERT_TRUE(winsub::machine::Attach(root_));
  WCHAR buffer[128];
  struct Case {
    const char16_t* name;
    const char16_t* value;
  } cases[] = {{u"SystemRoot", u"C:\\Windows"},
               {u"SYSTEMROOT", u"C:\\Windows"},
               {u"windir", u"C:\\Windows"},
               {u"SystemDrive", u"C:"},
               {u"USERPROFILE", u"C:\\Users\\Alice"},
               {u"TEMP", u"C:\\Users\\Alice\\AppData\\Local\\Temp"},
               {u"kolt_extra", u"extra"}};
  for (const Case& c : cases) {
    DWORD n = GetEnvironmentVariableW(c.name, buffer, 128);
    EXPECT_EQ(std::u16string(buffer, n), c.value);
  }
  EXPECT_EQ(GetEnvironmentVariableW(u"SystemRoot", buffer, 5), 11u);  // too small: size with the terminator
  EXPECT_EQ(GetEnvironmentVariableW(u"NO_SUCH", buffer, 128), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

  // Names are matched without regard to case, an unknown name keeps its percent signs, and a lone
  // percent sign stays as it is.
  DWORD n = ExpandEnvironmentStringsW(u"%SystemRoot%\\Temp;%UNKNOWN%;%systemdrive%\\_kolt;50%", buffer, 128);
  EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\Temp;%UNKNOWN%;C:\\_kolt;50%");
  EXPECT_EQ(n, std::u16string(buffer).size() + 1);
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%windir%", buffer, 4), 11u);

  ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", u"C:\\drv"));
  GetEnvironmentVariableW(u"Path", buffer, 128);
  EXPECT_EQ(std::u16string(buffer), u"C:\\drv");
}
