// Fuzz entry of the BCS file: arbitrary bytes as the file another process left beside the
// description, through the checks the image cache makes before it trusts one, then the
// relocation, which must refuse every bad link rather than follow it.
#include <cstring>

#include "description/desc_image.h"
#include "description/desc_image_dump.h"
#include "foundation/alloc.h"
#include "fuzz_entries.h"
#include "winsub/faults.h"

namespace {
// What the cache reads of a BCS file before it relocates one: larger than this, and the
// u32 at byte 32 equal to the file size.
constexpr size_t kBcsMinimumSize = 16288;
}  // namespace

void RunBcsLoad(const uint8_t* data, size_t size) {
  if (size <= kBcsMinimumSize) return;
  uint32_t stored = 0;
  std::memcpy(&stored, data + 32, sizeof(stored));
  if (stored != size) return;
  const long long live = winsub::faults::LiveAllocations();
  void* block = AllocMem(static_cast<DWORD>(size));
  FUZZ_CHECK(block != nullptr);
  std::memcpy(block, data, size);
  if (DescImage* image = RelocateDescImage(block)) {
    FUZZ_CHECK(image == block);
    FUZZ_CHECK(!DumpDescImage(image).empty());
  }
  FreeMem(block);
  FUZZ_CHECK(winsub::faults::LiveAllocations() == live);
}
