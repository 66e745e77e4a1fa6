/*
 * Covers loading a real host-built module through the Windows calls: handle sharing and load
 * counts, the error code of each kind of failure, and ANSI names. The fixture installs the module
 * in the emulated system directory before each test, and the tests then reach it by path or bare
 * name. Each successful load is paired with a FreeLibrary.
 */
#include "winsub/modules.h"

#include <gtest/gtest.h>

#include <fstream>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/host.h"

class ModulesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(winsub::host::InstallFile(FIXTURE_MODULE_PATH, u"C:\\Windows\\System32\\FIXTURE.DLL"));
  }
};

TEST_F(ModulesTest, LoadCallsDllMainOnceAndSharesTheHandle) {
  // The file was installed with other capitals, so this also shows that paths match without regard
  // to case.
  HMODULE first = LoadLibraryW(u"c:\\windows\\system32\\fixture.dll");
  ASSERT_NE(first, nullptr);
  HMODULE second = LoadLibraryW(u"FIXTURE");  // bare name, extension added, system directory searched
  EXPECT_EQ(first, second);
  // The counters are exported variables, not functions, so the address found is read as an int in
  // place. They belong to the module and can be read only while it stays loaded, so nothing looks
  // at them after the last FreeLibrary.
  auto* attaches = reinterpret_cast<int*>(GetProcAddress(first, "gFixtureAttachCount"));
  auto* detaches = reinterpret_cast<int*>(GetProcAddress(first, "gFixtureDetachCount"));
  ASSERT_NE(attaches, nullptr);
  EXPECT_EQ(*attaches, 1);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(*detaches, 0);  // still loaded once more
  auto answer = winsub::ProcAs<int (*)()>(GetProcAddress(first, "FixtureAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_TRUE(FreeLibrary(first));
}

TEST_F(ModulesTest, ErrorsAsWindowsGivesThem) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"C:\\Windows\\System32\\MISSING.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the load. A file that exists but is no module gives a different error from a missing one.
  std::ofstream(HostPath(u"C:\\Windows\\System32\\NOTADLL.DLL")) << "plain text";
  EXPECT_EQ(LoadLibraryW(u"C:\\Windows\\System32\\NOTADLL.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));

  HMODULE module = LoadLibraryW(u"FIXTURE.DLL");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  // Room for 7 characters and the null at name[7]. A return equal to the buffer size, 8, marks the
  // cut.
  WCHAR name[8];
  EXPECT_EQ(GetModuleFileNameW(module, name, 8), 8u);  // truncated and terminated
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(name[7], 0);
  FreeLibrary(module);
}

// An ANSI name in the active code page reaches the same module as its wide form.
TEST_F(ModulesTest, AnsiNamesInTheActiveCodePage) {
  ASSERT_TRUE(winsub::host::InstallFile(FIXTURE_MODULE_PATH, u"C:\\Windows\\System32\\F\u00C9.DLL"));
  HMODULE wide = LoadLibraryW(u"C:\\Windows\\System32\\F\u00C9.DLL");
  ASSERT_NE(wide, nullptr);
  // Byte C9 in code page 1252 is U+00C9, so both spellings name one file.
  EXPECT_EQ(LoadLibraryA("C:\\Windows\\System32\\F\xC9.DLL"), wide);  // code page 1252
  HMODULE bare = LoadLibraryW(u"FIXTURE");
  EXPECT_EQ(LoadLibraryA("fixture"), bare);
  SetLastError(0);
  // An empty name is a bad argument, reported differently from a module that isn't found.
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(LoadLibraryA("C:\\Windows\\System32\\MISSING.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // Each handle was loaded twice, once by a wide and once by an ANSI name, so each is listed
  // twice.
  for (HMODULE module : {wide, wide, bare, bare}) EXPECT_TRUE(FreeLibrary(module));
}
