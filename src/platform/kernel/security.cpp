/*
 * Emulates the Windows token, SID, ACL and access-check calls for a process whose user comes from
 * machine settings. A per-thread record says whether the thread impersonates and as whom; tokens
 * are heap copies of an identity, reached through the handle table. SIDs are computed from the
 * identity on request, so GetTokenInformation and AccessCheck agree on who a token stands for.
 * ACLs and descriptors are edited in the caller's memory: initialise them, add ACEs, then set
 * owner, group and DACL. AccessCheck joins both halves, and needs an impersonation token and a
 * descriptor with owner and group.
 */
#include "winsub/security.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "kernel/handle_table.h"
#include "kernel/identity.h"
#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/memory.h"
#include "winsub/wtext.h"

namespace winsub::internal {
namespace {
struct Token {
  Identity id;
  bool impersonation;
};

void CloseToken(void* object) { delete static_cast<Token*>(object); }
// Tokens are kernel objects: CloseHandle closes them.
const HandleKind kTokenKind = {"token", CloseToken, nullptr, true};

struct ThreadState {
  std::string root;  // a thread starts afresh on another machine (tests switch roots)
  bool initialised = false;
  bool impersonating = false;
  // Meaningful only while impersonating is true; clearing the flag leaves the old value here,
  // which DetachThreadToken relies on.
  Identity id;
};
thread_local ThreadState tThread;

Identity MachineUser() {
  Identity id;
  id.name = Utf8ToUtf16(machine::GetSetting("user.name", "User"));
  id.admin = machine::GetSettingInt("user.admin", 0) != 0;
  return id;
}

bool ProcessIsSpooler() { return machine::GetSettingInt("user.impersonating", 0) != 0; }

// The identity behind the thread's own: SYSTEM with administrator rights in spooler mode,
// otherwise the configured user.
Identity ProcessIdentity() {
  if (!ProcessIsSpooler()) return MachineUser();
  return Identity{u"SYSTEM", true, true};
}

// Reach the thread's state through this function, not tThread: it does the set-up on first use and
// again when the machine root has changed, which drops any impersonation set under the old root.
ThreadState& Thread() {
  std::string root = machine::Root();
  if (!tThread.initialised || tThread.root != root) {
    tThread.initialised = true;
    tThread.root = root;
    // In spooler mode a thread starts out impersonating the machine user, so the SYSTEM identity
    // shows only after RevertToSelf, DetachThreadToken or ImpersonateSelf.
    tThread.impersonating = ProcessIsSpooler();
    if (tThread.impersonating) tThread.id = MachineUser();
  }
  return tThread;
}

HANDLE NewToken(const Identity& id, bool impersonation) {
  auto* token = new Token{id, impersonation};
  HANDLE handle = AddHandle(&kTokenKind, token);
  // The handle table owns the token once AddHandle succeeds; without a handle nothing else would
  // free it.
  if (handle == nullptr) delete token;
  return handle;
}

// A token's contents; tokens never change after they are made.
bool FindToken(HANDLE handle, Token* copy) {
  auto* token = static_cast<Token*>(LookupHandle(handle, &kTokenKind));
  if (token == nullptr) return false;
  *copy = *token;
  return true;
}
}  // namespace

Identity EffectiveIdentity() {
  ThreadState& thread = Thread();
  return thread.impersonating ? thread.id : ProcessIdentity();
}

// Stops impersonation and moves the identity into a token, which the caller gives back with
// AttachThreadToken or drops with CloseTokenHandle. A thread that is not impersonating gets null.
HANDLE DetachThreadToken() {
  ThreadState& thread = Thread();
  if (!thread.impersonating) return nullptr;
  thread.impersonating = false;
  return NewToken(thread.id, true);
}

// Uses up the handle on success. On failure the thread's state is unchanged and the handle is not
// closed here.
bool AttachThreadToken(HANDLE handle) {
  Token token;
  if (!FindToken(handle, &token)) return false;
  ThreadState& thread = Thread();
  thread.impersonating = true;
  thread.id = token.id;
  CloseTokenHandle(handle);
  return true;
}

bool CloseTokenHandle(HANDLE handle) {
  void* token = TakeHandle(handle, &kTokenKind);
  if (token == nullptr) return false;
  // TakeHandle hands the object over along with removing the handle, so it must be freed here.
  CloseToken(token);
  return true;
}

// Text with its terminator into buffer; *size holds the capacity in and the count out (both
// with the terminator), and on a short buffer the count needed with error 122.
static BOOL CopyTextOut(const std::u16string& text, LPWSTR buffer, LPDWORD size) {
  // Counts are in characters, not bytes: "User" needs 5, and 10 bytes are copied. size must not be
  // null; both callers check that first.
  DWORD needed = static_cast<DWORD>(text.size() + 1);
  bool fits = buffer != nullptr && *size >= needed;
  *size = needed;
  if (!fits) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, text.c_str(), needed * sizeof(WCHAR));
  return TRUE;
}

