// The picture layout table: one row per picture id, where the picture sits in its target and
// the rectangle a layered picture hit-tests for it.
#include "ui64/ui_tables/picture_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace {
// Counts up to the row whose id is 0, so the table must end in such a row or the loop runs past
// it.
int RowCount() {
  int n = 0;
  while (GetPictureLayoutTable()[n].pictureId != 0) ++n;
  return n;
}

// Scans in table order and stops at the zero row, so an id without a row, and id 0 itself, gives
// null.
const PictureLayoutRow* Row(WORD pictureId) {
  for (const PictureLayoutRow* r = GetPictureLayoutTable(); r->pictureId; ++r)
    if (r->pictureId == pictureId) return r;
  return nullptr;
}
}  // namespace

TEST(PictureLayoutTable, OneRowPerIdInItsRunsEndedByAZeroRow) {
  const PictureLayoutRow* rows = GetPictureLayoutTable();
  const int count = RowCount();
  ASSERT_EQ(count, 1152);
  std::set<WORD> ids;
  // Starts at 1 because the first row opens a run without having a predecessor to compare with.
  int runs = 1;
  for (int i = 0; i < count; ++i) {
    // The insert reports false for an id already in the set, which is how a duplicate row fails.
    EXPECT_TRUE(ids.insert(rows[i].pictureId).second) << rows[i].pictureId;
    // Only a step of exactly 1 continues a run: 10 to 11 stays in it, while 10 to 12 begins
    // another.
    if (i > 0 && rows[i].pictureId != rows[i - 1].pictureId + 1) ++runs;
  }
  EXPECT_EQ(runs, 62);
  // The set is ordered, so its two ends are the smallest and largest ids wherever their rows stand
  // in the table.
  EXPECT_EQ(*ids.begin(), 6001);
  EXPECT_EQ(*ids.rbegin(), 8918);
  const PictureLayoutRow zero = {};
  // The end row must be zero in its whole length, not just in the id that stops the loops.
  EXPECT_EQ(std::memcmp(&rows[count], &zero, sizeof zero), 0);
}

TEST(PictureLayoutTable, TellingRows) {
  struct Case {
    WORD id;
    SHORT x, y;
    DWORD flags;
    SHORT width, height;
  };
  const Case cases[] = {
      {6001, 0, 0, 0x50, 108, 91}, {6129, 0, 0, 0x50, 108, 91},  {6130, 0, 0, 0, 63, 81},
      {6801, 101, 29, 0, 13, 13},  {6802, 99, 1, 0, 13, 13},     {6803, 99, 17, 0, 13, 13},
      {6804, 99, 11, 0, 13, 13},   {6805, 99, 4, 0, 13, 13},     {6806, 99, 0, 0, 13, 13},
      {6821, 130, 71, 0, 15, 15},  {6822, 130, 83, 0, 15, 15},   {6823, 130, 97, 0, 15, 15},
      {6826, 130, 55, 0, 15, 15},  {6831, 64, 71, 0, 15, 16},    {6836, 64, 55, 0, 15, 16},
      {7413, 0, 0, 0x10, 108, 91}, {7414, 0, 0, 0x50, 90, 91},   {7453, 0, 0, 0x50, 16, 16},
      {7576, 94, 7, 0, 15, 13},    {7689, 0, 0, 0x50, 448, 224}, {7712, 0, 0, 0x50, 448, 224},
      {8714, 55, 62, 0, 106, 28},  {8717, 55, 84, 0, 106, 28},   {8718, 68, 84, 0, 82, 17},
      {8719, 68, 95, 0, 82, 17},   {8720, 58, 51, 0, 100, 13}};
  for (const Case& c : cases) {
    const PictureLayoutRow* r = Row(c.id);
    // Asserted rather than expected, since the checks below dereference the row.
    ASSERT_NE(r, nullptr) << c.id;
    EXPECT_EQ(r->x, c.x) << c.id;
    EXPECT_EQ(r->y, c.y) << c.id;
    EXPECT_EQ(r->flags, c.flags) << c.id;
    EXPECT_EQ(r->hotspotWidth, c.width) << c.id;
    EXPECT_EQ(r->hotspotHeight, c.height) << c.id;
  }
  EXPECT_EQ(Row(6007), nullptr);  // a picture without a row is drawn at 0, 0 without flags
}

TEST(PictureLayoutTable, FlagsAndSizesAsCounted) {
  std::map<DWORD, int> flags;
  std::map<std::pair<int, int>, int> sizes;
  int moved = 0;
  for (const PictureLayoutRow* r = GetPictureLayoutTable(); r->pictureId; ++r) {
    ++flags[r->flags];
    ++sizes[{r->hotspotWidth, r->hotspotHeight}];
    // Adds 1 for a row with either coordinate nonzero; a row with both nonzero still counts once.
    moved += r->x != 0 || r->y != 0;
    EXPECT_EQ(r->companionPictureId, 0) << r->pictureId;
    EXPECT_EQ(r->rowKind, 0) << r->pictureId;
    EXPECT_EQ(r->backgroundColor, 0u) << r->pictureId;
  }
  // The counts add up to the table's 1152 rows (995 + 1 + 156), and comparing whole maps also
  // fails on a flags value not listed here.
  EXPECT_EQ(flags, (std::map<DWORD, int>{{0, 995}, {0x10, 1}, {0x50, 156}}));
  EXPECT_EQ(moved, 22);  // the marks and overlays laid over the printer picture
  const std::pair<std::pair<int, int>, int> common[] = {
      {{108, 91}, 285}, {{49, 42}, 140}, {{13, 13}, 112}, {{42, 42}, 84}, {{77, 78}, 76}};
  for (const auto& [size, count] : common) EXPECT_EQ(sizes[size], count) << size.first << "x" << size.second;
  // The five sizes above cover 697 rows; the other 455 are held only to these bounds and to the
  // rule that a count above 76 is one of the four larger ones.
  for (const auto& [size, count] : sizes) {
    EXPECT_TRUE(size.first >= 12 && size.first <= 448 && size.second >= 12 && size.second <= 224);
    if (count > 76) EXPECT_TRUE(count == 285 || count == 140 || count == 112 || count == 84);
  }
}

TEST(PictureLayoutTable, RowBytesAreThoseOfTheWordIdForm) {
  // The older form: {DWORD picture id, x, y, flags, width, height, 8 zero bytes}.
  struct WordIdRow {
    DWORD pictureId;
    SHORT x, y;
    DWORD flags;
    SHORT width, height;
    BYTE zero[8];
  };
  // The copy below takes sizeof w bytes from a table row, so the two layouts must be equally long.
  static_assert(sizeof(WordIdRow) == sizeof(PictureLayoutRow));
  for (const PictureLayoutRow* r = GetPictureLayoutTable(); r->pictureId; ++r) {
    WordIdRow w;
    std::memcpy(&w, r, sizeof w);
    // The id is two bytes in the table but four here, so on a little-endian machine this holds
    // only if the two bytes after it are zero: 6001 is 71 17 00 00.
    EXPECT_EQ(w.pictureId, r->pictureId);
    EXPECT_EQ(w.x, r->x);
    EXPECT_EQ(w.flags, r->flags);
    EXPECT_EQ(w.height, r->hotspotHeight);
    const BYTE zero[8] = {};
    EXPECT_EQ(std::memcmp(w.zero, zero, 8), 0) << r->pictureId;
  }
}
