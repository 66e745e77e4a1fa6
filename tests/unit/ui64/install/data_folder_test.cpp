// The shared data folder (hidden, Administrators its owner, Everyone full access inherited
// below it), its removal when redirected, and the installation's small file helpers.
#include "ui64/install/data_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "services_machine.h"
#include "ui64/install/install_data.h"
#include "ui_context_fixture.h"
#include "winsub/machine.h"
#include "winsub/profile.h"
#include "winsub/wtext.h"

namespace {
// Eight characters long; the length returned for this path and the buffer that is too small for it
// are both checked against that count.
const char16_t kSharedFolderPath[] = u"C:\\_kolt";
// Unix milliseconds. The copy tests need just the order of the two stamps; they lie about 578 days
// apart, so rounding of file times cannot make them equal.
constexpr long long kOlderStampMs = 1600000000000LL;
constexpr long long kNewerStampMs = 1650000000000LL;

// Owner and DACL entries of a path as GetFileSecurityW gives them: "sid" and
// "type/flags/mask/sid" (mask in hex).
struct SharedFolderSecurity {
  std::string owner;
  // False stands for a descriptor without a DACL and equally for one that could not be read. True
  // with an empty aces list is a DACL without entries, or a null one.
  bool daclPresent = false;
  std::vector<std::string> aces;
};

// A binary SID holds its revision in byte 0, the count of sub-authorities in byte 1, a big-endian
// authority in bytes 2 to 7 and then 4-byte sub-authorities. Reading just byte 7 suffices for
// authorities below 256. The bytes 01 02, 00 00 00 00 00 05, 20 00 00 00, 20 02 00 00 give
// "S-1-5-32-544", the Administrators group.
std::string SharedFolderSidText(const BYTE* sid) {
  std::string text = "S-" + std::to_string(sid[0]) + "-" + std::to_string(sid[7]);
  for (BYTE i = 0; i < sid[1]; ++i) {
    DWORD sub;
    // Copied out rather than read through a cast, since the SID sits in a byte block without a
    // guaranteed DWORD alignment.
    std::memcpy(&sub, sid + 8 + 4 * i, 4);
    text += "-" + std::to_string(sub);
  }
  return text;
}

// Fetches owner and DACL with one call into a fixed block of 512 bytes. A failed call, a
// descriptor too large for the block included, gives back the empty default value and no test
// failure of its own.
SharedFolderSecurity SharedFolderSecurityOf(const std::u16string& path) {
  SharedFolderSecurity seen;
  std::vector<BYTE> block(512);
  DWORD needed = 0;
  if (!GetFileSecurityW(path.c_str(), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, block.data(),
                        static_cast<DWORD>(block.size()), &needed))
    return seen;
  // Both pointers end up pointing into block, so they are turned into text here and never leave
  // the function.
  PSID owner = nullptr;
  PACL dacl = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  GetSecurityDescriptorOwner(block.data(), &owner, &defaulted);
  GetSecurityDescriptorDacl(block.data(), &present, &dacl, &defaulted);
  if (owner) seen.owner = SharedFolderSidText(static_cast<BYTE*>(owner));
  seen.daclPresent = present != FALSE;
  // The first entry follows directly behind the ACL header. With no DACL, or a null one, at stays
  // null and the loop condition keeps it from being read.
  const BYTE* at = dacl ? reinterpret_cast<const BYTE*>(dacl) + sizeof(ACL) : nullptr;
  for (WORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACE_HEADER header;
    DWORD mask;
    std::memcpy(&header, at, sizeof header);
    // An access-allowed entry is a 4-byte header, a 4-byte mask and then the SID, hence the
    // offsets 4 and 8.
    std::memcpy(&mask, at + 4, 4);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", mask);
    seen.aces.push_back(std::to_string(header.AceType) + "/" + std::to_string(header.AceFlags) + "/" + hex +
                        "/" + SharedFolderSidText(at + 8));
    // Entries vary in length with their SID, so the step comes from the entry itself: 20 bytes for
    // Everyone, whose SID has one sub-authority.
    at += header.AceSize;
  }
  return seen;
}

// Type 0 allows access, flags 3 are object inherit (1) plus container inherit (2), 1F01FF is full
// file access and S-1-1-0 is Everyone.
const std::vector<std::string> kSharedFolderEveryoneEntry = {"0/3/1F01FF/S-1-1-0"};
// The same right as a file receives it from its folder: flag 16 marks an inherited entry, and the
// two inherit bits are gone because a file has nothing to pass them on to.
const std::vector<std::string> kSharedFolderInheritedEntry = {"0/16/1F01FF/S-1-1-0"};
}  // namespace

