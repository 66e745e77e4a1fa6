/*
 * Tests the file calls from the caller's side: opening, reading, writing, seeking, copying,
 * attributes, folders, searches, mappings and a forced write failure. The fixture's Make, Read and
 * LastWrite go through the same calls and close their handles before returning, so tests can chain
 * them without sharing conflicts. Some tests also look at the host folders under root_ or change
 * them directly, to check how drive paths are matched to real names. Many checks read GetLastError
 * straight after the failing call, so another file call must not be put between the two.
 */
#include "winsub/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/wtext.h"

class FilesTest : public MachineTest {
 protected:
  // Writes text into a new file through winsub.
  void Make(const char16_t* path, const std::string& text) {
    // CREATE_ALWAYS lets a test call this again to replace the contents. Nothing is shared, so it
    // fails while another handle to the file is open.
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    CloseHandle(file);
  }
  std::string Read(const char16_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<none>";
    char buffer[256];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
  }
  FILETIME LastWrite(const char16_t* path) {
    FILETIME time{};
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    GetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return time;
  }
};

TEST_F(FilesTest, PathsReachOneFileWhateverTheirCase) {
  Make(u"C:\\Windows\\System32\\X.INI", "one file");
  EXPECT_EQ(Read(u"c:\\windows\\system32\\x.ini"), "one file");
  EXPECT_EQ(Read(u"C:/WINDOWS/system32/X.ini"), "one file");
  EXPECT_EQ(HostPath(u"c:\\windows\\system32\\x.ini"), HostPath(u"C:\\Windows\\System32\\X.INI"));
  // Writing through the lower-case spelling must reach the existing file, not make a second one
  // beside it on a host that tells case apart.
  Make(u"c:\\windows\\system32\\x.ini", "replaced");
  EXPECT_EQ(Read(u"C:\\Windows\\System32\\X.INI"), "replaced");
}

// Resolved folders are remembered; a folder that changes outside winsub (another process
// renames it to another case, or removes it and another takes its place) is still found
// without regard to case, and winsub's own folder changes are seen at once.
TEST_F(FilesTest, RememberedFoldersFollowChangesMadeElsewhere) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Data", nullptr));
  Make(u"C:\\Data\\Model.rpd", "first");
  // Resolves the folder once, so that there is something remembered to go stale when the host
  // rename below happens.
  EXPECT_EQ(Read(u"c:\\DATA\\model.RPD"), "first");
  std::filesystem::rename(root_ + "/drives/c/Data", root_ + "/drives/c/dATA");
  EXPECT_EQ(Read(u"C:\\data\\MODEL.rpd"), "first");
  std::filesystem::remove_all(root_ + "/drives/c/dATA");
  std::filesystem::create_directories(root_ + "/drives/c/DaTa");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // next Read.
  std::ofstream(root_ + "/drives/c/DaTa/model.rpd") << "second";
  EXPECT_EQ(Read(u"C:\\Data\\Model.rpd"), "second");
  ASSERT_TRUE(RemoveDirectoryW(u"C:\\Data") == FALSE);  // not empty
  ASSERT_TRUE(DeleteFileW(u"C:\\Data\\Model.rpd"));
  ASSERT_TRUE(RemoveDirectoryW(u"C:\\data"));
  // Read leaves the error from its failed open. It is path not found rather than file not found,
  // because the folder itself is gone.
  EXPECT_EQ(Read(u"C:\\Data\\Model.rpd"), "<none>");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\DATA", nullptr));
  Make(u"C:\\data\\model.rpd", "third");
  // A new folder or file takes the case of the call that made it, here DATA and model.rpd,
  // whatever case is used to ask for it later.
  EXPECT_EQ(HostPath(u"C:\\Data\\Model.rpd"), root_ + "/drives/c/DATA/model.rpd");
}

