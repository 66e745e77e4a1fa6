// Stands for the bidirectional DLL "qv4zoh44.dll" of a driver directory and the one device
// behind it. Its whole state is in machine settings, read on every call, so that tests,
// kolthost and worker processes of one machine see one device:
//   fake.bidi.reachable    0: open answers 0 (default 1)
//   fake.bidi.ok           the ok flag open sets (default 1)
//   fake.bidi.model        the device's model name
//   fake.bidi.data.<code>  what slot 6 holds for a data code (1, 2, 8, 11, 20, 21, 23, ...);
//   fake.bidi.value.<id>   what slot 7 holds for a category-15 value (258, 2, 259). Either
//                          comma-separated numbers (4 bytes each, little-endian) or "hex:"
//                          and bytes in hex. Absent: needed size 0.
//   fake.bidi.fail.<slot>  the last error that slot sets while answering 0: open, model,
//                          begin, category, data, value
//   fake.bidi.garbage      needed (size queries answer 64 bytes beyond the data), count
//                          (array reads answer more entries than the buffer holds), minus1
//                          (every data read answers -1), model33 (the model name fills all 33
//                          characters without a terminator)
//   fake.bidi.noexport     1: the initializer refuses (answers 0, fills nothing)
// It keeps a call log, one line per call, in fake.bidi.log and counts in fake.bidi.attached,
// fake.bidi.detached (DllMain), fake.bidi.opened and fake.bidi.closed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kolt/bidi_api.h"
#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/wtext.h"

namespace {
using winsub::machine::GetSetting;
using winsub::machine::GetSettingInt;
using winsub::machine::SetSetting;

constexpr DWORD kGarbageExtraBytes = 64;
constexpr DWORD kGarbageExtraEntries = 8;
constexpr DWORD kInsufficientBuffer = 122;

void Count(const char* name) {
  std::string key = std::string("fake.bidi.") + name;
  SetSetting(key, std::to_string(GetSettingInt(key, 0) + 1));
}

void Log(const std::string& line) {
  SetSetting("fake.bidi.log", GetSetting("fake.bidi.log", "") + line + "\n");
}

std::string Garbage() { return GetSetting("fake.bidi.garbage", ""); }

// The scripted failure of a slot: sets the last error and answers true.
bool Failing(const char* slot) {
  long long error = GetSettingInt(std::string("fake.bidi.fail.") + slot, 0);
  if (!error) return false;
  SetLastError(static_cast<DWORD>(error));
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a scripted entry.
std::string BytesOf(const std::string& text) {
  std::string bytes;
  if (text.rfind("hex:", 0) == 0) {
    for (size_t i = 4; i + 1 < text.size(); i += 2) {
      int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
      if (high < 0 || low < 0) break;
      bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
  }
  size_t at = 0;
  while (at < text.size()) {
    size_t comma = text.find(',', at);
    std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (!item.empty()) {
      auto number = static_cast<uint32_t>(std::strtoll(item.c_str(), nullptr, 0));
      bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
    }
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return bytes;
}

HANDLE const kDevice = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0xB1D1));
HANDLE const kQuery = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0xB1D2));
HANDLE const kCategoryQuery = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0xB1D3));

BOOL Open(const WCHAR* printer, HANDLE* device, INT* ok) {
  Log("open " + winsub::Utf16ToUtf8(printer ? printer : u""));
  if (Failing("open") || GetSettingInt("fake.bidi.reachable", 1) == 0) return FALSE;
  Count("opened");
  *device = kDevice;
  *ok = static_cast<INT>(GetSettingInt("fake.bidi.ok", 1));
  return TRUE;
}

BOOL Close(HANDLE) {
  Log("close");
  Count("closed");
  return TRUE;
}

BOOL BeginQuery(HANDLE, HANDLE* query, DWORD flags, WORD* reserved) {
  Log("begin " + std::to_string(flags));
  if (reserved) *reserved = 0x5A5A;
  // A scripted failure still hands out the query, as a DLL answering "pending" does.
  *query = kQuery;
  return Failing("begin") ? FALSE : TRUE;
}

