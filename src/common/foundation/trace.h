// Per-component tracing for code that fails without a word (inside message loops, say): with
// the machine setting trace.<component> at 1, each traced event writes one line
// "<component>: <text>" to standard error; otherwise nothing. Each component's switch is read
// once per process.
#pragma once
#include <atomic>

// True when trace.<component> is 1 on this machine (read on the component's first use).
bool TraceOn(const char* component);
// Writes the line whether or not the switch is on; KOLT_TRACE asks the switch first.
void TraceLine(const char* component, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Forgets the switches read so far, so the next use reads the setting again (tests).
void ForgetTraceSwitches();

// One traced place's copy of its component's switch, so that a place inside a message loop
// costs two atomic loads while tracing is off: the switch generation it was read in, doubled,
// plus 1 when on; 0 before the first read. Constant-initialised, so no constructor runs when a
// deliverable is loaded.
struct TraceSite {
  std::atomic<unsigned> known{0};
};
// The generation of the switches read, from 1; ForgetTraceSwitches starts the next one.
extern std::atomic<unsigned> gTraceGeneration;
// Reads the switch into site; its answer.
bool ReadTraceSite(TraceSite* site, const char* component);
inline bool TraceSiteOn(TraceSite* site, const char* component) {
  unsigned known = site->known.load(std::memory_order_relaxed);
  if ((known >> 1) == gTraceGeneration.load(std::memory_order_relaxed)) return (known & 1) != 0;
  return ReadTraceSite(site, component);
}

#define KOLT_TRACE(component, ...)                                                 \
  do {                                                                             \
    static TraceSite koltTraceSite;                                                \
    if (TraceSiteOn(&koltTraceSite, component)) TraceLine(component, __VA_ARGS__); \
  } while (0)
