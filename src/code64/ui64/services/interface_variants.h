// The interface DLL's forms of common questions: the colour-device answer, the resolutions
// and whether a setting's command allows any value now.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// 0 for a monochrome machine (bit 0 of the image's machine-type byte clear), or when the
// colour lock (bit 0 of lockBits) holds and the image asks for monochrome; else 1.
int IsColorDevice(BYTE lockBits, const BYTE* image);
// The resolution pairs {x, y} the rules allow (GetResolutions in pair mode); out may be null.
LONG EnumResolutions(PrinterContext* context, LONG* out);
// 1 when at least one non-fallback value of the setting's command is allowed now; 0 for a
// setting without a command or values.
int HasAllowedValues(PrinterContext* context, WORD settingId);
