// The "Bench" printer of the sample model that the context and default-image benchmarks share:
// set up once per run, without a stored DEVMODE.
#pragma once
#include "sample_printer.h"

inline HANDLE BenchPrinter() {
  static HANDLE printer = bench_sample::SamplePrinter(u"Bench", u"KOLT Bench Driver");
  return printer;
}
