// Fuzz entry of the BCS file: arbitrary bytes as the file another process left beside the
// description, loaded by the image cache's own LoadBcsFile (its age and size checks) and
// relocated, which must refuse every bad link rather than follow it.
#include <filesystem>
#include <string>

#include "description/desc_image.h"
#include "description/image_cache.h"
#include "diagnostics/desc_image_dump.h"
#include "foundation/alloc.h"
#include "fuzz_entries.h"
#include "winsub/faults.h"
#include "winsub/machine.h"

namespace {
const char16_t kDataPath[] = u"C:\\drivers\\FUZZDESC.RPD";
const char16_t kBcsPath[] = u"C:\\drivers\\FUZZDESC.BCS";
}  // namespace

void PrepareBcs() {
  PrepareAnsi1252();
  std::string host;
  FUZZ_CHECK(winsub::machine::ToHostPath(u"C:\\drivers", host));
  std::filesystem::create_directories(host);
  static const uint8_t kDescription[] = "*FileVersion: 9.01\n";
  FUZZ_CHECK(WriteMachineFile(kDataPath, kDescription, sizeof(kDescription) - 1));
}

void RunBcsLoad(const uint8_t* data, size_t size) {
  // Written after the data file, so never older: only the size checks can refuse it.
  FUZZ_CHECK(WriteMachineFile(kBcsPath, data, size));
  const long long live = winsub::faults::LiveAllocations();
  BYTE* block = LoadBcsFile(kDataPath);
  if (block) {
    if (DescImage* image = RelocateDescImage(block)) {
      FUZZ_CHECK(image == reinterpret_cast<DescImage*>(block));
      FUZZ_CHECK(!DumpDescImage(image).empty());
    }
    FreeMem(block);
  }
  FUZZ_CHECK(winsub::faults::LiveAllocations() == live);
}
