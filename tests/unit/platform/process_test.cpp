// Processes started from the machine's drive: the program runs with the machine root, sees the
// command line and window state it was given, its handles are waitable and the machine's log
// keeps each start with its exit code, the wait and the handles left open.
#include "winsub/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/process_log.h"
#include "winsub/registry.h"
#include "winsub/sysinfo.h"
#include "winsub/wtext.h"

namespace {
// Starts a small installed program with CreateProcessW and checks the outcome from three sides:
// the process and thread handles, the line the child writes, and the machine's process log.
// Machine settings carry data both ways: a test sets the user name and the exit code before the
// start, and the child leaves its line in fake.expand.log. A test must therefore wait for the
// child before it reads that line. The last test starts nothing and covers two directory calls and
// RegCreateKeyW.
constexpr char16_t kExpandProgram[] = u"C:\\tools\\SETUP.EXE";
constexpr char16_t kExpandFolder[] = u"C:\\work";

class ProcessStartTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(winsub::host::InstallFile(FAKE_EXPAND_PATH, kExpandProgram));
    ASSERT_TRUE(CreateDirectoryW(kExpandFolder, nullptr));
    // This name comes back twice: as the third field of the child's line and as the identity in
    // the process log.
    winsub::machine::SetSetting("user.name", "alice");
  }
  // wShowWindow counts only when STARTF_USESHOWWINDOW is set, so the 0 needs the flag to mean
  // hidden.
  static STARTUPINFOW Hidden() {
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESHOWWINDOW;
    start.wShowWindow = 0;  // SW_HIDE
    return start;
  }
  // Gives an empty string when no child has written, which the test of failed starts relies on.
  static std::string ChildLog() { return winsub::machine::GetSetting("fake.expand.log", ""); }
};

