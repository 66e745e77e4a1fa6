/*
 * Loads modules, hands out their exports and file names, and unloads them by reference count. A
 * load tries the built-in list first, then resolves the name to a host file, which is either
 * mapped as a data module or opened with dlopen. An HMODULE is the address of a Module record held
 * in one map, and the later calls look the handle up there before using it. One recursive lock
 * guards the map and the counts, and it stays held while a module's DllMain runs.
 */
#include "winsub/modules.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "kernel/modules_internal.h"
#include "kernel/resource_format.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace {
using winsub::internal::BuiltinModule;
using winsub::internal::BuiltinOrdinal;

enum class ModuleKind { kShared, kBuiltin, kData };

// One loaded module, owned by the map until its last FreeLibrary. The kind decides which fields
// count: dl for a shared object, builtin for a built-in, data and size for a mapping.
struct Module {
  void* dl = nullptr;
  int refs = 0;
  std::u16string windowsPath;
  // The record's key in the map, which FreeLibrary erases by. It is the canonical host path, or
  // "builtin:" and the name for a built-in, so it need not be a real path.
  std::string hostPath;
  ModuleKind kind = ModuleKind::kShared;
  const BuiltinModule* builtin = nullptr;
  const uint8_t* data = nullptr;  // a data module's read-only mapping
  size_t size = 0;
};

// Recursive because DllMain is called with it held and may itself call back into these functions
// on the same thread.
std::recursive_mutex gModulesLock;
std::map<std::string, Module*>& ModulesByHostPath() {
  static std::map<std::string, Module*> modules;
  return modules;
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A dot counts only after the last separator: in C:\a.b\mod the dot is at 4 and the slash at 6, so
// the name has no extension and the callers append .dll.
bool HasExtension(const std::u16string& name) {
  size_t slash = name.find_last_of(u"\\/");
  size_t dot = name.find_last_of(u'.');
  return dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash);
}

// Windows search order, reduced to what a driver relies on: a path is taken as it is;
// a bare name is looked for in the system directory, then the Windows directory.
bool ResolveModule(const std::u16string& name, std::u16string& windowsPath, std::string& hostPath) {
  std::u16string file = HasExtension(name) ? name : name + u".dll";
  // A colon also makes a name a path, so a drive-relative name such as C:x.dll skips the directory
  // search.
  bool bare = file.find_first_of(u"\\/:") == std::u16string::npos;
  if (!bare) {
    windowsPath = file;
    return winsub::machine::ToHostPath(file, hostPath) && IsFile(hostPath);
  }
  for (const char16_t* dir : {u"C:\\Windows\\System32\\", u"C:\\Windows\\"}) {
    windowsPath = std::u16string(dir) + file;
    if (winsub::machine::ToHostPath(windowsPath, hostPath) && IsFile(hostPath)) return true;
  }
  // The out parameters still hold the last candidate tried, so they mean something only after a
  // true result.
  return false;
}
// The built-in module a name asks for: a bare name, or a path in the system directory.
const BuiltinModule* FindBuiltin(const std::u16string& name) {
  std::u16string file = HasExtension(name) ? name : name + u".dll";
  size_t slash = file.find_last_of(u"\\/");
  std::u16string dir = slash == std::u16string::npos ? std::u16string() : file.substr(0, slash);
  std::u16string base = slash == std::u16string::npos ? file : file.substr(slash + 1);
  if (!dir.empty() && !winsub::EqualNoCase(dir, u"C:\\Windows\\System32")) return nullptr;
  for (const BuiltinModule& m : winsub::internal::BuiltinModules()) {
    if (!winsub::EqualNoCase(m.name, base)) continue;
    // The key uses the listed spelling rather than the caller's, so one setting covers all
    // spellings. It is read at each load: a module switched off is then looked for as a file,
    // while handles already given out keep working.
    std::string setting = "builtin." + winsub::Utf16ToUtf8(m.name);
    return winsub::machine::GetSettingInt(setting, 1) != 0 ? &m : nullptr;
  }
  return nullptr;
}

// A data module is recognised by its container's magic.
bool IsDataModule(const std::string& hostPath) {
  char magic[sizeof winsub::internal::kResourceMagic] = {};
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A file shorter than the magic gives a short read and so counts as no data module.
  bool yes = ::read(fd, magic, sizeof magic) == static_cast<ssize_t>(sizeof magic) &&
             std::memcmp(magic, winsub::internal::kResourceMagic, sizeof magic) == 0;
  ::close(fd);
  return yes;
}

