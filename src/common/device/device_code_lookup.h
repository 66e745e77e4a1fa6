// Device codes of the printer's configuration turned into settings and values through the
// model's device-code maps: per code the model's own tray map first, then the generic one.
#pragma once
#include <cstdint>

#include "kolt/model_records.h"
#include "winsub/windows.h"

// The value of the first row of a zero-ended map with the device code; 0 when none (or the
// map is null).
WORD DeviceCodeValue(const DeviceCodeRow* map, int32_t deviceCode);

// The tray's settings for a device tray code (rdmTrayField<n>, rdmTrayOrient<n>,
// rdmTray<n>Paper, rdmTray<n>Media, rdmTrayLock<n>) and its input-source value; 0 when no map
// knows the code.
WORD TrayFieldSettingOfCode(int32_t deviceCode);
WORD TrayOrientSettingOfCode(int32_t deviceCode);
WORD TrayPaperSettingOfCode(int32_t deviceCode);
WORD TrayMediaSettingOfCode(int32_t deviceCode);
WORD TrayLockSettingOfCode(int32_t deviceCode);
WORD TraySourceOfCode(int32_t deviceCode);
// The tray code that stands in for a missing one.
constexpr int32_t kFallbackTrayCode = 3;
// The paper size value of a device paper code; 0 for none, for "no paper" and for a code no
// map knows. fallback (may be null) := 1 when the first map has no row for the code.
WORD PaperValueOfCode(int32_t deviceCode, int* fallback);
// The media type value of a device media code; 0 for none and for "no media".
WORD MediaValueOfCode(int32_t deviceCode);
// The setting of an installed-option code; 0 when it has none. The model code is not used.
WORD OptionSettingOfCode(int32_t deviceCode, DWORD modelCode);
