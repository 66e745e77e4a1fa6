// Stub until the record encoders: the page-begin and page-end records laid out here, the only two a page
// needs.
#include "stream/page_records.h"

#include <cstring>

#include "stream/record_stream.h"
#include "winsub/unaligned.h"

BYTE* WritePageBeginRecord(RecordStream* stream, uint32_t width, uint32_t length, uint16_t xdpi,
                           uint16_t ydpi) {
  BYTE* record = AllocRecord(stream, 16);
  if (!record) return nullptr;
  std::memset(record, 0, 4);
  record[0] = 0x60;
  winsub::StoreU32(record + 4, width);
  winsub::StoreU32(record + 8, length);
  winsub::StoreU16(record + 12, xdpi);
  winsub::StoreU16(record + 14, ydpi);
  return record;
}

BYTE* WritePageEndRecord(RecordStream* stream) {
  BYTE* record = AllocRecord(stream, 4);
  if (!record) return nullptr;
  std::memset(record, 0, 4);
  record[0] = 0x61;
  return record;
}
