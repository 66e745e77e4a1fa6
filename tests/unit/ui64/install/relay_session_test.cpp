// The relay session: the folder-name rule of the client folders, the relay switch, and a relay
// DLL without the relay's exports counting as absent.
#include "ui64/install/relay_session.h"

#include <gtest/gtest.h>

#include <string>

#include "services_machine.h"
#include "ui_fixture.h"
#include "winsub/files.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/registry.h"

namespace {
// Checks how client folder names are cleaned in place, when the relay counts as enabled or
// available, and what a session holds after a load that could not bind. The switch tests combine a
// registry value, a DLL in the system directory and the terminal-services answer, all of which
// stay on the machine between cases and are therefore reset in the loop. A load can return 0 and
// still leave its module in the session, so each load is paired with an unload.
constexpr char16_t kRelaySwitchKey[] = u"Software\\MELVO\\Orvel Printer Driver";
constexpr DWORD kFolderNameChars = 260;

TEST(SanitizeFolderNameTest, DropsTheEightCharactersAndKeepsTheColon) {
  struct Case {
    std::u16string name, expected;
  };
  // The third name holds each of the eight dropped characters once, followed by one that stays.
  const Case cases[] = {
      {u"a/b|c", u"abc"},
      {u"\\\\SERVER\\Printer 1", u"SERVERPrinter 1"},
      {u"\"*/<>?\\|x", u"x"},
      // Kept as the relay has always named its folders, though no folder may hold it.
      {u"C:name", u"C:name"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    WCHAR name[kFolderNameChars] = {};
    // copy() writes no terminator; the zeroed array supplies it.
    c.name.copy(name, c.name.size());
    EXPECT_EQ(SanitizeFolderName(name, kFolderNameChars), 1) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(std::u16string(name), c.expected);
  }
}

TEST(SanitizeFolderNameTest, ANameWithoutTerminatorWithinItsCapacityIsLeftAsItWas) {
  WCHAR full[4] = {u'a', u'/', u'b', u'c'};
  EXPECT_EQ(SanitizeFolderName(full, 4), 0);
  // The length is given because this array has no terminator to stop at.
  EXPECT_EQ(std::u16string(full, 4), u"a/bc");
  // The capacity counts the terminator: three characters fit in four units.
  WCHAR fits[4] = {u'a', u'/', u'b', 0};
  EXPECT_EQ(SanitizeFolderName(fits, 4), 1);
  EXPECT_EQ(std::u16string(fits), u"ab");
}

class RelaySwitchTest : public UiTest {
 protected:
  static std::u16string RelayDll() { return services_test::SystemDirectory() + u"\\ZUDUZODU.dll"; }
  static void PutRelayDll() { ASSERT_TRUE(winsub::host::InstallFile(EXPORTLESS_MODULE_PATH, RelayDll())); }
  static void SetTerminalServices(bool on) {
    services_test::InstallTerminalServicesHelper(test_machine::kDriverDir);
    winsub::machine::SetSetting("fake.tse.answer", on ? "1" : "0");
  }
};

TEST_F(RelaySwitchTest, TheRelayIsOnWithItsSwitchAtOneItsDllPresentAndTerminalServices) {
  struct Case {
    long long flag;  // -1: no switch value
    bool dll, terminalServices;
    int enabled, available;
  };
  // Only a flag of exactly 1 enables the relay, and only with the DLL present; being available
  // needs terminal services too. The installed DLL lacks the relay's exports, yet the first case
  // answers 1 twice, so neither question depends on binding it.
  const Case cases[] = {
      {1, true, true, 1, 1},  {1, true, false, 1, 0}, {2, true, true, 0, 0},
      {-1, true, true, 0, 0}, {1, false, true, 0, 0}, {0, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flag << " " << c.dll << " " << c.terminalServices);
    if (c.flag >= 0) services_test::SetHklmDword(kRelaySwitchKey, u"ZTBIDI_FLG", static_cast<DWORD>(c.flag));
    if (c.dll) PutRelayDll();
    // An earlier case may have installed the DLL.
    if (!c.dll) DeleteFileW(RelayDll().c_str());
    SetTerminalServices(c.terminalServices);
    EXPECT_EQ(IsRelayEnabledNoContext(), c.enabled);
    EXPECT_EQ(IsRelayAvailableNoContext(printer_), c.available);
    if (c.flag < 0) continue;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRelaySwitchKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Without this the case with no switch value would find the 2 of the case before it.
    RegDeleteValueW(key, u"ZTBIDI_FLG");
    RegCloseKey(key);
  }
}

TEST_F(RelaySwitchTest, ADllWithoutTheExportsIsNotBoundAndStaysLoadedUntilUnloaded) {
  PutRelayDll();
  RelaySession session;
  EXPECT_EQ(LoadRelayHelper(&session, nullptr), 0);
  EXPECT_NE(session.module, nullptr);
  EXPECT_EQ(session.entry.getServerType, nullptr);
  // Unloading clears the module, which lets the same session be loaded again below.
  UnloadRelayHelper(&session);
  EXPECT_EQ(session.module, nullptr);
  EXPECT_EQ(LoadRelayHelperLight(&session, nullptr), 0);
  UnloadRelayHelper(&session);
}

TEST_F(RelaySwitchTest, WithoutTheRelayNoServerKindIsAsked) {
  // An arbitrary value that must survive: the output is left alone when the query fails.
  DWORD kind = 77;
  EXPECT_EQ(QueryServerKindByName(printer_, u"\\\\SERVER\\P", &kind), 0);
  EXPECT_EQ(kind, 77u);
}
}  // namespace