// Map a data module read-only: LoadStringW hands out pointers into it.
bool MapDataModule(const std::string& hostPath, Module* module) {
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  void* map = MAP_FAILED;
  // mmap refuses a length of zero, so an empty file keeps MAP_FAILED and is reported as a failure.
  // The mapping outlives the descriptor, which can be closed at once.
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return false;
  module->data = static_cast<const uint8_t*>(map);
  module->size = static_cast<size_t>(st.st_size);
  return true;
}

}  // namespace

WINSUB_API HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD flags) {
  if (fileName == nullptr || *fileName == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Built-ins come before the file search, so an enabled one wins over a file of the same name in
  // the system directory.
  if (const BuiltinModule* builtin = FindBuiltin(fileName)) {
    std::lock_guard<std::recursive_mutex> guard(gModulesLock);
    std::string key = "builtin:" + winsub::Utf16ToUtf8(builtin->name);
    auto& modules = ModulesByHostPath();
    auto found = modules.find(key);
    if (found != modules.end()) {
      ++found->second->refs;
      return reinterpret_cast<HMODULE>(found->second);
    }
    auto* module = new Module{};
    module->refs = 1;
    module->windowsPath = u"C:\\Windows\\System32\\" + std::u16string(builtin->name);
    module->hostPath = key;
    module->kind = ModuleKind::kBuiltin;
    module->builtin = builtin;
    modules[key] = module;
    return reinterpret_cast<HMODULE>(module);
  }
  std::u16string windowsPath;
  std::string hostPath;
  if (!ResolveModule(fileName, windowsPath, hostPath)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::error_code ec;
  // Resolving links and dot segments gives one key per file, so two paths to the same file share
  // one record and one DllMain attach. If that fails, the unresolved path serves as the key.
  std::string key = std::filesystem::canonical(hostPath, ec).string();
  if (ec) key = hostPath;

  std::lock_guard<std::recursive_mutex> guard(gModulesLock);
  auto& modules = ModulesByHostPath();
  auto found = modules.find(key);
  if (found != modules.end()) {
    ++found->second->refs;
    return reinterpret_cast<HMODULE>(found->second);
  }
  // Tested before the flags, so a data module loads with or without the datafile flags, and before
  // dlopen, which would reject such a container.
  if (IsDataModule(hostPath)) {
    auto* module = new Module{};
    if (!MapDataModule(hostPath, module)) {
      delete module;
      SetLastError(ERROR_BAD_EXE_FORMAT);
      return nullptr;
    }
    module->refs = 1;
    module->windowsPath = windowsPath;
    module->hostPath = key;
    module->kind = ModuleKind::kData;
    modules[key] = module;
    return reinterpret_cast<HMODULE>(module);
  }
  if (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    // Code modules carry no resources here.
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  void* dl = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (dl == nullptr) {
    // A file that is there but is no loadable object is a bad image, as Windows says.
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  auto* module = new Module{};
  module->dl = dl;
  module->refs = 1;
  module->windowsPath = windowsPath;
  module->hostPath = key;
  // Registered before DllMain runs, so that the module can already use its own handle there, for
  // example in GetModuleFileNameW. A refused attach takes the entry out again before the record is
  // deleted.
  modules[key] = module;
  auto entry = reinterpret_cast<DllMainProc>(dlsym(dl, "DllMain"));
  if (entry != nullptr && !entry(reinterpret_cast<HMODULE>(module), DLL_PROCESS_ATTACH, nullptr)) {
    modules.erase(key);
    dlclose(dl);
    delete module;
    SetLastError(1114);  // ERROR_DLL_INIT_FAILED
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(module);
}

WINSUB_API HMODULE LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

WINSUB_API HMODULE LoadLibraryA(LPCSTR fileName) {
  if (fileName == nullptr || *fileName == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A length of -1 includes the terminator in the count: "x.dll" gives 6. The string therefore
  // ends in an extra null, at which LoadLibraryExW stops reading.
  int chars = MultiByteToWideChar(CP_ACP, 0, fileName, -1, nullptr, 0);
  if (chars <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string wide(static_cast<size_t>(chars), u'\0');
  MultiByteToWideChar(CP_ACP, 0, fileName, -1, wide.data(), chars);
  return LoadLibraryExW(wide.c_str(), nullptr, 0);
}

// Compares addresses without reading through the handle, so a null or unknown handle gives null
// instead of a bad access. Callers hold gModulesLock, and keep it for as long as they use the
// record.
static Module* FindModule(HMODULE handle) {
  for (auto& entry : ModulesByHostPath())
    if (reinterpret_cast<HMODULE>(entry.second) == handle) return entry.second;
  return nullptr;
}

// The name of a built-in module's export by ordinal; null for another module or ordinal.
static const char* BuiltinOrdinalName(const Module* module, WORD ordinal) {
  if (module->kind != ModuleKind::kBuiltin || ordinal == 0) return nullptr;
  for (const BuiltinOrdinal& row : winsub::internal::BuiltinOrdinals())
    if (row.ordinal == ordinal && winsub::EqualNoCase(row.module, module->builtin->name)) return row.name;
  return nullptr;
}

WINSUB_API FARPROC GetProcAddress(HMODULE handle, LPCSTR procName) {
  std::lock_guard<std::recursive_mutex> guard(gModulesLock);
  Module* module = FindModule(handle);
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // By Win32 convention a name pointer below 0x10000 is an ordinal: the value 5 asks for ordinal
  // 5. It is turned into a name here and then follows the same lookup as a named export. A null
  // name becomes ordinal 0, which is refused.
  if (reinterpret_cast<uintptr_t>(procName) < 0x10000) {
    procName = BuiltinOrdinalName(module, static_cast<WORD>(reinterpret_cast<uintptr_t>(procName)));
    if (procName == nullptr) {
      SetLastError(ERROR_PROC_NOT_FOUND);  // shared objects have no ordinals
      return nullptr;
    }
  }
  void* symbol = nullptr;
  if (module->kind == ModuleKind::kShared) symbol = dlsym(module->dl, procName);
  if (module->kind == ModuleKind::kBuiltin)
    for (size_t i = 0; i < module->builtin->count; ++i)
      if (std::strcmp(module->builtin->exports[i].name, procName) == 0)
        symbol = module->builtin->exports[i].proc;
  // A data module matches neither branch above, so asking it for an export ends here.
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

WINSUB_API BOOL FreeLibrary(HMODULE handle) {
  std::lock_guard<std::recursive_mutex> guard(gModulesLock);
  Module* module = FindModule(handle);
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // After two loads the first call lowers the count from 2 to 1 and returns; the second reaches 0
  // and unloads.
  if (--module->refs > 0) return TRUE;
  // Erased before the detach call, so a FreeLibrary on the same handle from inside DllMain finds
  // no record and cannot unload it twice.
  ModulesByHostPath().erase(module->hostPath);
  if (module->kind == ModuleKind::kShared) {
    // DllMain must run before dlclose, which may unmap its code.
    auto entry = reinterpret_cast<DllMainProc>(dlsym(module->dl, "DllMain"));
    if (entry != nullptr) entry(handle, DLL_PROCESS_DETACH, nullptr);
    dlclose(module->dl);
  }
  if (module->kind == ModuleKind::kData) ::munmap(const_cast<uint8_t*>(module->data), module->size);
  delete module;
  return TRUE;
}

WINSUB_API DWORD GetModuleFileNameW(HMODULE handle, LPWSTR buffer, DWORD size) {
  std::u16string path;
  {
    std::lock_guard<std::recursive_mutex> guard(gModulesLock);
    // A null handle means the process itself, whose image path comes from a machine setting, with
    // the print spooler's path as the default.
    if (handle == nullptr) {
      path = winsub::Utf8ToUtf16(
          winsub::machine::GetSetting("process.image", "C:\\Windows\\System32\\spoolsv.exe"));
    } else {
      Module* module = FindModule(handle);
      if (module == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
      }
      path = module->windowsPath;
    }
  }
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Windows truncates, terminates and reports the buffer size with error 122.
  if (path.size() >= size) {
    // A 10-character path in a buffer of 8 gives 7 characters and a terminator, and returns 8. A
    // path of exactly 8 is cut too, since its terminator would not fit.
    std::memcpy(buffer, path.data(), (size - 1) * sizeof(WCHAR));
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.data(), path.size() * sizeof(WCHAR));
  buffer[path.size()] = 0;
  return static_cast<DWORD>(path.size());
}

namespace winsub::internal {
// The lock covers only the lookup, not the caller's later reads, so the caller must keep its own
// load reference while it uses the bytes. On false the out parameters are left untouched.
bool ModuleData(HMODULE handle, const uint8_t** data, size_t* size) {
  std::lock_guard<std::recursive_mutex> guard(gModulesLock);
  Module* module = FindModule(handle);
  if (module == nullptr || module->kind != ModuleKind::kData) return false;
  *data = module->data;
  *size = module->size;
  return true;
}
}  // namespace winsub::internal
