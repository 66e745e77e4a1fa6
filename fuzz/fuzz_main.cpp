// One libFuzzer target: a fresh machine root for the process, then one entry per input.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_entries.h"
#include "winsub/host.h"
#include "winsub/machine.h"

// Entries kept outside the shared table define this in their own object.
const FuzzEntry* FindExtraFuzzEntry(const char* name) __attribute__((weak));

namespace {
const FuzzEntry* g_entry = nullptr;
std::string g_root;

// What the entry made lasts for the process; it is released before the leak check at exit.
void FinishEntry() {
  if (g_entry && g_entry->finish) g_entry->finish();
}

void RemoveRoot() {
  winsub::machine::Detach();
  std::error_code ec;
  std::filesystem::remove_all(g_root, ec);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_entry = FindFuzzEntry(KOLT_FUZZ_ENTRY);
  if (!g_entry && FindExtraFuzzEntry) g_entry = FindExtraFuzzEntry(KOLT_FUZZ_ENTRY);
  char pattern[] = "/tmp/kolt-fuzz-XXXXXX";
  if (!g_entry || !mkdtemp(pattern)) {
    std::fprintf(stderr, "cannot set up the fuzz target " KOLT_FUZZ_ENTRY "\n");
    std::exit(1);
  }
  g_root = pattern;
  if (!winsub::host::InitMachine(g_root)) {
    std::fprintf(stderr, "cannot make a machine root in %s\n", g_root.c_str());
    std::exit(1);
  }
  std::atexit(RemoveRoot);
  g_entry->prepare();
  std::atexit(FinishEntry);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_entry->run(data, size);
  return 0;
}
