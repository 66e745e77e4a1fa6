/*
 * Drives two entry paths of the interface DLL in this process, each between a library attach and
 * detach. The kill switch is armed just before the call under test and disarmed right after, so
 * writes made by the attach or the detach never count towards KILL.
 */
#include "install_verbs.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "context/library_state.h"
#include "ui64/entry/context_variant.h"
#include "ui64/entry/first_use_gate.h"
#include "ui64/entry/printer_events.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "winsub/spooler.h"
#include "worker_session.h"

int PrinterEventVerb(char** args) {
  // Any word other than add-connection selects initialize.
  int event =
      std::strcmp(args[1], "add-connection") == 0 ? PRINTER_EVENT_ADD_CONNECTION : PRINTER_EVENT_INITIALIZE;
  std::u16string name = winsub::Utf8ToUtf16(args[0]);
  unsigned long long kill = std::strtoull(args[2], nullptr, 10);
  LibraryProcessAttach(nullptr, InterfaceLibraryVariant());
  BOOL answer = FALSE;
  {
    winsub::host::SpoolerRights rights;
    if (kill) winsub::faults::KillBeforeWrite(kill);
    answer = PrinterEventWorker(name.data(), event, 0, 0);
    winsub::faults::KillBeforeWrite(0);
  }
  LibraryProcessDetach();
  worker::Say("answer " + std::to_string(answer ? 1 : 0));
  return 0;
}

int FirstUseVerb(char** args) {
  std::u16string name = winsub::Utf8ToUtf16(args[0]);
  winsub::host::RunAsUser(args[1]);
  unsigned long long kill = std::strtoull(args[2], nullptr, 10);
  LibraryProcessAttach(nullptr, InterfaceLibraryVariant());
  int answer = 0;
  HANDLE printer = nullptr;
  // When the printer cannot be opened the gate is not run and the verb still prints "answer 0".
  if (OpenPrinterW(name.data(), &printer, nullptr)) {
    if (kill) winsub::faults::KillBeforeWrite(kill);
    answer = EnsurePrinterInitialized(printer, 1, nullptr, nullptr);
    winsub::faults::KillBeforeWrite(0);
    ClosePrinter(printer);
  }
  LibraryProcessDetach();
  worker::Say("answer " + std::to_string(answer));
  return 0;
}
