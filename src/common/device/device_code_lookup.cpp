// Lookups of the device-code maps. The model's tray maps list only its own trays (rolls, the
// manual tray, the folder), so a code they lack is looked up in the generic map.
#include "device/device_code_lookup.h"

#include "tables/shared_tables.h"

namespace {
// Values of the paper and media maps that stand for nothing loaded.
constexpr WORD kNoPaper = 2048;
constexpr WORD kNoPaperOfSecondKind = 2049;
constexpr WORD kNoMedia = 2048;

WORD ModelThenGeneric(const DeviceCodeRow* modelMap, const DeviceCodeRow* genericMap, int32_t deviceCode) {
  WORD value = DeviceCodeValue(modelMap, deviceCode);
  return value ? value : DeviceCodeValue(genericMap, deviceCode);
}
}  // namespace

WORD DeviceCodeValue(const DeviceCodeRow* map, int32_t deviceCode) {
  if (!map) return 0;
  for (; map->value != 0; ++map)
    if (map->deviceCode == deviceCode) return map->value;
  return 0;
}

WORD TrayFieldSettingOfCode(int32_t deviceCode) {
  return ModelThenGeneric(GetModelTrayFieldCodeTable(), GetTrayFieldCodeTable(), deviceCode);
}

WORD TrayOrientSettingOfCode(int32_t deviceCode) {
  return ModelThenGeneric(GetModelTrayOrientCodeTable(), GetTrayOrientCodeTable(), deviceCode);
}

WORD TrayPaperSettingOfCode(int32_t deviceCode) {
  return ModelThenGeneric(GetModelTrayPaperCodeTable(), GetTrayPaperCodeTable(), deviceCode);
}

WORD TrayMediaSettingOfCode(int32_t deviceCode) {
  return ModelThenGeneric(GetModelTrayMediaCodeTable(), GetTrayMediaCodeTable(), deviceCode);
}

WORD TrayLockSettingOfCode(int32_t deviceCode) {
  return ModelThenGeneric(GetModelTrayLockCodeTable(), GetTrayLockCodeTable(), deviceCode);
}

WORD TraySourceOfCode(int32_t deviceCode) {
  return ModelThenGeneric(GetModelTraySourceCodeTable(), GetTraySourceCodeTable(), deviceCode);
}

WORD PaperValueOfCode(int32_t deviceCode, int* fallback) {
  WORD value = DeviceCodeValue(GetPaperCodeTable(), deviceCode);
  if (fallback) *fallback = value ? 0 : 1;
  if (!value) value = DeviceCodeValue(GetPaperCodeTable2(), deviceCode);
  return value == kNoPaper || value == kNoPaperOfSecondKind ? 0 : value;
}

WORD MediaValueOfCode(int32_t deviceCode) {
  WORD value = DeviceCodeValue(GetMediaCodeTable(), deviceCode);
  return value == kNoMedia ? 0 : value;
}

WORD OptionSettingOfCode(int32_t deviceCode, DWORD) {
  // The option map is not ended by a zero row: its count bounds the search.
  const OptionCodeRow* rows = GetOptionCodeTable();
  for (WORD i = 0; rows && i < kOptionCodeCount && rows[i].settingId != 0; ++i)
    if (rows[i].deviceCode == deviceCode) return rows[i].settingId;
  return 0;
}
