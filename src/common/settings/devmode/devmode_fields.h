// The public DEVMODE fields that the paper syncs read and write, by their byte offsets in a
// DEVMODE (the context's settings image begins with one). Fields are read and written through
// the unaligned helpers: a caller's DEVMODE carries no alignment promise.
#pragma once
#include "winsub/unaligned.h"
#include "winsub/windows.h"

constexpr DWORD kDevmodeFieldsAt = 72;
constexpr DWORD kDevmodeOrientationAt = 76;
constexpr DWORD kDevmodePaperSizeAt = 78;
constexpr DWORD kDevmodePaperLengthAt = 80;
constexpr DWORD kDevmodePaperWidthAt = 82;
constexpr DWORD kDevmodePrintQualityAt = 90;

// dmFields bits.
constexpr DWORD kDmOrientation = 0x1;
constexpr DWORD kDmPaperSize = 0x2;
constexpr DWORD kDmPaperLength = 0x4;
constexpr DWORD kDmPaperWidth = 0x8;
constexpr DWORD kDmPrintQuality = 0x400;

inline DWORD DevmodeFields(const BYTE* devmode) { return winsub::LoadU32(devmode + kDevmodeFieldsAt); }
inline void SetDevmodeFields(BYTE* devmode, DWORD fields) {
  winsub::StoreU32(devmode + kDevmodeFieldsAt, fields);
}
inline SHORT DevmodeShort(const BYTE* devmode, DWORD at) { return winsub::LoadI16(devmode + at); }
inline void SetDevmodeShort(BYTE* devmode, DWORD at, LONG value) {
  winsub::StoreU16(devmode + at, static_cast<uint16_t>(value));
}
