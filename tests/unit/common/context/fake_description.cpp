#include "fake_description.h"

#include <cstring>
#include <string>

#include "description/image_cache.h"
#include "description/image_seam.h"
#include "foundation/alloc.h"
#include "foundation/printer_context.h"
#include "winsub/unaligned.h"
#include "winsub/windows.h"

namespace {
constexpr DWORD kHeader = 16288;
constexpr char16_t kResName[] = u"QV48L8RS.DLL";
int gCompiles = 0;
bool gFailRelocation = false;

std::string ReadAll(LPCWSTR path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string("\x01", 1);  // marks "no file"
  std::string out;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) out.append(buffer, got);
  CloseHandle(file);
  return out;
}

std::u16string VersionOf(const std::string& text) {
  size_t at = text.find("*FileVersion:");
  if (at == std::string::npos) return u"";
  size_t open = text.find('"', at);
  size_t close = open == std::string::npos ? open : text.find('"', open + 1);
  if (close == std::string::npos) return u"";
  std::u16string out;
  for (size_t i = open + 1; i < close && out.size() < 14; ++i) out += static_cast<char16_t>(text[i]);
  return out;
}
}  // namespace

int FakeCompileCount() { return gCompiles; }
void ResetFakeCompileCount() { gCompiles = 0; }
void FailFakeRelocation(bool fail) { gFailRelocation = fail; }

LPWSTR GetDescriptionFilePath(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (!needed) return nullptr;
  BYTE* info = static_cast<BYTE*>(AllocMem(needed));
  if (!info) return nullptr;
  LPWSTR path = nullptr;
  if (GetPrinterDriverW(printer, nullptr, 2, info, needed, &needed)) {
    LPCWSTR data = reinterpret_cast<DRIVER_INFO_2W*>(info)->pDataFile;
    size_t chars = data ? std::char_traits<char16_t>::length(data) + 1 : 0;
    path = chars ? static_cast<LPWSTR>(AllocMem(static_cast<DWORD>(chars * 2))) : nullptr;
    if (path) std::memcpy(path, data, chars * 2);
  }
  FreeMem(info);
  return path;
}

void FreeDescText(void* text) { FreeMem(text); }

int ScanFileVersion(LPCWSTR path, WCHAR* version15) {
  std::u16string version = VersionOf(ReadAll(path));
  std::memcpy(version15, version.c_str(), (version.size() + 1) * 2);
  return version.empty() ? 0 : 1;
}

int MapFileReadOnly(LPCWSTR path, const BYTE** view, const BYTE** cursor, DWORD* size) {
  std::string bytes = ReadAll(path);
  if (bytes.empty() || bytes == std::string("\x01", 1)) return 0;
  BYTE* copy = static_cast<BYTE*>(AllocMem(static_cast<DWORD>(bytes.size())));
  if (!copy) return 0;
  std::memcpy(copy, bytes.data(), bytes.size());
  *view = *cursor = copy;
  *size = static_cast<DWORD>(bytes.size());
  return 1;
}

void UnmapDescFileView(const BYTE* view) { FreeMem(const_cast<BYTE*>(view)); }

DescImageHeader* RelocateDescImage(DescImageHeader* image) {
  BYTE* block = reinterpret_cast<BYTE*>(image);
  DWORD size = winsub::LoadU32(block + 32);
  uint64_t name = winsub::LoadU64(block + 16200);
  if (gFailRelocation || size <= kHeader || name < kHeader || name >= size) return nullptr;
  winsub::StoreU64(block + 16200, reinterpret_cast<uint64_t>(block + name));
  return image;
}

DescImageHeader* CompileDescriptionFile(PrinterContext* context, LPCWSTR path, int writeFile) {
  std::string text = ReadAll(path);
  if (text == std::string("\x01", 1)) return nullptr;
  ++gCompiles;
  std::u16string version = VersionOf(text);
  const DWORD size = kHeader + sizeof kResName + 6;  // a padded wide text
  BYTE* block = static_cast<BYTE*>(AllocMem(size));
  if (!block) return nullptr;
  std::memcpy(block, version.c_str(), version.size() * 2);
  winsub::StoreU32(block + 32, size);
  winsub::StoreU64(block + 16200, kHeader);
  std::memcpy(block + kHeader, kResName, sizeof kResName);
  WCHAR expected[15] = {};
  bool modelVersion = !context || (ModelRecordWide(context, kModelSlotDescriptionVersion, expected, 15) &&
                                   lstrcmpiW(expected, reinterpret_cast<LPCWSTR>(version.c_str())) == 0);
  if (writeFile && modelVersion) WriteBcsFile(block, path);
  return RelocateDescImage(reinterpret_cast<DescImageHeader*>(block));
}
