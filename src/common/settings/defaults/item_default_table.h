// The item default table: for each setting of 35 to 615, 647 and 679 to 709, the handler
// family that keeps or repairs its value when the description does not describe it, and the
// default that handler writes. Static, shared by every context, walked by
// RunItemDefaultHandlers.
#pragma once
#include <cstdint>

#include "kolt/option_item.h"
#include "winsub/windows.h"

struct PrinterContext;

// The handler families; kNoHandler rows are idle in the walk.
enum ItemDefaultFamily : uint8_t {
  kNoHandler,
  kWriteDefaultHandler,
  kModelListHandler,
  kMachineIdHandler,
  kResolutionHandler,
  kDisplayUnitHandler,
  kLanguageHandler,
  kPresetNoHandler,
  kOutPaperSizeHandler,
  kTrayHandler,
  kScaleHandler,
  kMarginHandler,
  kFontPointHandler,
  kAdjustRangeHandler,
  kGammaHandler,
  kCycleHandler,
  kKeepValueHandler,
  kItemDefaultFamilyCount
};

struct ItemDefaultRow {
  WORD settingId;  // the row's key
  uint8_t family;  // ItemDefaultFamily
  uint8_t reserved;
  int32_t parameter;  // the default the handler writes (signed where the setting is)
};
static_assert(sizeof(ItemDefaultRow) == 8);

inline constexpr DWORD kItemDefaultRowCount = 613;
// The rows in key order.
const ItemDefaultRow* GetItemDefaultTable();
// The row of a setting, or null.
const ItemDefaultRow* FindItemDefaultRow(WORD settingId);

// Handler modes: after the model defaults were applied, after a merge.
enum : int { kDefaultsMode = 1, kMergeMode = 2 };
// Runs the row's handler on the setting's current value: 1 when the value was kept, 0 when the
// handler wrote (through WriteItemValue) or the row has none.
int RunItemDefaultHandler(const ItemDefaultRow* row, DWORD value, OptionItem* item, int mode,
                          PrinterContext* context);

// 1 when the value equals the model code of the template context's model.
int IsModelCode(DWORD value);
