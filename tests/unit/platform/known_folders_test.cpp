// The built-in "shell32.dll" and "ole32.dll" as a driver reaches them: by name, one known
// folder, its path handed out from the task allocator; each can be switched off.
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "winsub/files.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/objbase.h"
#include "winsub/shlobj.h"

namespace {
using KnownFolderPathProc = HRESULT (*)(REFKNOWNFOLDERID folder, DWORD flags, HANDLE token, LPWSTR* path);
using TaskMemFreeProc = void (*)(LPVOID block);

// The one folder id here that is expected to give a path.
const GUID kLocalAppDataLow = {0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};
// A well-formed id of another folder, used to see the refusal.
const GUID kOtherFolder = {0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};

class KnownFoldersTest : public MachineTest {};
}  // namespace

// Follows a driver's whole sequence: load both modules, look up the two functions, get the path
// and free it through the other module.
TEST_F(KnownFoldersTest, LocalAppDataLowIsInTheCallersProfileAndExists) {
  HMODULE shell = LoadLibraryW(u"shell32.dll");
  // Upper case on purpose: the module name matches whatever its case.
  HMODULE ole = LoadLibraryW(u"OLE32.DLL");
  ASSERT_NE(shell, nullptr);
  ASSERT_NE(ole, nullptr);
  auto knownFolderPath = winsub::ProcAs<KnownFolderPathProc>(GetProcAddress(shell, "SHGetKnownFolderPath"));
  auto taskMemFree = winsub::ProcAs<TaskMemFreeProc>(GetProcAddress(ole, "CoTaskMemFree"));
  ASSERT_NE(knownFolderPath, nullptr);
  ASSERT_NE(taskMemFree, nullptr);

  // The callee allocates the string and the caller owns it, so it goes back through CoTaskMemFree
  // once the checks have read it.
  LPWSTR path = nullptr;
  ASSERT_EQ(knownFolderPath(kLocalAppDataLow, 0, nullptr, &path), S_OK);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::u16string(path), u"C:\\Users\\User\\AppData\\LocalLow");
  EXPECT_NE(GetFileAttributesW(path) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  taskMemFree(path);

  // Starts as a non-null dummy, so the null seen afterwards proves that the failing call wrote the
  // output itself.
  path = reinterpret_cast<LPWSTR>(1);
  EXPECT_EQ(knownFolderPath(kOtherFolder, 0, nullptr, &path), E_INVALIDARG);
  EXPECT_EQ(path, nullptr);
  // Freeing null does nothing, so a caller may free the output after a failure too.
  taskMemFree(nullptr);
  FreeLibrary(shell);
  FreeLibrary(ole);
}

TEST_F(KnownFoldersTest, EachModuleCanBeSwitchedOff) {
  for (const char* name : {"shell32.dll", "ole32.dll"}) {
    // Widens the name one char at a time, which is right only because both names are ASCII.
    std::u16string module(name, name + std::char_traits<char>::length(name));
    HMODULE loaded = LoadLibraryW(module.c_str());
    EXPECT_NE(loaded, nullptr) << name;
    // Released before the switch is turned, so this test holds no reference when it tries the load
    // again.
    FreeLibrary(loaded);
    ASSERT_TRUE(winsub::machine::SetSetting(std::string("builtin.") + name, "0"));
    EXPECT_EQ(LoadLibraryW(module.c_str()), nullptr) << name;
    // Turned back on, so each module's pass begins with the modules available.
    ASSERT_TRUE(winsub::machine::SetSetting(std::string("builtin.") + name, "1"));
  }
}
