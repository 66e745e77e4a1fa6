/*
 * Exercises the registry calls on the fixture's test machine, from creating and opening keys to
 * querying, enumerating and deleting values. SetUp first makes the user an administrator and then
 * creates one key holding one string value, because a standard user may not create under
 * HKEY_LOCAL_MACHINE. The tests share that key through key_ and add their own subkeys and values.
 * Settings such as user.admin and user.name are changed midway, and the calls that follow are
 * expected to obey the new setting.
 */
#include "winsub/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/host.h"

namespace {
// Gives a view of the text, not a copy, so the text must outlive the call that reads it. String
// literals do.
const BYTE* Bytes(const char16_t* text) { return reinterpret_cast<const BYTE*>(text); }
// Counts bytes and includes the terminator, as REG_SZ data does: "C:\_kolt" has 8 characters, so
// (8 + 1) * 2 = 18.
DWORD SizeOf(const char16_t* text) {
  return static_cast<DWORD>((std::char_traits<char16_t>::length(text) + 1) * 2);
}

class RegistryTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    winsub::host::SetSetting("user.admin", "1");
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\KoltDrv", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key_, u"_KOLTDirectory", 0, REG_SZ, Bytes(u"C:\\_kolt"), SizeOf(u"C:\\_kolt")),
              0);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the key is closed while the base fixture's machine still stands.
    RegCloseKey(key_);
    MachineTest::TearDown();
  }
  HKEY key_ = nullptr;
};

