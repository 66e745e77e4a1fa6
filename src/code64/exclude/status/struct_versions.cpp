/*
 * Holds the size and lowest API level of each caller-structure version and compares versions. A
 * lookup by id finds an item's rows, and the version then indexes them, clamped to the range that
 * exists. An item missing from the table gives null, which the usability check answers with 0.
 */
#include "status/struct_versions.h"

#include "winsub/unaligned.h"

namespace {

// clang-format off
constexpr StructVersionRow kPaperSizeVersions[] = {{0, 0}, {32, 1}, {32, 12}};
// Versions may share a size, as all three do here, so the size alone does not tell which version a
// caller uses.
constexpr StructVersionRow kOutputPaperVersions[] = {{0, 0}, {32, 1}, {32, 10}, {32, 12}};
constexpr StructVersionRow kJobTypeVersions[] = {{0, 0}, {392, 1}, {408, 10}, {484, 14}};
constexpr StructVersionRow kScalingVersions[] = {{0, 0}, {32, 1}, {32, 14}};
constexpr StructVersionRow kNupVersions[] = {{0, 0}, {32, 1}, {32, 10}};
constexpr StructVersionRow kStampVersions[] = {{0, 0}, {372, 1}, {412, 3}, {420, 10}};
constexpr StructVersionRow kSortVersions[] = {{0, 0}, {32, 1}, {32, 10}};
constexpr StructVersionRow kPaperRotationVersions[] = {{0, 0}, {32, 1}, {32, 12}, {32, 14}};
constexpr StructVersionRow kHeaderFooterVersions[] = {{0, 0}, {104, 8}, {108, 10}};
// Row 1 has size 0 and only holds the place, so that version 2 sits at index 2.
constexpr StructVersionRow kPresetVersions[] = {{0, 0}, {0, 0}, {824, 11}};
constexpr StructVersionRow kChapterVersions[] = {{0, 0}, {36, 13}, {40, 15}};
// clang-format on

struct StructVersionTableRow {
  DWORD id;
  const StructVersionRow* rows;
  int count;
};

template <size_t N>
constexpr StructVersionTableRow Row(DWORD id, const StructVersionRow (&rows)[N]) {
  return {id, rows, static_cast<int>(N)};
}

// Each count must be one more than the item's structVersion in StatusItemTable: item 10 has 4 rows
// and version 3.
constexpr StructVersionTableRow StructVersionTable[] = {
    Row(7, kPaperSizeVersions), Row(8, kOutputPaperVersions),    Row(10, kJobTypeVersions),
    Row(11, kScalingVersions),  Row(14, kNupVersions),           Row(16, kStampVersions),
    Row(19, kSortVersions),     Row(28, kPaperRotationVersions), Row(47, kHeaderFooterVersions),
    Row(56, kPresetVersions),   Row(67, kChapterVersions),
};

}  // namespace

const StructVersionRow* FindStructVersionRows(DWORD id, int* count) {
  for (const StructVersionTableRow& row : StructVersionTable) {
    if (row.id != id) continue;
    if (count) *count = row.count;
    return row.rows;
  }
  if (count) *count = 0;
  return nullptr;
}

const StructVersionRow* StructVersionRowFor(DWORD id, DWORD version) {
  int count = 0;
  const StructVersionRow* rows = FindStructVersionRows(id, &count);
  if (!rows) return nullptr;
  if (version == 0) version = 1;
  DWORD newest = static_cast<DWORD>(count - 1);
  // With 3 rows the newest is 2, so version 5 takes rows[2].
  return &rows[version > newest ? newest : version];
}

int IsStructVersionUsable(const StructVersionRow* row, int level) {
  return row && row->minLevel <= level ? 1 : 0;
}

int CheckItemStructVersion(DWORD, const BYTE* data, DWORD itemVersion, int mode) {
  if (!data) return 2;
  // The version is the first four bytes of the caller's structure, so data must hold at least
  // those.
  if (winsub::LoadU32(data) > itemVersion) return mode == 2 ? 2 : 1;
  return 0;
}

int CompareItemStructVersion(DWORD, DWORD itemVersion, DWORD requestedVersion) {
  if (requestedVersion == 0 || requestedVersion == itemVersion) return 0;
  return requestedVersion < itemVersion ? 1 : 2;
}
