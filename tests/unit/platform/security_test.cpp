/*
 * Checks who the caller is taken to be: administrator or not, which user name, and whose identity
 * a thread carries. A helper performs the usual Administrators check from impersonation to
 * cleanup, and the tests run it under both values of user.admin. Others cover the two-pass size
 * queries and the profile directory. Identity belongs to the thread, so the swap between printer
 * client and system runs on a thread started after the setting is made.
 */
#include "winsub/security.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/memory.h"
#include "winsub/modules.h"
#include "winsub/spooler.h"

namespace {
// The administrator test the system makes: a descriptor that lets only the built-in
// Administrators group in, checked against the caller's token.
int CallerPassesAdministratorsCheck() {
  // Gives the thread an impersonation token of its own, since AccessCheck refuses a process token.
  // Each way out from here on has to revert it.
  if (!ImpersonateSelf(SecurityImpersonation)) return 0;
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token)) {
    // Only a thread without a token falls back to that of the process; any other error ends the
    // check with "no".
    if (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
      RevertToSelf();
      return 0;
    }
  }
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  // Stays FALSE unless the whole chain below succeeds, so a failed step counts as not being an
  // administrator.
  BOOL status = FALSE;
  if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                               &admins)) {
    auto* sd = static_cast<PSECURITY_DESCRIPTOR>(LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH));
    // The 16 bytes are the list's header (8) and the entry's header and mask (4 + 4), with the SID
    // behind them. For this SID of two parts that is 16 + 16 = 32.
    DWORD aclSize = GetLengthSid(admins) + 16;
    auto* acl = static_cast<PACL>(LocalAlloc(LPTR, aclSize));
    // The descriptor keeps pointers to the list and the SID, not copies, so both must live until
    // the check is done. Owner and group are set because AccessCheck wants them.
    if (InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) &&
        InitializeAcl(acl, aclSize, ACL_REVISION) && AddAccessAllowedAce(acl, ACL_REVISION, 3, admins) &&
        SetSecurityDescriptorDacl(sd, TRUE, acl, FALSE) && SetSecurityDescriptorGroup(sd, admins, FALSE) &&
        SetSecurityDescriptorOwner(sd, admins, FALSE) && IsValidSecurityDescriptor(sd)) {
      // Read is 1, write 2, execute 0 and all 3. The entry grants 3 and the check asks for 1, so
      // membership alone decides.
      GENERIC_MAPPING mapping{1, 2, 0, 3};
      PRIVILEGE_SET privileges;
      DWORD privilegesSize = sizeof privileges, granted = 0;
      // The return value says whether the check could be made; the answer itself arrives in
      // status.
      if (!AccessCheck(sd, token, 1, &mapping, &privileges, &privilegesSize, &granted, &status))
        status = FALSE;
    }
    LocalFree(acl);
    LocalFree(sd);
    FreeSid(admins);
  }
  CloseHandle(token);
  RevertToSelf();
  return status ? 1 : 0;
}

// Gives the name the current thread goes by, or "?" on failure, which matches no user in these
// tests.
std::u16string UserName() {
  WCHAR name[64];
  DWORD size = 64;
  return GetUserNameW(name, &size) ? std::u16string(name) : u"?";
}

using SecurityTest = MachineTest;

// The setting is changed between two runs in one process, so the answer must not be remembered
// from the first.
TEST_F(SecurityTest, AdministratorCheckFollowsTheMachineSetting) {
  winsub::host::SetSetting("user.admin", "0");
  EXPECT_EQ(CallerPassesAdministratorsCheck(), 0);
  winsub::host::SetSetting("user.admin", "1");
  EXPECT_EQ(CallerPassesAdministratorsCheck(), 1);
  HANDLE token;
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));  // reverted again
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));
}

TEST_F(SecurityTest, AccessCheckNeedsAnImpersonationToken) {
  HANDLE token;
  // This is the process's own token, not an impersonation token, which is what the call below must
  // object to.
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  GENERIC_MAPPING mapping{1, 2, 0, 3};
  PRIVILEGE_SET privileges;
  DWORD size = sizeof privileges, granted;
  BOOL status;
  EXPECT_FALSE(AccessCheck(&sd, token, 1, &mapping, &privileges, &size, &granted, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_IMPERSONATION_TOKEN));
  EXPECT_TRUE(CloseHandle(token));
  EXPECT_FALSE(CloseHandle(token));
}