// Runs one value through each combination of buffer and size. Here full is 18, so the second row
// offers 17 bytes and is refused, while 200 offered bytes still come back as 18.
TEST_F(RegistryTest, QueryValueFollowsTheTwoPassRule) {
  const DWORD full = SizeOf(u"C:\\_kolt");
  struct Case {
    bool withBuffer;
    DWORD offered;
    LONG result;
    DWORD sizeAfter;
  } cases[] = {
      {false, 0, ERROR_SUCCESS, full},          // no buffer: the size
      {true, full - 1, ERROR_MORE_DATA, full},  // one byte short: 234 and the size
      {true, full, ERROR_SUCCESS, full},
      {true, 200, ERROR_SUCCESS, full},
  };
  for (const Case& c : cases) {
    // A fresh buffer each round keeps an earlier case's text from passing the comparison below.
    BYTE buffer[200] = {0xCC};
    // size goes in as the room offered and comes back as the room needed, so it must be set again
    // before each call.
    DWORD size = c.offered, type = 0;
    EXPECT_EQ(
        RegQueryValueExW(key_, u"_koltdirectory", nullptr, &type, c.withBuffer ? buffer : nullptr, &size),
        c.result);
    EXPECT_EQ(size, c.sizeAfter);
    // The type is reported even when the data did not fit.
    EXPECT_EQ(type, REG_SZ);
    if (c.result == ERROR_SUCCESS && c.withBuffer) {
      EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(buffer)), u"C:\\_kolt");
    }
  }
  DWORD size = 0;
  // A missing value and a missing key give the same code, so a caller can't tell them apart by it.
  EXPECT_EQ(RegQueryValueExW(key_, u"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  HKEY none;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\Nothing", 0, KEY_READ, &none),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndEnumerationIsSorted) {
  HKEY sub;
  // The names are created out of order, so the sorted result below can't come from the order of
  // creation.
  for (const char16_t* name : {u"beta", u"Alpha", u"GAMMA", u"alpha"}) {
    ASSERT_EQ(RegCreateKeyExW(key_, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), 0);
    RegCloseKey(sub);
  }
  // The two UTF-16 units of "ab" make exactly the four bytes of a REG_DWORD; their content does
  // not matter here.
  for (const char16_t* name : {u"zeta", u"Eta", u"ETA"})
    RegSetValueExW(key_, name, 0, REG_DWORD, Bytes(u"ab"), 4);

  const char16_t* expectedKeys[] = {u"Alpha", u"beta", u"GAMMA"};  // "alpha" opened "Alpha"
  for (DWORD i = 0; i < 3; ++i) {
    WCHAR name[16];
    // Counted in characters. It goes in with room for the terminator and comes back without it: 16
    // in, 5 out for "Alpha". Leaving out the reset would offer the next name too little room.
    DWORD size = 16;
    ASSERT_EQ(RegEnumKeyExW(key_, i, name, &size, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(std::u16string(name), expectedKeys[i]);
    EXPECT_EQ(size, std::char_traits<char16_t>::length(expectedKeys[i]));
  }
  WCHAR name[16];
  DWORD size = 16;
  // Index 3 is one past the last of three keys, which is how an enumerating loop learns to stop.
  EXPECT_EQ(RegEnumKeyExW(key_, 3, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  size = 5;  // "Alpha" needs six with its terminator
  EXPECT_EQ(RegEnumKeyExW(key_, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  // Sorted by upper case, as Windows sorts: '_' comes after 'Z'. "ETA" rewrote "Eta" and kept its name.
  const char16_t* expectedValues[] = {u"Eta", u"zeta", u"_KOLTDirectory"};
  for (DWORD i = 0; i < 3; ++i) {
    // The previous call wrote its own length here, so the capacity is restored each round.
    size = 16;
    DWORD type = 0, dataSize = 0;
    ASSERT_EQ(RegEnumValueW(key_, i, name, &size, nullptr, &type, nullptr, &dataSize), 0);
    EXPECT_EQ(std::u16string(name), expectedValues[i]);
  }
  size = 16;
  EXPECT_EQ(RegEnumValueW(key_, 3, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values,
                             &maxName, &maxData, nullptr, nullptr),
            0);
  // The longest names are counted without a terminator: 5 for "Alpha" and "GAMMA", 14 for
  // "_KOLTDirectory". The longest data is in bytes with its terminator, 18 against 4 for the
  // numbers.
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(maxSubKey, 5u);
  EXPECT_EQ(values, 3u);
  EXPECT_EQ(maxName, 14u);
  EXPECT_EQ(maxData, SizeOf(u"C:\\_kolt"));

  HKEY again;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\melvo\\KOLTDRV\\ALPHA", 0, KEY_READ, &again), 0);
  RegCloseKey(again);
}

// Rights are settled when a key is opened: a request the user may not have is refused whole, not
// trimmed. Later calls are then held to what the handle was opened with.
TEST_F(RegistryTest, AccessRightsOfAStandardUserAndAnAdministrator) {
  struct Case {
    const char* admin;
    HKEY root;
    REGSAM access;
    LONG open;
  } cases[] = {
      {"0", HKEY_LOCAL_MACHINE, KEY_READ, ERROR_SUCCESS},
      {"0", HKEY_LOCAL_MACHINE, KEY_SET_VALUE, ERROR_ACCESS_DENIED},
      {"0", HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS, ERROR_ACCESS_DENIED},
      {"0", HKEY_LOCAL_MACHINE, GENERIC_WRITE, ERROR_ACCESS_DENIED},
      {"0", HKEY_CURRENT_USER, KEY_ALL_ACCESS, ERROR_SUCCESS},
      {"1", HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS, ERROR_SUCCESS},
  };
  HKEY user;
  // The table's current-user row needs this key to exist, or its open would fail as not found
  // instead of testing access.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\MELVO\\KoltDrv", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &user, nullptr),
            0);
  RegCloseKey(user);
  for (const Case& c : cases) {
    winsub::host::SetSetting("user.admin", c.admin);
    // Starts as null so that only a handle really opened is closed below.
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(c.root, u"SOFTWARE\\MELVO\\KoltDrv", 0, c.access, &key), c.open) << c.admin;
    if (key) RegCloseKey(key);
  }

  // The table ended as administrator, so the standard user has to be set again.
  winsub::host::SetSetting("user.admin", "0");
  HKEY readOnly, created;
  // This call names no access, yet succeeds where KEY_ALL_ACCESS was refused above. The handle it
  // gives can read but not write.
  ASSERT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\KoltDrv", &readOnly), 0);  // most it may have
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(readOnly, u"_KOLTDirectory", nullptr, nullptr, nullptr, &size), 0);
  EXPECT_EQ(RegSetValueExW(readOnly, u"x", 0, REG_DWORD, Bytes(u"ab"), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(readOnly, u"_KOLTDirectory"), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);
  // Creating a key is itself a write, so asking only for KEY_READ does not help.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\New", 0, nullptr, 0, KEY_READ, nullptr,
                            &created, nullptr),
            ERROR_ACCESS_DENIED);
  // The address of a local variable stands for a handle the registry did not hand out.
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&size)), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, AnsiFormsConvertThroughTheActiveCodePage) {
  const char16_t* text = u"Caf\u00e9";
  ASSERT_EQ(RegSetValueExW(key_, u"Name", 0, REG_SZ, Bytes(text), SizeOf(text)), 0);
  DWORD size = 0, type = 0;
  ASSERT_EQ(RegQueryValueExA(key_, "NAME", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 5u);  // four characters of code page 1252 and the terminator
  char buffer[8];
  // One byte short in code page terms: the stored wide text takes 10 bytes, but the ANSI form is
  // measured after conversion and needs 5.
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key_, "Name", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key_, "Name", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), 0);
  EXPECT_STREQ(buffer, "Caf\xe9");

  HKEY plugins, sub;
  // One call makes the missing keys along the path too, which is why QuarnUI can be opened
  // afterwards.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\KoltPlugins\\QuarnUI\\b.id", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            0);
  RegCloseKey(sub);
  ASSERT_EQ(
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\MELVO\\KoltPlugins\\QuarnUI", 0, KEY_ALL_ACCESS, &plugins),
      0);
  DWORD subKeys = 0;
  ASSERT_EQ(RegQueryInfoKeyA(plugins, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(subKeys, 1u);
  char name[8];
  size = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(plugins, 0, name, &size, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_STREQ(name, "b.id");
  EXPECT_EQ(size, 4u);
  RegCloseKey(plugins);
}
}  // namespace

namespace {
// HKEY_CURRENT_USER is resolved by user.name at the time of the open, so switching the name
// switches the hive.
TEST_F(RegistryTest, CurrentUserIsTheMachineUsersHive) {
  auto write = [](const char* user) {
    winsub::host::SetSetting("user.name", user);
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\MELVO", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              0);
    DWORD value = 1;
    EXPECT_EQ(RegSetValueExW(key, u"Seen", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), 0);
    RegCloseKey(key);
  };
  // Answers false both when the user has no such key and when the key lacks the value.
  auto seen = [](const char* user) {
    winsub::host::SetSetting("user.name", user);
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\MELVO", 0, KEY_READ, &key) != 0) return false;
    DWORD size = 0;
    bool found = RegQueryValueExW(key, u"Seen", nullptr, nullptr, nullptr, &size) == 0;
    RegCloseKey(key);
    return found;
  };
  write("Alice");
  // The hive is found whatever the case of the user's name.
  EXPECT_TRUE(seen("alice"));
  EXPECT_FALSE(seen("Bob"));
  HKEY users;
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, u"Alice\\Software\\MELVO", 0, KEY_READ, &users), 0);
  EXPECT_EQ(RegDeleteValueW(users, u"Seen"), ERROR_ACCESS_DENIED);  // a read handle
  RegCloseKey(users);

  // The check for Bob left him as the current user; without this line the next open would look in
  // his hive.
  winsub::host::SetSetting("user.name", "Alice");
  HKEY own;
  // KEY_SET_VALUE alone is enough to delete a value.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\MELVO", 0, KEY_SET_VALUE, &own), 0);
  EXPECT_EQ(RegDeleteValueW(own, u"seen"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(own, u"seen"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(own);
  // A closed handle is refused by later calls, a second close included.
  EXPECT_EQ(RegCloseKey(own), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExW(own, u"Seen", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
}
}  // namespace