BOOL BeginCategory(HANDLE, HANDLE* query, DWORD category, DWORD one) {
  Log("category " + std::to_string(category) + " " + std::to_string(one));
  *query = kCategoryQuery;
  return Failing("category") ? FALSE : TRUE;
}

BOOL ModelName(HANDLE, DWORD, WCHAR* buffer, DWORD chars) {
  Log("model " + std::to_string(chars));
  if (Failing("model")) return FALSE;
  if (!buffer || !chars) return FALSE;
  std::u16string name = winsub::Utf8ToUtf16(GetSetting("fake.bidi.model", ""));
  if (Garbage() == "model33") {
    for (DWORD i = 0; i < chars; ++i) buffer[i] = static_cast<WCHAR>(u'A' + i % 26);
    return TRUE;
  }
  DWORD copied = 0;
  for (; copied + 1 < chars && copied < name.size(); ++copied) buffer[copied] = name[copied];
  buffer[copied] = 0;
  return TRUE;
}

// Answers a read of scripted bytes: the size query fills needed; a read copies what fits.
DWORD Deliver(const std::string& bytes, void* buffer, DWORD size, DWORD* needed, bool* fits) {
  auto length = static_cast<DWORD>(bytes.size());
  if (needed) *needed = length + (Garbage() == "needed" && length ? kGarbageExtraBytes : 0);
  *fits = buffer && size >= length;
  if (*fits && length) std::memcpy(buffer, bytes.data(), length);
  return length;
}

INT GetData(HANDLE, DWORD code, void* buffer, DWORD size, DWORD* needed) {
  Log("data " + std::to_string(code) + " " + std::to_string(buffer ? size : 0));
  if (Failing("data")) return 0;
  std::string bytes = BytesOf(GetSetting("fake.bidi.data." + std::to_string(code), ""));
  bool fits = false;
  DWORD length = Deliver(bytes, buffer, size, needed, &fits);
  if (!buffer) return 1;
  if (Garbage() == "minus1") return -1;
  if (!fits) {
    SetLastError(kInsufficientBuffer);
    return 0;
  }
  auto entries = static_cast<INT>(length / 4);
  if (Garbage() == "count") entries = static_cast<INT>(size / 4 + kGarbageExtraEntries);
  return entries ? entries : 1;
}

BOOL GetValue(HANDLE, DWORD category, DWORD id, void* buffer, DWORD size, DWORD* needed) {
  Log("value " + std::to_string(category) + " " + std::to_string(id) + " " +
      std::to_string(buffer ? size : 0));
  if (Failing("value")) return FALSE;
  std::string bytes = BytesOf(GetSetting("fake.bidi.value." + std::to_string(id), ""));
  bool fits = false;
  Deliver(bytes, buffer, size, needed, &fits);
  if (!buffer || !fits) {
    // The size answer: 0 with error 5 and the needed size.
    SetLastError(kBidiErrorSizeAnswer);
    return FALSE;
  }
  return TRUE;
}
}  // namespace

extern "C" {
__attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Count("attached");
  if (reason == DLL_PROCESS_DETACH) Count("detached");
  return TRUE;
}

__attribute__((visibility("default"))) BOOL MelvoInitializeBidiApiV2W(BidiApiTable* table) {
  Log("initialize");
  if (!table || GetSettingInt("fake.bidi.noexport", 0) == 1) return FALSE;
  table->header.size = sizeof(BidiApiTable);
  table->header.version = kBidiApiVersion;
  table->open = Open;
  table->close = Close;
  table->beginQuery = BeginQuery;
  table->beginCategoryQuery = BeginCategory;
  table->modelName = ModelName;
  table->unused = nullptr;
  table->getData = GetData;
  table->getValue = GetValue;
  return TRUE;
}
}