class DataFolderTest : public UiContextTest {
 protected:
  DataFolderTest() : UiContextTest(kByTest) {}
  // ASSERT_TRUE needs a function returning void, and its failure leaves this helper but not the
  // calling test. The tests also rely on missing parent folders being made, as for
  // C:\walk0\sub\g.ini.
  static void Write(const std::u16string& path, const std::string& text, long long unixMs = 0) {
    ASSERT_TRUE(test_machine::WriteDriveFile(path, text, unixMs));
  }
  // True for files and folders alike, since both have attributes.
  static bool Exists(const std::u16string& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  static FILETIME LastWrite(const std::u16string& path) {
    FILETIME time{};
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // EXPECT rather than ASSERT, because a function with a return value cannot use the latter. If
    // the open fails, the test is marked failed and the zero time is returned.
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    GetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return time;
  }
  static bool SameTime(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) == 0; }
  // A DACL of its own on a path: read-only access for Everyone, not inheritable.
  static void GiveOwnRights(const std::u16string& path) {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    // 64 bytes leave room to spare: the ACL header takes 8, the entry's header and mask 8 and the
    // Everyone SID 12, together 28.
    BYTE acl[64] = {};
    SECURITY_DESCRIPTOR sd{};
    ASSERT_TRUE(InitializeAcl(reinterpret_cast<PACL>(acl), sizeof acl, ACL_REVISION));
    // AddAccessAllowedAce sets no inherit flags, so this entry later reads back as
    // "0/0/120089/S-1-1-0", distinct from what the code under test applies.
    ASSERT_TRUE(AddAccessAllowedAce(reinterpret_cast<PACL>(acl), ACL_REVISION, 0x120089, everyone));
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    // The descriptor stores a pointer to acl, not a copy, so the buffer has to live until
    // SetFileSecurityW has run.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, reinterpret_cast<PACL>(acl), FALSE));
    ASSERT_TRUE(SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, &sd));
    FreeSid(everyone);
  }
  // The value is machine-wide, not per printer, and stays in force until the next call replaces
  // it.
  static void RedirectDataFolder(const std::u16string& folder) {
    services_test::SetHklmString(u"SOFTWARE\\MELVO\\KoltDrv", u"_KOLTDirectory", folder);
  }
};

