// What the record encoders share: a zero-filled reservation and the rectangle layout.
#pragma once
#include <cstring>

#include "kolt/job_stream.h"
#include "stream/record_stream.h"
#include "winsub/geometry.h"

// n reserved bytes, all zero, so that every byte no field fills is 0; null without room.
inline BYTE* ReserveZeroed(RecordStream* stream, uint32_t n) {
  BYTE* record = AllocRecord(stream, n);
  if (record) std::memset(record, 0, n);
  return record;
}

inline JobRect ToJobRect(const RECTL& r) { return JobRect{r.left, r.top, r.right, r.bottom}; }

inline uint32_t RoundUp4(uint32_t n) { return (n + 3) & ~3u; }
