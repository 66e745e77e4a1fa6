// The shared read-only tables read back as the model gives them.
#include "tables/shared_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tables/model_tables.h"

namespace {

// Counts rows up to the terminator, which is the row where value and code are both 0. A row with
// just one of them 0 is data: the paper map has code 0 with value 2048. The table must end in such
// a row or the loop runs on.
int CountRows(const DeviceCodeRow* rows) {
  int n = 0;
  while (rows[n].value != 0 || rows[n].deviceCode != 0) ++n;
  return n;
}

// The first row of a map for a device code, as every map user reads it.
const DeviceCodeRow* ByCode(const DeviceCodeRow* rows, int32_t code) {
  // Uses the same end test as CountRows, so a search for code 0 can still find a real row. The
  // scan returns at the first match, which makes row order matter for duplicate codes, and gives
  // null when no row matches.
  for (; rows->value != 0 || rows->deviceCode != 0; ++rows) {
    if (rows->deviceCode == code) return rows;
  }
  return nullptr;
}

}  // namespace

TEST(SharedTables, SizesAddUp) {
  EXPECT_EQ(PublicDevmodeSize() + PrivateDevmodeSize(), DevmodeSize());
  EXPECT_EQ(DevmodeSize() + SettingsBlock2Size() + SettingsBlock3Size(), SettingsImageSize());
  // The two sums above would still hold if the parts and the totals changed together; the literal
  // fixes the full image size.
  EXPECT_EQ(SettingsImageSize(), 10584u);
  EXPECT_EQ(IsJobCredentialEnabled(), 1);
  EXPECT_EQ(ModelForcedPrintQuality(), 0);
  EXPECT_EQ(IsUserCodeDefaultsEnabled(), 0);
}

TEST(SharedTables, ModelRecordSlots) {
  // A slot may hold a number, a text or a pointer, and each check reads the member that fits its
  // slot. Positions are fixed, so an inserted slot would shift all the later ones.
  const ModelSlot* m = GetModelRecord();
  EXPECT_EQ(m[0].value, 1025u);
  EXPECT_EQ(m[1].value, 1024u);
  EXPECT_STREQ(m[2].text, "QV48L856.ini");
  EXPECT_EQ(m[4].value, 0x7F03u);
  EXPECT_EQ(m[5].value, 999u);
  const uint64_t defaults[] = {1, 9, 0, 0, 100, 1, 7, 600, 1, 1, 600, 3, 0};
  // The thirteen defaults fill slots 11 to 23, right before the paper name in slot 24.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(m[11 + i].value, defaults[i]) << 11 + i;
  EXPECT_STREQ(m[24].text, "A4");
  // The slot stores four characters packed in a number. Copying its low 32 bits into a zeroed
  // five-byte buffer leaves the last byte as terminator; on a little-endian machine the lowest
  // byte becomes the first letter.
  char priv[5] = {};
  uint32_t word = static_cast<uint32_t>(m[33].value);
  std::memcpy(priv, &word, 4);
  EXPECT_STREQ(priv, "priv");
  EXPECT_EQ(m[35].value, 330u);
  EXPECT_EQ(m[36].value, 114u);
  EXPECT_EQ(m[43].value, 9u);
  EXPECT_STREQ(m[47].text, "01.00");
  EXPECT_STREQ(m[49].text, "JP");
  EXPECT_STREQ(m[50].text, "");
  EXPECT_STREQ(m[55].text, "LK330d64.dll");
  EXPECT_STREQ(m[57].text, "9.01");
  EXPECT_EQ(m[59].value, 8598u);
  EXPECT_EQ(m[62].value, 1417322u);
  EXPECT_STREQ(m[63].text, "QVTQPA.INI");
  // Compares addresses, so the slot must point to the very list the accessor returns, not to an
  // equal copy.
  EXPECT_EQ(m[64].pointer, GetModelList());
  EXPECT_EQ(GetModelList()->count, 2);
  // The shift binds tighter than the mask, so this tests bit 32, the lowest bit of the slot's
  // upper half.
  EXPECT_EQ(m[66].value >> 32 & 1, 1u);
  EXPECT_EQ(std::strlen(DriverIdCode(0)), 16u);
  EXPECT_STRNE(DriverIdCode(0), DriverIdCode(1));
  // Compares text, not addresses: different indexes may give the same code.
  EXPECT_STREQ(DriverIdCode(1), DriverIdCode(7));
}

