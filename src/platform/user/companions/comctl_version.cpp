// The built-in "comctl32.dll" answers its version from the machine setting "ui.comctl32"
// ("major.minor", 6.10 unless set), so tests can stand in for an older system.
#include <cstdlib>
#include <string>

#include "builtin_exports.h"
#include "winsub/machine.h"

namespace {
const DWORD kDefaultMajor = 6;
const DWORD kDefaultMinor = 10;
const DWORD kBuildNumber = 0;
const HRESULT kOk = 0;
const HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);

// "6.10" gives 6 and 10; anything unreadable gives the default version.
void ParseVersion(const std::string& text, DWORD* major, DWORD* minor) {
  *major = kDefaultMajor;
  *minor = kDefaultMinor;
  char* end = nullptr;
  unsigned long first = std::strtoul(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '.') return;
  const char* rest = end + 1;
  unsigned long second = std::strtoul(rest, &end, 10);
  if (end == rest || *end != 0) return;
  *major = static_cast<DWORD>(first);
  *minor = static_cast<DWORD>(second);
}
}  // namespace

namespace winsub::internal {
HRESULT CALLBACK ComctlDllGetVersion(DLLVERSIONINFO* info) {
  if (info == nullptr || info->cbSize != sizeof(DLLVERSIONINFO)) return kInvalidArgument;
  ParseVersion(winsub::machine::GetSetting("ui.comctl32", ""), &info->dwMajorVersion, &info->dwMinorVersion);
  info->dwBuildNumber = kBuildNumber;
  info->dwPlatformID = DLLVER_PLATFORM_NT;
  return kOk;
}
}  // namespace winsub::internal
