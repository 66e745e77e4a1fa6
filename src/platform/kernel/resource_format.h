// The data-module container: resource DLLs of our own format, compiled from a resource
// script by winsub-rc or built in memory by tests. Little-endian, all offsets from the
// start of the file.
//
//   header   magic "WSUBRES1", u32 version 1, u32 entry count, u32 entries offset,
//            u32 names offset, u32 file size                                  (28 bytes)
//   entries  u32 type, u32 name, u16 language, u16 0, u32 data offset, u32 data size (20 bytes)
//            a type or name with bit 31 set is an offset into the names table, else an id
//   names    u16 length, then that many UTF-16 units in upper case
//   data     each resource at an 8-byte boundary
//
// String tables are stored as Windows stores them: block (id / 16) + 1 of type 6 holds
// sixteen strings, each a u16 length and that many UTF-16 units, without terminators.
#pragma once
#include <cstdint>

namespace winsub::internal {
inline const char kResourceMagic[8] = {'W', 'S', 'U', 'B', 'R', 'E', 'S', '1'};
const uint32_t kResourceVersion = 1;
const uint32_t kResourceHeaderSize = 28;
const uint32_t kResourceEntrySize = 20;
const uint32_t kResourceNameFlag = 0x80000000u;

const uint32_t kResourceTypeBitmap = 2;
const uint32_t kResourceTypeIcon = 3;
const uint32_t kResourceTypeDialog = 5;
const uint32_t kResourceTypeString = 6;
const uint32_t kResourceTypeRcData = 10;
}  // namespace winsub::internal
