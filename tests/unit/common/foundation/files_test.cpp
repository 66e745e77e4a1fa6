/*
 * Checks the helpers that test for, delete, copy, compare and read files, and the copying of
 * driver files to the system directory or to a given path. The tests create files on a simulated
 * machine, set write times and attributes, and then look at both the return value and what is left
 * on disk. Which file is newer decides many of the copies, so times are set explicitly rather than
 * left to the order of writing.
 */
#include "foundation/files.h"

#include <gtest/gtest.h>

#include <string>

#include "services_machine.h"
#include "test_context.h"
#include "test_text.h"

namespace files_test {

using namespace services_test;

namespace {

class FilesTest : public MachineTest {
 protected:
  void TearDown() override {
    ClosePrinters();
    MachineTest::TearDown();
  }
  static DWORD Attributes(const std::u16string& path) { return GetFileAttributesW(path.c_str()); }
  // Sets the last write time. The file must exist, must not be read-only and must not be held open
  // by anyone, because it is opened for writing without sharing. A failed assertion leaves just
  // this helper; the calling test goes on.
  static void SetTime(const std::u16string& path, DWORD high) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // One step of high is 2^32 ticks of 100 ns, about 429 seconds, so times one step apart are
    // clearly different.
    FILETIME time = {0, 0x01D60000u + high};  // in 2020, plus a few minutes per step
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
  }
};
}  // namespace

