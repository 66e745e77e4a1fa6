// Stands for the job-credential DLL "QEVJC64.DLL" that a driver directory may hold. Its whole
// state is in machine settings, read on every call, so that tests, kolthost and worker
// processes of one machine see one device:
//   fake.jc.value.<id>     the value held for a value id (text; id 258 a number); absent: not
//                          held (QueryValue flag 0 clear, GetValue 13), as with
//                          fake.jc.missing.<id> = 1. SetValue stores here.
//   fake.jc.lock_flags     property 9
//   fake.jc.size_result    what a size query (null buffer) of a held value answers: 0 unless
//                          set (0x20000001, as some DLLs answer)
//   fake.jc.fail.<slot>    a result that slot answers instead of working: interface, open,
//                          close, size (GetValue without buffer), fetch (GetValue with one),
//                          set, query, mode, property, data (SetData)
//   fake.jc.garbage        needed0 (a held value needs 0 bytes), huge (a size query answers
//                          0x7FFFFFF0), unterminated (texts are sent without their terminator)
//   fake.jc.versions       the interface versions granted, comma-separated (default "517,642";
//                          the graphics DLL also asks for 642, the transform interface)
//   fake.jc.tag.<mode>     the transform of a mode (1, 2 or 4) gives this tag followed by its
//                          input reversed (default tag "<mode>:"); key material set on a
//                          transform is logged ("key <user> <network key>")
//   fake.jc.refuse.<mode>  1: opening a transform of that mode fails
//   fake.jc.oversize.<mode> a transform of that mode answers this many bytes of 'x' instead
// SetData logs its code and record ("data <code> <record size> <primary> <sublanguage>" for
// the language record of code 1, else "data <code>") and keeps the last language record in
// fake.jc.data.<code>. It keeps a call log, one line per call, in fake.jc.log and counts in fake.jc.attached,
// fake.jc.detached (DllMain), fake.jc.granted, fake.jc.disposed, fake.jc.opened and
// fake.jc.closed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kolt/job_credential.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/wtext.h"

namespace {
using winsub::machine::GetSetting;
using winsub::machine::SetSetting;

constexpr char kAbsent[] = "\x01";
constexpr DWORD kRefused = 50;  // ERROR_NOT_SUPPORTED: a version this DLL does not give
constexpr DWORD kHugeNeeded = 0x7FFFFFF0;
constexpr DWORD kNoSuchProperty = 13;

void Count(const char* name) {
  std::string key = std::string("fake.jc.") + name;
  SetSetting(key, std::to_string(winsub::machine::GetSettingInt(key, 0) + 1));
}

void Log(const std::string& line) { SetSetting("fake.jc.log", GetSetting("fake.jc.log", "") + line + "\n"); }

// The scripted failure of a slot, or 0.
DWORD Failure(const char* slot) {
  return static_cast<DWORD>(winsub::machine::GetSettingInt(std::string("fake.jc.fail.") + slot, 0));
}

std::string ValueKey(DWORD id) { return "fake.jc.value." + std::to_string(id); }

bool Held(DWORD id, std::string* value) {
  if (GetSetting("fake.jc.missing." + std::to_string(id), "0") == "1") return false;
  std::string text = GetSetting(ValueKey(id), kAbsent);
  if (text == kAbsent) return false;
  if (value) *value = text;
  return true;
}

// The bytes GetValue sends for a held value of a kind.
std::string ValueBytes(const std::string& value, DWORD kind) {
  if (kind == kJobCredentialKindNumber) {
    auto number = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 0));
    return std::string(reinterpret_cast<const char*>(&number), sizeof number);
  }
  std::u16string text = winsub::Utf8ToUtf16(value);
  if (GetSetting("fake.jc.garbage", "") != "unterminated") text.push_back(0);
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

