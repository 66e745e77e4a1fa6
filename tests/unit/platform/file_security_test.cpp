// Files' security as the data folder code relies on it: descriptors stored per path, handed
// back self-relative, inherited by what is made later below an inheritable entry, and gone
// with the file; AddAce; MoveFileExW replacing a file in one step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/memory.h"
#include "winsub/profile.h"
#include "winsub/security.h"
#include "winsub/security_store.h"
#include "winsub/wtext.h"

namespace {
// Exercises descriptors set on files and folders, the entries new children take from their folder,
// access lists built by hand, and a move that carries security along. Most tests build an
// OwnedDescriptor, store it with SetFileSecurityW, then read it back through Security, which turns
// the returned block into text that can be compared with what Ace builds. Order matters in the
// inheritance tests: the folder's descriptor has to be set before a child is made for the child to
// receive anything. Some tests also read the store's own list of records, and those expect it to
// hold nothing at the start.
constexpr DWORD kAll = FILE_ALL_ACCESS;

// An absolute descriptor with one allowed ACE for Everyone (flags as given) and an owner.
struct OwnedDescriptor {
  // Absolute form: sd holds pointers to acl and admins, so it can be used only while this object
  // lives.
  SECURITY_DESCRIPTOR sd{};
  // Must be at least as large as the size given to InitializeAcl below, which is 28 bytes for this
  // one entry.
  std::vector<BYTE> acl = std::vector<BYTE>(64, 0);
  PSID world = nullptr;
  PSID admins = nullptr;
  explicit OwnedDescriptor(BYTE aceFlags, DWORD mask = kAll) {
    SID_IDENTIFIER_AUTHORITY worldAuthority = SECURITY_WORLD_SID_AUTHORITY;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    AllocateAndInitializeSid(&worldAuthority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &world);
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                             &admins);
    auto* list = reinterpret_cast<PACL>(acl.data());
    // The ACL header takes 8 bytes, the entry's header and mask 8 more, and the SID 12 (8 plus one
    // 4-byte subauthority), 28 in all.
    InitializeAcl(list, 8 + 8 + GetLengthSid(world), ACL_REVISION);
    AddAccessAllowedAceEx(list, ACL_REVISION, aceFlags, mask, world);
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, list, FALSE);
    SetSecurityDescriptorOwner(&sd, admins, FALSE);
  }
  // The SIDs come from AllocateAndInitializeSid and so go back through FreeSid; sd still points at
  // admins until then.
  ~OwnedDescriptor() {
    FreeSid(world);
    FreeSid(admins);
  }
};

// What GetFileSecurityW says of a path: owner and DACL entries as text.
struct Seen {
  // Stays false when the path could not be read or the block was not marked self-relative, so
  // tests can tell a failed query from an empty result.
  bool ok = false;
  std::string owner;
  // Kept apart from aces because a missing DACL and a present one without entries both leave that
  // list empty.
  bool daclPresent = false;
  std::vector<std::string> aces;  // "type/flags/mask/sid"
};

// Reads the SID's binary layout: revision in byte 0, subauthority count in byte 1, the authority
// in bytes 2 to 7 with the lowest last, then 4-byte subauthorities from byte 8. Only byte 7 of the
// authority is printed, enough for values below 256. Administrators, with authority 5 and
// subauthorities 32 and 544, becomes S-1-5-32-544.
std::string SidText(PSID sid) {
  auto* bytes = static_cast<const BYTE*>(sid);
  std::string text = "S-" + std::to_string(bytes[0]) + "-" + std::to_string(bytes[7]);
  for (BYTE i = 0; i < bytes[1]; ++i) {
    DWORD sub;
    std::memcpy(&sub, bytes + 8 + 4 * i, 4);
    text += "-" + std::to_string(sub);
  }
  return text;
}