TEST(SharedTables, SmallLogicTables) {
  EXPECT_EQ(IsEmptyTextAllowed(524), 1);
  EXPECT_EQ(IsEmptyTextAllowed(1141), 1);
  EXPECT_EQ(IsEmptyTextAllowed(525), 0);
  for (int32_t code : {132, 133, 134, 142, 137, 138, 12, 145}) EXPECT_EQ(IsFinisherOptionCode(code), 1);
  // 135 lies between accepted codes 134 and 137, so the check must go by single codes and not by a
  // range.
  EXPECT_EQ(IsFinisherOptionCode(135), 0);
  EXPECT_EQ(IsFinisherOptionCode(0), 0);
  const SettingControlLink* links = GetSettingControlLinks();
  EXPECT_EQ(links[0].settingId, 13);
  EXPECT_EQ(links[10].settingId, 37);
  EXPECT_EQ(links[10].controlId, 2001);
  const int32_t* large = GetLargePaperList();
  EXPECT_EQ(large[0], 8);
  EXPECT_EQ(large[3], 0);
  // The first row already has id 0, so a reader that stops at a zero id finds no rows in this
  // table, nor in the next one.
  EXPECT_EQ(GetAdjustRangeTable()[0].settingId, 0);
  EXPECT_EQ(GetValueRemapTable()[0].listedCode, 0);
}