// Text up to its terminator within size bytes.
std::string TextOf(const void* data, DWORD size) {
  std::u16string text;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (DWORD i = 0; data && i + 1 < size; i += 2) {
    char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (!c) break;
    text.push_back(c);
  }
  return winsub::Utf16ToUtf8(text);
}

DWORD Open(const WCHAR* printer, HANDLE* store) {
  Log("open " + winsub::Utf16ToUtf8(printer ? printer : u""));
  if (DWORD failure = Failure("open")) return failure;
  Count("opened");
  *store = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x5A10));
  return 0;
}

DWORD Close(HANDLE) {
  Log("close");
  Count("closed");
  return Failure("close");
}

DWORD GetValue(HANDLE, DWORD id, DWORD kind, void* buffer, DWORD size, DWORD* needed) {
  Log("get " + std::to_string(id) + " " + std::to_string(kind) + " " + std::to_string(size));
  if (DWORD failure = Failure(buffer ? "fetch" : "size")) return failure;
  std::string value;
  if (!Held(id, &value)) return kJobCredentialNotHeld;
  std::string bytes = ValueBytes(value, kind);
  std::string garbage = GetSetting("fake.jc.garbage", "");
  if (garbage == "needed0") {
    *needed = 0;
    return 0;
  }
  auto length = static_cast<DWORD>(bytes.size());
  if (!buffer) {
    *needed = garbage == "huge" ? kHugeNeeded : length;
    return static_cast<DWORD>(winsub::machine::GetSettingInt("fake.jc.size_result", 0));
  }
  *needed = length;
  if (size < length && garbage != "huge") return kJobCredentialBufferTooSmall;
  std::memcpy(buffer, bytes.data(), std::min(size, length));
  return 0;
}

DWORD SetValue(HANDLE, DWORD id, DWORD kind, const void* data, DWORD size) {
  std::string shown;
  if (kind == kJobCredentialKindNumber && data && size == 4) {
    uint32_t number = 0;
    std::memcpy(&number, data, 4);
    shown = std::to_string(number);
  } else {
    shown = TextOf(data, size);
  }
  Log("set " + std::to_string(id) + " " + std::to_string(kind) + " " + std::to_string(size) + " " + shown);
  if (DWORD failure = Failure("set")) return failure;
  SetSetting(ValueKey(id), shown);
  SetSetting("fake.jc.missing." + std::to_string(id), "0");
  return 0;
}

DWORD DeleteValue(HANDLE, DWORD id) {
  Log("delete " + std::to_string(id));
  SetSetting("fake.jc.missing." + std::to_string(id), "1");
  return 0;
}

DWORD SetData(HANDLE, DWORD code, const void* record) {
  std::string line = "data " + std::to_string(code);
  if (code == kJobCredentialLanguageData && record) {
    JobCredentialLanguageRecord language;
    std::memcpy(&language, record, sizeof language);
    std::string shown = std::to_string(language.size) + " " + std::to_string(language.primaryLanguage) + " " +
                        std::to_string(language.subLanguage);
    line += " " + shown;
    SetSetting("fake.jc.data." + std::to_string(code), shown);
  }
  Log(line);
  return Failure("data");
}

DWORD SetMode(HANDLE, DWORD setBits, DWORD clearBits) {
  Log("mode " + std::to_string(setBits) + " " + std::to_string(clearBits));
  return Failure("mode");
}

DWORD GetProperty(HANDLE, DWORD id, DWORD, DWORD, void* buffer, DWORD size, DWORD* needed) {
  Log("property " + std::to_string(id));
  if (DWORD failure = Failure("property")) return failure;
  if (id != kJobCredentialLockProperty) return kNoSuchProperty;
  if (needed) *needed = 4;
  if (!buffer || size < 4) return kJobCredentialBufferTooSmall;
  auto flags = static_cast<uint32_t>(winsub::machine::GetSettingInt("fake.jc.lock_flags", 0));
  std::memcpy(buffer, &flags, 4);
  return 0;
}

