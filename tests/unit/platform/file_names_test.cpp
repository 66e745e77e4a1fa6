// Short and full path names.
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/handles.h"

namespace {
// Checks what GetShortPathNameW and GetFullPathNameW return, what they leave in the caller's
// buffer and how they fail. The short name tests depend on what exists on the drive, so one makes
// a folder and a file first and the other asks for paths that were not made. The full name test
// creates nothing and runs a table of spellings through the call.
class FileNamesTest : public MachineTest {};

TEST_F(FileNamesTest, ShortNameIsTheLongPathOfAnExistingFile) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Long Folder Name", nullptr));
  HANDLE file = CreateFileW(u"C:\\Long Folder Name\\a long file.name.txt", GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const char16_t path[] = u"C:\\Long Folder Name\\a long file.name.txt";
  WCHAR out[260];
  // The path has 40 characters, so success returns 40, without the terminator, while the
  // ten-character buffer below is told 41.
  EXPECT_EQ(GetShortPathNameW(path, out, 260), sizeof path / 2 - 1);
  EXPECT_EQ(std::u16string(out), path);
  // Too small a buffer: the size needed with the terminator, the buffer untouched.
  out[0] = u'?';
  EXPECT_EQ(GetShortPathNameW(path, out, 10), sizeof path / 2);
  EXPECT_EQ(out[0], u'?');
  EXPECT_EQ(GetShortPathNameW(u"C:\\Long Folder Name", out, 260), 19u);
}

TEST_F(FileNamesTest, ShortNameOfAMissingPathFails) {
  WCHAR out[260];
  EXPECT_EQ(GetShortPathNameW(u"C:\\missing.txt", out, 260), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetShortPathNameW(u"C:\\no folder\\missing.txt", out, 260), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileNamesTest, FullPathNames) {
  struct Case {
    const char16_t* in;
    const char16_t* full;
    const char16_t* filePart;  // null: none
  } cases[] = {
      {u"C:\\a\\b.txt", u"C:\\a\\b.txt", u"b.txt"},
      {u"C:/a/./x/../b.txt", u"C:\\a\\b.txt", u"b.txt"},
      {u"C:\\..\\..\\b", u"C:\\b", u"b"},
      {u"docs\\b.txt", u"C:\\docs\\b.txt", u"b.txt"},
      {u"C:\\a\\", u"C:\\a\\", nullptr},
      {u"C:", u"C:\\", nullptr},
      {u"\\\\server\\share\\..\\x", u"\\\\server\\share\\x", u"x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in, c.in + std::char_traits<char16_t>::length(c.in)));
    WCHAR out[260];
    // Starts non-null, so the null expected for a path without a file part must have been written
    // by the call.
    LPWSTR part = out;
    std::u16string full(c.full);
    EXPECT_EQ(GetFullPathNameW(c.in, 260, out, &part), full.size());
    EXPECT_EQ(std::u16string(out), full);
    if (c.filePart) {
      ASSERT_NE(part, nullptr);
      EXPECT_EQ(std::u16string(part), c.filePart);
    } else {
      EXPECT_EQ(part, nullptr);
    }
    // full.size() characters leave no room for the terminator: for C:\b the call is offered 4 and
    // answers 5.
    EXPECT_EQ(GetFullPathNameW(c.in, static_cast<DWORD>(full.size()), out, nullptr), full.size() + 1);
  }
  EXPECT_EQ(GetFullPathNameW(u"", 260, nullptr, nullptr), 0u);
}
}  // namespace
