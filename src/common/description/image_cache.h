// The description images of the process, shared read-only by every context, and the BCS
// file beside each data file that holds an image before relocation.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;
struct DescImage;

// Where the last image handed out by GetDescriptionImage came from.
enum DescImageSource {
  kImageSourceNone = 0,
  kImageSourceProcessCache = 1,
  kImageSourceBcsFile = 2,
  kImageSourceCompiler = 3,
};

// The image of the context's data file: from the process list, the BCS file or the
// compiler, under the global mutex and the process's image lock. The context keeps the
// pointer and never frees it.
const DescImage* GetDescriptionImage(PrinterContext* context);
DescImageSource LastDescImageSource();

// The process list, keyed by the whole data-file path compared without regard to case.
DescImage* FindCachedImage(LPCWSTR path);
// Appends the image; 0 when it or its key cannot be kept (the caller then still owns it).
int AddCachedImage(DescImage* image, LPCWSTR path);
int CachedImageCount();
// Frees every cached image (process detach, before the cached contexts go).
void FreeImageCache();

// The BCS name of a data file in destination (MAX_PATH characters): the extension of the
// last path component replaced, or ".BCS" appended. 0 when the name does not fit.
int MakeBcsPath(WCHAR* destination, LPCWSTR path);
// A new buffer holding a BCS file that is not older than the data file and whose size
// field equals its size (more than the header), or null.
BYTE* LoadBcsFile(LPCWSTR path);
// Writes the unrelocated image (its size field's count of bytes); failures are ignored.
void WriteBcsFile(const void* image, LPCWSTR path);
void DeleteBcsFile(LPCWSTR path);

// The UIResDLLName text of the context's image, or null.
const WCHAR* GetImageUiResDllName(PrinterContext* context);
