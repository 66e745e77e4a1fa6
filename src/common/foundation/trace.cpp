#include "foundation/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "winsub/machine.h"

namespace {
// Components are a handful of names; past this many, a switch is read on every use.
constexpr int kCachedSwitches = 32;
constexpr int kLineChars = 512;

constexpr size_t kComponentChars = 32;

// Plain bytes, so that the table needs no constructor when a deliverable is loaded.
struct TraceSwitch {
  char component[kComponentChars];
  bool on;
};

std::mutex switchesLock;
TraceSwitch switches[kCachedSwitches];
int switchCount = 0;

bool ReadSwitch(const char* component) {
  return winsub::machine::GetSettingInt(std::string("trace.") + component, 0) == 1;
}
}  // namespace

bool TraceOn(const char* component) {
  std::lock_guard<std::mutex> hold(switchesLock);
  for (int i = 0; i < switchCount; ++i) {
    if (std::strcmp(switches[i].component, component) == 0) return switches[i].on;
  }
  bool on = ReadSwitch(component);
  // A name too long for the table is read again at each use.
  if (switchCount < kCachedSwitches && std::strlen(component) < kComponentChars) {
    TraceSwitch& entry = switches[switchCount++];
    std::memcpy(entry.component, component, std::strlen(component) + 1);
    entry.on = on;
  }
  return on;
}

void TraceLine(const char* component, const char* format, ...) {
  char text[kLineChars];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  // One write per line, so lines of several threads do not interleave.
  std::fprintf(stderr, "%s: %s\n", component, text);
}

std::atomic<unsigned> gTraceGeneration{1};

bool ReadTraceSite(TraceSite* site, const char* component) {
  // The generation is taken before the read, so a switch forgotten meanwhile is read again.
  unsigned generation = gTraceGeneration.load(std::memory_order_relaxed);
  bool on = TraceOn(component);
  site->known.store((generation << 1) | (on ? 1u : 0u), std::memory_order_relaxed);
  return on;
}

void ForgetTraceSwitches() {
  std::lock_guard<std::mutex> hold(switchesLock);
  switchCount = 0;
  gTraceGeneration.fetch_add(1, std::memory_order_relaxed);
}
