// A configuration DLL that sends the graphics DLL its driver strings at document start, as
// the system's interface DLL does: escape 122 with three rows and the end row.
#include <cstring>
#include <string>

#include "winsub/gdi.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr int kRowBytes = 526;
constexpr int kEscapeDriverStrings = 122;

void PutRow(unsigned char* row, unsigned short key, unsigned short id, const std::u16string& text) {
  std::memcpy(row, &key, 2);
  std::memcpy(row + 2, &id, 2);
  std::memcpy(row + 4, text.data(), text.size() * 2);
}
}  // namespace

EXPORT INT WINAPI DrvDocumentEvent(HANDLE, HDC hdc, INT event, ULONG, PVOID, ULONG, PVOID) {
  if (event == DOCUMENTEVENT_STARTDOC) {
    unsigned char rows[4 * kRowBytes] = {};
    PutRow(rows, 731, 15000, u"Staple");
    PutRow(rows + kRowBytes, 733, 15001, u"Punch");
    PutRow(rows + 2 * kRowBytes, 735, 15002, u"Fold");
    ExtEscape(hdc, kEscapeDriverStrings, sizeof rows, reinterpret_cast<LPCSTR>(rows), 0, nullptr);
  }
  return DOCUMENTEVENT_SUCCESS;
}
