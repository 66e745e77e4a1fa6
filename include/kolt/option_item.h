// The run-time option item: each context's own copy of a catalogue row. Eleven 64-bit fields;
// the value list and the setting name move into a side block of the item.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kolt/model_records.h"

struct OptionItemSide {
  const OptionValueEntry* valueList;
  const WCHAR* settingName;
};
static_assert(sizeof(OptionItemSide) == 16);

struct OptionItem {
  uint64_t id;
  uint64_t key;
  uint64_t descriptor;
  uint64_t offset;
  uint64_t storageKind;
  const WCHAR* iniSection;
  const WCHAR* valueName;
  uint64_t specialCode;
  uint64_t flags;  // five 2-bit groups: change state, then four class groups
  OptionItemSide* side;
  uint64_t changeClassMask;
};
static_assert(sizeof(OptionItem) == 88);
static_assert(offsetof(OptionItem, specialCode) == 56);
static_assert(offsetof(OptionItem, side) == 72);
static_assert(offsetof(OptionItem, changeClassMask) == 80);

// Only these attribute bits of a catalogue row reach the run-time flag word.
inline constexpr uint64_t kOptionItemFlagBits = 0x3FF;
// The change-state group of the flag word, and its "written since the last refresh" state.
inline constexpr uint64_t kItemChangeStateMask = 0x3;
inline constexpr uint64_t kItemChanged = 0x1;
// The first class group: set on the settings a preset carries.
inline constexpr uint64_t kPresetItemGroup = 0xC;
