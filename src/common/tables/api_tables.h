// The small fixed tables of the settings API: the setting that switches each status item's
// function on, watermark colours, tray codes by position, the load-share choices and the
// per-object variants of the quality settings.
#pragma once
#include <cstdint>

struct StatusKeyRow {
  int32_t statusId;
  uint16_t switchSetting;
  uint16_t zero;
  uint32_t flags;
};
static_assert(sizeof(StatusKeyRow) == 12);
inline constexpr int kStatusKeyCount = 18;
const StatusKeyRow* GetStatusKeyMap();
// The switch setting of the status item (and its row through row), or 0 when it has none.
uint16_t findStatusKey(int32_t statusId, const StatusKeyRow** row);

struct WatermarkColorRow {
  uint8_t index, red, green, blue;
};
static_assert(sizeof(WatermarkColorRow) == 4);
inline constexpr int kWatermarkColorCount = 7;
// The row whose index is the low byte of index, or null.
const WatermarkColorRow* findWatermarkColor(uint32_t index);

inline constexpr int kTrayCodeCount = 32;
const int32_t* GetTrayCodeList();

// One choice of rdmLoadShare: its group and stored value. Whether a choice is available now
// is the API's state, kept beside this table by position.
struct LoadShareChoiceRow {
  uint32_t group;
  uint32_t value;
};
inline constexpr int kLoadShareChoiceCount = 6;
const LoadShareChoiceRow* GetLoadShareChoiceTable();

struct AdjustObjectVariantRow {
  uint16_t page, control, setting, text, line, image;
};
static_assert(sizeof(AdjustObjectVariantRow) == 12);
// The rows and the end row (setting 0).
const AdjustObjectVariantRow* GetAdjustObjectVariantTable();
// The variant of setting for object 0 (text), 1 (line) or 2 (image); the setting itself for
// a setting without a row or another object.
uint16_t remapByAdjustObject(uint16_t setting, int32_t object);
