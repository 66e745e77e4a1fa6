// The compiler's calls into the platform.
//
// Interim: the platform's file mapping, code-page and spooler functions are not in
// winsub yet. Until they are, the file is read through the machine's path translation
// into a heap block, the active code page is read from the machine setting, and the
// driver query answers null. Only this file changes when they arrive.
#include "description/desc_platform.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "winsub/machine.h"
#include "winsub/memory.h"

static std::u16string CopyWide(LPCWSTR text) {
  std::u16string out;
  while (text && *text) out.push_back(*text++);
  return out;
}

int MapFileReadOnly(LPCWSTR path, const BYTE** view, const BYTE** cursor, DWORD* size) {
  std::string hostPath;
  if (!path || !winsub::machine::ToHostPath(CopyWide(path), hostPath)) return 0;
  FILE* file = std::fopen(hostPath.c_str(), "rb");
  if (!file) return 0;
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  BYTE* block = nullptr;
  if (length > 0 && length <= 0x7FFFFFFF && std::fseek(file, 0, SEEK_SET) == 0) {
    block = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(length)));
    if (block && std::fread(block, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
      GlobalFree(block);
      block = nullptr;
    }
  }
  std::fclose(file);
  if (!block) return 0;
  *view = block;
  *cursor = block;
  if (size) *size = static_cast<DWORD>(length);
  return 1;
}

void UnmapDescFileView(const BYTE* view) {
  if (view) GlobalFree(const_cast<BYTE*>(view));
}

LPWSTR GetDescriptionFilePath(HANDLE printer) {
  (void)printer;
  return nullptr;
}

void FreeDescText(void* text) {
  if (text) GlobalFree(text);
}

void GetActiveLeadBytes(uint8_t set[32]) {
  std::memset(set, 0, 32);
  long long codePage = winsub::machine::GetSettingInt("codepage", 1252);
  auto mark = [&](int first, int last) {
    for (int b = first; b <= last; ++b) set[b >> 3] |= static_cast<uint8_t>(1u << (b & 7));
  };
  if (codePage == 932) {
    mark(0x81, 0x9F);
    mark(0xE0, 0xFC);
  } else if (codePage == 936 || codePage == 949 || codePage == 950) {
    mark(0x81, 0xFE);
  }
}

int AnsiToWideChars(const char* text, int count, WCHAR* out, int outChars) {
  // ASCII maps one to one; other bytes keep their value until the code-page tables exist.
  int written = 0;
  for (int i = 0; i < count && written < outChars; ++i) {
    out[written++] = static_cast<WCHAR>(static_cast<uint8_t>(text[i]));
  }
  return written;
}
