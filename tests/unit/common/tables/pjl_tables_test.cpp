// The built-in command-base tables read back as the command vocabulary gives them.
#include "tables/pjl_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tables/model_tables.h"

// Rows are pinned by index because order is part of the table's contract: the other tests here
// reach commands by the same numbers, such as 28 for PAPER and 31 for PAPERSCALEH. Inserting or
// moving a row therefore shifts them too.
TEST(PjlTables, CommandRowsInOrder) {
  const TableVector<PjlCommandRow>* t = GetPjlCommandTable();
  ASSERT_EQ(t->count, 43);
  struct Case {
    int row;
    const char* name;
    uint64_t setting;
    uint64_t cls;
    uint64_t flags;
    uint64_t type;
  };
  const Case cases[] = {{0, "COLLATE", 119, 3, 1, 1},       {3, "MEMORYSIZE", 10012, 4, 2, 1},
                        {4, "USERCODE", 203, 4, 2, 16},     {5, "ROLLPAPER1", 10191, 4, 1, 1},
                        {10, "TRAYPAPER3", 10190, 4, 1, 1}, {18, "MANUALPAPERORIENT", 10170, 4, 1, 1},
                        {26, "APLPAGESIZE", 8, 1, 1, 1},    {28, "PAPER", 46, 3, 1, 1},
                        {29, "COPIES", 12, 1, 2, 8},        {31, "PAPERSCALEH", 90, 1, 2, 8},
                        {32, "PAPERSCALEW", 89, 1, 2, 8},   {39, "DSTRESOLUTIONW", 38, 1, 1, 1},
                        {42, "COLORSELECT", 15, 1, 1, 1}};
  for (const Case& c : cases) {
    const PjlCommandRow& r = t->rows[c.row];
    EXPECT_STREQ(r.name, c.name);
    EXPECT_EQ(r.settingId, c.setting) << c.name;
    EXPECT_EQ(r.commandClass, c.cls) << c.name;
    EXPECT_EQ(r.flags, c.flags) << c.name;
    EXPECT_EQ(r.valueType, c.type) << c.name;
    // These three are checked on the sampled rows only; conditions and implied settings of single
    // values hang on the value rows instead.
    EXPECT_EQ(r.subKey, 0u);
    EXPECT_EQ(r.implied, nullptr);
    EXPECT_EQ(r.installedOption, nullptr);
  }
  // Every command's setting is a catalogue item.
  for (WORD i = 0; i < t->count; ++i) {
    // A linear search by id that stops at the first hit. On failure the message names the command
    // whose setting is absent from the catalogue.
    bool found = false;
    const TableVector<OptionItemRow>* items = GetOptionItemTable();
    for (WORD k = 0; k < items->count && !found; ++k) found = items->rows[k].id == t->rows[i].settingId;
    EXPECT_TRUE(found) << t->rows[i].name;
  }
}

// Lists are counted as distinct pointers, so rows that share a list add one entry, while two lists
// with equal contents add two. The values pointer is untyped and leads to a range header for some
// rows, so the flag decides which addresses are counted.
TEST(PjlTables, ValueListCountsByAddress) {
  const TableVector<PjlCommandRow>* t = GetPjlCommandTable();
  std::set<const void*> lists;
  for (WORD i = 0; i < t->count; ++i) {
    if (t->rows[i].flags & kPjlOwnList) lists.insert(t->rows[i].values);
  }
  EXPECT_EQ(lists.size(), 17u);
  // The two resolution lists are distinct tables with the same rows.
  EXPECT_NE(t->rows[38].values, t->rows[39].values);
  // Rows 38 and 40 share one address, so together they add one to the 17.
  EXPECT_EQ(t->rows[38].values, t->rows[40].values);
  // The media list (the fourteenth) holds the model's thick paper, transparency and letterhead
  // beside the six media of the command vocabulary.
  const DWORD expected[] = {3, 4, 8, 11, 12, 16, 2, 15, 2, 26, 3, 16, 2, 9, 2, 2, 1};
  // Parallel to expected: entry 9 is row 28, PAPER, with 26 values. The order is not ascending,
  // since row 19 comes after row 36 and pairs with the count 9, so both arrays must be edited
  // together.
  const int row_of_list[] = {0, 1, 2, 5, 9, 11, 12, 26, 27, 28, 30, 35, 36, 19, 38, 39, 42};
  for (int i = 0; i < 17; ++i) {
    const void* list = t->rows[row_of_list[i]].values;
    EXPECT_EQ(CommandValueCount(list), expected[i]) << i;
    EXPECT_EQ(static_cast<const PjlValueList*>(list)->count, expected[i]) << i;
  }
  EXPECT_EQ(CommandValueCount(nullptr), 0u);
  // A non-null pointer that is no value list must also give 0, so the function cannot simply read
  // a count from whatever it is handed.
  EXPECT_EQ(CommandValueCount(&expected), 0u);
  EXPECT_EQ(CommandValueCount(t->rows[31].values), 0u);  // a range header
}

