/*
 * Checks value lookups in the machine's registry hive and the paths built for per-user copies of
 * settings files. The path tests set up printers and the terminal services answer on a simulated
 * machine, then compare the names the library builds. Some environment answers are kept for the
 * whole process, so the fixture drops them around each test, and a test that changes such an
 * answer midway has to drop them again itself.
 */
#include <gtest/gtest.h>

#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/registry_values.h"
#include "services_machine.h"
#include "test_context.h"
#include "test_text.h"
#include "winsub/machine.h"

namespace registry_and_user_files_test {

using namespace services_test;

namespace {
class RegistryAndUserFilesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ResetEnvironmentCaches();
  }
  void TearDown() override {
    ClosePrinters();
    ResetEnvironmentCaches();
    MachineTest::TearDown();
  }
};

// Asks the library for the profile directory, so the expected paths follow the simulated machine
// and not a fixed text. The zeroed buffer reads as empty if the call writes nothing.
std::u16string ProfileDirectory() {
  WCHAR profile[MAX_PATH] = {};
  EXPECT_EQ(GetUserProfileDir(profile, MAX_PATH, nullptr, 1), 1);
  return profile;
}
}  // namespace

TEST_F(RegistryAndUserFilesTest, CompanionTools) {
  EXPECT_EQ(IsCompanionToolInstalled(2, nullptr), 0);  // no key yet
  // Only a nonzero value counts as installed: the 2 gives 1 for tool 2, while the 0 stored below
  // gives 0 for tool 8.
  SetHklmDword(u"Software\\MELVO\\ToolBlend\\Sheafer", u"INSTALL_COUNT", 2);
  SetHklmDword(u"Software\\MELVO\\ToolBlend\\Preview", u"VERSION", 0);
  EXPECT_EQ(IsCompanionToolInstalled(2, nullptr), 1);
  EXPECT_EQ(IsCompanionToolInstalled(8, nullptr), 0);  // present but zero
  EXPECT_EQ(IsCompanionToolInstalled(3, nullptr), 0);
  DWORD value = 0;
  EXPECT_EQ(ReadHklmValue(u"Software\\MELVO\\ToolBlend\\Sheafer", u"INSTALL_COUNT", &value, sizeof(value)),
            1);
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(ReadHklmValue(u"Software\\MELVO\\Nothing", u"X", &value, sizeof(value)), 0);
}

TEST_F(RegistryAndUserFilesTest, PerUserCopiesOfSettingsFiles) {
  auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
  WCHAR target[MAX_PATH];
  // The source's folder is dropped and its extension changes from .rst to .rsr.
  ASSERT_EQ(MakeRsrFileName(target, u"D:\\shared\\office.rst", MAX_PATH, test->get()), 1);
  EXPECT_EQ(Wide(target), u"C:\\_kolt\\office.rsr");
  // The full result has 19 characters and needs 20 units with its terminator, so 12 are too few.
  // The target is then emptied and holds no cut path.
  EXPECT_EQ(MakeRsrFileName(target, u"D:\\shared\\office.rst", 12, test->get()), 0);  // does not fit
  EXPECT_EQ(target[0], 0);
  EXPECT_EQ(MakeRsrFileName(nullptr, u"x.rst", MAX_PATH, test->get()), 0);

  // Under terminal services the copies go to the user's own directory, unless the context
  // builds per-user paths in the data folder.
  InstallTerminalServicesHelper(kDriverDir);
  winsub::machine::SetSetting("fake.tse.answer", "1");
  ResetEnvironmentCaches();  // the directory's first answer is kept for the process
  auto user = MakeTestContext(AddLocalPrinter(u"Other", u"KOLT Driver"));
  ASSERT_EQ(MakeRsrFileName(target, u"office.rst", MAX_PATH, user->get()), 1);
  EXPECT_EQ(Wide(target), Wide((ProfileDirectory() + u"\\_kolt\\office.rsr").c_str()));
  user->area.modeWord = kModeUserPathsInDataFolder;
  ASSERT_EQ(MakeRsrFileName(target, u"office.rst", MAX_PATH, user->get()), 1);
  EXPECT_EQ(Wide(target), u"C:\\_kolt\\office.rsr");
}

TEST_F(RegistryAndUserFilesTest, OnceBuiltThePerUserIniPathFixesTheUserDirectory) {
  InstallTerminalServicesHelper(kDriverDir);
  winsub::machine::SetSetting("fake.tse.answer", "1");
  auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
  std::u16string directory = ProfileDirectory() + u"\\_kolt";
  // The INI path is built first; GetUserDataDir must then answer with the same directory and
  // return its length without the terminator.
  EXPECT_EQ(Wide(UserIniPath(test->get())), Wide((directory + u"\\QV48L856.ini").c_str()));
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetUserDataDir(buffer, MAX_PATH, test->get()), directory.size());
  EXPECT_EQ(Wide(buffer), Wide(directory.c_str()));
}

}  // namespace registry_and_user_files_test
