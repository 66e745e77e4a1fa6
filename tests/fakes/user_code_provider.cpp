// Stands for the user-code provider DLL that a machine names in its registry. Its whole state
// is in machine settings, read on every call, so that tests and worker processes of one
// machine see one provider:
//   fake.ucp.answer        what ZUCGetClientUserCodeA answers (default 0, a code)
//   fake.ucp.code          the client's code it fills in (default empty)
//   fake.ucp.unterminated  1: the whole 32-byte buffer is filled with the code repeated, without
//                          a terminator
//   fake.ucp.fail.<slot>   a result that slot answers instead of working: open, close
// It keeps a call log, one line per call, in fake.ucp.log ("open <a> <b>", "get <length>",
// "close"), and counts attachments and detachments (DllMain) in fake.ucp.attached and
// fake.ucp.detached.
#include "kolt/user_code_provider.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "winsub/machine.h"
#include "winsub/modules.h"

namespace {
using winsub::machine::GetSetting;
using winsub::machine::GetSettingInt;
using winsub::machine::SetSetting;

void Log(const std::string& line) {
  SetSetting("fake.ucp.log", GetSetting("fake.ucp.log", "") + line + "\n");
}

void Count(const char* name) {
  std::string key = std::string("fake.ucp.") + name;
  SetSetting(key, std::to_string(GetSettingInt(key, 0) + 1));
}

DWORD Failure(const char* slot) {
  return static_cast<DWORD>(GetSettingInt(std::string("fake.ucp.fail.") + slot, 0));
}

constexpr uintptr_t kHandle = 0x0C0DE;
}  // namespace

extern "C" {
__attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Count("attached");
  if (reason == DLL_PROCESS_DETACH) Count("detached");
  return TRUE;
}

__attribute__((visibility("default"))) DWORD ZUCOpenUCDataA(DWORD first, DWORD mode, void*, HANDLE* handle) {
  Log("open " + std::to_string(first) + " " + std::to_string(mode));
  if (DWORD failure = Failure("open")) return failure;
  *handle = reinterpret_cast<HANDLE>(kHandle);
  return 0;
}

__attribute__((visibility("default"))) DWORD ZUCGetClientUserCodeA(HANDLE handle, DWORD, DWORD, DWORD,
                                                                   char* buffer, DWORD* length) {
  Log("get " + std::to_string(length ? *length : 0));
  if (handle != reinterpret_cast<HANDLE>(kHandle) || !buffer || !length) return 87;
  std::string code = GetSetting("fake.ucp.code", "");
  DWORD room = *length;
  if (GetSetting("fake.ucp.unterminated", "0") == "1" && !code.empty()) {
    for (DWORD i = 0; i < room; ++i) buffer[i] = code[i % code.size()];
  } else {
    size_t bytes = code.size() < room ? code.size() : room - 1;
    std::memcpy(buffer, code.data(), bytes);
    buffer[bytes] = 0;
  }
  return static_cast<DWORD>(GetSettingInt("fake.ucp.answer", 0));
}

__attribute__((visibility("default"))) DWORD ZUCCloseUCDataA(HANDLE, DWORD) {
  Log("close");
  return Failure("close");
}
}
