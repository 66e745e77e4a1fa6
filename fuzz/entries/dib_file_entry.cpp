// Fuzz entry of the picture engine's BMP reader: any bytes as a file either give no picture,
// or a device bitmap of the size the header says, never a read or write outside the buffers.
#include <cstdlib>

#include "fuzz_entries.h"
#include "ui64/pictures/picture_engine.h"

namespace {
constexpr LONG kMaxSide = 16384;
const char16_t kPath[] = u"C:\\fuzz\\picture.bmp";
}  // namespace

void PrepareDibFile() {
  PrepareAnsi1252();
  CreateDirectoryW(u"C:\\fuzz", nullptr);
}

void RunDibFile(const uint8_t* data, size_t size) {
  if (!WriteMachineFile(kPath, data, size)) return;
  LONG width = -1, height = -1;
  HBITMAP bitmap = LoadDibFile(kPath, &width, &height);
  FUZZ_CHECK(width >= 0 && width <= kMaxSide);
  FUZZ_CHECK(std::labs(height) <= kMaxSide);
  if (!bitmap) return;
  BITMAP info{};
  FUZZ_CHECK(GetObjectW(bitmap, sizeof(info), &info) == sizeof(info));
  FUZZ_CHECK(info.bmWidth == width && info.bmHeight == std::labs(height));
  DeleteObject(bitmap);
}
