// The check that a file is a bitmap with a 40-byte information header.
#pragma once
#include "winsub/windows.h"

// The layout of a bitmap file: the file header, the offset of the bits within it, and the
// information header that follows.
constexpr DWORD kFileHeaderBytes = 14;
constexpr DWORD kBitsOffsetAt = 10;
constexpr DWORD kInfoHeaderBytes = 40;

// 1 with the file open for reading in *file when it is such a bitmap (the read position just
// after the header-size field, byte 18); else 0 with the file closed and *file -1.
int OpenBmpFile(const WCHAR* path, HFILE* file);
