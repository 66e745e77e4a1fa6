// The process-wide list of relocated description images.
#include "description/image_cache.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "foundation/wide_text.h"
#include "winsub/unaligned.h"

namespace {
// Keeps relocated images in a singly linked list, in order of arrival, and finds them by path. The
// list owns each image it accepts together with the entry and a private copy of the path, until
// FreeImageCache releases all three. Every access to the list takes the image lock, which
// FindOrMakeImage already holds when it calls in, so the lock must allow the same thread to enter
// again.
constexpr DWORD kUiResDllNameAt = 16200;

struct ImageCacheEntry {
  ImageCacheEntry* next;
  DescImage* image;
  WCHAR* key;  // the whole data-file path
};

struct ImageList {
  DWORD count;
  ImageCacheEntry* first;
  ImageCacheEntry* last;
};

// Constant-initialised: the deliverables have no global constructors.
constinit ImageList gImages = {};
}  // namespace

DescImage* FindCachedImage(LPCWSTR path) {
  if (!path) return nullptr;
  LockGuard guard(kLockImageList);
  for (ImageCacheEntry* entry = gImages.first; entry; entry = entry->next)
    if (WideEqualNoCase(entry->key, path)) return entry->image;
  return nullptr;
}

// Duplicates are not looked for: a second image under the same path would stay hidden behind the
// first, so callers search before they add.
int AddCachedImage(DescImage* image, LPCWSTR path) {
  if (!image || !path) return 0;
  auto* entry = static_cast<ImageCacheEntry*>(AllocMem(sizeof(ImageCacheEntry)));
  size_t chars = WideLength(path) + 1;
  WCHAR* key = static_cast<WCHAR*>(AllocMem(static_cast<DWORD>(chars * sizeof(WCHAR))));
  // Either allocation may have failed alone, so both are given back.
  if (!entry || !key) {
    FreeMem(entry);
    FreeMem(key);
    return 0;
  }
  WideCopy(key, chars, path);
  *entry = {nullptr, image, key};
  LockGuard guard(kLockImageList);
  if (gImages.last)
    gImages.last->next = entry;
  else
    gImages.first = entry;
  gImages.last = entry;
  ++gImages.count;
  return 1;
}

int CachedImageCount() {
  LockGuard guard(kLockImageList);
  return static_cast<int>(gImages.count);
}

namespace {
// Takes the whole list out, so that the images are freed outside the lock.
ImageCacheEntry* TakeAllEntries() {
  LockGuard guard(kLockImageList);
  ImageCacheEntry* entry = gImages.first;
  // Emptied under the same lock, so a later search finds nothing rather than an entry about to be
  // freed.
  gImages = {};
  return entry;
}
}  // namespace

void FreeImageCache() {
  ImageCacheEntry* entry = TakeAllEntries();
  while (entry) {
    // Read before the entry that holds it is freed.
    ImageCacheEntry* next = entry->next;
    FreeMem(entry->image);
    FreeMem(entry->key);
    FreeMem(entry);
    entry = next;
  }
}

const WCHAR* GetImageUiResDllName(PrinterContext* context) {
  if (!context || !context->descImage) return nullptr;
  const BYTE* image = static_cast<const BYTE*>(context->descImage);
  // The field holds a 64-bit address inside the relocated image, so the text lives as long as the
  // image does.
  return reinterpret_cast<const WCHAR*>(winsub::LoadU64(image + kUiResDllNameAt));
}