// Profiles live in the virtual drive; the spooler's own account has the system profile.
BOOL WINAPI UserEnvGetUserProfileDirectoryW(HANDLE handle, LPWSTR dir, LPDWORD size) {
  Token token;
  if (!FindToken(handle, &token)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The system flag decides, not the name, so a configured user who happens to be called SYSTEM
  // still gets a directory under Users.
  std::u16string path = token.id.system ? std::u16string(u"C:\\Windows\\System32\\config\\systemprofile")
                                        : u"C:\\Users\\" + token.id.name;
  std::string host;
  std::error_code ec;
  // Done before the buffer is checked, so even a call that only asks for the size creates the
  // directory. The error code keeps a failed creation from throwing, and the path is returned
  // regardless.
  if (machine::ToHostPath(path, host)) std::filesystem::create_directories(host, ec);
  return CopyTextOut(path, dir, size);
}
}  // namespace winsub::internal

using winsub::internal::Identity;

namespace {
// A SID in its binary layout: revision, count, 6-byte authority, 32-bit sub-authorities.
struct SidHeader {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY Authority;
};
// Sub-authorities start at offset 8; SidLength, MakeSid and AllocateAndInitializeSid write that 8
// out, so padding in the header would break them.
static_assert(sizeof(SidHeader) == 8);

// One sub-authority gives 12 bytes, five give 28. Lengths are multiples of 4, which keeps SIDs
// packed one after another aligned for their 32-bit parts.
DWORD SidLength(BYTE count) { return 8 + 4u * count; }

std::string MakeSid(BYTE authority, std::initializer_list<DWORD> subs) {
  std::string sid(SidLength(static_cast<BYTE>(subs.size())), '\0');
  sid[0] = SID_REVISION;
  sid[1] = static_cast<char>(subs.size());
  // The authority is a big-endian 6-byte number at offsets 2 to 7, so a value below 256 goes in
  // its last byte. The sub-authorities after it are in the machine's byte order. MakeSid(5, {18})
  // gives 1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0.
  sid[7] = static_cast<char>(authority);
  size_t at = 8;
  for (DWORD s : subs) {
    std::memcpy(&sid[at], &s, 4);
    at += 4;
  }
  return sid;
}

// A user's SID: the machine's domain and a relative id made from the name, so that the
// same name always has the same SID.
std::string UserSid(const Identity& id) {
  if (id.system) return MakeSid(5, {SECURITY_LOCAL_SYSTEM_RID});
  DWORD rid = 1000;
  // Upper-casing makes the SID ignore case, as Windows user names do. For "a" or "A" this gives
  // 1000 * 31 + 65 = 31065, and the final relative id is 32065. Overflow simply wraps, and the
  // result lies between 1000 and 100999. Changing this formula changes the SID of existing users,
  // so ACLs stored with the old one would stop matching.
  for (char16_t c : id.name) rid = rid * 31 + winsub::UpperChar(c);
  return MakeSid(5, {21, 3623811015u, 3361044348u, 30300820u, 1000 + rid % 100000});
}

// The one source of group membership: Everyone, Authenticated Users and Users for any identity,
// plus Administrators for an admin. TokenGroups reports this list and AccessCheck matches against
// it, so a new group belongs here.
std::vector<std::string> GroupSids(const Identity& id) {
  std::vector<std::string> groups = {MakeSid(1, {SECURITY_WORLD_RID}),
                                     MakeSid(5, {SECURITY_AUTHENTICATED_USER_RID}),
                                     MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS})};
  if (id.admin) groups.push_back(MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}));
  return groups;
}

