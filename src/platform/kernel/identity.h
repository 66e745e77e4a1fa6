// winsub-internal view of who is calling: the thread's impersonated identity when it has
// one, else the process's.
#pragma once
#include <string>

#include "winsub/types.h"

namespace winsub::internal {
struct Identity {
  std::u16string name;
  bool admin = false;
  bool system = false;  // the spooler's own account
};

Identity EffectiveIdentity();
// The thread gives up its impersonation; answers a token of the identity it had, or null
// when it was not impersonating.
HANDLE DetachThreadToken();
// The thread impersonates the identity of token, which is closed. False for a bad handle.
bool AttachThreadToken(HANDLE token);
// Close a token handle; false when the handle is no token.
bool CloseTokenHandle(HANDLE token);
// UserEnv.dll's GetUserProfileDirectoryW, reached through the built-in module.
BOOL WINAPI UserEnvGetUserProfileDirectoryW(HANDLE token, LPWSTR dir, LPDWORD size);
}  // namespace winsub::internal
