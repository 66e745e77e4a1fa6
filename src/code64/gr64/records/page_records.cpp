/*
 * Encodes the records that begin and end a page.
 */
#include <cstring>

#include "records/display_records.h"
#include "records/record_fill.h"

BYTE* WritePageBeginRecord(RecordStream* stream, uint32_t width, uint32_t length, uint16_t xResolution,
                           uint16_t yResolution) {
  BYTE* record = AllocRecord(stream, kPageBeginRecordSize);
  if (!record) return nullptr;
  // The reservation is not cleared, so r supplies its bytes, the three zeros after the opcode
  // included.
  PageBeginRecord r = {kRecordPageBegin, {0, 0, 0}, width, length, xResolution, yResolution};
  std::memcpy(record, &r, sizeof r);
  return record;
}

BYTE* WritePageEndRecord(RecordStream* stream) {
  BYTE* record = ReserveZeroed(stream, kSmallRecordSize);
  // The other bytes stay zero from ReserveZeroed.
  if (record) record[0] = kRecordPageEnd;
  return record;
}
