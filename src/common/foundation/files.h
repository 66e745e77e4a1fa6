// File tests and copies, including keeping the driver's files in the system directory
// or another drive path up to date.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// 1 when the path names an existing file (not a directory), whoever holds it open.
int FileExists(const WCHAR* path);
// Clears the attributes, then deletes; 1 only when the file was deleted.
int DeleteFileForced(const WCHAR* path);
// Copies and leaves the target with the archive attribute only.
int CopyFileNormal(const WCHAR* source, const WCHAR* target, BOOL failIfExists);
// Mode 0: 1 when both last-write times are equal; mode 1: 1 when B is not older than A.
int CompareFileTimes(const WCHAR* pathA, const WCHAR* pathB, int mode);
// The number of bytes actually read, or -1 when the read fails.
int ReadFileBytes(HANDLE file, void* buffer, DWORD count);
// Copies a driver file from the driver directory into the system directory (mode 1:
// only when missing; other modes: when the target is older). The target is replaced only
// by a finished copy.
int CopyDriverFileToSystemDir(const WCHAR* fileName, const WCHAR* sourceName, int mode,
                              PrinterContext* context);
int CopyDriverFileToPath(const WCHAR* target, const WCHAR* sourceName, int mode, PrinterContext* context,
                         int timeMode);
int SyncDriverFile(const WCHAR* target, const WCHAR* sourceName, int mode, PrinterContext* context);
