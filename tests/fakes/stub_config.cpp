// A configuration DLL that answers document-property requests from the DEVMODE the spooler
// keeps for the printer, and logs each call (mode and whether it had an output buffer).
#include <cstring>
#include <vector>

#include "winsub/spooler.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
struct StubConfigCall {
  DWORD mode;
  bool hadOutput;
};
std::vector<StubConfigCall> gCalls;

// The stored DEVMODE of the printer (level 2 information), or empty.
std::vector<BYTE> StoredDevmode(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (!needed) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return {};
  const DEVMODEW* devmode = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pDevMode;
  if (!devmode) return {};
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  return std::vector<BYTE>(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
}
}  // namespace

EXPORT LONG WINAPI DrvDocumentPropertySheets(void* sheetInfo, LPARAM lParam) {
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam);
  if (sheetInfo || !header) return -1;
  gCalls.push_back({header->fMode, header->pdmOut != nullptr});
  std::vector<BYTE> devmode = StoredDevmode(header->hPrinter);
  if (devmode.empty()) return -1;
  if (!header->pdmOut) {
    header->cbOut = static_cast<DWORD>(devmode.size());
    return 1;
  }
  std::memcpy(header->pdmOut, devmode.data(), devmode.size());
  return 1;
}

EXPORT size_t StubConfigCallCount() { return gCalls.size(); }
EXPORT DWORD StubConfigCallMode(size_t index) {
  return index < gCalls.size() ? gCalls[index].mode : 0xFFFFFFFFu;
}
EXPORT void ResetStubConfigCalls() { gCalls.clear(); }