TEST_F(FilesTest, DispositionsAndTheirErrors) {
  // The rows run in order on this one file: the CREATE_ALWAYS row empties it, which the last check
  // of the test relies on.
  Make(u"C:\\there.txt", "abc");
  struct Case {
    const char16_t* path;
    DWORD disposition;
    bool opens;
    DWORD error;
  } cases[] = {
      {u"C:\\there.txt", CREATE_NEW, false, ERROR_FILE_EXISTS},
      {u"C:\\there.txt", OPEN_EXISTING, true, ERROR_SUCCESS},
      {u"C:\\there.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {u"C:\\there.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {u"C:\\missing.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {u"C:\\missing.txt", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {u"C:\\no\\such\\dir\\f.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
      {u"C:\\no\\such\\dir\\f.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND},
      {u"C:\\Windows", OPEN_EXISTING, false, ERROR_ACCESS_DENIED},  // a folder is not a file
      {u"D:\\elsewhere.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
      {u"C:\\new.txt", OPEN_ALWAYS, true, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    // A marker value, so the rows expecting ERROR_SUCCESS prove that the call cleared the last
    // error itself. OPEN_ALWAYS and CREATE_ALWAYS succeed on an existing file and still report
    // ERROR_ALREADY_EXISTS.
    SetLastError(12345);
    HANDLE file = CreateFileW(c.path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << winsub::Utf16ToUtf8(c.path) << " " << c.disposition;
    EXPECT_EQ(GetLastError(), c.error) << winsub::Utf16ToUtf8(c.path) << " " << c.disposition;
    // The handle shares nothing, so left open it would turn the next row on the same file into a
    // sharing violation.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  EXPECT_EQ(Read(u"C:\\there.txt"), "");  // CREATE_ALWAYS emptied it
}

TEST_F(FilesTest, ReadWriteSeekAndSize) {
  HANDLE file =
      CreateFileW(u"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(GetFileSize(file, nullptr), 10u);
  // Reading three bytes from position 4 gives 456; the seek to two before the end then lands on 10
  // - 2 = 8, leaving two bytes for a request of 16.
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  char buffer[16];
  ASSERT_TRUE(ReadFile(file, buffer, 3, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "456");
  EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 8u);
  ASSERT_TRUE(ReadFile(file, buffer, 16, &n, nullptr));
  EXPECT_EQ(n, 2u);
  ASSERT_TRUE(ReadFile(file, buffer, 16, &n, nullptr));  // end of file: success with nothing read
  EXPECT_EQ(n, 0u);
  // A position before the start of the file is refused, and the failure comes back as the return
  // value INVALID_SET_FILE_POINTER.
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  CloseHandle(file);
  // A closed handle is no longer known, so closing it again fails instead of passing quietly.
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  HANDLE readOnly =
      CreateFileW(u"C:\\data.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // The limit comes from the access asked for at opening; the file itself is not read-only.
  EXPECT_FALSE(WriteFile(readOnly, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Sharing inside the process: a writer cannot come in while the reader refuses to share writing.
  EXPECT_EQ(CreateFileW(u"C:\\DATA.BIN", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // The open reader shares reading only, so the file cannot be deleted until that handle is
  // closed.
  EXPECT_FALSE(DeleteFileW(u"C:\\data.bin"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(readOnly);
}

TEST_F(FilesTest, ReadOnlyRefusesWriteAndDeleteEvenAsRoot) {
  Make(u"C:\\locked.txt", "keep");
  ASSERT_TRUE(SetFileAttributesW(u"C:\\LOCKED.TXT", FILE_ATTRIBUTE_READONLY));
  // Setting attributes replaces the whole set: the archive attribute a new file starts with is
  // gone and only read-only remains.
  EXPECT_EQ(GetFileAttributesW(u"C:\\locked.txt"), FILE_ATTRIBUTE_READONLY);
  Make(u"C:\\source.txt", "other");
  // The attempts run while this array is being filled, in the order written, so they are all over
  // before the loop checks them. On the host, root is not stopped by permission bits, so the
  // refusals have to follow from the attribute.
  struct Attempt {
    const char* what;
    bool succeeded;
  } attempts[] = {
      {"open for writing",
       [] {
         // Closes the handle if the open succeeds after all, so that a failure here does not
         // spread to the later attempts as a sharing violation.
         HANDLE h = CreateFileW(u"C:\\locked.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
         return h != INVALID_HANDLE_VALUE;
       }()},
      {"create always", CreateFileW(u"C:\\locked.txt", GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr) !=
                            INVALID_HANDLE_VALUE},
      {"delete", DeleteFileW(u"C:\\locked.txt") != FALSE},
      {"copy onto", CopyFileW(u"C:\\source.txt", u"C:\\locked.txt", FALSE) != FALSE},
  };
  for (const Attempt& a : attempts) EXPECT_FALSE(a.succeeded) << a.what;
  // Only the last attempt, the copy, is covered by this check, since each call can overwrite the
  // error of the one before.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Read(u"C:\\locked.txt"), "keep");
  // Cleared, the file goes like any other.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\locked.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"C:\\locked.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileW(u"C:\\locked.txt"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\locked.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A new file of the same name starts with the archive attribute only.
  Make(u"C:\\locked.txt", "new");
  EXPECT_EQ(GetFileAttributesW(u"C:\\locked.txt"), FILE_ATTRIBUTE_ARCHIVE);
}

TEST_F(FilesTest, CopyKeepsLastWriteTimeAndAttributes) {
  Make(u"C:\\src.dat", "payload");
  // A time well in the past, so a copy stamped with the current time could not pass for one that
  // kept it.
  FILETIME past{};
  past.dwHighDateTime = 0x01D00000;  // some day in 2014
  past.dwLowDateTime = 0x12345670;
  ASSERT_TRUE(SetFileAttributesW(u"C:\\src.dat", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  // A read-only file still takes new times through a handle opened only for its attributes.
  HANDLE file = CreateFileW(u"C:\\src.dat", FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The null arguments leave the creation and access times alone; only the last write time is set.
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &past));
  CloseHandle(file);

  ASSERT_TRUE(CreateDirectoryW(u"C:\\Target", nullptr));
  // TRUE means fail if the target exists. The first copy finds no target and succeeds, and the
  // same call below is refused with ERROR_FILE_EXISTS.
  ASSERT_TRUE(CopyFileW(u"C:\\SRC.DAT", u"C:\\target\\copy.dat", TRUE));
  EXPECT_EQ(Read(u"C:\\target\\copy.dat"), "payload");
  FILETIME copied = LastWrite(u"C:\\target\\copy.dat");
  EXPECT_EQ(CompareFileTime(&copied, &past), 0);
  EXPECT_EQ(GetFileAttributesW(u"C:\\target\\copy.dat"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);

  EXPECT_FALSE(CopyFileW(u"C:\\src.dat", u"C:\\target\\copy.dat", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(CopyFileW(u"C:\\nothing.dat", u"C:\\target\\x.dat", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  FILETIME later = past;
  // The low halves stay equal, so the order must be decided by the high half.
  later.dwHighDateTime += 1;
  EXPECT_EQ(CompareFileTime(&past, &later), -1);
  EXPECT_EQ(CompareFileTime(&later, &past), 1);
}

TEST_F(FilesTest, FoldersAndSearches) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
  // Names differing only in case are the same folder, so this is a collision and not a second
  // folder.
  EXPECT_FALSE(CreateDirectoryW(u"c:\\work", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryW(u"C:\\none\\sub", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  for (const char16_t* name :
       {u"C:\\Work\\b.INI", u"C:\\Work\\a.ini", u"C:\\Work\\c.txt", u"C:\\Work\\README"})
    Make(name, "x");
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Work\\Sub", nullptr));
  EXPECT_EQ(GetFileAttributesW(u"C:\\work\\sub"), FILE_ATTRIBUTE_DIRECTORY);

  // Collects the names a pattern finds, in the order they are returned. FindFirstFileW already
  // delivers the first match, hence the do loop. A search that cannot start gives an empty list,
  // whatever the reason, so the errors are checked separately below.
  auto list = [](const char16_t* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(winsub::Utf16ToUtf8(data.cFileName));
    while (FindNextFileW(find, &data));
    // The loop also ends on a real failure; this error shows that the matches had simply run out.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    return names;
  };
  // Names are expected sorted without regard to case: a.ini comes before b.INI although it was
  // made later, and README falls between c.txt and Sub, where a plain byte order would put it
  // first. The patterns *.* and readme.* also match names without a dot.
  struct Case {
    const char16_t* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {u"C:\\work\\*.ini", {"a.ini", "b.INI"}},
      {u"C:\\WORK\\?.INI", {"a.ini", "b.INI"}},
      {u"C:\\Work\\*.*", {".", "..", "a.ini", "b.INI", "c.txt", "README", "Sub"}},
      {u"C:\\Work\\readme.*", {"README"}},
      {u"C:\\Work\\SUB", {"Sub"}},  // a folder found by its name
      {u"C:\\Work\\*.bmp", {}},
      {u"C:\\nowhere\\*.*", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(list(c.pattern), c.names) << winsub::Utf16ToUtf8(c.pattern);
  WIN32_FIND_DATAW data;
  // An existing folder without a match reports file not found, while a missing folder reports path
  // not found.
  EXPECT_EQ(FindFirstFileW(u"C:\\Work\\*.bmp", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFileW(u"C:\\nowhere\\*.*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  HANDLE find = FindFirstFileW(u"C:\\Work\\a.ini", &data);
  EXPECT_FALSE(CloseHandle(find));  // a search ends with FindClose only
  EXPECT_TRUE(FindClose(find));

  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Work"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  // Removing Sub works because it is empty; Work above still holds files and was refused.
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\work\\sub"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Work\\Sub"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FilesTest, MappingIsReadOnlyAndOutlivesItsHandles) {
  Make(u"C:\\empty.dat", "");
  HANDLE empty =
      CreateFileW(u"C:\\empty.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(empty, INVALID_HANDLE_VALUE);
  // Zero for both size halves means the file's current size, and an empty file has nothing to map.
  // Failure is a null handle here, not INVALID_HANDLE_VALUE as with CreateFileW.
  EXPECT_EQ(CreateFileMappingW(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  CloseHandle(empty);

  Make(u"C:\\image.dat", "mapped bytes");
  HANDLE file =
      CreateFileW(u"C:\\image.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  // A length of zero maps everything from the offset to the end of the mapping.
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_TRUE(CloseHandle(file));
  // Both handles are closed by now; the view alone keeps the bytes readable until UnmapViewOfFile.
  // The length 12 is given because the file holds no terminator.
  EXPECT_EQ(std::string(static_cast<const char*>(view), 12), "mapped bytes");
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The first call ended the view, so its address is no longer accepted.
  EXPECT_FALSE(UnmapViewOfFile(view));
}

TEST_F(FilesTest, SixteenBitFileFunctionsOnAnsiPaths) {
  // The pieces add up to 2 + 12 + 1 + 3 = 18 bytes, which puts 0x28, or 40, at index 14. The zeros
  // are added as counted strings because a plain literal would be cut at its first null.
  Make(u"C:\\Windows\\bitmap.bmp", std::string("BM") + std::string(12, '\0') + "\x28" + std::string(3, '\0'));
  HFILE file = _lopen("c:\\windows\\BITMAP.BMP", OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  unsigned char header[18];
  EXPECT_EQ(_lread(file, header, sizeof(header)), 18u);
  EXPECT_EQ(header[14], 40);
  // The first read consumed all 18 bytes; at the end of the file the result is 0, not HFILE_ERROR.
  EXPECT_EQ(_lread(file, header, sizeof(header)), 0u);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(_lopen("C:\\missing.bmp", OF_READ), HFILE_ERROR);
}

TEST_F(FilesTest, ShortWriteCanBeInjected) {
  HANDLE file = CreateFileW(u"C:\\short.dat", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // Counts from here: the first write passes, the second stores 2 of its 4 bytes and fails with a
  // full disk, and the third passes again.
  winsub::faults::FailWriteAt(2);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(file, "abcd", 4, &n, nullptr));
  EXPECT_FALSE(WriteFile(file, "efgh", 4, &n, nullptr));
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_TRUE(WriteFile(file, "ij", 2, &n, nullptr));
  CloseHandle(file);
  // The two bytes of the failed write stay in the file and the next write follows them: abcd, ef,
  // ij.
  EXPECT_EQ(Read(u"C:\\short.dat"), "abcdefij");
}
