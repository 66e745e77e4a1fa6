/*
 * Answers whether the caller belongs to the administrators group by checking its token against a
 * descriptor built for the purpose, whose single entry admits that group. The thread impersonates
 * itself first, since AccessCheck accepts only an impersonation token, and reverts once everything
 * is released. A context whose work area holds adminCheckFlag 0 gets 1 without this check.
 */
#include "foundation/context_records.h"
#include "foundation/os_env.h"

namespace {
bool OpenCallerToken(HANDLE* token) {
  if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, token)) return true;
  // Only a thread without a token falls back to the process token; another failure, such as denied
  // access, ends the check with answer 0.
  if (GetLastError() != static_cast<DWORD>(ERROR_NO_TOKEN)) return false;
  return OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token) != 0;
}

// Access check of the caller's token against a descriptor that grants access to
// BUILTIN\Administrators only.
BOOL CheckAgainstAdministratorsOnly(HANDLE token, PSID admins, PSECURITY_DESCRIPTOR descriptor, PACL* acl) {
  if (!InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION)) return FALSE;
  // The 16 bytes are the 8-byte ACL header plus the entry's header and mask; with the 16-byte
  // administrators SID this makes 32.
  DWORD aclBytes = GetLengthSid(admins) + 16;
  *acl = static_cast<PACL>(LocalAlloc(LPTR, aclBytes));
  if (!*acl) return FALSE;
  if (!InitializeAcl(*acl, aclBytes, ACL_REVISION)) return FALSE;
  if (!AddAccessAllowedAce(*acl, ACL_REVISION, 3, admins)) return FALSE;
  if (!SetSecurityDescriptorDacl(descriptor, TRUE, *acl, FALSE)) return FALSE;
  // AccessCheck rejects a descriptor without a group and an owner, so both are set although only
  // the DACL decides.
  if (!SetSecurityDescriptorGroup(descriptor, admins, FALSE)) return FALSE;
  if (!SetSecurityDescriptorOwner(descriptor, admins, FALSE)) return FALSE;
  if (!IsValidSecurityDescriptor(descriptor)) return FALSE;
  // Read maps to 1, write to 2 and all to 3, the mask of the entry; the check below asks for 1.
  GENERIC_MAPPING mapping = {1, 2, 0, 3};
  BYTE privileges[20] = {};
  DWORD privilegeBytes = sizeof(privileges);
  DWORD granted = 0;
  BOOL status = FALSE;
  if (!AccessCheck(descriptor, token, 1, &mapping, reinterpret_cast<PPRIVILEGE_SET>(privileges),
                   &privilegeBytes, &granted, &status))
    return FALSE;
  return status;
}
}  // namespace

int IsCallerAdministrator() {
  bool impersonating = ImpersonateSelf(SecurityImpersonation) != 0;
  HANDLE token = nullptr;
  PSID admins = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL acl = nullptr;
  BOOL answer = FALSE;
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  if (OpenCallerToken(&token) &&
      AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                               0, 0, 0, &admins)) {
    descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (descriptor) answer = CheckAgainstAdministratorsOnly(token, admins, descriptor, &acl);
  }
  if (acl) LocalFree(acl);
  if (descriptor) LocalFree(descriptor);
  if (admins) FreeSid(admins);
  if (token) CloseHandle(token);
  if (impersonating) RevertToSelf();
  return answer ? 1 : 0;
}

int IsAdministratorForContext(PrinterContext* context) {
  if (context && context->workArea && context->workArea->adminCheckFlag == 0) return 1;
  return IsCallerAdministrator();
}
