// Handing a context its description image: from the process list, the BCS file or the
// compiler, in that order.
#include "description/desc_compiler.h"
#include "description/desc_image.h"
#include "description/desc_platform.h"
#include "description/image_cache.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "foundation/model_record.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"

namespace {
constexpr int kVersionChars = 15;

// Written and read under the image lock; a report of the last hand-out for the host tool.
constinit DescImageSource gLastSource = kImageSourceNone;

// The model's expected description version equals the file's (without regard to case).
bool IsModelVersion(PrinterContext* context, const WCHAR* version) {
  WCHAR expected[kVersionChars] = {};
  if (!ModelRecordWide(context, kModelSlotDescriptionVersion, expected, kVersionChars)) return false;
  return WideEqualNoCase(expected, version);
}

// The relocated image of a usable BCS file, or null (the file is then deleted when it
// disagrees with the description file or the model). Clears writeFile for a description
// of another version than the model's.
DescImage* ImageFromBcs(PrinterContext* context, LPCWSTR path, int* writeFile) {
  BYTE* buffer = LoadBcsFile(path);
  if (!buffer) return nullptr;
  WCHAR version[kVersionChars] = {};
  ScanFileVersion(path, version);
  if (!IsModelVersion(context, version)) *writeFile = 0;
  WCHAR stored[kVersionChars] = {};
  for (size_t i = 0; i < kVersionChars - 1; ++i)
    stored[i] = static_cast<WCHAR>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
  DescImage* image = nullptr;
  if (*writeFile && WideEqualNoCase(stored, version)) image = RelocateDescImage(buffer);
  if (!image) {
    // Another version, or a block that does not relocate: compiled anew.
    FreeMem(buffer);
    DeleteBcsFile(path);
  }
  return image;
}

// Runs under the image lock: the list and the compiler's name lists are process-wide.
DescImage* FindOrMakeImage(PrinterContext* context) {
  LockGuard guard(kLockImageList);
  LPWSTR path = GetDescriptionFilePath(context->secondPrinterHandle);
  if (!path) {
    gLastSource = kImageSourceNone;
    return nullptr;
  }
  DescImage* image = FindCachedImage(path);
  gLastSource = kImageSourceProcessCache;
  if (!image) {
    int writeFile = 1;
    image = ImageFromBcs(context, path, &writeFile);
    gLastSource = kImageSourceBcsFile;
    if (!image) {
      image = CompileDescriptionFile(context, path, writeFile);
      gLastSource = kImageSourceCompiler;
    }
    // An image the list cannot keep would be lost: it is given back and nothing is handed out.
    if (image && !AddCachedImage(image, path)) {
      FreeMem(image);
      image = nullptr;
    }
  }
  FreeMem(path);
  if (!image) gLastSource = kImageSourceNone;
  return image;
}
}  // namespace

const DescImage* GetDescriptionImage(PrinterContext* context) {
  if (!context) return nullptr;
  // The image lock is taken also without the global mutex, and always inside it.
  WaitGlobalMutex(context);
  DescImage* image = FindOrMakeImage(context);
  ReleaseGlobalMutex(context);
  return image;
}

DescImageSource LastDescImageSource() {
  LockGuard guard(kLockImageList);
  return gLastSource;
}