// Looks at the first two bytes only. It cannot tell whether the caller's memory really holds the
// sub-authorities that the count promises.
bool ValidSid(const void* sid) {
  if (sid == nullptr) return false;
  auto* header = static_cast<const SidHeader*>(sid);
  return header->Revision == SID_REVISION && header->SubAuthorityCount <= SID_MAX_SUB_AUTHORITIES;
}

// Checks the header alone; whether the ACEs fit inside AclSize is for AclEnd to find out.
bool ValidAcl(const ACL* acl) {
  return acl != nullptr && acl->AclRevision >= 2 && acl->AclRevision <= 4 && acl->AclSize >= sizeof(ACL);
}

// The first free byte of the ACL after its ACEs, or null when they overrun it.
BYTE* AclEnd(ACL* acl) {
  BYTE* p = reinterpret_cast<BYTE*>(acl) + sizeof(ACL);
  BYTE* end = reinterpret_cast<BYTE*>(acl) + acl->AclSize;
  for (WORD i = 0; i < acl->AceCount; ++i) {
    if (p + sizeof(ACE_HEADER) > end) return nullptr;
    WORD size;
    // The ACE size is the 16-bit field at offset 2 of its header; memcpy reads it whatever the
    // alignment.
    std::memcpy(&size, p + 2, 2);
    // A size below the header's own 4 bytes would make the next step land inside this same header.
    if (size < sizeof(ACE_HEADER) || p + size > end) return nullptr;
    p += size;
  }
  return p;
}
}  // namespace

// The pseudo handles are constants, as Windows gives them.
WINSUB_API HANDLE GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
WINSUB_API HANDLE GetCurrentThread(void) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