TEST_F(FilesTest, ExistenceByAttributes) {
  WriteFile(u"C:\\data\\a.txt", "a");
  // The name is found although its letter case differs from the one it was written with.
  EXPECT_EQ(FileExists(u"C:\\DATA\\A.TXT"), 1);
  EXPECT_EQ(FileExists(u"C:\\data"), 0);  // a directory is not a file
  EXPECT_EQ(FileExists(u"C:\\data\\missing.txt"), 0);
  EXPECT_EQ(FileExists(nullptr), 0);
  // A file another holder keeps open without sharing still exists.
  HANDLE held = CreateFileW(u"C:\\data\\a.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FileExists(u"C:\\data\\a.txt"), 1);
  CloseHandle(held);
}

TEST_F(FilesTest, DeleteAnswersWhatTheDeleteDid) {
  WriteFile(u"C:\\data\\ro.txt", "x");
  // A plain delete refuses a read-only file, so the 1 below shows that the attribute was dealt
  // with first. Deleting the same name again gives 0, as there is nothing left to delete.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\data\\ro.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(DeleteFileForced(u"C:\\data\\ro.txt"), 1);
  EXPECT_EQ(FileExists(u"C:\\data\\ro.txt"), 0);
  EXPECT_EQ(DeleteFileForced(u"C:\\data\\ro.txt"), 0);
  MakeDirectory(u"C:\\data\\dir");
  EXPECT_EQ(DeleteFileForced(u"C:\\data\\dir"), 0);  // attributes set, but a directory is not deleted
  EXPECT_EQ(DeleteFileForced(nullptr), 0);
}

TEST_F(FilesTest, CopyFileNormalLeavesOnlyTheArchiveAttribute) {
  WriteFile(u"C:\\data\\src.txt", "source");
  // A system copy carries the source's attributes along. The read-only source shows that they are
  // replaced on the target.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\data\\src.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(CopyFileNormal(u"C:\\data\\src.txt", u"C:\\data\\dst.txt", FALSE), 1);
  EXPECT_EQ(Attributes(u"C:\\data\\dst.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(ReadFileText(u"C:\\data\\dst.txt"), "source");
  // A read-only target refuses the copy.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\data\\dst.txt", FILE_ATTRIBUTE_READONLY));
  // FALSE allows an existing target to be overwritten, so the 0 comes from the read-only attribute
  // alone.
  EXPECT_EQ(CopyFileNormal(u"C:\\data\\src.txt", u"C:\\data\\dst.txt", FALSE), 0);
  EXPECT_EQ(CopyFileNormal(nullptr, u"C:\\data\\dst.txt", FALSE), 0);
}

TEST_F(FilesTest, CompareFileTimes) {
  WriteFile(u"C:\\data\\a.txt", "a");
  WriteFile(u"C:\\data\\b.txt", "b");
  SetTime(u"C:\\data\\a.txt", 100);
  SetTime(u"C:\\data\\b.txt", 100);
  struct Case {
    const WCHAR* a;
    const WCHAR* b;
    // Mode 0 asks for equal times. Mode 1 asks that the first file is not newer than the second,
    // so equal times pass as well. Mode 2 gives 0 even for a file compared with itself, and a
    // missing file or a null name gives 0.
    int mode;
    int expected;
  } cases[] = {
      {u"C:\\data\\a.txt", u"C:\\data\\b.txt", 0, 1},
      {u"C:\\data\\a.txt", u"C:\\data\\b.txt", 1, 1},
      {u"C:\\data\\a.txt", u"C:\\data\\a.txt", 2, 0},
      {u"C:\\data\\a.txt", u"C:\\data\\none", 0, 0},
      {nullptr, u"C:\\data\\b.txt", 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareFileTimes(c.a, c.b, c.mode), c.expected) << Narrow(c.b) << c.mode;
  // With a at 100 and b at 50, mode 1 gives 0 for (a, b) and 1 for (b, a), so the order of the
  // arguments matters.
  SetTime(u"C:\\data\\b.txt", 50);  // b is now older
  EXPECT_EQ(CompareFileTimes(u"C:\\data\\a.txt", u"C:\\data\\b.txt", 0), 0);
  EXPECT_EQ(CompareFileTimes(u"C:\\data\\a.txt", u"C:\\data\\b.txt", 1), 0);
  EXPECT_EQ(CompareFileTimes(u"C:\\data\\b.txt", u"C:\\data\\a.txt", 1), 1);
}

TEST_F(FilesTest, ReadFileBytesAnswersTheCountRead) {
  WriteFile(u"C:\\data\\five.bin", "12345");
  HANDLE file = CreateFileW(u"C:\\data\\five.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[16];
  // The file position moves on between calls: 3 of the 5 bytes are read first, which leaves 2 for
  // the next call.
  EXPECT_EQ(ReadFileBytes(file, buffer, 3), 3);
  EXPECT_EQ(ReadFileBytes(file, buffer, 16), 2);  // only two bytes were left
  EXPECT_EQ(ReadFileBytes(file, buffer, 16), 0);  // end of file
  CloseHandle(file);
  // A failed read gives -1, so callers can tell it from the 0 at the end of a file.
  EXPECT_EQ(ReadFileBytes(INVALID_HANDLE_VALUE, buffer, 4), -1);
}

TEST_F(FilesTest, DriverFileCopies) {
  auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
  std::u16string source = kDriverDir + u"KOLTTOOL.DAT";
  std::u16string target = SystemDirectory() + u"\\KOLTTOOL.DAT";
  WriteFile(source, "new");
  // The source stays at 200 for the whole test. Target times are chosen around it: 300 is newer,
  // 100 is older.
  SetTime(source, 200);

  // Mode 1 copies only when the target is missing.
  EXPECT_EQ(CopyDriverFileToSystemDir(u"KOLTTOOL.DAT", nullptr, 1, test->get()), 1);
  EXPECT_EQ(ReadFileText(target), "new");
  WriteFile(target, "kept");
  // The answer is 1 although nothing was copied: in mode 1 it means that the target is there, not
  // that it was written.
  EXPECT_EQ(CopyDriverFileToSystemDir(u"KOLTTOOL.DAT", nullptr, 1, test->get()), 1);
  EXPECT_EQ(ReadFileText(target), "kept");

  // Mode 2 copies only onto an older target, and replaces a read-only one.
  SetTime(target, 300);
  EXPECT_EQ(CopyDriverFileToSystemDir(u"KOLTTOOL.DAT", nullptr, 2, test->get()), 0);
  EXPECT_EQ(ReadFileText(target), "kept");
  SetTime(target, 100);
  // The time has to be set before this attribute, because SetTime opens the file for writing and a
  // read-only file would refuse that.
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(CopyDriverFileToSystemDir(u"KOLTTOOL.DAT", nullptr, 2, test->get()), 1);
  EXPECT_EQ(ReadFileText(target), "new");
  EXPECT_EQ(Attributes(target), DWORD(FILE_ATTRIBUTE_ARCHIVE));

  // A missing source copies nothing and leaves the target.
  EXPECT_EQ(CopyDriverFileToSystemDir(u"KOLTTOOL.DAT", u"MISSING.DAT", 2, test->get()), 0);
  EXPECT_EQ(ReadFileText(target), "new");

  // A drive path target with time mode 0 is copied whenever the times differ.
  std::u16string other = u"C:\\tools\\KOLTTOOL.DAT";
  WriteFile(other, "old");
  SetTime(other, 200);
  EXPECT_EQ(SyncDriverFile(other.c_str(), nullptr, 2, test->get()), 0);  // same time: nothing to do
  // At 999 the target is newer than the source at 200 and is still overwritten. The system
  // directory copy above kept its target in the same situation, at 300.
  SetTime(other, 999);
  EXPECT_EQ(SyncDriverFile(other.c_str(), nullptr, 2, test->get()), 1);  // newer but different: copied
  EXPECT_EQ(ReadFileText(other), "new");
}

TEST_F(FilesTest, FailedDriverCopyKeepsTheOldTarget) {
  auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
  std::u16string source = kDriverDir + u"KOLTTOOL.DAT";
  std::u16string target = SystemDirectory() + u"\\KOLTTOOL.DAT";
  WriteFile(source, "new");
  WriteFile(target, "old");
  SetTime(source, 200);
  // The target is older than the source, so the copy is due, and the 0 below cannot come from the
  // time check.
  SetTime(target, 100);
  // The source exists but cannot be read: the copy fails, and the target stays.
  HANDLE held =
      CreateFileW(source.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CopyDriverFileToSystemDir(u"KOLTTOOL.DAT", nullptr, 2, test->get()), 0);
  CloseHandle(held);
  EXPECT_EQ(ReadFileText(target), "old");
}

}  // namespace files_test
