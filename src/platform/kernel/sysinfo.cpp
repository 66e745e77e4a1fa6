/*
 * Answers the Windows version, system directory and environment variable calls from the settings
 * of the attached machine. Version queries read os.* settings, with built-in defaults, on every
 * call. The environment is a list built once per machine root from defaults plus env.* settings;
 * it then lives in this process, and changes to it are not written back. The environment calls
 * take gEnvLock before they reach that list, since lookups hand out pointers into it. The Windows
 * and system directories are fixed strings.
 */
#include "winsub/sysinfo.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kernel/machine_db.h"
#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace {
using Text = std::u16string;

// Returns the length without the terminator when the text fits, otherwise the size needed
// including the terminator, leaving the buffer untouched. For the 10 characters of kWindowsDir, a
// size of 11 copies and returns 10, while a size of 10 copies nothing and returns 11. Size 0
// always lands in the second case.
UINT CopyOut(const Text& text, LPWSTR buffer, UINT size) {
  if (buffer == nullptr || text.size() >= size) return static_cast<UINT>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
  buffer[text.size()] = 0;
  return static_cast<UINT>(text.size());
}

const char16_t kWindowsDir[] = u"C:\\Windows";
const char16_t kSystemDir[] = u"C:\\Windows\\system32";

DWORD Setting(const char* name, long long fallback) {
  return static_cast<DWORD>(winsub::machine::GetSettingInt(name, fallback));
}

// ---- Environment ----
struct Environment {
  std::string root;  // the machine it was made for
  std::vector<std::pair<Text, Text>> variables;
};
// Guards the object behind Env(). The machine's database lock is taken while this one is held, so
// code that already holds DbLock() must not take gEnvLock, or two threads could deadlock.
std::mutex gEnvLock;
Environment& Env() {
  static Environment env;
  return env;
}

// Keeps one entry per name without regard to case. A replacement changes the value but keeps the
// first spelling and position, so a setting "env.PATH" gives a new value to the entry still called
// "Path".
void Put(std::vector<std::pair<Text, Text>>& vars, const Text& name, const Text& value) {
  for (auto& [n, v] : vars)
    if (winsub::EqualNoCase(n, name)) {
      v = value;
      return;
    }
  vars.emplace_back(name, value);
}

