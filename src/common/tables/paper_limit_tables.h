// The custom paper-size limits of the model: the default table per OS kind, tray and
// orientation, the model variants' own tables, and the variants' limits for the model record.
// All lengths are in 1/1200 inch.
#pragma once
#include <cstddef>
#include <cstdint>

// OS kinds of a limit row.
enum : int16_t { kFreeSizeOsWin9x = 1, kFreeSizeOsNt = 2, kFreeSizeOsBoth = 3 };

// One tray and orientation; a row whose tray is 0 ends a table.
struct FreeSizeLimitRow {
  int16_t osKind;
  int16_t tray;
  int16_t orientation;  // 1 portrait, 2 landscape
  int16_t pad;
  // Used while lengths are shown in millimetres.
  int32_t metricLengthMax, metricLengthMin;
  int32_t metricWidthMax, metricWidthMin;
  // Used while lengths are shown in inches.
  int32_t inchLengthMax, inchLengthMin;
  int32_t inchWidthMax, inchWidthMin;
};
static_assert(sizeof(FreeSizeLimitRow) == 40);
static_assert(offsetof(FreeSizeLimitRow, metricLengthMax) == 8 &&
              offsetof(FreeSizeLimitRow, inchLengthMax) == 24 &&
              offsetof(FreeSizeLimitRow, inchWidthMin) == 36);

// A model variant's own limit table: the variants whose model position p has bit p - 1 in
// the mask use it. A null table ends the list.
struct ModelFreeSizeLimitTable {
  uint32_t modelMask;
  const FreeSizeLimitRow* table;
};
static_assert(sizeof(ModelFreeSizeLimitTable) == 16);

// The limits a model variant's model record carries, in model-record order.
enum : int {
  kPaperLimitWidthMin = 0,
  kPaperLimitWidthMax = 1,
  kPaperLimitLengthMin = 2,
  kPaperLimitLengthMax = 3
};
struct ModelPaperLimitRow {
  int16_t modelPosition;
  const int64_t* limits;  // four values; null ends the table
};
static_assert(sizeof(ModelPaperLimitRow) == 16);

// 14 rows and the end row.
inline constexpr int kFreeSizeLimitRowCount = 14;
const FreeSizeLimitRow* GetFreeSizeLimitTable();
// One variant row and the end row.
const ModelFreeSizeLimitTable* GetModelFreeSizeLimitTables();
const ModelPaperLimitRow* GetModelPaperLimitTable();