DWORD QueryValue(HANDLE, DWORD id, DWORD* flags) {
  Log("query " + std::to_string(id));
  if (DWORD failure = Failure("query")) return failure;
  *flags = Held(id, nullptr) ? kJobCredentialHeld : 0;
  return 0;
}

std::string ModeKey(const char* name, DWORD mode) {
  return std::string("fake.jc.") + name + "." + std::to_string(mode);
}

DWORD OpenTransform(DWORD mode, HANDLE* transform) {
  Log("topen " + std::to_string(mode));
  if (GetSetting(ModeKey("refuse", mode), "0") == "1") return kRefused;
  *transform = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7000 + mode));
  return 0;
}

DWORD CloseTransform(HANDLE) {
  Log("tclose");
  return 0;
}

DWORD SetKeyMaterial(HANDLE, DWORD kind, const void* record, DWORD size) {
  std::string line = "key " + std::to_string(kind) + " " + std::to_string(size);
  if (record && size == sizeof(CredentialTransformKey)) {
    const auto* key = static_cast<const CredentialTransformKey*>(record);
    line += " " + winsub::Utf16ToUtf8(key->userName ? key->userName : u"") + " " +
            winsub::Utf16ToUtf8(key->networkKey ? key->networkKey : u"");
  }
  Log(line);
  return 0;
}

DWORD Transform(HANDLE transform, const void* input, DWORD inputBytes, void* output, DWORD capacity,
                DWORD* length) {
  auto mode = static_cast<DWORD>(reinterpret_cast<uintptr_t>(transform) - 0x7000);
  std::string in(static_cast<const char*>(input), inputBytes);
  Log("transform " + std::to_string(mode) + " " + in + (output ? "" : " ?"));
  std::string out;
  if (long long oversize = winsub::machine::GetSettingInt(ModeKey("oversize", mode), 0)) {
    out.assign(static_cast<size_t>(oversize), 'x');
  } else {
    out = GetSetting(ModeKey("tag", mode), std::to_string(mode) + ":") + std::string(in.rbegin(), in.rend());
  }
  *length = static_cast<DWORD>(out.size());
  if (!output) return 0;
  if (capacity < out.size()) return kJobCredentialBufferTooSmall;
  std::memcpy(output, out.data(), out.size());
  return 0;
}

CredentialTransformInterface gInterface642 = {OpenTransform, CloseTransform, SetKeyMaterial, Transform};

JobCredentialInterface gInterface517 = {Open,    Close,   GetValue,    SetValue,  DeleteValue,
                                        SetData, SetMode, GetProperty, QueryValue};

bool Granted(WORD version) {
  std::string list = "," + GetSetting("fake.jc.versions", "517,642") + ",";
  return list.find("," + std::to_string(version) + ",") != std::string::npos;
}
}  // namespace

extern "C" {
__attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Count("attached");
  if (reason == DLL_PROCESS_DETACH) Count("detached");
  return TRUE;
}

__attribute__((visibility("default"))) DWORD JCGetInterface(WORD version, JobCredentialInterface** result) {
  DWORD answer = Failure("interface");
  JobCredentialInterface* table = nullptr;
  if (!answer) {
    switch (version) {
      case 517:
        table = &gInterface517;
        break;
      case kCredentialTransformVersion:
        table = reinterpret_cast<JobCredentialInterface*>(&gInterface642);
        break;
      default:
        break;
    }
    if (!table || !Granted(version)) {
      table = nullptr;
      answer = kRefused;
    }
  }
  Log("interface " + std::to_string(version) + " " + std::to_string(answer));
  if (answer) return answer;
  *result = table;
  Count("granted");
  return 0;
}

__attribute__((visibility("default"))) void JCDisposeInterface(JobCredentialInterface* table) {
  Log(reinterpret_cast<void*>(table) == &gInterface642 ? "dispose 642" : "dispose");
  Count("disposed");
}
}
