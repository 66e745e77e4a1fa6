// A module that counts its DllMain calls, for the loader's tests.
#include "winsub/modules.h"

extern "C" {
__attribute__((visibility("default"))) int gFixtureAttachCount = 0;
__attribute__((visibility("default"))) int gFixtureDetachCount = 0;

__attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ++gFixtureAttachCount;
  if (reason == DLL_PROCESS_DETACH) ++gFixtureDetachCount;
  return TRUE;
}

__attribute__((visibility("default"))) int FixtureAnswer() { return 42; }
}
