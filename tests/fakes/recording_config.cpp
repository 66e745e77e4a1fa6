// A configuration DLL that records the document events it hears; at document start it
// sends the driver a private escape, as the system's own configuration DLL does.
#include <string>
#include <vector>

#include "winsub/gdi.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::vector<int> gEvents;
}

EXPORT INT WINAPI DrvDocumentEvent(HANDLE, HDC hdc, INT event, ULONG, PVOID, ULONG, PVOID) {
  gEvents.push_back(event);
  if (event == DOCUMENTEVENT_STARTDOC) {
    const char payload[] = "abc";
    ExtEscape(hdc, 4100, 3, payload, 0, nullptr);
  }
  return DOCUMENTEVENT_SUCCESS;
}

EXPORT const std::vector<int>* RecordedEvents() { return &gEvents; }
EXPORT void ResetRecordedEvents() { gEvents.clear(); }
