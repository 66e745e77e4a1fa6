// The operations of the description compiler and of the image writer that the image cache
// calls, as they declare them.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;
struct DescImageHeader;

LPWSTR GetDescriptionFilePath(HANDLE printer);
void FreeDescText(void* text);
int ScanFileVersion(LPCWSTR path, WCHAR* version15);
int MapFileReadOnly(LPCWSTR path, const BYTE** view, const BYTE** cursor, DWORD* size);
void UnmapDescFileView(const BYTE* view);
// The compiled and relocated image, or null; writes the BCS file when writeFile is set and
// the model's description version matches.
DescImageHeader* CompileDescriptionFile(PrinterContext* context, LPCWSTR path, int writeFile);
// Relocates a block in place; null when the block does not hold a valid image.
DescImageHeader* RelocateDescImage(DescImageHeader* image);
