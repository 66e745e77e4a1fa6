// Resource strings and boxes of the sheet's own buttons and checks.
#pragma once
#include "winsub/types.h"

enum : UINT {
  kSheetStringSaveNewPreset = 372,         // caption of the save-as-new-preset button
  kSheetStringOverwritePreset = 373,       // caption of the overwrite-preset button
  kSheetMessagePresetNotWritable = 10024,  // the name belongs to preset 0 or a read-only preset
  kSheetMessagePresetOverwrite = 10032,    // asks before another preset of that name is overwritten
  kSheetMessageFileUnreadable = 10043,     // a stamp image or overlay file that cannot be used
};
