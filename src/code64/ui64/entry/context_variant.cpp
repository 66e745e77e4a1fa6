#include "ui64/entry/context_variant.h"

#include "context/library_variant.h"
#include "foundation/context_records.h"

namespace {
// Per thread: a spooler runs conversions and printer events on several threads at once.
thread_local LONG tInstallDepth = 0;

DWORD ExtraContextMode() { return tInstallDepth > 0 ? kModeUserPathsInDataFolder : 0; }

constexpr LibraryVariant kInterfaceVariant = {.extraContextMode = ExtraContextMode,
                                              .settingsForm = kSettingsFormUi};
}  // namespace

InstallWorkScope::InstallWorkScope() : active_(true) { SetUserPathsInDataFolder(TRUE); }

InstallWorkScope::~InstallWorkScope() { End(); }

void InstallWorkScope::End() {
  if (!active_) return;
  active_ = false;
  SetUserPathsInDataFolder(FALSE);
}

int InstallWorkActive() { return tInstallDepth > 0 ? 1 : 0; }

void SetUserPathsInDataFolder(BOOL on) {
  if (on) {
    ++tInstallDepth;
    return;
  }
  if (tInstallDepth > 0) --tInstallDepth;
}

const LibraryVariant* InterfaceLibraryVariant() { return &kInterfaceVariant; }