// Asks twice, first without a buffer to learn the size and then with a block of that size. The
// first call has to fail with ERROR_INSUFFICIENT_BUFFER; another outcome, such as a missing path,
// returns a Seen with ok false.
Seen Security(const char16_t* path) {
  Seen seen;
  DWORD needed = 0;
  if (GetFileSecurityW(path, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return seen;
  std::vector<BYTE> block(needed);
  if (!GetFileSecurityW(path, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, block.data(), needed,
                        &needed))
    return seen;
  seen.ok = (reinterpret_cast<SECURITY_DESCRIPTOR_RELATIVE*>(block.data())->Control & SE_SELF_RELATIVE) != 0;
  PSID owner = nullptr;
  BOOL defaulted = FALSE, present = FALSE;
  PACL dacl = nullptr;
  GetSecurityDescriptorOwner(block.data(), &owner, &defaulted);
  GetSecurityDescriptorDacl(block.data(), &present, &dacl, &defaulted);
  if (owner) seen.owner = SidText(owner);
  seen.daclPresent = present != FALSE;
  // Entries follow the 8-byte ACL header directly. Without a DACL the pointer stays null and the
  // loop below does not run.
  BYTE* at = dacl ? reinterpret_cast<BYTE*>(dacl) + sizeof(ACL) : nullptr;
  for (WORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACE_HEADER header;
    DWORD mask;
    std::memcpy(&header, at, sizeof header);
    // An allowed entry has its mask at offset 4, after the header, and its SID at offset 8.
    // Copying avoids relying on alignment inside the byte block.
    std::memcpy(&mask, at + 4, 4);
    seen.aces.push_back(std::to_string(header.AceType) + "/" + std::to_string(header.AceFlags) + "/" +
                        std::to_string(mask) + "/" + SidText(at + 8));
    // Entries vary in length with their SID, so the entry's own size leads to the next one.
    at += header.AceSize;
  }
  return seen;
}

// Builds the text Security gives for an allowed entry for Everyone with full access: Ace(3) is
// 0/3/2032127/S-1-1-0.
std::string Ace(int flags) { return "0/" + std::to_string(flags) + "/" + std::to_string(kAll) + "/S-1-1-0"; }

class FileSecurityTest : public MachineTest {
 protected:
  // The handle shares nothing and must be closed before the caller opens, copies, moves or deletes
  // the file. A failed ASSERT leaves only this helper, and the calling test goes on.
  static void Make(const char16_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
};
}  // namespace

TEST_F(FileSecurityTest, AStoredDescriptorComesBackSelfRelative) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Shared", nullptr));
  // Nothing has been set yet, but the query succeeds: a default owner is reported and no DACL.
  Seen before = Security(u"C:\\Shared");
  ASSERT_TRUE(before.ok);
  EXPECT_EQ(before.owner, "S-1-5-32-544");  // the default owner
  EXPECT_FALSE(before.daclPresent);

  OwnedDescriptor descriptor(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  // Uses another case on purpose; the entry must show up under the name the folder was created
  // with.
  ASSERT_TRUE(SetFileSecurityW(u"c:\\SHARED", DACL_SECURITY_INFORMATION, &descriptor.sd));
  Seen after = Security(u"C:\\Shared");
  EXPECT_TRUE(after.daclPresent);
  // 3 is OBJECT_INHERIT_ACE (1) plus CONTAINER_INHERIT_ACE (2).
  EXPECT_EQ(after.aces, std::vector<std::string>{Ace(3)});

  // A short buffer says how much is needed.
  DWORD needed = 0;
  BYTE small[8];
  EXPECT_FALSE(GetFileSecurityW(u"C:\\Shared", DACL_SECURITY_INFORMATION, small, sizeof small, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // 20 bytes of relative header and the 28-byte ACL make 48. The owner is not counted because only
  // the DACL was asked for.
  EXPECT_EQ(needed, sizeof(SECURITY_DESCRIPTOR_RELATIVE) + 8 + 8 + 12);
}

TEST_F(FileSecurityTest, AMissingPathHasNoSecurity) {
  OwnedDescriptor descriptor(0);
  EXPECT_FALSE(SetFileSecurityW(u"C:\\Missing.txt", DACL_SECURITY_INFORMATION, &descriptor.sd));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  DWORD needed = 0;
  EXPECT_FALSE(GetFileSecurityW(u"C:\\No\\Missing.txt", DACL_SECURITY_INFORMATION, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The refused call must not leave a record behind for a path that does not exist.
  EXPECT_TRUE(winsub::machine::FileSecurityRecords().empty());
}

// What a child receives from its folder's one entry, by the entry's flags and the child's kind.
TEST_F(FileSecurityTest, NewChildrenInheritTheirFoldersInheritableEntries) {
  struct Row {
    BYTE parentFlags;
    bool folder;
    int childFlags;  // -1: nothing inherited
  };
  // An entry with only OBJECT_INHERIT_ACE reaches a subfolder as 1 + 8 + 16 = 25: inherit-only, so
  // it does not apply to the folder itself but can still pass to files inside. With
  // NO_PROPAGATE_INHERIT_ACE the subfolder gets the entry with just INHERITED_ACE, and inheritance
  // stops there.
  const Row rows[] = {
      {OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, false, INHERITED_ACE},
      {OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, true,
       OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | INHERITED_ACE},
      {CONTAINER_INHERIT_ACE, false, -1},
      {CONTAINER_INHERIT_ACE, true, CONTAINER_INHERIT_ACE | INHERITED_ACE},
      {OBJECT_INHERIT_ACE, false, INHERITED_ACE},
      {OBJECT_INHERIT_ACE, true, OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE | INHERITED_ACE},
      {OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | NO_PROPAGATE_INHERIT_ACE, true, INHERITED_ACE},
      {0, false, -1},
      {0, true, -1},
  };
  int n = 0;
  for (const Row& row : rows) {
    // Each row gets its own folder, F0, F1 and so on, so no entry from an earlier row can reach
    // this child.
    std::u16string folder = u"C:\\F" + winsub::Utf8ToUtf16(std::to_string(n++));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    OwnedDescriptor descriptor(row.parentFlags);
    ASSERT_TRUE(SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, &descriptor.sd));
    std::u16string child = folder + u"\\child";
    if (row.folder)
      ASSERT_TRUE(CreateDirectoryW(child.c_str(), nullptr));
    else
      Make(child.c_str());
    Seen seen = Security(child.c_str());
    SCOPED_TRACE(std::to_string(row.parentFlags) + (row.folder ? " folder" : " file"));
    // A child that inherits nothing has no DACL at all, rather than an empty one.
    if (row.childFlags < 0) {
      EXPECT_FALSE(seen.daclPresent);
    } else {
      EXPECT_EQ(seen.aces, std::vector<std::string>{Ace(row.childFlags)});
    }
  }
}

// Every way a file comes into being inherits; a change of the folder later reaches no child,
// and a deleted file's record goes with it.
TEST_F(FileSecurityTest, InheritanceHappensWhenAFileIsMadeAndEndsWithIt) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Data", nullptr));
  // Made before the folder has an inheritable entry, so it must still be without a DACL at the
  // end.
  Make(u"C:\\Data\\before.txt");
  OwnedDescriptor descriptor(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  ASSERT_TRUE(SetFileSecurityW(u"C:\\Data", DACL_SECURITY_INFORMATION, &descriptor.sd));
  Make(u"C:\\Data\\made.txt");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"V", u"C:\\Data\\new.ini"));
  ASSERT_TRUE(CopyFileW(u"C:\\Data\\made.txt", u"C:\\Data\\copy.txt", TRUE));
  for (const char16_t* path : {u"C:\\Data\\made.txt", u"C:\\Data\\new.ini", u"C:\\Data\\copy.txt"})
    EXPECT_EQ(Security(path).aces, std::vector<std::string>{Ace(INHERITED_ACE)}) << winsub::Utf16ToUtf8(path);
  EXPECT_FALSE(Security(u"C:\\Data\\before.txt").daclPresent);

  // Differs from the first descriptor in both mask and flags. Ace always names the full mask, so a
  // change passed down to made.txt would show in the comparison.
  OwnedDescriptor readOnly(OBJECT_INHERIT_ACE, 0x120089);
  ASSERT_TRUE(SetFileSecurityW(u"C:\\Data", DACL_SECURITY_INFORMATION, &readOnly.sd));
  EXPECT_EQ(Security(u"C:\\Data\\made.txt").aces, std::vector<std::string>{Ace(INHERITED_ACE)});

  ASSERT_TRUE(DeleteFileW(u"C:\\Data\\made.txt"));
  OwnedDescriptor none(0);
  // The folder's entry is made non-inheritable before the name is used again. A DACL on the new
  // made.txt could then only be left over from the deleted file.
  ASSERT_TRUE(SetFileSecurityW(u"C:\\Data", DACL_SECURITY_INFORMATION, &none.sd));
  Make(u"C:\\Data\\made.txt");
  EXPECT_FALSE(Security(u"C:\\Data\\made.txt").daclPresent);
}

TEST_F(FileSecurityTest, TheStoreListsRecordsUnderWindowsPaths) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_kolt", nullptr));
  OwnedDescriptor descriptor(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  // The owner is stored this time too, and the path differs in case from the folder's name; the
  // record below must carry the name as created.
  ASSERT_TRUE(
      SetFileSecurityW(u"C:\\_KOLT", OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &descriptor.sd));
  Make(u"C:\\_kolt\\a.ini");
  auto records = winsub::machine::FileSecurityRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].path, u"C:\\_kolt");
  EXPECT_EQ(records[0].owner, "S-1-5-32-544");
  ASSERT_EQ(records[0].aces.size(), 1u);
  EXPECT_EQ(records[0].aces[0].flags, 3);
  EXPECT_EQ(records[0].aces[0].mask, kAll);
  EXPECT_EQ(records[0].aces[0].sid, "S-1-1-0");
  EXPECT_EQ(records[1].path, u"C:\\_kolt\\a.ini");
  // A child takes over entries but not the folder's owner, so its record has none.
  EXPECT_EQ(records[1].owner, "");
  EXPECT_EQ(records[1].aces[0].flags, INHERITED_ACE);
  // The file has to go first, since a folder with something in it cannot be removed.
  ASSERT_TRUE(DeleteFileW(u"C:\\_kolt\\a.ini"));
  ASSERT_TRUE(RemoveDirectoryW(u"C:\\_kolt"));
  EXPECT_TRUE(winsub::machine::FileSecurityRecords().empty());
}

TEST_F(FileSecurityTest, AddAceInsertsWholeEntriesWhereAsked) {
  SID_IDENTIFIER_AUTHORITY worldAuthority = SECURITY_WORLD_SID_AUTHORITY;
  PSID world = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&worldAuthority, 1, 0, 0, 0, 0, 0, 0, 0, 0, &world));
  // Laid out by hand: 4 bytes of header, 4 of mask and 12 of SID. The header's AceSize must agree
  // with the length passed to AddAce.
  BYTE ace[20] = {};
  ACE_HEADER header{ACCESS_ALLOWED_ACE_TYPE, 0, sizeof ace};
  std::memcpy(ace, &header, sizeof header);
  std::memcpy(ace + 8, world, 12);
  // Room for the ACL header and exactly three entries, 68 bytes, so that a fourth must be refused.
  std::vector<BYTE> block(8 + 3 * sizeof ace, 0);
  auto* acl = reinterpret_cast<PACL>(block.data());
  ASSERT_TRUE(InitializeAcl(acl, static_cast<DWORD>(block.size()), ACL_REVISION));
  // MAXDWORD appends, giving masks 1, 2. The later insert at index 0 moves both back, giving 4, 1,
  // 2.
  for (DWORD mask : {1u, 2u}) {
    std::memcpy(ace + 4, &mask, 4);
    ASSERT_TRUE(AddAce(acl, ACL_REVISION, MAXDWORD, ace, sizeof ace));
  }
  DWORD first = 4;
  std::memcpy(ace + 4, &first, 4);
  ASSERT_TRUE(AddAce(acl, ACL_REVISION, 0, ace, sizeof ace));
  ASSERT_EQ(acl->AceCount, 3);
  std::vector<DWORD> masks;
  for (int i = 0; i < 3; ++i) {
    DWORD mask;
    // Skips the ACL header, i whole entries and the entry's own header: for i = 1 the mask is at 8
    // + 20 + 4 = 32.
    std::memcpy(&mask, block.data() + 8 + i * sizeof ace + 4, 4);
    masks.push_back(mask);
  }
  EXPECT_EQ(masks, (std::vector<DWORD>{4, 1, 2}));
  EXPECT_FALSE(AddAce(acl, ACL_REVISION, MAXDWORD, ace, sizeof ace));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALLOTTED_SPACE_EXCEEDED));
  EXPECT_FALSE(AddAce(acl, ACL_REVISION, MAXDWORD, ace, sizeof ace - 1));  // a cut entry
  FreeSid(world);
}

