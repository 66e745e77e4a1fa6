// A write the host refuses answers the Windows code of its cause: a folder, file or file system
// the process may not write gives 5 (access denied), a full disk or quota 112 (not enough space),
// anything else the writer's own code. The file, copy and INI writers alike.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/files.h"
#include "winsub/profile.h"

namespace write_errors_test {

namespace {
const char16_t kFile[] = u"C:\\Windows\\Temp\\out.bin";
const char16_t kCopy[] = u"C:\\Windows\\Temp\\copy.bin";
const char16_t kIni[] = u"C:\\Windows\\Temp\\out.ini";

struct ErrnoCase {
  int error;
  const char* name;
  DWORD fileCode;  // WriteFile
  DWORD copyCode;  // CopyFileW, whose other failures are 5
  DWORD iniCode;   // WritePrivateProfileStringW
};
const ErrnoCase kErrnoCases[] = {
    {EACCES, "EACCES", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    {EPERM, "EPERM", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    {EROFS, "EROFS", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    {ENOSPC, "ENOSPC", ERROR_DISK_FULL, ERROR_DISK_FULL, ERROR_DISK_FULL},
    {EDQUOT, "EDQUOT", ERROR_DISK_FULL, ERROR_DISK_FULL, ERROR_DISK_FULL},
    {EFBIG, "EFBIG", ERROR_DISK_FULL, ERROR_DISK_FULL, ERROR_DISK_FULL},
    {EIO, "EIO", ERROR_WRITE_FAULT, ERROR_ACCESS_DENIED, ERROR_WRITE_FAULT},
};
}  // namespace

class WriteErrorsTest : public MachineTest {
 protected:
  void TearDown() override {
    winsub::faults::FailWritesWithErrno(0);
    MachineTest::TearDown();
  }
};

TEST_F(WriteErrorsTest, EachHostErrorHasItsWindowsCode) {
  HANDLE source = CreateFileW(kFile, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(source, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(source, "abc", 3, &written, nullptr));
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"before", kIni));
  for (const ErrnoCase& c : kErrnoCases) {
    SCOPED_TRACE(c.name);
    winsub::faults::FailWritesWithErrno(c.error);
    SetLastError(0);
    EXPECT_FALSE(WriteFile(source, "abc", 3, &written, nullptr));
    EXPECT_EQ(GetLastError(), c.fileCode);
    SetLastError(0);
    EXPECT_FALSE(CopyFileW(kFile, kCopy, FALSE));
    EXPECT_EQ(GetLastError(), c.copyCode);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"after", kIni));
    EXPECT_EQ(GetLastError(), c.iniCode);
    winsub::faults::FailWritesWithErrno(0);
    WCHAR value[16] = {};
    GetPrivateProfileStringW(u"S", u"K", u"", value, 16, kIni);
    EXPECT_EQ(std::u16string(value), u"before");
  }
  CloseHandle(source);
}

// A real device without room, no switch: the file on it fails with 112, not a write fault.
TEST_F(WriteErrorsTest, AFullDeviceSaysNotEnoughSpace) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ASSERT_EQ(symlink("/dev/full", HostPath(u"C:\\Windows\\Temp\\full.bin").c_str()), 0);
  HANDLE file = CreateFileW(u"C:\\Windows\\Temp\\full.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(file, "abc", 3, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  CloseHandle(file);
}

// A file-size limit (ulimit -f) reached by a write: the write fails with 112 and the process
// lives on (the host's signal for it would end the process without a word); the INI stays whole.
TEST_F(WriteErrorsTest, AWritePastTheFileSizeLimitSaysNotEnoughSpace) {
  GTEST_FLAG_SET(death_test_style, "fast");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"before", kIni));
  std::u16string large(8192, u'x');
  std::string bytes(8192, 'x');
  EXPECT_EXIT(
      {
        rlimit limit = {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        SetLastError(0);
        if (WritePrivateProfileStringW(u"S", u"K", large.c_str(), kIni)) _exit(11);
        if (GetLastError() != ERROR_DISK_FULL) _exit(12);
        HANDLE file =
            CreateFileW(kFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        SetLastError(0);
        if (file == INVALID_HANDLE_VALUE ||
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
          _exit(13);
        if (GetLastError() != ERROR_DISK_FULL) _exit(14);
        CloseHandle(file);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
  WCHAR value[16] = {};
  GetPrivateProfileStringW(u"S", u"K", u"", value, 16, kIni);
  EXPECT_EQ(std::u16string(value), u"before");
}

}  // namespace write_errors_test
