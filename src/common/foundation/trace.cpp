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

struct TraceSwitch {
  std::string component;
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
    if (switches[i].component == component) return switches[i].on;
  }
  bool on = ReadSwitch(component);
  if (switchCount < kCachedSwitches) switches[switchCount++] = TraceSwitch{component, on};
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

void ForgetTraceSwitches() {
  std::lock_guard<std::mutex> hold(switchesLock);
  switchCount = 0;
}
