// DEVMODEs handed back in the size and version the caller asked for.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

enum : DWORD {
  kDevmode351Bytes = 188 + 1016,
  kDevmode351SpecVersion = 800,
  kDevmode351DriverVersion = 848,
};

// The context DEVMODE into a caller's output: -1 without an output; 1 after a plain copy
// (no input); else 1 when the conversion copied something, 0 when it failed. The output takes
// the input's public size when it is smaller, and its private size unless that is at least
// the context's, or is 0 while rdmHidden3Func0 is on.
int WriteCallerDevmode(const BYTE* contextDevmode, const DEVMODEW* input, DEVMODEW* output,
                       PrinterContext* context);

// The sizing and conversion core of DEVMODE conversion: 1 converted, 0 failed with the last
// error set (87, or 122 with the needed size stored), 2 when the entry point goes on (a
// driver default fitting its buffer, or another mode).
enum : int { kConvertFailed = 0, kConvertDone = 1, kConvertNotHandled = 2 };
int ConvertDevmodeForSpooler(const WCHAR* printerName, const DEVMODEW* input, DEVMODEW* output, LONG* needed,
                             DWORD mode);