void BuildEnvironment(Environment& env) {
  env.variables.clear();
  Text user = winsub::Utf8ToUtf16(winsub::machine::GetSetting("user.name", "User"));
  Text computer = winsub::Utf8ToUtf16(winsub::machine::GetSetting("machine.name", "KOLT-PC"));
  Text profile = u"C:\\Users\\" + user;
  auto& v = env.variables;
  Put(v, u"ALLUSERSPROFILE", u"C:\\ProgramData");
  Put(v, u"APPDATA", profile + u"\\AppData\\Roaming");
  Put(v, u"CommonProgramFiles", u"C:\\Program Files\\Common Files");
  Put(v, u"COMPUTERNAME", computer);
  Put(v, u"ComSpec", Text(kSystemDir) + u"\\cmd.exe");
  Put(v, u"HOMEDRIVE", u"C:");
  Put(v, u"HOMEPATH", u"\\Users\\" + user);
  Put(v, u"LOCALAPPDATA", profile + u"\\AppData\\Local");
  Put(v, u"OS", u"Windows_NT");
  Put(v, u"Path", Text(kSystemDir) + u";" + kWindowsDir + u";" + kSystemDir + u"\\Wbem");
  Put(v, u"PATHEXT", u".COM;.EXE;.BAT;.CMD");
  Put(v, u"PROCESSOR_ARCHITECTURE", u"AMD64");
  Put(v, u"ProgramData", u"C:\\ProgramData");
  Put(v, u"ProgramFiles", u"C:\\Program Files");
  Put(v, u"PUBLIC", u"C:\\Users\\Public");
  Put(v, u"SystemDrive", u"C:");
  Put(v, u"SystemRoot", kWindowsDir);
  Put(v, u"TEMP", profile + u"\\AppData\\Local\\Temp");
  Put(v, u"TMP", profile + u"\\AppData\\Local\\Temp");
  Put(v, u"USERNAME", user);
  Put(v, u"USERPROFILE", profile);
  // The defaults go in before the settings are read, because Put lets the later value win.
  Put(v, u"windir", kWindowsDir);
  // "env.NAME" machine settings add or replace variables.
  std::lock_guard<std::recursive_mutex> guard(winsub::internal::DbLock());
  // DbLock() stays held from here until the statement is finalized, so no other thread can detach
  // and close the connection during the loop. MachineDb() takes the same lock again, which works
  // because it is recursive.
  sqlite3* db = winsub::internal::MachineDb();
  sqlite3_stmt* st = nullptr;
  if (db != nullptr &&
      sqlite3_prepare_v2(db, "SELECT name, value FROM machine_settings WHERE name LIKE 'env.%' ORDER BY name",
                         -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      // The filter matches names that start with "env.", so dropping four characters leaves the
      // variable name: "env.LANG" becomes "LANG".
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      Put(v, winsub::Utf8ToUtf16(name.substr(4)),
          winsub::Utf8ToUtf16(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    }
  }
  // Also reached when there was no database or the prepare failed; finalizing a null statement
  // does nothing.
  sqlite3_finalize(st);
}

// The environment of the attached machine, made anew when the process moves to another one.
Environment& CurrentEnvironment() {
  // Call with gEnvLock held. A new root rebuilds the list and drops what SetEnvironmentVariableW
  // changed for the old machine. While the root stays the same, later writes to user.name or env.*
  // settings don't alter a list already built.
  Environment& env = Env();
  std::string root = winsub::machine::Root();
  // With no machine attached both roots are empty strings and compare equal, so the check for an
  // empty list is what triggers the first build.
  if (env.root != root || env.variables.empty()) {
    env.root = root;
    BuildEnvironment(env);
  }
  return env;
}

// The pointer leads into the shared list: use it only while gEnvLock is held and before the list
// changes.
const Text* FindVariable(const Text& name) {
  for (const auto& [n, value] : CurrentEnvironment().variables)
    if (winsub::EqualNoCase(n, name)) return &value;
  return nullptr;
}

// Gives 1 or 0 for the five ordering conditions and -1 for any other value, so callers must test
// for 1 rather than for non-zero.
int Compare(DWORD actual, DWORD wanted, BYTE condition) {
  switch (condition) {
    case VER_EQUAL:
      return actual == wanted;
    case VER_GREATER:
      return actual > wanted;
    case VER_GREATER_EQUAL:
      return actual >= wanted;
    case VER_LESS:
      return actual < wanted;
    case VER_LESS_EQUAL:
      return actual <= wanted;
    default:
      return -1;
  }
}

// Each type bit owns three bits of the mask, at three times its bit index. VER_MAJORVERSION is
// 0x2, index 1, so its condition sits in bits 3 to 5. The type must be a single bit, or the search
// runs on to index 8.
BYTE ConditionFor(ULONGLONG mask, DWORD type) {
  int index = 0;
  while (index < 8 && (type >> index) != 1) ++index;
  return static_cast<BYTE>((mask >> (index * 3)) & 7);
}
}  // namespace

WINSUB_API BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  // The caller's size field tells which of the two structures it passed; it must be set before the
  // call, as it decides how much is written.
  if (info == nullptr || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                          info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = Setting("os.major", 10);
  info->dwMinorVersion = Setting("os.minor", 0);
  info->dwBuildNumber = Setting("os.build", 19045);
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
  Text csd = winsub::Utf8ToUtf16(winsub::machine::GetSetting("os.csd", ""));
  // The field was zeroed just before and at most 127 of its 128 characters are copied, so the text
  // stays terminated even when cut.
  std::memcpy(info->szCSDVersion, csd.data(), std::min<size_t>(csd.size(), 127) * sizeof(WCHAR));
  // The extended structure starts with the same fields as the plain one, which makes the cast
  // work. These writes would run past the end of a plain structure.
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW)) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXW>(info);
    ex->wServicePackMajor = static_cast<WORD>(Setting("os.sp.major", 0));
    ex->wServicePackMinor = static_cast<WORD>(Setting("os.sp.minor", 0));
    // Terminal services are always installed since Windows XP; single-user on a desktop.
    ex->wSuiteMask = static_cast<WORD>(Setting("os.suite", VER_SUITE_TERMINAL | VER_SUITE_SINGLEUSERTS));
    ex->wProductType = static_cast<BYTE>(Setting("os.product", VER_NT_WORKSTATION));
    ex->wReserved = 0;
  }
  return TRUE;
}

WINSUB_API ULONGLONG VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition) {
  for (int index = 0; index < 8; ++index)
    if (typeMask & (1u << index)) {
      // Clearing the three bits first lets a repeated call replace a condition instead of mixing
      // the two. Type 0x2 with condition 3 puts 3 << 3, or 0x18, into the mask.
      conditionMask &= ~(7ULL << (index * 3));
      conditionMask |= static_cast<ULONGLONG>(condition & 7) << (index * 3);
    }
  return conditionMask;
}

