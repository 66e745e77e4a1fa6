// What the worker's verbs over the common library share: a line to the test, the library
// attached with a context of one printer, and the gate that starts workers together.
#pragma once
#include <cstdio>
#include <string>

#include "context/library_state.h"
#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "winsub/windows.h"
#include "winsub/wtext.h"

namespace worker {

inline void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The common library attached as a deliverable's DllMain does, and a kind-0 context of the
// printer; destroyed, not parked, at the end of its scope.
struct LibrarySession {
  HANDLE printer = nullptr;
  PrinterContext* context = nullptr;

  explicit LibrarySession(const char* printerName) {
    std::u16string name = winsub::Utf8ToUtf16(printerName);
    // What the machine's identity may have, as the deliverables open printers.
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, MAXIMUM_ALLOWED};
    if (!OpenPrinterW(name.data(), &printer, &defaults)) {
      printer = nullptr;
      return;
    }
    LibraryProcessAttach(nullptr, nullptr);
    context = CreatePrinterContext(printer, printer, nullptr, 0, kModeInterface, 0, nullptr, nullptr);
  }
  ~LibrarySession() {
    if (context) DestroyPrinterContext(context, kDestroyNowReason);
    if (!printer) return;
    LibraryProcessDetach();
    ClosePrinter(printer);
  }
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;
};

// Waits until the test lets the gate go, and lets it go at once for the next worker.
inline bool PassGate(const char* gateName) {
  HANDLE gate = CreateMutexW(nullptr, FALSE, winsub::Utf8ToUtf16(gateName).c_str());
  if (!gate) return false;
  DWORD result = WaitForSingleObject(gate, INFINITE);
  bool passed = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  if (passed) ReleaseMutex(gate);
  CloseHandle(gate);
  return passed;
}

}  // namespace worker
