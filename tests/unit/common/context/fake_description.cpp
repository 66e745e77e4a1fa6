/*
 * Turns a driver data file into a small description image, with a compile counter and relocation
 * failures that a test can request. CompileDescriptionFile stores the resource name's position as
 * an offset, writes the image to disk if asked, and finishes with RelocateDescImage, which changes
 * the offset into an address in place. The counters are globals and keep their values from one
 * test to the next.
 */
#include "fake_description.h"

#include <cstring>
#include <string>

#include "description/desc_compiler.h"
#include "description/image_cache.h"
#include "description/image_seam.h"
#include "foundation/alloc.h"
#include "foundation/printer_context.h"
#include "winsub/unaligned.h"
#include "winsub/windows.h"

namespace {
constexpr DWORD kHeader = 16288;
constexpr char16_t kResName[] = u"QV48L8RS.DLL";
int gCompiles = 0;
int gFailRelocations = 0;

bool Exists(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }
}  // namespace

int FakeCompileCount() { return gCompiles; }
void ResetFakeCompileCount() { gCompiles = 0; }
void FailFakeRelocations(int count) { gFailRelocations = count; }

DescImage* RelocateDescImage(void* image) {
  BYTE* block = static_cast<BYTE*>(image);
  DWORD size = winsub::LoadU32(block + 32);
  uint64_t name = winsub::LoadU64(block + 16200);
  // A requested failure is used up before the block is checked, and the block is neither changed
  // nor freed here.
  if (gFailRelocations > 0) {
    --gFailRelocations;
    return nullptr;
  }
  // The name must start after the header and inside the block. A second call on the same block
  // would find an address here instead of an offset.
  if (size <= kHeader || name < kHeader || name >= size) return nullptr;
  winsub::StoreU64(block + 16200, reinterpret_cast<uint64_t>(block + name));
  return static_cast<DescImage*>(image);
}

DescImage* CompileDescriptionFile(PrinterContext* context, LPCWSTR path, int writeFile) {
  if (!Exists(path)) return nullptr;
  ++gCompiles;
  WCHAR scanned[15] = {};
  ScanFileVersion(path, scanned);
  std::u16string version = scanned;
  // The name takes 26 bytes with its terminator, so the size is 16288 + 26 + 6 = 16320.
  const DWORD size = kHeader + sizeof kResName + 6;  // a padded wide text
  BYTE* block = static_cast<BYTE*>(AllocMem(size));
  if (!block) return nullptr;
  std::memcpy(block, version.c_str(), version.size() * 2);
  winsub::StoreU32(block + 32, size);
  winsub::StoreU64(block + 16200, kHeader);
  std::memcpy(block + kHeader, kResName, sizeof kResName);
  WCHAR expected[15] = {};
  // Without a context any version passes. With one, a file whose version differs from the model
  // record's is still compiled but not written.
  bool modelVersion = !context || (ModelRecordWide(context, kModelSlotDescriptionVersion, expected, 15) &&
                                   lstrcmpiW(expected, reinterpret_cast<LPCWSTR>(version.c_str())) == 0);
  // The write comes before relocation, so the file holds an offset and not an address that is
  // valid only in this process.
  if (writeFile && modelVersion) WriteBcsFile(block, path);
  return RelocateDescImage(block);
}