TEST(SharedTables, IdGroups) {
  DWORD count = 0;
  ASSERT_NE(GetIdGroupTable(&count), nullptr);
  EXPECT_EQ(count, 14u);
  struct Case {
    DWORD group;
    int32_t value;
    BOOL in;
  };
  // Pairs accepted ids with rejected ones to catch groups that are too wide: group 7 takes 10109
  // but not 10110, yet takes 10290. Group 13 is inside the count of 14 but has no list, and 99 is
  // past the table; both must answer no instead of failing.
  const Case cases[] = {{0, 17, 1},    {0, 18, 0},    {1, 22, 1},    {2, 10004, 1}, {2, 10010, 0},
                        {3, 5, 1},     {4, 0, 0},     {5, 10355, 1}, {5, 10012, 0}, {6, 10045, 1},
                        {7, 10109, 1}, {7, 10110, 0}, {7, 10290, 1}, {7, 10353, 1}, {8, 10174, 1},
                        {9, 19, 1},    {10, 21, 1},   {11, 17, 1},   {12, 20, 1},   {12, 17, 0},
                        {13, 0, 0},    {13, 20, 0},   {99, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(IsInIdGroup(c.group, c.value), c.in) << c.group << "/" << c.value;
  EXPECT_EQ(GetIdGroup(13), nullptr);
  EXPECT_EQ(GetIdGroup(12)->count, 1u);
  EXPECT_EQ(GetIdGroup(7)->count, 128u);
}

TEST(SharedTables, CustomMediaSlots) {
  // Sixteen slots whose ids rise in step: media values run from 13708 to 13723 and character set
  // settings from 1570 to 1585. A slot number of 0 in row 16 ends the table.
  const CustomMediaRow* rows = GetCustomMediaTable();
  EXPECT_EQ(rows[0].slot, 1);
  EXPECT_EQ(rows[0].mediaValue, 13708);
  EXPECT_EQ(rows[0].quotSetting, 1538);
  EXPECT_EQ(rows[0].nameSetting, 1554);
  EXPECT_EQ(rows[0].charSetSetting, 1570);
  EXPECT_EQ(rows[15].mediaValue, 13723);
  EXPECT_EQ(rows[15].charSetSetting, 1585);
  EXPECT_EQ(rows[16].slot, 0);
}

TEST(SharedTables, ResetCommandsRunAsGiven) {
  const ResetCommandRow* rows = GetResetCommandTable();
  int n = 0;
  while (rows[n].commandId != 0) ++n;
  // Ids 10000 to 11993 span 1994 numbers; the three absent ones checked below leave 1991.
  EXPECT_EQ(n, 1991);
  struct Case {
    int16_t command;
    int16_t setting;
  };
  // First and last commands of consecutive runs. In the first run the setting is the command minus
  // 9965, so 10000 gives 35 and 10651 gives 686. Not every run is that even: from 10895 to 11068
  // the command rises by 173 but the setting by 183, because some settings are passed over.
  const Case boundaries[] = {{10000, 35},   {10651, 686},  {10652, 717},  {10894, 959},   {10895, 961},
                             {11068, 1144}, {11069, 1147}, {11413, 1535}, {11414, 10001}, {11847, 10434},
                             {11848, 1260}, {11879, 1291}, {11880, 1},    {11911, 32},    {11912, 31},
                             {11915, 34},   {11916, 687},  {11921, 692},  {11923, 693},   {11926, 696},
                             {11927, 1536}, {11976, 1585}, {11979, 697},  {11993, 711}};
  for (const Case& c : boundaries) {
    const ResetCommandRow* found = nullptr;
    // Searches by command id instead of computing an index, since gaps in the ids mean that row
    // number and id drift apart.
    for (int i = 0; i < n && found == nullptr; ++i) {
      if (rows[i].commandId == c.command) found = &rows[i];
    }
    ASSERT_NE(found, nullptr) << c.command;
    EXPECT_EQ(found->settingId, c.setting) << c.command;
  }
  for (int i = 0; i < n; ++i) {
    EXPECT_NE(rows[i].commandId, 11922);
    EXPECT_NE(rows[i].commandId, 11977);
    EXPECT_NE(rows[i].commandId, 11978);
  }
  // Each built-in-function symbol of a setting carries that setting's reset command.
  for (int i = 0; i < n; ++i) {
    if (rows[i].settingId == 31 || rows[i].settingId == 32) continue;  // two commands each
    // The command id doubles as a value of setting 1047, so each reset command needs a symbol
    // there. Only the BF_ prefix is compared, not which setting the name refers to.
    const ValueSymbol* s = FindOptionValue(1047, static_cast<WORD>(rows[i].commandId));
    ASSERT_NE(s, nullptr) << rows[i].commandId;
    EXPECT_EQ(std::strncmp(s->name, "BF_", 3), 0) << s->name;
  }
}

TEST(SharedTables, DeviceCodeMaps) {
  EXPECT_EQ(CountRows(GetPaperCodeTable()), 62);
  EXPECT_EQ(CountRows(GetPaperCodeTable2()), 37);
  EXPECT_EQ(CountRows(GetMediaCodeTable()), 65);
  // The list holds function pointers, so every accessor in it must have the same signature; each
  // one is called inside the loop.
  for (auto table : {GetTrayFieldCodeTable, GetTrayOrientCodeTable, GetTrayPaperCodeTable,
                     GetTrayMediaCodeTable, GetTrayLockCodeTable, GetTraySourceCodeTable}) {
    EXPECT_EQ(CountRows(table()), 15);
  }
  for (auto table : {GetModelTrayFieldCodeTable, GetModelTrayOrientCodeTable, GetModelTrayPaperCodeTable,
                     GetModelTrayMediaCodeTable, GetModelTrayLockCodeTable, GetModelTraySourceCodeTable}) {
    EXPECT_EQ(CountRows(table()), 7);
  }
  // Proves that code 0 is a usable key: the row is not taken for the terminator because its value
  // is not 0.
  EXPECT_EQ(ByCode(GetPaperCodeTable(), 0)->value, 2048);
  EXPECT_EQ(ByCode(GetPaperCodeTable(), 284)->value, 562);
  EXPECT_EQ(ByCode(GetPaperCodeTable2(), 119)->value, 543);
  EXPECT_EQ(ByCode(GetMediaCodeTable(), 6)->value, 257);  // listed twice: the first row wins
  EXPECT_EQ(ByCode(GetMediaCodeTable(), 115)->value, 1040);
  EXPECT_EQ(ByCode(GetTrayPaperCodeTable(), 12)->value, 10176);
  EXPECT_EQ(ByCode(GetTrayMediaCodeTable(), 70)->value, 10220);
  EXPECT_EQ(ByCode(GetTraySourceCodeTable(), 102)->value, 299);
  // The value here is a setting number, not a paper: 10190 is the setting behind the TRAYPAPER3
  // command.
  EXPECT_EQ(ByCode(GetModelTrayPaperCodeTable(), 61)->value, 10190);
  EXPECT_EQ(ByCode(GetModelTrayLockCodeTable(), 1)->value, 10266);
  EXPECT_EQ(GetOptionCodeTable()[0].settingId, 10022);
  EXPECT_EQ(GetOptionCodeTable()[11].deviceCode, 127);
}

TEST(SharedTables, ModelValueLists) {
  const ModelValueRow* rows = GetModelValueListTable();
  int n = 0;
  while (rows[n].settingId != 0) ++n;
  EXPECT_EQ(n, 272);
  struct Case {
    int row;
    DWORD setting;
    DWORD count;
  };
  // Samples the first and last rows, 0 and 271, and some between, so a row added or dropped in the
  // middle shows up as a shift.
  const Case cases[] = {{0, 8, 56},        {1, 13, 37},      {8, 46, 190},      {14, 92, 43},   {41, 169, 21},
                        {101, 10175, 186}, {133, 10207, 76}, {218, 1047, 2062}, {271, 1553, 75}};
  for (const Case& c : cases) {
    EXPECT_EQ(rows[c.row].settingId, c.setting) << c.row;
    EXPECT_EQ(rows[c.row].count, c.count) << c.row;
  }
  // Lookups: a setting without a row accepts nothing, not even 0.
  EXPECT_EQ(FindModelValueRow(35), nullptr);
  EXPECT_EQ(IsModelValue(35, 0), 0);
  // Setting 0 marks the end of the table, so a lookup for it must not match the terminator row.
  EXPECT_EQ(IsModelValue(0, 0), 0);
  // A null row accepts nothing, so the result of FindModelValueRow can be passed on without a
  // check.
  EXPECT_EQ(IsInModelValueRow(nullptr, 0), 0);
  EXPECT_EQ(IsModelValue(8, 9), 1);
  EXPECT_EQ(IsModelValue(8, 100000), 0);
  EXPECT_EQ(IsModelValue(169, 20), 1);
  EXPECT_EQ(IsModelValue(169, 19), 0);  // there is no language 19
  EXPECT_EQ(IsModelValue(1047, 10000), 1);
  EXPECT_EQ(IsModelValue(1047, 11993), 1);
  // 11977 is also one of the ids absent from the reset command table; the two tables must leave
  // out the same command.
  EXPECT_EQ(IsModelValue(1047, 11977), 0);
  // Values are distinct within a row.
  for (int i = 0; i < n; ++i) {
    // The set drops duplicates, so a repeated value makes its size smaller than the row's count.
    std::set<int32_t> seen(rows[i].values, rows[i].values + rows[i].count);
    EXPECT_EQ(seen.size(), rows[i].count) << rows[i].settingId;
  }
}

TEST(SharedTables, ModelValuesAcceptTheCatalogueValues) {
  // Every stored value a catalogue value list offers is a value the model accepts.
  const TableVector<OptionItemRow>* items = GetOptionItemTable();
  for (WORD i = 0; i < items->count; ++i) {
    const OptionItemRow& r = items->rows[i];
    const ModelValueRow* row = FindModelValueRow(static_cast<WORD>(r.id));
    // Items without a value list, or without a model row, have nothing to compare and are skipped.
    // The check runs one way only: a model row may accept values that the catalogue does not list.
    if (r.valueList == nullptr || row == nullptr) continue;
    // The list ends at option code 0, not at stored value 0, so an entry that stores 0 is still
    // checked.
    for (const OptionValueEntry* e = r.valueList; e->optionCode != 0; ++e) {
      EXPECT_EQ(IsInModelValueRow(row, static_cast<int32_t>(e->storedValue)), 1)
          << "setting " << r.id << " value " << e->storedValue;
    }
  }
  // And every built-in function code is a value of wdmBuiltInFunc.
  const TableVector<ValueSymbol>* part1 = GetValueSymbolTable(1);
  for (WORD i = 0; i < part1->count; ++i) {
    // In this part of the symbol table, owner key 130 selects the built-in function codes, which
    // are tested against setting 1047.
    if (part1->rows[i].ownerKey == 130) {
      EXPECT_EQ(IsModelValue(1047, part1->rows[i].optionCode), 1);
    }
  }
}

TEST(SharedTables, LargePaperReducesOnlyInA4AndLetterRegions) {
  struct Case {
    int32_t fit;
    int32_t paper;
    BOOL reducible;
  };
  // Both arguments count: papers 12 and 8 are reducible for fit 9 but not for fit 5. A paper equal
  // to the fit size is not reducible either, as 9 with 9 shows.
  const Case cases[] = {{9, 12, 1}, {9, 8, 1},  {1, 3, 1}, {9, 9, 0},
                        {1, 66, 0}, {5, 12, 0}, {5, 8, 0}, {9, 1027, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsReducibleLargePaperForFit(c.fit, c.paper), c.reducible) << c.fit << "/" << c.paper;
  }
}

TEST(SharedTables, ResolutionAndLanguageTables) {
  const ResolutionRow* res = GetResolutionTable();
  int n = 0;
  while (res[n].id != 0) ++n;
  EXPECT_EQ(n, 18);
  EXPECT_EQ(res[0].id, 6);
  EXPECT_EQ(res[0].xDpi, 200);
  EXPECT_EQ(res[9].id, 33);
  EXPECT_EQ(res[9].yDpi, 150);
  const LanguageRow* lang = GetLanguageTable();
  int m = 0;
  while (lang[m].number != 0xFFFF) ++m;
  EXPECT_EQ(m, 21);
  // The first language has no code text, so a reader of this table must expect null there.
  EXPECT_EQ(lang[m].code, nullptr);
  EXPECT_STREQ(lang[1].code, "us");
  // Index and number differ: row 18 holds language 15, so languages have to be found by number,
  // not by position.
  EXPECT_EQ(lang[18].number, 15);  // "ru" after "kr"
  EXPECT_EQ(lang[15].subLanguage, 2);
  // The language setting accepts exactly the table's numbers.
  for (int i = 0; i < m; ++i) EXPECT_EQ(IsModelValue(169, lang[i].number), 1) << lang[i].code;
}