WINSUB_API BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW wanted, DWORD typeMask, DWORDLONG conditionMask) {
  if (wanted == nullptr || typeMask == 0 || conditionMask == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  OSVERSIONINFOEXW actual{};
  // The extended size makes GetVersionExW fill in the service pack, suite and product type too,
  // which are compared below.
  actual.dwOSVersionInfoSize = sizeof(actual);
  GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&actual));
  bool ok = true;
  // Major, minor and service-pack numbers compare as one version, under the condition of
  // the most significant one asked for.
  const DWORD kVersionTypes[] = {VER_MAJORVERSION, VER_MINORVERSION, VER_SERVICEPACKMAJOR,
                                 VER_SERVICEPACKMINOR};
  const DWORD actualParts[] = {actual.dwMajorVersion, actual.dwMinorVersion, actual.wServicePackMajor,
                               actual.wServicePackMinor};
  const DWORD wantedParts[] = {wanted->dwMajorVersion, wanted->dwMinorVersion, wanted->wServicePackMajor,
                               wanted->wServicePackMinor};
  BYTE versionCondition = 0;
  int order = 0;
  for (int i = 0; i < 4; ++i) {
    if (!(typeMask & kVersionTypes[i])) continue;
    if (versionCondition == 0) versionCondition = ConditionFor(conditionMask, kVersionTypes[i]);
    // Only the first differing part sets the order. With 10.0 actual and 6.1 wanted, the major
    // numbers give 1, and the smaller minor number no longer matters.
    if (order == 0 && actualParts[i] != wantedParts[i]) order = actualParts[i] < wantedParts[i] ? -1 : 1;
  }
  if (versionCondition != 0) {
    // Adding 1 turns the order -1, 0 or 1 into 0, 1 or 2, which fits the unsigned parameter;
    // comparing that with 1 then applies the condition to the whole version. An older system gives
    // 0, so VER_GREATER_EQUAL fails.
    int result = Compare(static_cast<DWORD>(order + 1), 1, versionCondition);
    if (result < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    ok = ok && result == 1;
  }
  // From here on each field is tested on its own with its own condition. A condition unknown to
  // Compare yields -1 and so counts as a mismatch.
  if (typeMask & VER_BUILDNUMBER)
    ok = ok && Compare(actual.dwBuildNumber, wanted->dwBuildNumber,
                       ConditionFor(conditionMask, VER_BUILDNUMBER)) == 1;
  if (typeMask & VER_PLATFORMID)
    ok = ok &&
         Compare(actual.dwPlatformId, wanted->dwPlatformId, ConditionFor(conditionMask, VER_PLATFORMID)) == 1;
  if (typeMask & VER_PRODUCT_TYPE)
    ok = ok && Compare(actual.wProductType, wanted->wProductType,
                       ConditionFor(conditionMask, VER_PRODUCT_TYPE)) == 1;
  if (typeMask & VER_SUITENAME) {
    BYTE condition = ConditionFor(conditionMask, VER_SUITENAME);
    WORD have = actual.wSuiteMask, want = wanted->wSuiteMask;
    // VER_OR is met by one shared suite bit; every other condition requires all the wanted bits.
    ok = ok && (condition == VER_OR ? (have & want) != 0 : (have & want) == want);
  }
  if (!ok) SetLastError(ERROR_OLD_WIN_VERSION);
  return ok ? TRUE : FALSE;
}

WINSUB_API UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) { return CopyOut(kSystemDir, buffer, size); }
WINSUB_API UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) { return CopyOut(kWindowsDir, buffer, size); }

WINSUB_API UINT GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return CopyOut(kWindowsDir, buffer, size);
}

// The lock covers the copy as well as the lookup, because the value is read through a pointer into
// the list. An empty value that fits also returns 0, but leaves the last error as it was.
WINSUB_API DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  std::lock_guard<std::mutex> guard(gEnvLock);
  const Text* value = name != nullptr ? FindVariable(name) : nullptr;
  if (value == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return CopyOut(*value, buffer, size);
}

// A null value deletes the variable, and deleting one that doesn't exist still succeeds. An empty
// string is stored as a value.
WINSUB_API BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || *name == 0 || Text(name).find(u'=') != Text::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(gEnvLock);
  auto& vars = CurrentEnvironment().variables;
  for (size_t i = 0; i < vars.size(); ++i)
    if (winsub::EqualNoCase(vars[i].first, name)) {
      if (value == nullptr)
        vars.erase(vars.begin() + static_cast<long>(i));
      else
        vars[i].second = value;
      return TRUE;
    }
  if (value != nullptr) vars.emplace_back(name, value);
  return TRUE;
}

// Returns the size needed including the terminator, whether or not the text fitted; a buffer that
// is too small stays untouched. Inserted values are not scanned again, so a % inside a value is
// kept as plain text.
WINSUB_API DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR output, DWORD size) {
  if (source == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Text in = source, out;
  {
    std::lock_guard<std::mutex> guard(gEnvLock);
    size_t i = 0;
    while (i < in.size()) {
      size_t open = in.find(u'%', i);
      if (open == Text::npos) {
        out += in.substr(i);
        break;
      }
      out += in.substr(i, open - i);
      size_t close = in.find(u'%', open + 1);
      if (close == Text::npos) {
        out += in.substr(open);
        break;
      }
      // An empty name, as in "%%", is not looked up and takes the unknown branch, so both signs
      // survive.
      const Text* value = close > open + 1 ? FindVariable(in.substr(open + 1, close - open - 1)) : nullptr;
      if (value != nullptr) {
        out += *value;
        i = close + 1;
      } else {
        // An unknown name stays; its closing % may open the next name.
        out += in.substr(open, close - open);
        // Staying on the closing % lets it open a name: with foo unknown, "%foo%Path%" first emits
        // "%foo" and then expands "%Path%".
        i = close;
      }
    }
  }
  DWORD needed = static_cast<DWORD>(out.size() + 1);
  if (output != nullptr && needed <= size) {
    std::memcpy(output, out.data(), out.size() * sizeof(WCHAR));
    output[out.size()] = 0;
  }
  return needed;
}
