// The shell's special folders: only the documents folder of the calling identity's profile,
// made (with the profile) when missing, as the shell makes it on first use.
#include "identity.h"
#include "winsub/files.h"
#include "winsub/shlobj.h"
#include "winsub/wtext.h"

namespace {
constexpr int kFolderMask = 0x00FF;

std::u16string DocumentsFolder() {
  winsub::internal::Identity id = winsub::internal::EffectiveIdentity();
  std::u16string profile =
      id.system ? std::u16string(u"C:\\Windows\\System32\\config\\systemprofile") : u"C:\\Users\\" + id.name;
  return profile + u"\\Documents";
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
  std::u16string documents = DocumentsFolder();
  MakeFolders(documents);
  lstrcpynW(path, documents.c_str(), MAX_PATH);
  return S_OK;
}