TEST_F(ProcessStartTest, AProgramRunsHiddenIsWaitedAndLeavesItsExitCode) {
  winsub::machine::SetSetting("fake.expand.exit", "7");
  // CreateProcessW may write into its command line, so it gets a writable array and not a literal.
  WCHAR commandLine[1] = {0};
  STARTUPINFOW start = Hidden();
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(kExpandProgram, commandLine, nullptr, nullptr, FALSE, 0, nullptr, kExpandFolder,
                             &start, &process));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(process.hThread, 0), WAIT_OBJECT_0);  // the thread ended with it
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(process.hProcess, &code));
  EXPECT_EQ(code, 7u);
  // The fields are program name, command line, user and window state, separated by tabs. The
  // command line was empty, hence the two tabs in a row.
  EXPECT_EQ(ChildLog(), "SETUP.EXE\t\talice\t0\n");
  std::vector<winsub::machine::ProcessRecord> log = winsub::machine::ProcessLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].sequence, 1);
  EXPECT_EQ(log[0].application, kExpandProgram);
  EXPECT_EQ(log[0].directory, kExpandFolder);
  EXPECT_EQ(log[0].identity, "alice");
  EXPECT_EQ(log[0].showWindow, 0);
  EXPECT_EQ(log[0].exitCode, 7);
  EXPECT_EQ(log[0].waited, 1);
  // The process handle and the thread handle count separately, and both are still open here.
  EXPECT_EQ(log[0].handlesOpen, 2);
  EXPECT_TRUE(CloseHandle(process.hThread));
  EXPECT_TRUE(CloseHandle(process.hProcess));
  // Reads the log again, because the vector above is a copy taken before the handles were closed.
  EXPECT_EQ(winsub::machine::ProcessLog()[0].handlesOpen, 0);
  // A marker value, so that the check below proves the failed call set the error itself.
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(CloseHandle(process.hProcess));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ProcessStartTest, TheChildSeesItsCommandLineAndWindowState) {
  // In the second row the state is 5 but the flag is not set, so the 5 is ignored and both the
  // child and the log show -1.
  struct Case {
    const char16_t* commandLine;
    bool showWindow;
    WORD state;
    const char* seen;
    int logged;
  } cases[] = {
      {u"SETUP.EXE /quiet", true, 0, "SETUP.EXE\tSETUP.EXE /quiet\talice\t0\n", 0},
      {u"", false, 5, "SETUP.EXE\t\talice\t-1\n", -1},
      {u"x", true, 1, "SETUP.EXE\tx\talice\t1\n", 1},
  };
  for (const Case& c : cases) {
    // Emptied for each row, because the check below compares the whole text with one child's line.
    winsub::machine::SetSetting("fake.expand.log", "");
    std::u16string line = c.commandLine;
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    start.dwFlags = c.showWindow ? STARTF_USESHOWWINDOW : 0;
    start.wShowWindow = c.state;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(kExpandProgram, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &start, &process));
    // Waiting on the thread handle is enough here: once it is signalled, the child's line can be
    // read.
    EXPECT_EQ(WaitForSingleObject(process.hThread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(ChildLog(), c.seen);
    // The log grows by one record per row, so the newest is at the back.
    EXPECT_EQ(winsub::machine::ProcessLog().back().showWindow, c.logged);
  }
}

TEST_F(ProcessStartTest, WhatCannotStartFailsWithItsErrorAndIsNotLogged) {
  std::string text = root_ + "/text.txt";
  FILE* file = fopen(text.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs("not a program", file);
  fclose(file);
  // With the execute bit set, the mode cannot be the reason for the failure. Only the contents are
  // left, which gives ERROR_BAD_EXE_FORMAT.
  ASSERT_EQ(chmod(text.c_str(), 0755), 0);  // runnable by mode, but no program
  ASSERT_TRUE(winsub::host::InstallFile(text, u"C:\\tools\\TEXT.EXE"));
  // Each row fails for a different reason: no such file, a folder in place of a program, a good
  // program with a missing working folder, and a file that is no program.
  struct Case {
    const char16_t* program;
    const char16_t* folder;
    DWORD error;
  } cases[] = {
      {u"C:\\tools\\MISSING.EXE", nullptr, ERROR_FILE_NOT_FOUND},
      {u"C:\\tools", nullptr, ERROR_ACCESS_DENIED},
      {kExpandProgram, u"C:\\nowhere", ERROR_DIRECTORY},
      {u"C:\\tools\\TEXT.EXE", nullptr, ERROR_BAD_EXE_FORMAT},
  };
  for (const Case& c : cases) {
    WCHAR commandLine[1] = {0};
    STARTUPINFOW start = Hidden();
    PROCESS_INFORMATION process{};
    SetLastError(0xDEADBEEF);
    EXPECT_FALSE(CreateProcessW(c.program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, c.folder, &start,
                                &process));
    EXPECT_EQ(GetLastError(), c.error) << winsub::Utf16ToUtf8(c.program);
    // The structure was zeroed before the call, so a failed start must not leave a handle in it.
    EXPECT_EQ(process.hProcess, nullptr);
  }
  PROCESS_INFORMATION process{};
  SetLastError(0xDEADBEEF);
  // The program exists, but the call has neither a command line nor startup information and is
  // refused.
  EXPECT_FALSE(CreateProcessW(kExpandProgram, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                              &process));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Checked once after all five failures: none of them left a record, and no child ran.
  EXPECT_TRUE(winsub::machine::ProcessLog().empty());
  EXPECT_EQ(ChildLog(), "");
}

TEST_F(ProcessStartTest, TheLogIsTheMachinesAndKeepsStartOrder) {
  for (int i = 0; i < 2; ++i) {
    STARTUPINFOW start = Hidden();
    PROCESS_INFORMATION process{};
    WCHAR commandLine[1] = {0};
    ASSERT_TRUE(CreateProcessW(kExpandProgram, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &start, &process));
    // Only the first child is waited for. The second one's handles are closed at once, perhaps
    // while it still runs, so its exit code is not checked below.
    if (i == 0) WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // Another process of the machine reads the same log.
  std::string root = root_;
  // Detaching and attaching to the same root takes the place of a second process: the records have
  // to come from the machine and not from this attachment.
  winsub::machine::Detach();
  ASSERT_TRUE(winsub::machine::Attach(root));
  std::vector<winsub::machine::ProcessRecord> log = winsub::machine::ProcessLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].sequence, 1);
  EXPECT_EQ(log[1].sequence, 2);
  EXPECT_EQ(log[0].waited, 1);
  EXPECT_EQ(log[1].waited, 0);  // never waited for
  EXPECT_EQ(log[1].handlesOpen, 0);
}

TEST_F(ProcessStartTest, TheSharedWindowsDirectoryAndTheOldKeyCreation) {
  WCHAR windows[MAX_PATH] = {}, shared[MAX_PATH] = {};
  UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  EXPECT_EQ(GetSystemWindowsDirectoryW(shared, MAX_PATH), length);
  EXPECT_EQ(std::u16string(shared), std::u16string(windows));
  // The returned length leaves out the final NUL, so a buffer of exactly that size is one unit
  // short. For C:\Windows, a size of 10 answers 11.
  EXPECT_EQ(GetSystemWindowsDirectoryW(shared, length), length + 1);  // the size it needs
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"SOFTWARE\\MELVO\\Test", &key), ERROR_SUCCESS);
  ASSERT_NE(key, nullptr);
  RegCloseKey(key);
  HKEY opened = nullptr;
  // Opening the key after its first handle was closed shows that it was really created and
  // outlives the handle.
  EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"SOFTWARE\\MELVO\\Test", &opened), ERROR_SUCCESS);
  RegCloseKey(opened);
  // The key exists by now, so it is the null result pointer that is refused.
  EXPECT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"SOFTWARE\\MELVO\\Test", nullptr),
            static_cast<LONG>(ERROR_INVALID_PARAMETER));
}
}  // namespace