// The folder and a file exist beforehand, so the first call has to secure a folder it did not
// make. The second call shows that repeating it answers 1 again and adds no second entry.
TEST_F(DataFolderTest, CreatingTheFolderTwiceSecuresTheFolderItselfOnly) {
  test_machine::MakeDriveDirectory(kSharedFolderPath);
  Write(u"C:\\_kolt\\old.ini", "[S]\r\n");
  EXPECT_EQ(CreateSharedDataFolder(printer_), 1);
  EXPECT_EQ(CreateSharedDataFolder(printer_), 1);
  EXPECT_EQ(GetFileAttributesW(kSharedFolderPath),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
  SharedFolderSecurity folder = SharedFolderSecurityOf(kSharedFolderPath);
  EXPECT_EQ(folder.owner, "S-1-5-32-544");
  EXPECT_EQ(folder.aces, kSharedFolderEveryoneEntry);
  // Written before the folder was secured, the old file gets no DACL: creation does not reach back
  // to existing children.
  EXPECT_FALSE(SharedFolderSecurityOf(u"C:\\_kolt\\old.ini").daclPresent);

  // What is made below later inherits the Everyone entry.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"V", u"C:\\_kolt\\new.ini"));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_kolt\\backup", nullptr));
  EXPECT_EQ(SharedFolderSecurityOf(u"C:\\_kolt\\new.ini").aces, kSharedFolderInheritedEntry);
  // A sub-folder's entry has flags 19: 16 for inherited plus 3, so it hands the entry on to its
  // own children, where a file shows just 16.
  EXPECT_EQ(SharedFolderSecurityOf(u"C:\\_kolt\\backup").aces,
            std::vector<std::string>{"0/19/1F01FF/S-1-1-0"});
}

TEST_F(DataFolderTest, ResecuringReachesTheFilesOfTheFolderNotItsSubFolders) {
  Write(u"C:\\_kolt\\a.ini", "a");
  Write(u"C:\\_kolt\\sub\\b.ini", "b");
  // A recognisable DACL on the deep file; finding it unchanged below proves that the walk did not
  // enter the sub-folder.
  GiveOwnRights(u"C:\\_kolt\\sub\\b.ini");
  PrinterContext* context = MakeContext(printer_);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(SecureSharedDataFolder(context), 1);
  EndContext(context);

  for (const char16_t* path : {u"C:\\_kolt", u"C:\\_kolt\\a.ini"}) {
    SharedFolderSecurity seen = SharedFolderSecurityOf(path);
    EXPECT_EQ(seen.owner, "S-1-5-32-544");
    // The file shows flags 3, not 16: its entry was set on it directly by the walk and did not
    // arrive by inheritance.
    EXPECT_EQ(seen.aces, kSharedFolderEveryoneEntry);
  }
  EXPECT_FALSE(SharedFolderSecurityOf(u"C:\\_kolt\\sub").daclPresent);
  EXPECT_EQ(SharedFolderSecurityOf(u"C:\\_kolt\\sub\\b.ini").aces,
            std::vector<std::string>{"0/0/120089/S-1-1-0"});
  // Securing leaves the hidden attribute alone.
  EXPECT_EQ(GetFileAttributesW(kSharedFolderPath) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// The two flags are independent. kWalkSubFolders puts the descriptor on the sub-folder itself
// without entering it; kWalkRecursive enters it and reaches its files but leaves the sub-folder as
// it was. Files directly in the folder receive it unless kWalkPathOnly is given, and the named
// folder gets it in every row.
TEST_F(DataFolderTest, WalkFlagsChooseWhichChildrenReceiveTheDescriptor) {
  struct Row {
    DWORD flags;
    bool file, subFolder, fileInSubFolder;
  };
  const Row rows[] = {
      {kWalkPathOnly, false, false, false},
      {0, true, false, false},
      {kWalkSubFolders, true, true, false},
      {kWalkRecursive, true, false, true},
      {kWalkSubFolders | kWalkRecursive, true, true, true},
  };
  int n = 0;
  for (const Row& row : rows) {
    // Each row gets a fresh folder, walk0 to walk4, because a DACL left by an earlier row would
    // look like one set by the current flags.
    std::u16string folder = u"C:\\walk" + std::u16string(1, static_cast<char16_t>(u'0' + n++));
    Write(folder + u"\\f.ini", "f");
    Write(folder + u"\\sub\\g.ini", "g");
    EXPECT_EQ(ApplyEveryoneDacl(folder.c_str(), row.flags), 1);
    SCOPED_TRACE(row.flags);
    EXPECT_EQ(SharedFolderSecurityOf(folder).aces, kSharedFolderEveryoneEntry);
    EXPECT_EQ(SharedFolderSecurityOf(folder + u"\\f.ini").daclPresent, row.file);
    EXPECT_EQ(SharedFolderSecurityOf(folder + u"\\sub").daclPresent, row.subFolder);
    EXPECT_EQ(SharedFolderSecurityOf(folder + u"\\sub\\g.ini").daclPresent, row.fileInSubFolder);
  }
}

TEST_F(DataFolderTest, TheDescriptorsHoldExactlyTheirOneEntryAndOwner) {
  PSECURITY_DESCRIPTOR dacl = BuildEveryoneDaclDescriptor();
  ASSERT_NE(dacl, nullptr);
  // Each flag starts as the opposite of what is expected, so a call that wrote nothing could not
  // pass.
  BOOL present = FALSE, defaulted = TRUE;
  PACL acl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(dacl, &present, &acl, &defaulted));
  EXPECT_TRUE(present);
  EXPECT_FALSE(defaulted);
  ASSERT_NE(acl, nullptr);
  EXPECT_EQ(acl->AclRevision, ACL_REVISION);
  EXPECT_EQ(acl->AceCount, 1);
  EXPECT_EQ(acl->AclSize, 8 + 8 + 12);  // ACL header, ACE header and mask, the one-part SID
  FreeDaclDescriptor(dacl);

  PSECURITY_DESCRIPTOR owner = BuildAdministratorsOwnerDescriptor();
  ASSERT_NE(owner, nullptr);
  PSID sid = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorOwner(owner, &sid, &defaulted));
  EXPECT_FALSE(defaulted);
  EXPECT_EQ(SharedFolderSidText(static_cast<BYTE*>(sid)), "S-1-5-32-544");
  // present is still TRUE from the first descriptor, so FALSE here is a real answer: this
  // descriptor carries an owner and no DACL, and applying it cannot disturb access rights.
  ASSERT_TRUE(GetSecurityDescriptorDacl(owner, &present, &acl, &defaulted));
  EXPECT_FALSE(present);
  FreeOwnerDescriptor(owner);
  // Both release functions accept null, so a caller may pass on the result of a failed build.
  FreeDaclDescriptor(nullptr);
  FreeOwnerDescriptor(nullptr);
}

TEST_F(DataFolderTest, TheDefaultFolderIsRemovedOnlyWhenTheDataFolderIsElsewhere) {
  WCHAR path[MAX_PATH];
  // The result is the length without the terminator.
  ASSERT_EQ(DefaultDataFolderPath(path, MAX_PATH), 8u);
  EXPECT_EQ(std::u16string(path), kSharedFolderPath);
  // Eight characters plus the terminator need nine places, so a buffer of eight is refused with 0.
  WCHAR small[8] = u"kept";
  EXPECT_EQ(DefaultDataFolderPath(small, 8), 0u);

  // Another spelling of the default folder is the folder in use: nothing is deleted.
  for (const char16_t* same : {u"C:\\_KOLT", u"c:\\\\_kolt\\", u"C:\\Windows\\..\\_kolt"}) {
    Write(u"C:\\_kolt\\user.ini", "settings");
    // The spellings differ in case, in doubled and trailing backslashes and in a ".." step. A
    // plain string comparison would take them for other folders and delete the settings in use.
    RedirectDataFolder(same);
    EXPECT_EQ(RemoveDefaultDataFolder(printer_, 0), 0) << winsub::Utf16ToUtf8(same);
    EXPECT_TRUE(Exists(u"C:\\_kolt\\user.ini"));
  }

  test_machine::MakeDriveDirectory(u"C:\\Shared");
  // A file one level down shows that the removal empties sub-folders too.
  Write(u"C:\\_kolt\\sub\\deep.ini", "x");
  RedirectDataFolder(u"C:\\Shared");
  EXPECT_EQ(RemoveDefaultDataFolder(printer_, 0), 1);
  EXPECT_FALSE(Exists(kSharedFolderPath));
  EXPECT_EQ(RemoveDefaultDataFolder(printer_, 0), 0);  // nothing left to list
}

TEST_F(DataFolderTest, AReadOnlyFileKeepsItsFolder) {
  Write(u"C:\\_kolt\\locked.ini", "x");
  Write(u"C:\\_kolt\\loose.ini", "y");
  ASSERT_TRUE(SetFileAttributesW(u"C:\\_kolt\\locked.ini", FILE_ATTRIBUTE_READONLY));
  // The answer is 1 although locked.ini survives, so it does not tell a caller that the folder is
  // empty.
  EXPECT_EQ(DeleteFolderContents(kSharedFolderPath), 1);
  EXPECT_TRUE(Exists(u"C:\\_kolt\\locked.ini"));
  EXPECT_FALSE(Exists(u"C:\\_kolt\\loose.ini"));
  test_machine::MakeDriveDirectory(u"C:\\Shared");
  RedirectDataFolder(u"C:\\Shared");
  // The read-only file keeps the folder from being empty, its removal fails, and the answer is 0
  // even though the data folder is elsewhere.
  EXPECT_EQ(RemoveDefaultDataFolder(printer_, 0), 0);
  EXPECT_TRUE(Exists(kSharedFolderPath));
  EXPECT_EQ(DeleteFolderContents(u"C:\\NoSuchFolder"), 0);
  EXPECT_EQ(DeleteFolderContents(nullptr), 0);
}

// Modes 0 and 2 replace a target older than the source; with equal times mode 0 leaves it. Mode 1
// only fills in a missing target: an existing one counts as success, 1, and keeps its "old"
// content. A missing source answers 0 in both modes tried.
TEST_F(DataFolderTest, CopyFileIfChangedCopiesByModeAndTime) {
  struct Row {
    const char* name;
    int mode;
    bool sourceExists, targetExists;
    long long targetTime;  // when it exists
    int result;
    const char* targetAfter;
  };
  const Row rows[] = {
      {"mode 0, no target", 0, true, false, 0, 1, "new"},
      {"mode 0, older target", 0, true, true, kOlderStampMs, 1, "new"},
      {"mode 0, same time", 0, true, true, kNewerStampMs, 0, "old"},
      {"mode 2, older target", 2, true, true, kOlderStampMs, 1, "new"},
      {"mode 1, no target", 1, true, false, 0, 1, "new"},
      {"mode 1, older target", 1, true, true, kOlderStampMs, 1, "old"},
      {"mode 0, no source", 0, false, true, kOlderStampMs, 0, "old"},
      {"mode 1, no source", 1, false, false, 0, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Clears what the previous row left; the results are ignored because either file may be
    // absent.
    DeleteFileW(u"C:\\d\\source.ini");
    DeleteFileW(u"C:\\d\\target.ini");
    if (row.sourceExists) Write(u"C:\\d\\source.ini", "new", kNewerStampMs);
    if (row.targetExists) Write(u"C:\\d\\target.ini", "old", row.targetTime);
    EXPECT_EQ(CopyFileIfChanged(u"C:\\d\\target.ini", u"C:\\d\\source.ini", row.mode), row.result);
    // A target that does not exist reads as an empty string, which the last row relies on.
    EXPECT_EQ(test_machine::ReadDriveFile(u"C:\\d\\target.ini"), row.targetAfter);
    EXPECT_FALSE(Exists(u"C:\\d\\~target.ini.tmp"));
  }
  Write(u"C:\\d\\source.ini", "new", kNewerStampMs);
  EXPECT_EQ(CopyFileIfChanged(u"C:\\D\\SOURCE.INI", u"C:\\d\\source.ini", 0), 1);  // the same file
  // A bare file name on either side is refused; both paths need their folder.
  EXPECT_EQ(CopyFileIfChanged(u"target.ini", u"C:\\d\\source.ini", 0), 0);
  EXPECT_EQ(CopyFileIfChanged(u"C:\\d\\target.ini", u"source.ini", 0), 0);

  // A read-only target is replaced as the forced delete used to allow.
  Write(u"C:\\d\\target.ini", "old", kOlderStampMs);
  ASSERT_TRUE(SetFileAttributesW(u"C:\\d\\target.ini", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(CopyFileIfChanged(u"C:\\d\\target.ini", u"C:\\d\\source.ini", 0), 1);
  EXPECT_EQ(test_machine::ReadDriveFile(u"C:\\d\\target.ini"), "new");
}

// The copy goes to a temporary name first: when it fails, the old target is still there.
TEST_F(DataFolderTest, AFailedCopyLeavesTheTargetInPlace) {
  Write(u"C:\\d\\source.ini", "new", kNewerStampMs);
  Write(u"C:\\d\\target.ini", "old", kOlderStampMs);
  // Share mode 0 shuts out every other open of the source while held is open. The target is older,
  // so by the times alone a copy would be due, and the 0 comes from the blocked source.
  HANDLE held = CreateFileW(u"C:\\d\\source.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CopyFileIfChanged(u"C:\\d\\target.ini", u"C:\\d\\source.ini", 0), 0);
  CloseHandle(held);
  EXPECT_EQ(test_machine::ReadDriveFile(u"C:\\d\\target.ini"), "old");
  EXPECT_FALSE(Exists(u"C:\\d\\~target.ini.tmp"));
}

TEST_F(DataFolderTest, IniPutStringKeepTimeWritesAndPutsTheTimeBack) {
  // The stamp lies well in the past, so a write that did not restore it would show as a changed
  // time.
  Write(u"C:\\d\\kept.ini", "[S]\r\nA=1\r\n", kOlderStampMs);
  FILETIME before = LastWrite(u"C:\\d\\kept.ini");
  EXPECT_EQ(IniPutStringKeepTime(u"S", u"B", u"2", u"C:\\d\\kept.ini", 1), 1);
  EXPECT_EQ(test_machine::ReadDriveFile(u"C:\\d\\kept.ini"), "[S]\r\nA=1\r\nB=2\r\n");
  EXPECT_TRUE(SameTime(LastWrite(u"C:\\d\\kept.ini"), before));
  // A null value deletes the key, and the time is put back in mode 0 as well.
  EXPECT_EQ(IniPutStringKeepTime(u"S", u"A", nullptr, u"C:\\d\\kept.ini", 0), 1);
  EXPECT_EQ(test_machine::ReadDriveFile(u"C:\\d\\kept.ini"), "[S]\r\nB=2\r\n");
  EXPECT_TRUE(SameTime(LastWrite(u"C:\\d\\kept.ini"), before));

  // Mode 0 makes the file; mode 1 writes nothing into a file it cannot open.
  EXPECT_EQ(IniPutStringKeepTime(u"S", u"K", u"V", u"C:\\d\\made.ini", 0), 1);
  EXPECT_EQ(test_machine::ReadDriveFile(u"C:\\d\\made.ini"), "[S]\r\nK=V\r\n");
  // Read-only blocks opening the file for writing, which is how mode 1 is brought to its refusal.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\d\\made.ini", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(IniPutStringKeepTime(u"S", u"K", u"W", u"C:\\d\\made.ini", 1), 0);
  EXPECT_EQ(test_machine::ReadDriveFile(u"C:\\d\\made.ini"), "[S]\r\nK=V\r\n");
}

TEST_F(DataFolderTest, SmallFileHelpersAnswerAsTheInstallerExpects) {
  Write(u"C:\\d\\a.tmp", "a");
  Write(u"C:\\d\\b.tmp", "b");
  Write(u"C:\\d\\c.ini", "c");
  ASSERT_TRUE(SetFileAttributesW(u"C:\\d\\b.tmp", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  // The answer is 1 for two deleted files, so it is a yes or no and not a count. The read-only,
  // hidden b.tmp goes too.
  EXPECT_EQ(DeleteFilesByPattern(u"C:\\d\\*.tmp"), 1);
  EXPECT_FALSE(Exists(u"C:\\d\\a.tmp"));
  EXPECT_FALSE(Exists(u"C:\\d\\b.tmp"));
  EXPECT_TRUE(Exists(u"C:\\d\\c.ini"));
  EXPECT_EQ(DeleteFilesByPattern(u"C:\\d\\*.tmp"), 0);
  // A pattern without a folder is refused rather than applied to the current directory.
  EXPECT_EQ(DeleteFilesByPattern(u"*.ini"), 0);
  EXPECT_EQ(DeleteFilesByPattern(nullptr), 0);

  ASSERT_TRUE(SetFileAttributesW(u"C:\\d\\c.ini", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(ClearReadOnly(u"C:\\d\\c.ini"), 1);
  // Just the read-only bit is cleared; hidden stays.
  EXPECT_EQ(GetFileAttributesW(u"C:\\d\\c.ini"), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  // A missing file counts as success, since nothing read-only stands in the way.
  EXPECT_EQ(ClearReadOnly(u"C:\\d\\missing.ini"), 1);

  EXPECT_EQ(CreateDirectoryIfMissing(u"C:\\d\\new"), 1);
  EXPECT_EQ(CreateDirectoryIfMissing(u"C:\\d\\new"), 1);
  // A file of that name is not a directory, so it answers 0 where an existing folder answers 1.
  // The next case shows that missing parents are not created.
  EXPECT_EQ(CreateDirectoryIfMissing(u"C:\\d\\c.ini"), 0);
  EXPECT_EQ(CreateDirectoryIfMissing(u"C:\\no\\such\\parent"), 0);
  EXPECT_EQ(CreateDirectoryIfMissing(nullptr), 0);
}

TEST_F(DataFolderTest, TheLocalAppDataLowPathIsCopiedOnlyWhenItFits) {
  WCHAR path[MAX_PATH] = {};
  ASSERT_EQ(GetLocalAppDataLowDir(path, MAX_PATH), 1);
  std::u16string found = path;
  // 17 is the length of the expected ending: 8 for "\AppData" and 9 for "\LocalLow".
  EXPECT_EQ(found.substr(found.size() - 17), u"\\AppData\\LocalLow");
  DWORD length = static_cast<DWORD>(found.size());
  WCHAR exact[MAX_PATH] = {};
  // One place beyond the length, for the terminator, is the smallest size that succeeds. One less
  // answers 0 and leaves the caller's buffer untouched.
  EXPECT_EQ(GetLocalAppDataLowDir(exact, length + 1), 1);
  EXPECT_EQ(std::u16string(exact), found);
  WCHAR kept[MAX_PATH] = u"kept";
  EXPECT_EQ(GetLocalAppDataLowDir(kept, length), 0);
  EXPECT_EQ(std::u16string(kept), u"kept");
  EXPECT_EQ(GetLocalAppDataLowDir(nullptr, MAX_PATH), 0);

  for (const char* module : {"builtin.shell32.dll", "builtin.ole32.dll"}) {
    // With either library switched off the lookup answers 0 and writes nothing. The setting is
    // restored at the end of each round, so the second round tests its library alone.
    ASSERT_TRUE(winsub::machine::SetSetting(module, "0"));
    EXPECT_EQ(GetLocalAppDataLowDir(kept, MAX_PATH), 0) << module;
    EXPECT_EQ(std::u16string(kept), u"kept");
    ASSERT_TRUE(winsub::machine::SetSetting(module, "1"));
  }
}