// Asks first for the size and then for the data. One byte or one character too few must fail and
// still report the full size, because the next call relies on it.
TEST_F(SecurityTest, TokenInformationAndUserNameUseTwoPasses) {
  winsub::host::SetSetting("user.name", "Alice");
  HANDLE token;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> block(needed);
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, block.data(), needed - 1, &needed));
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, block.data(), needed, &needed));
  // The SID lies inside block, so it is valid only as long as block is.
  PSID user = reinterpret_cast<TOKEN_USER*>(block.data())->User.Sid;
  EXPECT_TRUE(IsValidSid(user));
  // A SID takes 8 bytes and 4 for each part after the authority: 8 + 5 * 4 = 28.
  EXPECT_EQ(GetLengthSid(user), 28u);  // S-1-5-21-a-b-c-rid
  CloseHandle(token);

  WCHAR name[6];
  // "Alice" needs 6 with its terminator. The failed call writes that 6 into size, and the second
  // call uses it unchanged.
  DWORD size = 5;
  EXPECT_FALSE(GetUserNameW(name, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 6u);
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(std::u16string(name), u"Alice");
}

void SpoolerThreadSwapsIdentities();

TEST_F(SecurityTest, PrinterSelfAndClientIdentities) {
  winsub::host::SetSetting("user.name", "Bob");
  EXPECT_EQ(RevertToPrinterSelf(), nullptr);  // an application thread impersonates nobody

  winsub::host::SetSetting("user.impersonating", "1");  // a spooler process: new threads serve Bob
  // A new thread is needed because the setting applies to threads started after it. Joining keeps
  // the machine in place until its checks are done.
  std::thread([] { SpoolerThreadSwapsIdentities(); }).join();
}

void SpoolerThreadSwapsIdentities() {
  EXPECT_EQ(UserName(), u"Bob");
  // Drops the client's identity and hands back its token, which is needed to take the identity up
  // again.
  HANDLE client = RevertToPrinterSelf();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(UserName(), u"SYSTEM");
  HANDLE token;
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));
  // The call takes the token over, so it is not closed here.
  EXPECT_TRUE(ImpersonatePrinterClient(client));
  EXPECT_EQ(UserName(), u"Bob");
  EXPECT_FALSE(ImpersonatePrinterClient(client));  // the token was used up
}

TEST_F(SecurityTest, ProfileDirectoryThroughTheBuiltInUserEnv) {
  winsub::host::SetSetting("user.name", "Carol");
  HMODULE userenv = LoadLibraryW(u"UserEnv.dll");
  ASSERT_NE(userenv, nullptr);
  auto getProfile =
      winsub::ProcAs<BOOL (*)(HANDLE, LPWSTR, LPDWORD)>(GetProcAddress(userenv, "GetUserProfileDirectoryW"));
  ASSERT_NE(getProfile, nullptr);
  HANDLE token;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  WCHAR dir[MAX_PATH];
  // Too small on purpose, so that the call reports the length it needs.
  DWORD size = 4;
  EXPECT_FALSE(getProfile(token, dir, &size));
  EXPECT_EQ(size, 15u);  // C:\Users\Carol and the terminator
  size = MAX_PATH;
  ASSERT_TRUE(getProfile(token, dir, &size));
  EXPECT_EQ(std::u16string(dir), u"C:\\Users\\Carol");
  WCHAR path[MAX_PATH];
  EXPECT_GT(GetModuleFileNameW(userenv, path, MAX_PATH), 0u);
  // The path is the system's own spelling, not the one used to load the module.
  EXPECT_EQ(std::u16string(path), u"C:\\Windows\\System32\\userenv.dll");
  CloseHandle(token);
  // Released before the switch, so the load below can't be answered by the module already in
  // memory.
  FreeLibrary(userenv);

  winsub::host::SetSetting("builtin.userenv.dll", "0");
  // A name without an extension is taken as a .dll, so the switch has to apply to this spelling
  // too.
  EXPECT_EQ(LoadLibraryW(u"USERENV"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}
}  // namespace
