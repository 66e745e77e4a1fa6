// Per-component tracing for code that fails without a word (inside message loops, say): with
// the machine setting trace.<component> at 1, each traced event writes one line
// "<component>: <text>" to standard error; otherwise nothing. Each component's switch is read
// once per process.
#pragma once

// True when trace.<component> is 1 on this machine (read on the component's first use).
bool TraceOn(const char* component);
// Writes the line whether or not the switch is on; KOLT_TRACE asks the switch first.
void TraceLine(const char* component, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Forgets the switches read so far, so the next use reads the setting again (tests).
void ForgetTraceSwitches();

#define KOLT_TRACE(component, ...)                             \
  do {                                                         \
    if (TraceOn(component)) TraceLine(component, __VA_ARGS__); \
  } while (0)
