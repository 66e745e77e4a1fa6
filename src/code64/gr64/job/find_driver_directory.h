// The driver directory of a printer's graphics DLL, put on the process's PATH so that the
// spool DLL and the plug-ins it loads by name are found beside it.
#pragma once
#include "winsub/windows.h"

struct Pdev;
struct PrivateHeap;

// The directory (no trailing backslash) into path, which holds capacity characters; with
// withFileName followed by a backslash and the instance's spool DLL name. 1, or 0 when the
// driver path is missing, longer than 240 characters or has no backslash, when the spool DLL
// name is missing, or when the result does not fit; 0 with ERROR_NOT_ENOUGH_MEMORY when a
// block of the instance's heap cannot be allocated.
int FindDriverDirectory(Pdev* pdev, HANDLE printer, WCHAR* path, DWORD capacity, int withFileName);
// Adds the directory to PATH unless an entry (between ";") equals it without regard to case;
// with no PATH, PATH becomes the directory. Runs under the graphics DLL's PATH lock; 0 when
// PATH could not be read or set (ERROR_NOT_ENOUGH_MEMORY when its buffer could not be had).
int AddDirectoryToPath(PrivateHeap* heap, const WCHAR* directory);
