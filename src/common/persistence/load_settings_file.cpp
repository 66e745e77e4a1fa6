// Stub until the settings files: nothing is loaded (answer 0); a test may observe the request.
#include <atomic>

#include "persistence/device_store.h"

namespace {
std::atomic<SettingsFileLoadObserver> gObserver{nullptr};
}  // namespace

int LoadSettingsFile(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context) {
  SettingsFileLoadObserver observer = gObserver.load(std::memory_order_relaxed);
  if (observer) observer(printer, path, mask, context);
  return 0;
}

void ObserveSettingsFileLoads(SettingsFileLoadObserver observer) {
  gObserver.store(observer, std::memory_order_relaxed);
}
