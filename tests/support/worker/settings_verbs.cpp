#include "settings_verbs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "context/library_state.h"
#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "modules/feature_modules.h"
#include "winsub/windows.h"
#include "winsub/wtext.h"

namespace {
void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The common library attached as a deliverable's DllMain does, and a kind-0 context of the
// printer; destroyed, not parked, at the end of its scope.
struct SettingsSession {
  HANDLE printer = nullptr;
  PrinterContext* context = nullptr;

  explicit SettingsSession(const char* printerName) {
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
  ~SettingsSession() {
    if (context) DestroyPrinterContext(context, kDestroyNowReason);
    if (!printer) return;
    LibraryProcessDetach();
    ClosePrinter(printer);
  }
  SettingsSession(const SettingsSession&) = delete;
  SettingsSession& operator=(const SettingsSession&) = delete;
};

// Waits until the test lets the gate go, and lets it go at once for the next worker.
bool PassGate(const char* gateName) {
  HANDLE gate = CreateMutexW(nullptr, FALSE, winsub::Utf8ToUtf16(gateName).c_str());
  if (!gate) return false;
  DWORD result = WaitForSingleObject(gate, INFINITE);
  bool passed = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  if (passed) ReleaseMutex(gate);
  CloseHandle(gate);
  return passed;
}
}  // namespace

int AppendPresetsVerb(char** args) {
  SettingsSession session(args[0]);
  if (!session.context) {
    Say("no context");
    return 1;
  }
  const int count = std::atoi(args[1]);
  const std::string tag = args[2];
  Say("ready");
  if (!PassGate(args[3])) {
    Say("no gate");
    return 1;
  }
  int appended = 0;
  for (int i = 0; i < count; ++i) {
    std::string name = tag + "-" + std::to_string(i);
    std::u16string file = winsub::Utf8ToUtf16("C:\\presets\\" + name + ".rsr");
    std::u16string wideName = winsub::Utf8ToUtf16(name);
    std::u16string comment = winsub::Utf8ToUtf16("by " + tag);
    appended += AppendPresetEntry(session.context, file.c_str(), wideName.c_str(), comment.c_str());
  }
  Say("appended " + std::to_string(appended));
  return 0;
}
