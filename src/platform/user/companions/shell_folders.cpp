// The shell's folders ("shell32.dll") and the task allocator the known folders hand their paths
// out from ("ole32.dll"): only the documents folder and LocalAppDataLow of the calling
// identity's profile, each made (with the profile) when missing, as Windows makes them on first
// use or when the profile is created.
#include <cstring>
#include <string>

#include "kernel/identity.h"
#include "winsub/files.h"
#include "winsub/memory.h"
#include "winsub/objbase.h"
#include "winsub/shlobj.h"
#include "winsub/wtext.h"

namespace {
constexpr int kFolderMask = 0x00FF;
const GUID kLocalAppDataLow = {0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};

std::u16string ProfileFolder() {
  winsub::internal::Identity id = winsub::internal::EffectiveIdentity();
  return id.system ? std::u16string(u"C:\\Windows\\System32\\config\\systemprofile")
                   : u"C:\\Users\\" + id.name;
}

// Every folder of the path from the drive's root down.
void MakeFolders(const std::u16string& path) {
  for (size_t at = path.find(u'\\', 3); at != std::u16string::npos; at = path.find(u'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(path.c_str(), nullptr);
}
}  // namespace

WINSUB_API HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  if (path == nullptr || (folder & kFolderMask) != CSIDL_PERSONAL) return E_INVALIDARG;
  std::u16string documents = ProfileFolder() + u"\\Documents";
  MakeFolders(documents);
  lstrcpynW(path, documents.c_str(), MAX_PATH);
  return S_OK;
}

WINSUB_API LPVOID CoTaskMemAlloc(SIZE_T bytes) { return GlobalAlloc(GPTR, bytes); }

WINSUB_API void CoTaskMemFree(LPVOID block) {
  if (block != nullptr) GlobalFree(block);
}

WINSUB_API HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID folder, DWORD, HANDLE, LPWSTR* path) {
  if (path == nullptr) return E_INVALIDARG;
  *path = nullptr;
  if (std::memcmp(&folder, &kLocalAppDataLow, sizeof(GUID)) != 0) return E_INVALIDARG;
  std::u16string found = ProfileFolder() + u"\\AppData\\LocalLow";
  MakeFolders(found);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((found.size() + 1) * sizeof(WCHAR)));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::memcpy(copy, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
  *path = copy;
  return S_OK;
}
