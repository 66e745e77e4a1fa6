/*
 * Serves the Windows module calls on top of dlopen and dlsym, with HMODULE values that are
 * pointers to heap-allocated records. Loading resolves the name to a host file, then either raises
 * the count of the record already held for that file or opens the file and runs its DllMain. Calls
 * that take a handle first look for it among the recorded pointers, so a value not in the table
 * ends in an error instead of a dereference. One lock covers the table, the counts and the DllMain
 * calls. Each successful load needs its own FreeLibrary, and the last one unloads.
 */
#include "winsub/modules.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace {
// One loaded library; its address is the HMODULE. windowsPath keeps the spelling of the first
// load, which GetModuleFileNameW reports, and hostPath is the table key that FreeLibrary needs to
// erase the entry.
struct Module {
  void* dl = nullptr;
  int refs = 0;
  std::u16string windowsPath;
  std::string hostPath;
};

// Recursive because DllMain runs with it held: a DllMain that calls LoadLibraryW or GetProcAddress
// on the same thread would otherwise deadlock.
std::recursive_mutex gModulesLock;
std::map<std::string, Module*>& ModulesByHostPath() {
  static std::map<std::string, Module*> modules;
  return modules;
}

bool IsFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A dot counts only after the last separator: in C:\a.b\drv the dot is at 4 and the backslash at
// 6, so the name has no extension and ResolveModule appends .dll.
bool HasExtension(const std::u16string& name) {
  size_t slash = name.find_last_of(u"\\/");
  size_t dot = name.find_last_of(u'.');
  return dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash);
}

// Windows search order, reduced to what a driver relies on: a path is taken as it is;
// a bare name is looked for in the system directory, then the Windows directory.
bool ResolveModule(const std::u16string& name, std::u16string& windowsPath, std::string& hostPath) {
  std::u16string file = HasExtension(name) ? name : name + u".dll";
  bool bare = file.find_first_of(u"\\/:") == std::u16string::npos;
  if (!bare) {
    windowsPath = file;
    return winsub::machine::ToHostPath(file, hostPath) && IsFile(hostPath);
  }
  for (const char16_t* dir : {u"C:\\Windows\\System32\\", u"C:\\Windows\\"}) {
    windowsPath = std::u16string(dir) + file;
    if (winsub::machine::ToHostPath(windowsPath, hostPath) && IsFile(hostPath)) return true;
  }
  return false;
}
}  // namespace

WINSUB_API HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD) {
  if (fileName == nullptr || *fileName == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string windowsPath;
  std::string hostPath;
  if (!ResolveModule(fileName, windowsPath, hostPath)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::error_code ec;
  // The canonical form resolves links and dot segments, so two spellings of one file share one
  // record and one count. If it cannot be had, the plain host path is the key.
  std::string key = std::filesystem::canonical(hostPath, ec).string();
  if (ec) key = hostPath;

  std::lock_guard<std::recursive_mutex> guard(gModulesLock);
  auto& modules = ModulesByHostPath();
  auto found = modules.find(key);
  if (found != modules.end()) {
    ++found->second->refs;
    return reinterpret_cast<HMODULE>(found->second);
  }
  void* dl = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (dl == nullptr) {
    // A file that is there but is no loadable object is a bad image, as Windows says.
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  // Entered in the table before DllMain runs, so that the entry point can already use its own
  // handle. A FALSE from it takes back the entry, the library and the record.
  auto* module = new Module{dl, 1, windowsPath, key};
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

static Module* FindModule(HMODULE handle) {
  for (auto& entry : ModulesByHostPath())
    if (reinterpret_cast<HMODULE>(entry.second) == handle) return entry.second;
  return nullptr;
}

WINSUB_API FARPROC GetProcAddress(HMODULE handle, LPCSTR procName) {
  std::lock_guard<std::recursive_mutex> guard(gModulesLock);
  Module* module = FindModule(handle);
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Windows passes an ordinal as a pointer value below 0x10000, which must not reach dlsym as if
  // it were a string.
  if (procName == nullptr || reinterpret_cast<uintptr_t>(procName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);  // ordinals are not supported
    return nullptr;
  }
  void* symbol = dlsym(module->dl, procName);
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
  if (--module->refs > 0) return TRUE;
  // Detach runs while the entry and the library are still in place. The erase reads
  // module->hostPath, so the delete has to come last.
  auto entry = reinterpret_cast<DllMainProc>(dlsym(module->dl, "DllMain"));
  if (entry != nullptr) entry(handle, DLL_PROCESS_DETACH, nullptr);
  ModulesByHostPath().erase(module->hostPath);
  dlclose(module->dl);
  delete module;
  return TRUE;
}

WINSUB_API DWORD GetModuleFileNameW(HMODULE handle, LPWSTR buffer, DWORD size) {
  std::u16string path;
  {
    std::lock_guard<std::recursive_mutex> guard(gModulesLock);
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
    // A path of 5 units with size 5 copies 4, adds the null and returns 5. With size 6 it fits and
    // also returns 5, so only the last error tells the two apart.
    std::memcpy(buffer, path.data(), (size - 1) * sizeof(WCHAR));
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.data(), path.size() * sizeof(WCHAR));
  buffer[path.size()] = 0;
  return static_cast<DWORD>(path.size());
}
