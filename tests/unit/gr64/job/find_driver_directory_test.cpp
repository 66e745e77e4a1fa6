// The driver directory: found from the graphics DLL's path, put on PATH once as a whole
// entry compared without regard to case, and followed by the spool DLL's name when asked.
#include "job/find_driver_directory.h"

#include <gtest/gtest.h>

#include "../support/gr_machine.h"
#include "pdev/pdev.h"
#include "winsub/sysinfo.h"

namespace {
// Checks where the driver directory is found and what the search does to the process's PATH. Each
// test enables a PDEV and passes it with the printer handle to FindDriverDirectory, whose last
// argument chooses between the directory alone and the directory with the spool DLL's name. PATH
// belongs to the whole process, so every row sets it before calling.
const std::u16string kDirectory = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

std::u16string Path() {
  WCHAR buffer[4096];
  DWORD n = GetEnvironmentVariableW(u"PATH", buffer, 4096);
  return n == 0 ? u"<none>" : std::u16string(buffer, n);
}

class FindDriverDirectoryTest : public GrMachineTest {};

TEST_F(FindDriverDirectoryTest, PathGainsTheDirectoryAsAWholeEntryOnce) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  const struct {
    const char* name;
    const char16_t* before;  // null: no PATH at all
    // What PATH holds after the first call and still holds after the second.
    std::u16string after;
  } kCases[] = {
      {"no PATH: the directory alone", nullptr, kDirectory},
      {"an empty PATH: the directory alone", u"", kDirectory},
      {"other entries: appended", u"C:\\Windows", u"C:\\Windows;" + kDirectory},
      {"the same entry in other case: unchanged",
       u"C:\\Windows;c:\\WINDOWS\\system32\\SPOOL\\drivers\\x64\\3;D:",
       u"C:\\Windows;c:\\WINDOWS\\system32\\SPOOL\\drivers\\x64\\3;D:"},
      {"an entry that only begins with it: appended", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\sub",
       u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\sub;" + kDirectory},
      {"an entry that is part of it: appended", u"C:\\Windows\\System32\\spool\\drivers\\x64",
       u"C:\\Windows\\System32\\spool\\drivers\\x64;" + kDirectory},
      {"the last entry: unchanged", u"A;C:\\Windows\\System32\\spool\\drivers\\x64\\3", u"A;" + kDirectory},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A null value deletes the variable; an empty string is the separate case of the second row.
    ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", c.before));
    WCHAR found[260];
    ASSERT_EQ(FindDriverDirectory(pdev, printer_, found, 260, 0), 1);
    // The caller gets the directory in its own spelling even in the row where PATH holds it in
    // other letter case and keeps that entry as it was.
    EXPECT_EQ(std::u16string(found), kDirectory);
    EXPECT_EQ(Path(), c.after);
    ASSERT_EQ(FindDriverDirectory(pdev, printer_, found, 260, 0), 1);
    EXPECT_EQ(Path(), c.after);  // once only
  }
}

TEST_F(FindDriverDirectoryTest, WithTheSpoolDllName) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  ASSERT_NE(pdev->spoolDllName, nullptr);
  WCHAR found[260];
  ASSERT_EQ(FindDriverDirectory(pdev, printer_, found, 260, 1), 1);
  // The directory comes without a trailing backslash, so one is put between it and the name.
  EXPECT_EQ(std::u16string(found), kDirectory + u"\\" + std::u16string(pdev->spoolDllName));
  // Too small for the whole: refused, not cut.
  EXPECT_EQ(FindDriverDirectory(pdev, printer_, found, static_cast<DWORD>(kDirectory.size() + 3), 1), 0);
  // The size counts the terminator: the directory has 39 characters and needs 40, so a buffer of
  // exactly 39 is refused.
  EXPECT_EQ(FindDriverDirectory(pdev, printer_, found, static_cast<DWORD>(kDirectory.size()), 0), 0);
  // Without a name only the request for the name fails; the directory alone is still found.
  pdev->spoolDllName = nullptr;
  EXPECT_EQ(FindDriverDirectory(pdev, printer_, found, 260, 1), 0);
  EXPECT_EQ(FindDriverDirectory(pdev, printer_, found, 260, 0), 1);
}
}  // namespace