// Gives a primary token for the process identity, even while the thread impersonates. It is a
// copy, so later changes to the settings do not reach it. Only the GetCurrentProcess pseudo handle
// is accepted, and the access mask is ignored.
WINSUB_API BOOL OpenProcessToken(HANDLE process, DWORD, PHANDLE token) {
  if (token == nullptr || process != GetCurrentProcess()) {
    SetLastError(token == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *token = winsub::internal::NewToken(winsub::internal::ProcessIdentity(), false);
  return TRUE;
}

WINSUB_API BOOL OpenThreadToken(HANDLE thread, DWORD, BOOL, PHANDLE token) {
  if (token == nullptr || thread != GetCurrentThread()) {
    SetLastError(token == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *token = nullptr;
  auto& state = winsub::internal::Thread();
  if (!state.impersonating) {
    // The usual Windows pattern is to take this error as the sign to fall back on
    // OpenProcessToken.
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
  }
  *token = winsub::internal::NewToken(state.id, true);
  return TRUE;
}

WINSUB_API BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level) {
  if (level < SecurityAnonymous || level > SecurityDelegation) {
    SetLastError(ERROR_BAD_IMPERSONATION_LEVEL);
    return FALSE;
  }
  auto& state = winsub::internal::Thread();
  state.impersonating = true;
  // Takes the process identity, not the one the thread had: in spooler mode a thread that
  // impersonated the user becomes SYSTEM here. The level is range-checked but not stored.
  state.id = winsub::internal::ProcessIdentity();
  return TRUE;
}

WINSUB_API BOOL RevertToSelf(void) {
  // Going through Thread() runs any pending set-up first; otherwise that set-up could turn
  // impersonation back on at the next call.
  winsub::internal::Thread().impersonating = false;
  return TRUE;
}

// Callers usually call twice, first for the size and then with a buffer. The answer is one block:
// the fixed structure, then the SIDs its entries point to.
WINSUB_API BOOL GetTokenInformation(HANDLE handle, TOKEN_INFORMATION_CLASS infoClass, LPVOID info,
                                    DWORD length, LPDWORD returnLength) {
  winsub::internal::Token token;
  if (!winsub::internal::FindToken(handle, &token)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (returnLength == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Build the answer in a scratch block whose pointers are fixed up once its place is known.
  std::string fixed;
  std::vector<std::string> sids;
  switch (infoClass) {
    case TokenUser:
      fixed.assign(sizeof(TOKEN_USER), '\0');
      sids.push_back(UserSid(token.id));
      break;
    case TokenGroups:
      sids = GroupSids(token.id);
      // offsetof is used because the structure's own size already includes room for array entries.
      fixed.assign(offsetof(TOKEN_GROUPS, Groups) + sids.size() * sizeof(SID_AND_ATTRIBUTES), '\0');
      break;
    case TokenType:
    case TokenImpersonationLevel:
    case TokenElevation:
      // These classes answer with a single 32-bit value and leave sids empty, which is how the
      // code further down tells them from the SID classes.
      fixed.assign(4, '\0');
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  // With 8-byte pointers, the groups of a user who is no admin take 8 + 3 * 16 = 56 bytes, plus
  // SIDs of 12, 12 and 16: 96 in all.
  size_t needed = fixed.size();
  for (const std::string& sid : sids) needed += sid.size();
  *returnLength = static_cast<DWORD>(needed);
  // The needed length is stored before this test, so a call with a null buffer still learns it.
  if (info == nullptr || length < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* out = static_cast<BYTE*>(info);
  std::memset(out, 0, needed);
  DWORD word = 0;
  if (infoClass == TokenType) word = token.impersonation ? TokenImpersonation : TokenPrimary;
  if (infoClass == TokenImpersonationLevel) word = SecurityImpersonation;
  if (infoClass == TokenElevation) word = token.id.admin ? 1 : 0;
  if (sids.empty()) {
    std::memcpy(out, &word, 4);
    return TRUE;
  }
  BYTE* sidAt = out + fixed.size();
  SID_AND_ATTRIBUTES* entries;
  if (infoClass == TokenUser) {
    entries = &reinterpret_cast<TOKEN_USER*>(out)->User;
  } else {
    auto* groups = reinterpret_cast<TOKEN_GROUPS*>(out);
    groups->GroupCount = static_cast<DWORD>(sids.size());
    entries = groups->Groups;
  }
  for (size_t i = 0; i < sids.size(); ++i) {
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): a binary SID, not text.
    std::memcpy(sidAt, sids[i].data(), sids[i].size());
    // The pointer leads into the caller's own buffer, so a byte copy of the block still points at
    // the original, and the SIDs must not be freed one by one.
    entries[i].Sid = sidAt;
    entries[i].Attributes =
        infoClass == TokenUser ? 0 : (SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED);
    sidAt += sids[i].size();
  }
  return TRUE;
}

WINSUB_API BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD s0, DWORD s1,
                                         DWORD s2, DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7,
                                         PSID* sid) {
  if (authority == nullptr || sid == nullptr || count == 0 || count > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, SidLength(count)));
  if (block == nullptr) return FALSE;
  block[0] = SID_REVISION;
  block[1] = count;
  std::memcpy(block + 2, authority->Value, 6);
  // Gathers the separate arguments so that the first count of them can be copied in one go; those
  // beyond count are ignored.
  const DWORD subs[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
  std::memcpy(block + 8, subs, sizeof(DWORD) * count);
  *sid = block;
  return TRUE;
}

// Only for SIDs from AllocateAndInitializeSid, whose block comes from GlobalAlloc. SIDs inside a
// GetTokenInformation answer or a descriptor are parts of other blocks.
WINSUB_API PVOID FreeSid(PSID sid) {
  GlobalFree(sid);
  return nullptr;
}

// Answers 0 for an invalid SID. AccessCheck counts on that: no SID of a token has length 0, so an
// ACE with a malformed SID matches nobody.
WINSUB_API DWORD GetLengthSid(PSID sid) {
  return ValidSid(sid) ? SidLength(static_cast<SidHeader*>(sid)->SubAuthorityCount) : 0;
}

WINSUB_API BOOL IsValidSid(PSID sid) { return ValidSid(sid) ? TRUE : FALSE; }

WINSUB_API BOOL EqualSid(PSID a, PSID b) {
  if (!ValidSid(a) || !ValidSid(b)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  // FALSE also means "different", so the error is cleared to let callers tell that from an invalid
  // SID.
  SetLastError(ERROR_SUCCESS);
  DWORD length = GetLengthSid(a);
  return length == GetLengthSid(b) && std::memcmp(a, b, length) == 0;
}

WINSUB_API BOOL InitializeAcl(PACL acl, DWORD length, DWORD revision) {
  if (acl == nullptr || length < sizeof(ACL) || length > 0xFFFF || revision < 2 || revision > 4) {
    SetLastError(acl == nullptr || revision < 2 || revision > 4 ? ERROR_INVALID_PARAMETER
                                                                : ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(acl, 0, sizeof(ACL));
  acl->AclRevision = static_cast<BYTE>(revision);
  // Rounded down to a multiple of 4, so 103 becomes 100 and the ACL stays within the caller's
  // memory. The 0xFFFF limit above exists because AclSize has 16 bits.
  acl->AclSize = static_cast<WORD>(length & ~3u);
  return TRUE;
}

// Appends the ACE after the existing ones. AccessCheck goes by order, so a deny meant to win must
// already be in the list.
WINSUB_API BOOL AddAccessAllowedAceEx(PACL acl, DWORD revision, DWORD flags, DWORD mask, PSID sid) {
  if (!ValidAcl(acl) || revision < 2) {
    SetLastError(ERROR_INVALID_ACL);
    return FALSE;
  }
  if (!ValidSid(sid)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  BYTE* at = AclEnd(acl);
  // 4 bytes of header, 4 of mask, then the SID: 20 for Everyone, so an ACL with just that ACE
  // needs 28 bytes.
  DWORD aceSize = 8 + GetLengthSid(sid);
  if (at == nullptr) {
    SetLastError(ERROR_INVALID_ACL);
    return FALSE;
  }
  if (at + aceSize > reinterpret_cast<BYTE*>(acl) + acl->AclSize) {
    SetLastError(ERROR_ALLOTTED_SPACE_EXCEEDED);
    return FALSE;
  }
  ACE_HEADER header{ACCESS_ALLOWED_ACE_TYPE, static_cast<BYTE>(flags), static_cast<WORD>(aceSize)};
  std::memcpy(at, &header, sizeof header);
  std::memcpy(at + 4, &mask, 4);
  std::memcpy(at + 8, sid, GetLengthSid(sid));
  ++acl->AceCount;
  return TRUE;
}

WINSUB_API BOOL AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) {
  return AddAccessAllowedAceEx(acl, revision, 0, mask, sid);
}

// Inserts a run of ready-made ACEs before position startIndex; an index past the last ACE appends.
// All checks come before the first write, so a refused call leaves the ACL as it was.
WINSUB_API BOOL AddAce(PACL acl, DWORD revision, DWORD startIndex, LPVOID aceList, DWORD aceListLength) {
  if (!ValidAcl(acl) || revision < 2 || aceList == nullptr) {
    SetLastError(aceList == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_ACL);
    return FALSE;
  }
  // The list must be whole ACEs.
  auto* list = static_cast<BYTE*>(aceList);
  WORD count = 0;
  for (DWORD at = 0; at < aceListLength; ++count) {
    // Stays 0 when not even a header fits in the rest of the list, so the test below refuses a
    // cut-off tail too.
    WORD size = 0;
    if (at + sizeof(ACE_HEADER) <= aceListLength) std::memcpy(&size, list + at + 2, 2);
    if (size < sizeof(ACE_HEADER) || at + size > aceListLength) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    at += size;
  }
  BYTE* end = AclEnd(acl);
  if (end == nullptr) {
    SetLastError(ERROR_INVALID_ACL);
    return FALSE;
  }
  if (end + aceListLength > reinterpret_cast<BYTE*>(acl) + acl->AclSize) {
    SetLastError(ERROR_ALLOTTED_SPACE_EXCEEDED);
    return FALSE;
  }
  BYTE* at = reinterpret_cast<BYTE*>(acl) + sizeof(ACL);
  // This walk needs no bounds checks because AclEnd has just gone over the same sizes.
  for (DWORD i = 0; i < startIndex && i < acl->AceCount; ++i) {
    WORD size;
    std::memcpy(&size, at + 2, 2);
    at += size;
  }
  // The ranges can overlap, hence memmove. With two 20-byte ACEs, startIndex 1 and a 20-byte list,
  // the second ACE moves from offset 28 to 48 and the new one takes its place at 28.
  std::memmove(at + aceListLength, at, static_cast<size_t>(end - at));
  std::memcpy(at, list, aceListLength);
  acl->AceCount = static_cast<WORD>(acl->AceCount + count);
  return TRUE;
}

WINSUB_API BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR sd, DWORD revision) {
  if (sd == nullptr || revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(sd == nullptr ? ERROR_INVALID_PARAMETER : 1305);  // ERROR_UNKNOWN_REVISION
    return FALSE;
  }
  // Zeroing yields an absolute descriptor without owner, group or DACL; the setters fill it in
  // afterwards.
  std::memset(sd, 0, sizeof(SECURITY_DESCRIPTOR));
  static_cast<SECURITY_DESCRIPTOR*>(sd)->Revision = SECURITY_DESCRIPTOR_REVISION;
  return TRUE;
}

// The setters store pointers, whereas a self-relative descriptor holds offsets in those fields, so
// that form is refused. The error is set here and callers just return FALSE.
static SECURITY_DESCRIPTOR* AbsoluteDescriptor(PSECURITY_DESCRIPTOR sd) {
  auto* d = static_cast<SECURITY_DESCRIPTOR*>(sd);
  if (d == nullptr || d->Revision != SECURITY_DESCRIPTOR_REVISION || (d->Control & SE_SELF_RELATIVE)) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return nullptr;
  }
  return d;
}

WINSUB_API BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, BOOL present, PACL dacl, BOOL defaulted) {
  SECURITY_DESCRIPTOR* d = AbsoluteDescriptor(sd);
  if (d == nullptr) return FALSE;
  d->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  d->Dacl = nullptr;
  if (present) {
    d->Control |= SE_DACL_PRESENT;
    // Stores the pointer without copying the ACL, so the ACL must live as long as the descriptor.
    // Owner and group are kept the same way.
    d->Dacl = dacl;
    if (defaulted) d->Control |= SE_DACL_DEFAULTED;
  }
  return TRUE;
}

WINSUB_API BOOL SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID owner, BOOL defaulted) {
  SECURITY_DESCRIPTOR* d = AbsoluteDescriptor(sd);
  if (d == nullptr) return FALSE;
  d->Owner = owner;
  d->Control =
      static_cast<WORD>(defaulted ? d->Control | SE_OWNER_DEFAULTED : d->Control & ~SE_OWNER_DEFAULTED);
  return TRUE;
}

WINSUB_API BOOL SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID group, BOOL defaulted) {
  SECURITY_DESCRIPTOR* d = AbsoluteDescriptor(sd);
  if (d == nullptr) return FALSE;
  d->Group = group;
  d->Control =
      static_cast<WORD>(defaulted ? d->Control | SE_GROUP_DEFAULTED : d->Control & ~SE_GROUP_DEFAULTED);
  return TRUE;
}

// The parts of a descriptor in either form: a self-relative one names them by offsets.
struct DescriptorParts {
  SECURITY_DESCRIPTOR_CONTROL control;
  PSID owner;
  PSID group;
  PACL dacl;
};

// Reads either form into plain pointers, so later code need not care which it was. Revision and
// Control sit at the same place in both layouts and can be read before the form is known. What the
// pointers lead to is not checked.
static bool PartsOf(PSECURITY_DESCRIPTOR sd, DescriptorParts* parts) {
  auto* d = static_cast<SECURITY_DESCRIPTOR*>(sd);
  if (d == nullptr || d->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return false;
  }
  if (!(d->Control & SE_SELF_RELATIVE)) {
    *parts = {d->Control, d->Owner, d->Group, d->Dacl};
    return true;
  }
  // Offsets count from the start of the descriptor, and 0 means the part is absent; adding it to
  // base would point at the descriptor itself.
  auto* r = static_cast<SECURITY_DESCRIPTOR_RELATIVE*>(sd);
  auto* base = static_cast<BYTE*>(sd);
  *parts = {r->Control, r->Owner ? base + r->Owner : nullptr, r->Group ? base + r->Group : nullptr,
            r->Dacl ? reinterpret_cast<PACL>(base + r->Dacl) : nullptr};
  return true;
}

// Callers must look at both results: present with a null dacl is a null DACL, which AccessCheck
// treats as full access. The ACL returned is the descriptor's own, not a copy.
WINSUB_API BOOL GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, BOOL* present, PACL* dacl,
                                          BOOL* defaulted) {
  DescriptorParts d{};
  if (!PartsOf(sd, &d) || present == nullptr || dacl == nullptr || defaulted == nullptr) return FALSE;
  *present = (d.control & SE_DACL_PRESENT) ? TRUE : FALSE;
  *dacl = *present ? d.dacl : nullptr;
  *defaulted = (d.control & SE_DACL_DEFAULTED) ? TRUE : FALSE;
  return TRUE;
}

WINSUB_API BOOL GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID* owner, BOOL* defaulted) {
  DescriptorParts d{};
  if (!PartsOf(sd, &d) || owner == nullptr || defaulted == nullptr) return FALSE;
  *owner = d.owner;
  *defaulted = (d.control & SE_OWNER_DEFAULTED) ? TRUE : FALSE;
  return TRUE;
}

// A missing owner or group passes here, though AccessCheck insists on both. For a DACL the ACE
// sizes are walked too, and AccessCheck later steps by those sizes.
WINSUB_API BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR sd) {
  DescriptorParts d{};
  if (sd == nullptr || !PartsOf(sd, &d)) return FALSE;
  if (d.owner != nullptr && !ValidSid(d.owner)) return FALSE;
  if (d.group != nullptr && !ValidSid(d.group)) return FALSE;
  if ((d.control & SE_DACL_PRESENT) && d.dacl != nullptr && (!ValidAcl(d.dacl) || AclEnd(d.dacl) == nullptr))
    return FALSE;
  return TRUE;
}

