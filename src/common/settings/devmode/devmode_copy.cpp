// Copies of a DEVMODE between the public sizes of the versions. The source may come from
// anywhere: every byte read lies within dmSize + dmDriverExtra, computed in 32 bits. The
// destination is the driver's own buffer, as large as its dmSize + dmDriverExtra.
#include <algorithm>
#include <cstring>

#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "winsub/unaligned.h"

namespace {
constexpr DWORD kSpecVersionAt = offsetof(DEVMODEW, dmSpecVersion);
// The block offsets in a private part, whatever the public size before it.
constexpr DWORD kBlockOffsetsInPart = kImageBlockOffsetAt[0] - kPublicDevmodeBytes;

DWORD PublicSize(const BYTE* devmode) { return winsub::LoadU16(devmode + kDevmodeSizeAt); }
DWORD PrivateSize(const BYTE* devmode) { return winsub::LoadU16(devmode + kDevmodeExtraAt); }

// The public part: the smaller size; the destination keeps its header words and takes the
// dmSpecVersion of its own size. The bytes copied.
DWORD CopyPublicPart(const BYTE* source, BYTE* destination) {
  WORD driverVersion = winsub::LoadU16(destination + kDevmodeDriverVersionAt);
  WORD size = winsub::LoadU16(destination + kDevmodeSizeAt);
  WORD extra = winsub::LoadU16(destination + kDevmodeExtraAt);
  // Of the destination's own size, not of the size the copy is about to write over it.
  WORD specVersion = SpecVersionForSize(destination);
  DWORD length = std::min(PublicSize(source), DWORD{size});
  std::memmove(destination, source, length);
  winsub::StoreU16(destination + kSpecVersionAt, specVersion);
  winsub::StoreU16(destination + kDevmodeDriverVersionAt, driverVersion);
  winsub::StoreU16(destination + kDevmodeSizeAt, size);
  winsub::StoreU16(destination + kDevmodeExtraAt, extra);
  return length;
}

// The private part: the smaller size. Block offsets that came along are replaced by those of
// the driver's image, wherever the public size puts them: the source's are not trusted, and
// they decide where every setting of an image lies.
DWORD CopyPrivatePart(const BYTE* source, BYTE* destination) {
  DWORD length = std::min(PrivateSize(source), PrivateSize(destination));
  BYTE* part = destination + PublicSize(destination);
  std::memmove(part, source + PublicSize(source), length);
  if (length > kBlockOffsetsInPart && PrivateSize(destination) >= kBlockOffsetsInPart + 6) {
    for (size_t i = 0; i < 3; ++i)
      winsub::StoreU16(part + kBlockOffsetsInPart + 2 * i, static_cast<uint16_t>(kSettingsBlockStart[i]));
  }
  return length;
}
}  // namespace

int CopyDevmodeAcrossVersions(const BYTE* source, BYTE* destination) {
  if (!source || !destination) return -1;
  if (SpecVersionForSize(source) == 0 || SpecVersionForSize(destination) == 0) return -1;
  if (PublicSize(source) != kDevmodeSize220 && SpecVersionForSize(source) != kSpecVersion188) return -1;
  DWORD copied = CopyPublicPart(source, destination);
  copied += CopyPrivatePart(source, destination);
  return static_cast<int>(copied);
}

int CopyDevmodeToSize(const BYTE* source, BYTE* destination) {
  if (!source || !destination) return -1;
  if (SpecVersionForSize(source) == kSpecVersion188) return CopyDevmodeAcrossVersions(source, destination);
  DWORD copied = CopyPublicPart(source, destination);
  if (PrivateSize(source) != kPrivateDevmodeBytes ||
      winsub::LoadU16(source + kDevmodeDriverVersionAt) !=
          winsub::LoadU16(destination + kDevmodeDriverVersionAt))
    return -1;
  copied += CopyPrivatePart(source, destination);
  return static_cast<int>(copied);
}
