// The custom paper-size limit tables of the model.
#include "tables/paper_limit_tables.h"

namespace {
// The roll trays (287 to 290) in portrait are long; everything else is at most 36 inches.
constexpr int32_t kRollLengthMax = 708660;
constexpr int32_t kLongRollLengthMax = 1417322;
constexpr int32_t kWin9xRollLengthMax = 154770;
constexpr int32_t kSideMax = 43200;
constexpr int32_t kSideMin = 9920;

constexpr FreeSizeLimitRow Portrait(int16_t os, int16_t tray, int32_t lengthMax) {
  return {os, tray, 1, 0, lengthMax, kSideMin, kSideMax, kSideMin, lengthMax, kSideMin, kSideMax, kSideMin};
}
constexpr FreeSizeLimitRow Landscape(int16_t os, int16_t tray) {
  return {os, tray, 2, 0, kSideMax, kSideMin, kSideMax, kSideMin, kSideMax, kSideMin, kSideMax, kSideMin};
}

// Rows are searched in order: the first row of a tray and orientation for the OS wins.
constexpr FreeSizeLimitRow kFreeSizeLimits[kFreeSizeLimitRowCount + 1] = {
    Portrait(kFreeSizeOsNt, 287, kRollLengthMax),
    Landscape(kFreeSizeOsBoth, 287),
    Portrait(kFreeSizeOsNt, 288, kRollLengthMax),
    Landscape(kFreeSizeOsBoth, 288),
    Portrait(kFreeSizeOsNt, 289, kRollLengthMax),
    Landscape(kFreeSizeOsBoth, 289),
    Portrait(kFreeSizeOsNt, 290, kRollLengthMax),
    Landscape(kFreeSizeOsBoth, 290),
    // The manual tray: its inch width minimum is one unit above the others'.
    {kFreeSizeOsBoth, 4, 1, 0, 94488, kSideMin, kSideMax, kSideMin, 94488, kSideMin, kSideMax, 9921},
    {kFreeSizeOsBoth, 4, 2, 0, kSideMax, kSideMin, kSideMax, 8598, kSideMax, kSideMin, kSideMax, 8598},
    Portrait(kFreeSizeOsWin9x, 287, kWin9xRollLengthMax),
    Portrait(kFreeSizeOsWin9x, 288, kWin9xRollLengthMax),
    Portrait(kFreeSizeOsWin9x, 289, kWin9xRollLengthMax),
    Portrait(kFreeSizeOsWin9x, 290, kWin9xRollLengthMax),
    {},
};

// The first ten default rows, with the roll length doubled.
constexpr FreeSizeLimitRow kLongRollLimits[] = {
    Portrait(kFreeSizeOsNt, 287, kLongRollLengthMax),
    Landscape(kFreeSizeOsBoth, 287),
    Portrait(kFreeSizeOsNt, 288, kLongRollLengthMax),
    Landscape(kFreeSizeOsBoth, 288),
    Portrait(kFreeSizeOsNt, 289, kLongRollLengthMax),
    Landscape(kFreeSizeOsBoth, 289),
    Portrait(kFreeSizeOsNt, 290, kLongRollLengthMax),
    Landscape(kFreeSizeOsBoth, 290),
    kFreeSizeLimits[8],
    kFreeSizeLimits[9],
    {},
};

constexpr ModelFreeSizeLimitTable kModelFreeSizeLimitTables[] = {
    {1, kLongRollLimits},
    {0, nullptr},
};

// Minimum width, maximum width, minimum length, maximum length.
constexpr int64_t kPosition1Limits[4] = {8598, 43200, 9920, 1417322};

constexpr ModelPaperLimitRow kModelPaperLimits[] = {
    {1, kPosition1Limits},
    {0, nullptr},
};
}  // namespace

const FreeSizeLimitRow* GetFreeSizeLimitTable() { return kFreeSizeLimits; }
const ModelFreeSizeLimitTable* GetModelFreeSizeLimitTables() { return kModelFreeSizeLimitTables; }
const ModelPaperLimitRow* GetModelPaperLimitTable() { return kModelPaperLimits; }