WINSUB_API void MapGenericMask(PACCESS_MASK mask, PGENERIC_MAPPING mapping) {
  if (mask == nullptr || mapping == nullptr) return;
  // Specific bits already in the mask survive; just the four generic ones are replaced. With a
  // GenericRead of 0x120089, GENERIC_READ | 0x2 becomes 0x12008B.
  ACCESS_MASK m = *mask;
  if (m & GENERIC_READ) m |= mapping->GenericRead;
  if (m & GENERIC_WRITE) m |= mapping->GenericWrite;
  if (m & GENERIC_EXECUTE) m |= mapping->GenericExecute;
  if (m & GENERIC_ALL) m |= mapping->GenericAll;
  *mask = m & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
}

// Walks the DACL in order: a denied bit is lost for good, an allowed bit is granted, until
// every wanted bit is decided. A null DACL grants everything; an empty one nothing.
WINSUB_API BOOL AccessCheck(PSECURITY_DESCRIPTOR sd, HANDLE clientToken, DWORD desiredAccess,
                            PGENERIC_MAPPING mapping, PPRIVILEGE_SET privileges, LPDWORD privilegeLength,
                            LPDWORD grantedAccess, BOOL* accessStatus) {
  winsub::internal::Token token;
  if (!winsub::internal::FindToken(clientToken, &token)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // OpenProcessToken gives primary tokens, so a caller checking itself goes through
  // ImpersonateSelf and OpenThreadToken first.
  if (!token.impersonation) {
    SetLastError(ERROR_NO_IMPERSONATION_TOKEN);
    return FALSE;
  }
  if (sd == nullptr || !IsValidSecurityDescriptor(sd) || mapping == nullptr || grantedAccess == nullptr ||
      accessStatus == nullptr || privilegeLength == nullptr) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  if (privileges == nullptr || *privilegeLength < sizeof(PRIVILEGE_SET)) {
    *privilegeLength = sizeof(PRIVILEGE_SET);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  DescriptorParts parts{};
  PartsOf(sd, &parts);
  DescriptorParts* d = &parts;
  if (d->owner == nullptr || d->group == nullptr) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  privileges->PrivilegeCount = 0;
  privileges->Control = 0;
  ACCESS_MASK wanted = desiredAccess;
  MapGenericMask(&wanted, mapping);
  bool maximum = (wanted & MAXIMUM_ALLOWED) != 0;
  // MAXIMUM_ALLOWED asks a question and is not a right that an ACE could grant; left in, it would
  // make the final comparison fail.
  wanted &= ~MAXIMUM_ALLOWED;
  ACCESS_MASK all = STANDARD_RIGHTS_ALL | 0xFFFF;
  ACCESS_MASK granted = 0;
  if (!(d->control & SE_DACL_PRESENT) || d->dacl == nullptr) {
    granted = maximum ? all : wanted;
  } else {
    // An ACE applies when it names the user or one of the user's groups.
    std::vector<std::string> sids = GroupSids(token.id);
    sids.push_back(UserSid(token.id));
    ACCESS_MASK denied = 0;
    BYTE* p = reinterpret_cast<BYTE*>(d->dacl) + sizeof(ACL);
    for (WORD i = 0; i < d->dacl->AceCount; ++i) {
      ACE_HEADER header;
      std::memcpy(&header, p, sizeof header);
      ACCESS_MASK mask;
      std::memcpy(&mask, p + 4, 4);
      // ACEs may carry generic rights as well, so they go through the same mapping as the request
      // before bits are compared.
      MapGenericMask(&mask, mapping);
      bool applies = false;
      DWORD sidLength = GetLengthSid(p + 8);
      for (const std::string& sid : sids)
        applies = applies || (sid.size() == sidLength && std::memcmp(sid.data(), p + 8, sidLength) == 0);
      // Inherit-only ACEs are meant for child objects and do not count for this one.
      if (applies && !(header.AceFlags & INHERIT_ONLY_ACE)) {
        // The first ACE to mention a bit settles it. Deny 0x2 followed by allow 0x3 grants 0x1; in
        // the other order 0x3 is granted and the deny has no effect.
        if (header.AceType == ACCESS_ALLOWED_ACE_TYPE) granted |= mask & ~denied;
        if (header.AceType == ACCESS_DENIED_ACE_TYPE) denied |= mask & ~granted;
      }
      p += header.AceSize;
    }
    if (!maximum) granted &= wanted;
  }
  // A plain request is all or nothing: wanting 0x3 and getting 0x1 fails and reports 0. With
  // MAXIMUM_ALLOWED extra rights are reported too, but any bits asked for by name must be among
  // them. A request for no rights at all is denied.
  bool ok = maximum ? ((granted & wanted) == wanted && granted != 0) : (granted == wanted && wanted != 0);
  *grantedAccess = ok ? granted : 0;
  *accessStatus = ok ? TRUE : FALSE;
  if (!ok) SetLastError(ERROR_ACCESS_DENIED);
  // TRUE means that the check ran; the verdict is in accessStatus, so callers must test both.
  return TRUE;
}

WINSUB_API BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Follows impersonation: in spooler mode a new thread gets the user's name, and after
  // RevertToSelf it gets SYSTEM.
  return winsub::internal::CopyTextOut(winsub::internal::EffectiveIdentity().name, buffer, size);
}
