// Stub until the default settings image: the zero image with its DEVMODE sizes, signature and block offsets.
#include "foundation/alloc.h"
#include "foundation/image_fields.h"
#include "settings/settings_image.h"
#include "tables/shared_tables.h"
#include "winsub/unaligned.h"

namespace {
constexpr char kSignature[4] = {'K', 'O', 'L', 'T'};
}  // namespace

BYTE* BuildDefaultDevmode(PrinterContext*, WORD) {
  auto* image = static_cast<BYTE*>(AllocMem(SettingsImageSize()));
  if (!image) return nullptr;
  winsub::StoreU16(image + kDevmodeSizeAt, static_cast<uint16_t>(PublicDevmodeSize()));
  winsub::StoreU16(image + kDevmodeExtraAt, static_cast<uint16_t>(PrivateDevmodeSize()));
  for (DWORD i = 0; i < 4; ++i) image[PublicDevmodeSize() + i] = static_cast<BYTE>(kSignature[i]);
  const DWORD blockStart[3] = {0, DevmodeSize(), DevmodeSize() + SettingsBlock2Size()};
  for (int i = 0; i < 3; ++i)
    winsub::StoreU16(image + kImageBlockOffsetAt[i], static_cast<uint16_t>(blockStart[i]));
  return image;
}
