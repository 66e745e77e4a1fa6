// The halves of message parameters, as typed helpers (the Windows macros cast C-style).
#pragma once
#include "winsub/user.h"

namespace winsub::controls {
// Splits message parameters into 16-bit halves and packs them again. The coordinate readers go
// through SHORT, so negative positions survive: PointParam(-5, 3) gives 0x0003FFFB, and PointX
// reads the FFFB back as -5.
inline WORD LowWord(ULONG_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
inline WORD HighWord(ULONG_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
inline int PointX(LPARAM lParam) { return static_cast<SHORT>(LowWord(static_cast<ULONG_PTR>(lParam))); }
inline int PointY(LPARAM lParam) { return static_cast<SHORT>(HighWord(static_cast<ULONG_PTR>(lParam))); }
inline WPARAM CommandParam(int id, int code) {
  // The WORD casts stop a negative id from spreading its sign bits over the code half.
  return static_cast<WPARAM>(static_cast<WORD>(id)) | (static_cast<WPARAM>(static_cast<WORD>(code)) << 16);
}
inline LPARAM PointParam(int x, int y) {
  return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(x)) |
                             (static_cast<DWORD>(static_cast<WORD>(y)) << 16));
}
}  // namespace winsub::controls
