// What the worker's verbs over the common library share: a line to the test, the library
// attached with a context of one printer, and the gate that starts workers together.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "context/library_state.h"
#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "winsub/faults.h"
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

// The shape of the kill verbs: PRINTER SET KILL LOOP. Saves value set a or b once; with KILL 0
// says "saved", else "ready" and saves the other set (in turn with LOOP 1) until the KILL-th
// write kills the process, "survived" when it never came. failure is said when a save fails.
inline int SaveSetsUntilKilled(char** args, bool (*save)(HANDLE printer, bool setA), const char* failure) {
  LibrarySession session(args[0]);
  if (!session.context) {
    Say("no context");
    return 1;
  }
  bool setA = args[1][0] == 'a';
  unsigned long long kill = std::strtoull(args[2], nullptr, 10);
  bool loop = std::atoi(args[3]) != 0;
  if (!save(session.printer, setA)) {
    Say(failure);
    return 1;
  }
  if (kill == 0) {
    Say("saved");
    return 0;
  }
  Say("ready");
  winsub::faults::KillBeforeWrite(kill);
  bool other = !setA;
  do {
    save(session.printer, other);
    other = !other;
  } while (loop);
  winsub::faults::KillBeforeWrite(0);
  Say("survived");
  return 0;
}

}  // namespace worker