TEST(PjlTables, ValueRowsCarryTheirChains) {
  const TableVector<PjlCommandRow>* t = GetPjlCommandTable();
  const PjlValueList* outbin = static_cast<const PjlValueList*>(t->rows[1].values);
  const PjlValueRow& lower48 = outbin->rows[1];
  EXPECT_EQ(lower48.value, 6);  // the standard tray's stored value
  // ASSERT rather than EXPECT, because the next lines dereference the pointer and must not run
  // when the chain is missing.
  ASSERT_NE(lower48.available, nullptr);
  EXPECT_EQ(lower48.available->connector, 1u);  // "and"
  EXPECT_EQ(lower48.available->settingId, 10297u);
  ASSERT_NE(lower48.available->next, nullptr);
  EXPECT_EQ(lower48.available->next->settingId, 10296u);
  // The connector is stored on the condition node itself, so two values of the same list can
  // combine their conditions differently.
  EXPECT_EQ(outbin->rows[2].available->connector, 0u);  // "or"
  EXPECT_EQ(outbin->rows[3].flags, kPjlValueAlias);

  const PjlValueList* nup = static_cast<const PjlValueList*>(t->rows[35].values);
  const PjlValueRow& nine = nup->rows[7];
  EXPECT_STREQ(nine.keyword, "9IN1P1");
  // Choosing this keyword also sets other settings: the chain starts by giving setting 91 the
  // value 3 and goes on to setting 56.
  ASSERT_NE(nine.implied, nullptr);
  EXPECT_EQ(nine.implied->settingId, 91u);
  EXPECT_EQ(nine.implied->value, 3);
  ASSERT_NE(nine.implied->next, nullptr);
  EXPECT_EQ(nine.implied->next->settingId, 56u);
  // The list has 16 rows, so this is the last one.
  EXPECT_EQ(nup->rows[15].flags, kPjlValueFallback);

  const PjlValueList* paper = static_cast<const PjlValueList*>(t->rows[28].values);
  EXPECT_EQ(paper->rows[0].value, 1024);
  EXPECT_EQ(paper->rows[15].value, 448);
  // The last ten of the 26 paper rows are aliases with consecutive values: row 16 gives 384 and
  // row 25 gives 393.
  for (int i = 16; i < 26; ++i) {
    EXPECT_EQ(paper->rows[i].value, 384 + (i - 16));
    EXPECT_EQ(paper->rows[i].flags, kPjlValueAlias);
  }
  const PjlValueList* res = static_cast<const PjlValueList*>(t->rows[38].values);
  EXPECT_EQ(res->rows[0].implied->value, 18);  // "300" implies balance macro 18
  EXPECT_EQ(res->rows[1].implied->value, 17);
  EXPECT_EQ(res->rows[1].implied->next->settingId, 176u);

  // Row 31 takes a number within a range, so its pointer must be cast to the range header, not to
  // a value list. The availability condition sits on the header and asks for setting 87 to be 1.
  const PjlRangeHeader* scale = static_cast<const PjlRangeHeader*>(t->rows[31].values);
  ASSERT_NE(scale->available, nullptr);
  EXPECT_EQ(scale->available->settingId, 87u);
  EXPECT_EQ(scale->available->value, 1);
}

TEST(PjlTables, SmallCommandTables) {
  // Each table is reached through its {count, rows} header.
  const RequiredSettingList* req = GetRequiredCommandSettings();
  // The loop below is bounded by the table's own count, so a wrong count has to stop the test
  // before it reads past the four expected ids.
  ASSERT_EQ(req->count, 4u);
  const DWORD required[] = {8, 7, 46, 13};
  for (DWORD i = 0; i < req->count; ++i) EXPECT_EQ(req->settingIds[i], required[i]) << i;
  const CommandSubstituteTable* sub = GetCommandSubstituteTable();
  ASSERT_EQ(sub->count, 1u);
  EXPECT_EQ(sub->rows[0].settingId, 61);
  // 119 is the setting behind the COLLATE command, row 0 of the command table.
  EXPECT_EQ(sub->rows[0].carrierSettingId, 119);
  const WatermarkCommandTable* table = GetWatermarkCommandRows();
  ASSERT_EQ(table->count, 18u);
  const WatermarkCommandRow* wm = table->rows;
  EXPECT_EQ(wm[0].settingId, 949);
  EXPECT_EQ(wm[2].skipWhenZero, 2);
  EXPECT_EQ(wm[2].settingId, 961);
  EXPECT_EQ(wm[5].valueType, 256);
  EXPECT_EQ(wm[17].settingId, 970);
  EXPECT_STREQ(WatermarkLiteralText(0), "WMKORDER");
  EXPECT_STREQ(WatermarkLiteralText(1), "PAPER");
  // An index past the two literals gives null instead of reading beyond them.
  EXPECT_EQ(WatermarkLiteralText(2), nullptr);
}
