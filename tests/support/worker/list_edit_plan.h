// The edits the list-edits worker makes, numbered, and the same rule for the test that checks
// what a killed worker left: edit k's kind comes from k alone, its entry from k and the list's
// length when it starts.
#pragma once

namespace list_edits {

enum class Kind {
  kSavePreset,    // preset `index` saved with value A or B, named after it
  kAppendPreset,  // a new preset of value A or B (nothing while the list is full)
  kDeleteStamp,   // stamp `index` deleted
  kAppendStamp,   // a stamp appended, its text naming the edit
  kResaveFreeSizes,
  kMovePreset,    // presets `index` and `index` + 1 exchanged, as the maintenance dialog moves them
  kRemovePreset,  // preset `index` removed from the list, its file left
};
constexpr int kKinds = 7;
constexpr int kMaxPresets = 16;

struct Edit {
  Kind kind;
  int index;    // the preset or stamp it edits; -1 when it edits none
  bool valueB;  // a preset's value: B, else A
};

// The list must hold at least two presets (the standard one and one to save over).
inline Edit PlanEdit(long k, int presetCount, int stampCount) {
  auto kind = static_cast<Kind>(k % kKinds);
  long round = k / kKinds;
  bool valueB = round % 2 == 0;
  switch (kind) {
    case Kind::kSavePreset:
      return {kind, 1 + static_cast<int>(round % (presetCount - 1)), valueB};
    case Kind::kAppendPreset:
      return {kind, presetCount < kMaxPresets ? presetCount : -1, valueB};
    case Kind::kDeleteStamp:
      return {kind, stampCount > 0 ? static_cast<int>(round % stampCount) : -1, false};
    case Kind::kAppendStamp:
      return {kind, stampCount, false};
    case Kind::kMovePreset:  // the standard preset never moves
      return {kind, presetCount > 2 ? 1 + static_cast<int>(round % (presetCount - 2)) : -1, false};
    case Kind::kRemovePreset:  // two presets stay, the standard one and one to save over
      return {kind, presetCount > 2 ? 1 + static_cast<int>(round % (presetCount - 1)) : -1, false};
    default:
      return {kind, -1, false};
  }
}

}  // namespace list_edits