TEST_F(FileSecurityTest, MoveFileExReplacesInOneStepAndTakesAttributesAndSecurityAlong) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\D", nullptr));
  Make(u"C:\\D\\new.tmp");
  Make(u"C:\\D\\target.ini");
  // The folder C:\D has no entries to pass on, so an entry found on the target later must have
  // come with the moved file.
  OwnedDescriptor descriptor(0);
  ASSERT_TRUE(SetFileSecurityW(u"C:\\D\\new.tmp", DACL_SECURITY_INFORMATION, &descriptor.sd));
  ASSERT_TRUE(SetFileAttributesW(u"C:\\D\\new.tmp", FILE_ATTRIBUTE_HIDDEN));

  EXPECT_FALSE(MoveFileExW(u"C:\\D\\new.tmp", u"C:\\D\\target.ini", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Even with MOVEFILE_REPLACE_EXISTING a read-only target is refused, which is why its attributes
  // are reset before the move that should succeed.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\D\\target.ini", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(MoveFileExW(u"C:\\D\\new.tmp", u"C:\\D\\target.ini", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(SetFileAttributesW(u"C:\\D\\target.ini", FILE_ATTRIBUTE_NORMAL));

  ASSERT_TRUE(MoveFileExW(u"C:\\D\\new.tmp", u"C:\\D\\target.ini", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetFileAttributesW(u"C:\\D\\new.tmp"), INVALID_FILE_ATTRIBUTES);
  // Exactly the moved file's attributes, with nothing merged in from the file it replaced.
  EXPECT_EQ(GetFileAttributesW(u"C:\\D\\target.ini"), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(Security(u"C:\\D\\target.ini").aces, std::vector<std::string>{Ace(0)});
  EXPECT_FALSE(MoveFileExW(u"C:\\D\\gone.tmp", u"C:\\D\\x.ini", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}
