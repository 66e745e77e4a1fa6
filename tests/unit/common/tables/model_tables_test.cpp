// Self-checks of the model tables: counts, density of ids, the RPD key numbering, the rows the
// design fixes, the settings-image layout, the agreement between the catalogue's value lists
// and the vocabulary, and the layout fingerprint.
#include "tables/model_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/services/decorated_strings.h"

namespace model_tables_test {

namespace {

// Expected form of one catalogue item that has a value name. The block, type and size are compared
// with what the accessors unpack from the item's descriptor. A null section must be null in the
// catalogue as well, not an empty string, and it occurs with both storage kinds: 209 has kind 2,
// 601 has kind 1.
struct StoredRow {
  WORD id;
  WORD kind;
  const WCHAR* section;
  const WCHAR* valueName;
  WORD block;
  WORD type;
  WORD size;
};

// {id, storage kind, INI section, value name, block, type code, size}
const StoredRow kStoredRows[] = {
    {203, 1, u"PRINTLOG", u"UserCode", 1, 10, 9},
    {209, 2, nullptr, u"PrnMethod", 1, 4, 1},
    {211, 2, nullptr, u"ACT_SECUREPRINT", 1, 16, 2},
    {212, 2, nullptr, u"ACT_PROOFPRINT", 1, 17, 2},
    {213, 2, nullptr, u"ACT_LOCALSTORAGEPRINT", 1, 18, 2},
    {215, 2, nullptr, u"ACT_FILEMERGEPRINT", 1, 20, 2},
    {216, 2, nullptr, u"ACT_REMOTEPRINT", 1, 21, 2},
    {217, 2, nullptr, u"ACT_FORMOVERLAY", 1, 22, 2},
    {218, 2, nullptr, u"ACT_PAUSEPRINT", 1, 23, 2},
    {219, 2, nullptr, u"ACT_SAVEPRINT", 1, 24, 2},
    {220, 2, nullptr, u"ACT_PRINTANDSAVE", 1, 25, 2},
    {243, 2, nullptr, u"APIUseFlag", 1, 4, 1},
    {348, 2, nullptr, u"FrontFunc", 1, 6, 4},
    {601, 1, nullptr, u"PreviewPrint", 1, 4, 1},
    {607, 2, nullptr, u"SharedPrnData", 1, 4, 1},
    {973, 2, nullptr, u"OverlayDataPath", 3, 10, 521},
    {1014, 2, nullptr, u"ChapterMax", 3, 5, 2},
    {1015, 2, nullptr, u"ChapterTrayMax", 3, 5, 2},
    {1190, 2, nullptr, u"ImageFormJob", 3, 4, 1},
    {1191, 2, nullptr, u"ImageFormNumber", 3, 5, 2},
    {1192, 2, nullptr, u"ImageFormName", 3, 10, 65},
    {1193, 2, nullptr, u"ImageFormOrient", 3, 5, 2},
    {1495, 1, u"BINNAME", u"Tray1", 2, 10, 17},
    {1496, 1, u"BINNAME", u"Tray2", 2, 10, 17},
    {1497, 1, u"BINNAME", u"Tray3", 2, 10, 17},
    {1498, 1, u"BINNAME", u"Tray4", 2, 10, 17},
    {1499, 1, u"BINNAME", u"Tray5", 2, 10, 17},
    {1500, 1, u"BINNAME", u"Tray6", 2, 10, 17},
    {1501, 1, u"BINNAME", u"Tray7", 2, 10, 17},
    {1502, 1, u"BINNAME", u"Tray8", 2, 10, 17},
    {1503, 1, u"BINNAME", u"Tray9", 2, 10, 17},
    {10001, 1, u"PRINTLOG", u"ServerUse", 2, 4, 1},
    {10002, 1, u"PRINTLOG", u"UserCodeUse", 2, 4, 1},
    // Beyond the given table: the code a deployment writes beside UserCodeUse, and the server's
    // code is read from, needs its printer-data value (9 bytes ANSI).
    {10003, 1, u"PRINTLOG", u"UserCode", 2, 10, 9},
    {10012, 1, u"OPTION", u"RAM", 2, 6, 4},
    {10013, 1, u"OPTION", u"RAMType", 2, 4, 1},
    {10014, 1, u"OPTION", u"Duplex", 2, 16, 4},
    {10021, 1, u"OPTION", u"ManualTray", 2, 23, 4},
    {10023, 1, u"OPTION", u"1Step", 2, 25, 4},
    {10034, 1, u"OPTION", u"Roll", 2, 36, 4},
    {10035, 1, u"OPTION", u"Cut", 2, 37, 4},
    {10036, 1, u"OPTION", u"RollStd", 2, 38, 4},
    {10056, 1, u"OPTION", u"UpperBin", 2, 26, 4},
    {10057, 1, u"OPTION", u"MailBox2", 2, 27, 4},
    {10070, 1, u"OPTION", u"HDD", 2, 40, 4},
    {10082, 1, u"OPTION", u"FinMF", 2, 20, 4},
    {10083, 1, u"OPTION", u"Fin50", 2, 21, 4},
    {10102, 1, u"OPTION", u"FinOstrel", 2, 40, 4},
    {10110, 1, u"OPTION", u"1StepNum", 2, 6, 4},
    {10111, 1, u"TRAYFIELD", u"Tray1Field", 2, 16, 4},
    {10112, 1, u"TRAYFIELD", u"Tray2Field", 2, 17, 4},
    {10113, 1, u"TRAYFIELD", u"Tray3Field", 2, 18, 4},
    {10114, 1, u"TRAYFIELD", u"Tray4Field", 2, 19, 4},
    {10125, 1, u"CUTFIELD", u"Cut1Field", 2, 30, 4},
    {10126, 1, u"CUTFIELD", u"Cut2Field", 2, 31, 4},
    {10127, 1, u"ROLLFIELD", u"Roll1Field", 2, 32, 4},
    {10128, 1, u"ROLLFIELD", u"Roll2Field", 2, 33, 4},
    {10129, 1, u"ROLLFIELD", u"Roll3Field", 2, 34, 4},
    {10130, 1, u"ROLLFIELD", u"Roll4Field", 2, 35, 4},
    {10138, 1, u"TRAYFIELD", u"ManualField", 2, 43, 4},
    {10143, 1, u"ORIENTATION", u"Tray1Orient", 2, 16, 4},
    {10144, 1, u"ORIENTATION", u"Tray2Orient", 2, 17, 4},
    {10145, 1, u"ORIENTATION", u"Tray3Orient", 2, 18, 4},
    {10146, 1, u"ORIENTATION", u"Tray4Orient", 2, 19, 4},
    {10157, 1, u"ORIENTATION", u"Cut1Orient", 2, 30, 4},
    {10158, 1, u"ORIENTATION", u"Cut2Orient", 2, 31, 4},
    {10159, 1, u"ORIENTATION", u"Roll1Orient", 2, 32, 4},
    {10160, 1, u"ORIENTATION", u"Roll2Orient", 2, 33, 4},
    {10161, 1, u"ORIENTATION", u"Roll3Orient", 2, 34, 4},
    {10162, 1, u"ORIENTATION", u"Roll4Orient", 2, 35, 4},
    {10170, 1, u"ORIENTATION", u"ManualOrient", 2, 43, 4},
    {10175, 1, u"PAPERSIZE", u"Tray1Paper", 2, 5, 2},
    {10176, 1, u"PAPERSIZE", u"Tray2Paper", 2, 5, 2},
    {10177, 1, u"PAPERSIZE", u"Tray3Paper", 2, 5, 2},
    {10178, 1, u"PAPERSIZE", u"Tray4Paper", 2, 5, 2},
    {10189, 1, u"PAPERSIZE", u"Cut1Paper", 2, 5, 2},
    {10190, 1, u"PAPERSIZE", u"Cut2Paper", 2, 5, 2},
    {10191, 1, u"PAPERSIZE", u"Roll1Paper", 2, 5, 2},
    {10192, 1, u"PAPERSIZE", u"Roll2Paper", 2, 5, 2},
    {10193, 1, u"PAPERSIZE", u"Roll3Paper", 2, 5, 2},
    {10194, 1, u"PAPERSIZE", u"Roll4Paper", 2, 5, 2},
    {10202, 1, u"PAPERSIZE", u"ManualPaper", 2, 5, 2},
    {10207, 1, u"MEDIATYPE", u"Tray1Media", 2, 5, 2},
    {10208, 1, u"MEDIATYPE", u"Tray2Media", 2, 5, 2},
    {10209, 1, u"MEDIATYPE", u"Tray3Media", 2, 5, 2},
    {10210, 1, u"MEDIATYPE", u"Tray4Media", 2, 5, 2},
    {10221, 1, u"MEDIATYPE", u"Cut1Media", 2, 5, 2},
    {10222, 1, u"MEDIATYPE", u"Cut2Media", 2, 5, 2},
    {10223, 1, u"MEDIATYPE", u"Roll1Media", 2, 5, 2},
    {10224, 1, u"MEDIATYPE", u"Roll2Media", 2, 5, 2},
    {10225, 1, u"MEDIATYPE", u"Roll3Media", 2, 5, 2},
    {10226, 1, u"MEDIATYPE", u"Roll4Media", 2, 5, 2},
    {10234, 1, u"MEDIATYPE", u"ManualMedia", 2, 5, 2},
    {10239, 1, u"TRAYLOCK", u"Tray1Lock", 2, 16, 4},
    {10240, 1, u"TRAYLOCK", u"Tray2Lock", 2, 17, 4},
    {10241, 1, u"TRAYLOCK", u"Tray3Lock", 2, 18, 4},
    {10242, 1, u"TRAYLOCK", u"Tray4Lock", 2, 19, 4},
    {10253, 1, u"CUTLOCK", u"Cut1Lock", 2, 30, 4},
    {10254, 1, u"CUTLOCK", u"Cut2Lock", 2, 31, 4},
    {10255, 1, u"ROLLLOCK", u"Roll1Lock", 2, 32, 4},
    {10256, 1, u"ROLLLOCK", u"Roll2Lock", 2, 33, 4},
    {10257, 1, u"ROLLLOCK", u"Roll3Lock", 2, 34, 4},
    {10258, 1, u"ROLLLOCK", u"Roll4Lock", 2, 35, 4},
    {10266, 1, u"TRAYLOCK", u"ManualLock", 2, 43, 4},
    {10273, 1, u"PRINTLOG", u"DllUserCode", 2, 10, 9},
    {10274, 1, u"OTHER", u"Other", 2, 10, 33},
    {10275, 1, u"PRINTLOG", u"Logging", 2, 6, 4},
    {10276, 1, u"COVER_MARK", u"CoverTray", 2, 2, 2},
    {10277, 1, u"COVER_MARK", u"MarkTray", 2, 2, 2},
    {10292, 1, u"OPTION", u"Front", 2, 18, 4},
    {10293, 1, u"OPTION", u"Back", 2, 19, 4},
    {10295, 1, u"OPTION", u"FoldingPunch", 2, 21, 4},
    {10296, 1, u"OPTION", u"FoldingFan", 2, 22, 4},
    {10297, 1, u"OPTION", u"FoldingFolder", 2, 23, 4},
    {10298, 1, u"OPTION", u"FoldingStamp", 2, 24, 4},
    {10354, 1, u"ADVANCED", u"AuthenticationMode", 2, 16, 4},
    {10355, 1, u"ADVANCED", u"AuthenticationSecureMode", 2, 17, 4},
    {10356, 1, nullptr, u"TakeOver", 2, 18, 4},
    {10358, 1, u"ADVANCED", u"ReduceFont", 2, 20, 4},
    {10386, 1, nullptr, u"LockDriver", 2, 16, 4},
    {10418, 1, nullptr, u"LockDefault", 2, 16, 1},
    {10419, 1, nullptr, u"LockSourceTray", 2, 17, 1},
    {10420, 1, nullptr, u"LockMediaType", 2, 18, 1},
    {10421, 1, nullptr, u"LockNup", 2, 19, 1},
    {10422, 1, nullptr, u"LockNupAll", 2, 20, 1},
    {10423, 1, nullptr, u"LockDuplex", 2, 21, 1},
    {10424, 1, nullptr, u"LockPrintType", 2, 22, 1},
    {10425, 1, nullptr, u"LockResolution", 2, 23, 1},
    {10426, 1, nullptr, u"LockColor", 2, 16, 1},
    {10434, 1, nullptr, u"LockResolutionBoth", 2, 5, 2},
};
// {id, special code}
const WORD kSpecialCodes[][2] = {{1, 3},   {96, 9},  {97, 10},  {98, 2},   {99, 2},    {111, 13},
                                 {210, 1}, {717, 5}, {1012, 6}, {1013, 7}, {1293, 12}, {1494, 12}};
// The design's 100 items with a value list, then the model's own: the punch and staple positions
// (120, 121), whose stored values are the finisher's position numbers and whose option codes
// are the names the Finishing page lists; then the settings of several values the cover, slip
// sheet and chapter dialogs choose by name: the back-cover and inside-cover trays (127, 408),
// the five paper types (404-407, 409), the chapter kind and print (1022, 1024).
const WORD kModelOwnValueListIds[] = {120, 121,  127,  404, 405, 406, 407, 408,
                                      409, 1022, 1024, 131, 132, 134, 152, 690};
// 9 punch and 8 staple positions, appended to the second part.
constexpr WORD kFinishingPositionSymbols = 17;
// Then the names of two settings without a value list, each one owner of its own: the sort
// switch's off and on, and centring's off.
constexpr WORD kUnlistedNameSymbols = 2 + 1;
// Counts owners, not names: the two settings bring 2 + 1 = 3 rows but only 2 owners. The row total
// and the owner total of the second part are checked by different tests, so a new unlisted name
// may need both constants changed.
constexpr WORD kUnlistedNameOwners = 2;
// Then the dialogs' lists: 2 x 5 trays, 5 x 10 paper types, 4 kinds and 3 print modes; the
// colour matching's 3 types and 4 intents, 3 grey printings, 8 output resolutions, and 4 corners.
constexpr WORD kDialogChoiceSymbols = 10 + 50 + 4 + 3 + 3 + 4 + 3 + 8 + 4;
// The 100 ids that must have a value list. Together with kModelOwnValueListIds this is the whole
// set: an item outside both must have a null valueList, so giving an item a list or taking one
// away means editing one of the two arrays.
const WORD kValueListIds[] = {
    7,     8,     13,    15,    36,    37,    38,    46,    53,    54,    87,    91,    92,    94,    95,
    108,   109,   110,   111,   112,   113,   119,   122,   123,   124,   125,   128,   129,   137,   171,
    173,   177,   179,   180,   181,   182,   200,   201,   209,   227,   342,   343,   346,   347,   403,
    444,   512,   522,   523,   526,   602,   679,   680,   693,   694,   695,   696,   938,   939,   948,
    958,   959,   967,   971,   974,   975,   987,   988,   989,   1139,  1193,  1194,  1196,  1198,  10012,
    10175, 10176, 10177, 10178, 10189, 10190, 10191, 10192, 10193, 10194, 10202, 10207, 10208, 10209, 10210,
    10221, 10222, 10223, 10224, 10225, 10226, 10234, 10276, 10277, 10434};
// The four kClass arrays name the items whose attributes are not 0, and the number in the array's
// name is the expected attribute value. They hold 80 + 29 + 26 + 1 = 136 ids, and no id may stand
// in two of them.
const WORD kClass4[] = {13,  53,  54,  55,  56,  58,  60,  61,  64,  65,  67,  71,  79,  87,  88,  89,
                        90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 108, 109,
                        110, 111, 112, 113, 114, 115, 116, 122, 123, 124, 125, 183, 184, 187, 192, 193,
                        201, 388, 389, 411, 512, 513, 514, 515, 516, 517, 518, 519, 520, 522, 523, 524,
                        525, 526, 527, 528, 529, 543, 544, 545, 546, 693, 694, 695, 696, 945, 946, 1008};
const WORD kClass16[] = {38,  39,  68,  128, 129, 135, 137, 138, 139, 164, 165, 167, 174, 175, 179,
                         180, 181, 182, 444, 948, 987, 988, 989, 990, 991, 992, 993, 994, 995};
const WORD kClass64[] = {117, 949, 950, 951, 952, 953, 955, 956, 957, 958, 959, 960,  961,
                         962, 963, 964, 965, 966, 967, 968, 969, 970, 971, 972, 1110, 1127};
const WORD kClass68[] = {118};

// Compares two zero-ended wide strings, where null equals only null and so differs from an empty
// string. The loop stops at the end of a or at the first difference, and the last comparison
// decides: "Tray1" against "Tray10" stops at 0 against '0' and answers false, while equal strings
// stop at 0 against 0.
bool SameWide(const WCHAR* a, const WCHAR* b) {
  if (a == nullptr || b == nullptr) return a == b;
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// Searches the catalogue from its first row and answers null for an unknown id. Tests that pass a
// literal id mostly use the result straight away, so such an id has to lie in 1 to 1597 or 10001
// to 10434.
const OptionItemRow* Item(WORD id) {
  const TableVector<OptionItemRow>* t = GetOptionItemTable();
  for (WORD i = 0; i < t->count; ++i) {
    if (t->rows[i].id == id) return &t->rows[i];
  }
  return nullptr;
}

// The block, type and size of an item are packed into its one descriptor value. The tests read
// them through the same accessors as the table's header offers, so they do not depend on how the
// bits are arranged.
DWORD Block(const OptionItemRow& r) { return DescriptorBlock(r.descriptor); }
DWORD Type(const OptionItemRow& r) { return DescriptorType(r.descriptor); }
DWORD Size(const OptionItemRow& r) { return DescriptorSize(r.descriptor); }
// Types 16 to 47 stand for a single bit, and the type less 16 is the bit's number within the
// field: type 16 is bit 0, type 29 is bit 13, type 47 is bit 31. Several such items may share one
// offset.
bool IsBit(const OptionItemRow& r) { return Type(r) >= 16 && Type(r) <= 47; }

// Block sizes in bytes, indexed by block number. Blocks are numbered from 1, so entry 0 only fills
// the place.
const DWORD kBlockSize[4] = {0, 1236, 5264, 4084};

}  // namespace

// The second part must have 1692 + 17 + 3 + 89 = 1801 rows. Value symbols come in parts 1 and 2,
// and the numbers on either side, 0 and 3, answer null. The last check compares addresses: the
// table hands out kOptionItemRows itself, not a copy.
TEST(ModelTables, CountsAndVectors) {
  EXPECT_EQ(GetOptionItemTable()->count, 2031);
  EXPECT_EQ(GetRpdNameTable()->count, 1932);
  EXPECT_EQ(GetValueSymbolTable(1)->count, 2992);
  // The design's 1692 rows, then the model's own punch and staple position names.
  EXPECT_EQ(GetValueSymbolTable(2)->count,
            1692 + kFinishingPositionSymbols + kUnlistedNameSymbols + kDialogChoiceSymbols);
  EXPECT_EQ(GetMessageTable()->count, 54);
  EXPECT_EQ(GetValueSymbolTable(0), nullptr);
  EXPECT_EQ(GetValueSymbolTable(3), nullptr);
  EXPECT_EQ(GetOptionItemTable()->rows, kOptionItemRows);
}

// Ids follow the row index in two runs. Rows 0 to 1596 are ids 1 to 1597, and row 1597 starts
// again at 10001, so the last of the 2031 rows, 2030, is 10001 + 433 = 10434. One row put in or
// left out shifts all that follow in its run, which is why the loops stop at the first mismatch.
TEST(ModelTables, SettingIdsAreDenseInTwoRuns) {
  const TableVector<OptionItemRow>* t = GetOptionItemTable();
  for (WORD i = 0; i < 1597; ++i) ASSERT_EQ(t->rows[i].id, i + 1u);
  for (WORD i = 1597; i < t->count; ++i) ASSERT_EQ(t->rows[i].id, 10001u + (i - 1597));
  EXPECT_EQ(t->rows[1596].id, 1597u);
  EXPECT_EQ(t->rows[1597].id, 10001u);
}

// Keys may stand in any row order, but together they must be exactly 1 to the row count. The count
// array has one slot more than the table has rows, so that a key can index it directly with slot 0
// unused.
TEST(ModelTables, RpdKeysRunOneToCountOnceAndNamesAreUnique) {
  const TableVector<RpdNameRow>* t = GetRpdNameTable();
  std::vector<int> seen(t->count + 1, 0);
  std::set<std::string> names;
  for (WORD i = 0; i < t->count; ++i) {
    // Both range checks must end the test on failure, because the key indexes seen just below and
    // a key outside 1 to count would write outside the vector.
    ASSERT_GE(t->rows[i].key, 1);
    ASSERT_LE(t->rows[i].key, t->count);
    ++seen[t->rows[i].key];
    EXPECT_TRUE(names.insert(t->rows[i].name).second) << t->rows[i].name;
    EXPECT_EQ(t->rows[i].zero, 0u);
  }
  for (WORD k = 1; k <= t->count; ++k) EXPECT_EQ(seen[k], 1) << "key " << k;
}

TEST(ModelTables, RpdNameKindsHaveTheirCounts) {
  // The bindings decide which names the compiler turns into settings and which key each
  // catalogue item takes, so their number is fixed: 720 rows for 600 settings.
  const TableVector<RpdNameRow>* t = GetRpdNameTable();
  int bound = 0, pages = 0, controls = 0;
  // Counts settings once however many names point at them. Setting 37, for one, is bound by both
  // RPD_IDC_BASIC_CHOICE_PRESETNAME and RPD_IDC_PRESET_ICONLIST, which adds 2 to the bound rows
  // and 1 here.
  std::set<WORD> settings;
  for (WORD i = 0; i < t->count; ++i) {
    const RpdNameRow& r = t->rows[i];
    if (r.settingId != 0) {
      ++bound;
      settings.insert(r.settingId);
    }
    // Eight characters is the full length of the prefix, so this is a starts-with test. A name
    // with this prefix may not be bound to any setting.
    if (std::strncmp(r.name, "RPD_IDD_", 8) == 0) {
      ++pages;
      EXPECT_EQ(r.settingId, 0) << r.name;
    }
    // The comparison with 0 is made before the addition, so a matching name adds 1 and any other
    // adds 0. Unlike the page names, control names may carry a setting and are only counted.
    controls += std::strncmp(r.name, "RPD_IDC_", 8) == 0;
  }
  EXPECT_EQ(bound, 720);
  EXPECT_EQ(settings.size(), 600u);
  EXPECT_EQ(pages, 226);
  EXPECT_EQ(controls, 1125);
}

// Spot checks that a name leads to the right setting and key. Setting 0 means that the name is
// bound to none, as with the buttons and pages here. The key belongs to the name and not to the
// setting: the two names of setting 37 have keys 585 and 544.
TEST(ModelTables, RpdTellingRowsAndKeyRule) {
  struct Case {
    const char* name;
    WORD setting;
    WORD key;
  };
  const Case cases[] = {
      {"RPD_rdmSheafer", 724, 10},
      {"RPD_Tray1PaperSize", 10175, 49},
      {"RPD_IDD_BASIC", 0, 465},
      {"RPD_IDC_BASIC_CHOICE_PRESETNAME", 37, 585},
      {"RPD_ScaleIllegalMessage", 0, 410},
      {"IDOKBUTTON", 0, 1},
      {"RPD_ConvertDevmode", 0, 29},
      {"RPD_ConditionOption", 0, 30},
      {"RPD_Tray1MediaType", 10207, 53},
      {"RPD_PrintQuality", 14, 62},
      {"RPD_BuiltInFunc", 1047, 130},
      {"RPD_IDC_PRESET_BUTTON_CHANGE", 0, 546},
      {"RPD_RADIOLIST_1", 7, 563},
      {"RPD_IDD_PRESET", 0, 464},
      {"RPD_IDC_PRESET_ICONLIST", 37, 544},
      {"RPD_IDC_BASIC_STATIC_PREVIEW", 0, 588},
      {"RPD_IDD_CMMMODPROFILE", 0, 543},
      {"RPD_FILEOPEN", 0, 535},
      {"IDHELPBUTTON", 0, 9},
      {"IDCLOSEBUTTON", 0, 8},
      {"RPD_FinZambeziPortSet", 750, 203},
      {"RPD_AutoResolutionDown", 883, 320},
  };
  for (const Case& c : cases) {
    const RpdNameRow* r = FindRpdName(c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->settingId, c.setting) << c.name;
    EXPECT_EQ(r->key, c.key) << c.name;
  }
}

// Shows how a row's numbers differ. The option code and the stored value are separate:
// IDS_PAPERSIZE_A4 has code 41 but stores 9. The owner is an RPD key, here 49, the key of
// RPD_Tray1PaperSize. Rows with flag 0, such as IDB_CHANGE, have an option code but setting 0 and
// stored value 0.
TEST(ModelTables, ValueSymbolTellingRows) {
  struct Case {
    const char* name;
    WORD setting;
    WORD owner;
    WORD code;
    uint64_t flag;
    int64_t stored;
  };
  // DMRES_HIGH is -4 in the Windows headers, and the table holds it as the unsigned 16-bit number
  // 65532. The stored value is 64 bits wide, so the comparison would tell the two apart.
  const Case cases[] = {
      {"RDMSHEAFER_OFF", 724, 10, 0, 1, 0},
      {"Opt_Step1", 0, 30, 1, 0, 0},
      {"IDS_PAPERSIZE_A4", 10175, 49, 41, 1, 9},
      {"IDS_MEDIATYPE_TRACINGPAPER", 10207, 53, 14, 1, 263},
      {"DMRESO_150DPI", 14, 62, 150, 1, 150},
      {"DMRES_HIGH", 14, 62, 65532, 1, 65532},
      {"BF_rdmMachineID", 1047, 130, 10000, 1, 10000},
      {"IDB_CHANGE", 0, 546, 6183, 0, 0},
  };
  for (const Case& c : cases) {
    const ValueSymbol* s = FindOptionValueByName(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->settingId, c.setting) << c.name;
    EXPECT_EQ(s->ownerKey, c.owner) << c.name;
    EXPECT_EQ(s->optionCode, c.code) << c.name;
    EXPECT_EQ(s->valueFlag, c.flag) << c.name;
    EXPECT_EQ(s->storedValue, c.stored) << c.name;
  }
}

// Checks each part on its own for whole owner runs, flags of 0 or 1, and the number of owners,
// which for the second part is 238 + 16 + 2 = 256.
TEST(ModelTables, ValueSymbolPartsHaveTheirOwnerCounts) {
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* t = GetValueSymbolTable(part);
    std::set<WORD> owners;
    // Key 0 belongs to no name, and the first row's owner has to be a known key, so the first row
    // is sure to count as the start of a run.
    WORD last = 0;
    for (WORD i = 0; i < t->count; ++i) {
      const ValueSymbol& s = t->rows[i];
      ASSERT_NE(FindRpdNameByKey(s.ownerKey), nullptr);
      // The rows of one owner are consecutive.
      if (s.ownerKey != last) {
        // Reached only where the owner changes. If an owner's rows were split by another owner's,
        // its key would already be in the set when the second group began, and the insertion would
        // fail.
        EXPECT_TRUE(owners.insert(s.ownerKey).second) << s.name;
      }
      last = s.ownerKey;
      EXPECT_EQ(s.zero, 0);
      EXPECT_TRUE(s.valueFlag == 0 || s.valueFlag == 1);
      if (s.valueFlag == 0) {
        EXPECT_EQ(s.settingId, 0) << s.name;
      }
    }
    // The second part's 238 owners, then the model's own lists and the two unlisted settings.
    EXPECT_EQ(owners.size(), part == 1 ? 70u : 238u + std::size(kModelOwnValueListIds) + kUnlistedNameOwners);
  }
}

// Two rules across both parts together. A name that appears in several rows has the same option
// code in all of them, so the code does not depend on which row a lookup finds. And a setting and
// option code together give one stored value: setting 10175 with code 41 can only mean 9.
TEST(ModelTables, OneOptionCodePerSymbolNameAndOneMeaningPerSettingCode) {
  std::map<std::string, WORD> code_of;
  std::map<std::pair<WORD, WORD>, int64_t> stored_of;
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* t = GetValueSymbolTable(part);
    for (WORD i = 0; i < t->count; ++i) {
      const ValueSymbol& s = t->rows[i];
      // When the key is already there, emplace changes nothing and gives back the earlier entry,
      // so a repeated name is compared with its first row. The map for stored values below works
      // the same way.
      auto [it, fresh] = code_of.emplace(s.name, s.optionCode);
      EXPECT_TRUE(fresh || it->second == s.optionCode) << s.name;
      // Rows with flag 0 have setting 0. Without this skip they would all fall under that one
      // setting, and rows of unrelated owners with the same code would be compared with each
      // other.
      if (s.valueFlag == 0) continue;
      auto [jt, first] = stored_of.emplace(std::make_pair(s.settingId, s.optionCode), s.storedValue);
      EXPECT_TRUE(first || jt->second == s.storedValue) << s.name;
    }
  }
}

// Built-in functions are the values of setting 1047, and for them the option code and the stored
// value are the same number. The names are looked up in the first part, where the rows with owner
// key 130, RPD_BuiltInFunc, must be 2062 with no code used twice.
TEST(ModelTables, BuiltInFunctionCodesFollowTheResetCommands) {
  struct Case {
    const char* name;
    WORD code;
  };
  const Case cases[] = {
      {"BF_rdmMachineID", 10000},
      {"BF_rdmCharSet", 10651},
      {"BF_rdmIniFileName", 10652},
      {"BF_wdmJudgeHook1_0", 10678},
      {"BF_dmDeviceName", 11880},
      {"BF_dmReserved1", 11912},
      {"BF_wdmChapterUseTray8", 11922},
      {"BF_rdmFoldingType", 11923},
      {"BF_wdmMedia16NameCharSet", 11976},
      {"BF_rdmBodyPrint", 11979},
      {"BF_rdmPBindNotCut_2", 11993},
      {"BUILT_IN_FUNC_RATE", 1},
      {"BUILT_IN_FUNC_RESET", 100},
      {"BUILT_IN_FUNC_CMM_GET_DATA", 124},
      {"BUILT_IN_FUNC_FREE_REGIST", 205},
      {"BUILT_IN_FUNC_INIT_LOCKINFO", 312},
      {"BUILT_IN_FUNC_STAMPID_LOCK_0", 318},
      {"BUILT_IN_FUNC_CORRECT_CUTPOSADJUST", 331},
      {"BUILT_IN_FUNC_COPYCOPIESTOSEPSHEETCYCLECOPIES", 901},
  };
  for (const Case& c : cases) {
    const ValueSymbol* s = FindOptionValueByName(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->optionCode, c.code) << c.name;
    EXPECT_EQ(s->storedValue, c.code) << c.name;
    EXPECT_EQ(s->settingId, 1047) << c.name;
  }
  // Codes 11977 and 11978 have no name; every built-in code is a distinct value of 1047.
  EXPECT_EQ(FindOptionValue(1047, 11977), nullptr);
  EXPECT_EQ(FindOptionValue(1047, 11978), nullptr);
  std::set<WORD> codes;
  int count = 0;
  const TableVector<ValueSymbol>* t = GetValueSymbolTable(1);
  for (WORD i = 0; i < t->count; ++i) {
    // Chosen by owner key rather than by setting: 130 is the key of RPD_BuiltInFunc.
    if (t->rows[i].ownerKey != 130) continue;
    ++count;
    EXPECT_TRUE(codes.insert(t->rows[i].optionCode).second) << t->rows[i].name;
  }
  EXPECT_EQ(count, 2062);
}

// Looks up each option code as a string id among the decorated strings. A code may have a
// decoration of another kind; only kDecorateSettingText is ruled out.
TEST(ModelTables, NoOptionCodeIsADecoratedTrayString) {
  // A value's option code is the string id its text loads by; a code that is also a post-tray
  // string would gain ":" and a tray name.
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* t = GetValueSymbolTable(part);
    for (WORD i = 0; i < t->count; ++i) {
      const StringDecorationRow* d = FindStringDecoration(t->rows[i].optionCode);
      EXPECT_TRUE(d == nullptr || d->kind != kDecorateSettingText)
          << t->rows[i].name << " " << t->rows[i].optionCode;
    }
  }
}

// Message ids run without a gap in row order, from 410 for the first row to 410 + 53 = 463 for the
// last of the 54. The same number must also be the RPD key of the message's name, so a message
// cannot be inserted or moved without renumbering both tables.
TEST(ModelTables, MessageTableIsComplete) {
  const TableVector<MessageRow>* t = GetMessageTable();
  for (WORD i = 0; i < t->count; ++i) {
    const MessageRow& m = t->rows[i];
    EXPECT_EQ(m.messageId, 410 + i);
    const RpdNameRow* r = FindRpdName(m.name);
    ASSERT_NE(r, nullptr) << m.name;
    EXPECT_EQ(r->key, m.messageId) << m.name;
    EXPECT_EQ(m.zero, 0u);
    EXPECT_EQ(m.zero2, 0u);
  }
  struct Case {
    WORD id;
    WORD string;
    const char* name;
  };
  const Case cases[] = {{410, 12029, "RPD_ScaleIllegalMessage"},
                        {414, 239, "RPD_CopiesIllegalMessage"},
                        {441, 12017, "RPD_PrintTypePasswordMessage2"},
                        {458, 10205, "RPD_LockPaperSizeFreeMessage"},
                        {463, 12028, "RPD_ImgFormNameIllegalMessage"}};
  for (const Case& c : cases) {
    const MessageRow* m = FindMessage(c.id);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->stringId, c.string);
    EXPECT_STREQ(m->name, c.name);
  }
}

// Checks both directions. The listed items must match in every column, and an item that is not
// listed must have neither a value name nor a section, so an item newly given storage fails here
// until it has a row in kStoredRows.
TEST(ModelTables, StoredItemsAreExactlyAsGiven) {
  std::set<WORD> stored;
  for (const StoredRow& s : kStoredRows) {
    const OptionItemRow* r = Item(s.id);
    ASSERT_NE(r, nullptr) << s.id;
    stored.insert(s.id);
    EXPECT_EQ(r->storageKind, s.kind) << s.id;
    EXPECT_TRUE(SameWide(r->iniSection, s.section)) << s.id;
    EXPECT_TRUE(SameWide(r->valueName, s.valueName)) << s.id;
    EXPECT_EQ(Block(*r), s.block) << s.id;
    EXPECT_EQ(Type(*r), s.type) << s.id;
    EXPECT_EQ(Size(*r), s.size) << s.id;
  }
  // The 129 items of the given table and 10003. Since this counts distinct ids, a row listed twice
  // does not make up for one left out.
  EXPECT_EQ(stored.size(), 129u + 1u);
  const TableVector<OptionItemRow>* t = GetOptionItemTable();
  for (WORD i = 0; i < t->count; ++i) {
    if (stored.count(static_cast<WORD>(t->rows[i].id)) == 0) {
      EXPECT_EQ(t->rows[i].valueName, nullptr) << t->rows[i].id;
      EXPECT_EQ(t->rows[i].iniSection, nullptr) << t->rows[i].id;
    }
  }
}

// Sorts the catalogue into items with a value name and, for the rest, groups by block and storage
// kind. The expected numbers add up to the whole table: 130 + 727 + 417 + 617 + 140 = 2031. Giving
// an item a value name therefore moves one from a group to the named count, as 10003 does with its
// + 1 and - 1.
TEST(ModelTables, BlockAndStorageCounts) {
  std::map<std::pair<DWORD, uint64_t>, int> without_name;
  int named = 0;
  const TableVector<OptionItemRow>* t = GetOptionItemTable();
  for (WORD i = 0; i < t->count; ++i) {
    const OptionItemRow& r = t->rows[i];
    if (r.valueName != nullptr) {
      ++named;
    } else {
      ++without_name[{Block(r), r.storageKind}];
    }
  }
  // The given counts, with rdmLogCode (block 2) stored beside them.
  EXPECT_EQ(named, 129 + 1);
  // The extra parentheses are needed: the preprocessor does not treat braces or square brackets as
  // grouping, so the comma in the key would otherwise split the macro's arguments.
  EXPECT_EQ((without_name[{1, 1}]), 727);
  EXPECT_EQ((without_name[{2, 1}]), 418 - 1);
  EXPECT_EQ((without_name[{3, 1}]), 617);
  EXPECT_EQ((without_name[{3, 0}]), 140);
  // Rules out a fifth combination of block and kind, which the four counts above would not show.
  EXPECT_EQ(without_name.size(), 4u);
  for (WORD id = 1; id <= 742; ++id) EXPECT_EQ(Block(*Item(id)), 1u) << id;
}

// Compares three properties of the whole catalogue with the arrays above. An item that an array
// does not name must have the neutral value, which is special code 0, no value list or attributes
// 0, so the arrays are complete lists and not samples.
TEST(ModelTables, SpecialCodesValueListsAndClassGroups) {
  std::map<WORD, WORD> special;
  for (const auto& s : kSpecialCodes) special[s[0]] = s[1];
  std::set<WORD> with_list(std::begin(kValueListIds), std::end(kValueListIds));
  EXPECT_EQ(with_list.size(), 100u);
  with_list.insert(std::begin(kModelOwnValueListIds), std::end(kModelOwnValueListIds));
  std::map<WORD, uint64_t> attr;
  for (WORD id : kClass4) attr[id] = 4;
  for (WORD id : kClass16) attr[id] = 16;
  for (WORD id : kClass64) attr[id] = 64;
  for (WORD id : kClass68) attr[id] = 68;
  // An id that stood in two groups would have its first value overwritten and take only one place
  // in the map, so the total of 136 also shows that the groups do not overlap.
  EXPECT_EQ(attr.size(), 136u);
  const TableVector<OptionItemRow>* t = GetOptionItemTable();
  for (WORD i = 0; i < t->count; ++i) {
    const OptionItemRow& r = t->rows[i];
    WORD id = static_cast<WORD>(r.id);
    EXPECT_EQ(r.specialCode, special.count(id) ? special[id] : 0u) << id;
    EXPECT_EQ(r.valueList != nullptr, with_list.count(id) == 1) << id;
    EXPECT_EQ(r.attributes, attr.count(id) ? attr[id] : 0u) << id;
  }
}

// Setting names and RPD keys are independent of each other: 724 has no setting name but has key
// 10.
TEST(ModelTables, SettingNamesAndKeys) {
  EXPECT_TRUE(SameWide(Item(1)->settingName, u"dmDeviceName"));
  EXPECT_TRUE(SameWide(Item(10274)->settingName, u"rdmOther"));
  EXPECT_TRUE(SameWide(Item(716)->settingName, u"rdmPBindNotCutNotCutFore"));
  for (WORD id : {724, 742, 743, 934, 1586, 1597}) EXPECT_EQ(Item(id)->settingName, nullptr) << id;
  EXPECT_NE(Item(935)->settingName, nullptr);
  // An item's key names the item's setting in the RPD name table.
  const TableVector<OptionItemRow>* t = GetOptionItemTable();
  for (WORD i = 0; i < t->count; ++i) {
    const OptionItemRow& r = t->rows[i];
    // Key 0 means that the item has no RPD name. For the others the way from item to key to name
    // must lead back to the same item. The reverse does not hold for all names, since a setting
    // with several names can keep only one key.
    if (r.key == 0) continue;
    const RpdNameRow* n = FindRpdNameByKey(static_cast<WORD>(r.key));
    ASSERT_NE(n, nullptr) << r.id;
    EXPECT_EQ(n->settingId, r.id) << r.id;
  }
  EXPECT_EQ(Item(10175)->key, 49u);
  EXPECT_EQ(Item(724)->key, 10u);
}

// Pins offsets and sizes in block 1. Settings 1 to 34 lie end to end from byte 0 to byte 220, the
// layout and size of the Windows DEVMODEW structure. From 224, setting 724 and then 717 to 723
// follow one another up to byte 349. Settings with the same offset, such as 153, 166 and 168 at
// 576, share one field.
TEST(ModelTables, FixedOffsetsHold) {
  struct Case {
    WORD id;
    DWORD offset;
    DWORD size;
  };
  const Case cases[] = {
      {1, 0, 64},      {2, 64, 2},     {3, 66, 2},     {4, 68, 2},     {5, 70, 2},     {6, 72, 4},
      {7, 76, 2},      {8, 78, 2},     {9, 80, 2},     {10, 82, 2},    {11, 84, 2},    {12, 86, 2},
      {13, 88, 2},     {14, 90, 2},    {15, 92, 2},    {16, 94, 2},    {17, 96, 2},    {18, 98, 2},
      {19, 100, 2},    {20, 102, 64},  {21, 166, 2},   {22, 168, 4},   {23, 172, 4},   {24, 176, 4},
      {25, 180, 4},    {26, 184, 4},   {27, 188, 4},   {28, 192, 4},   {29, 196, 4},   {30, 200, 4},
      {31, 204, 4},    {32, 208, 4},   {33, 212, 4},   {34, 216, 4},   {724, 224, 4},  {717, 228, 16},
      {718, 244, 16},  {719, 260, 16}, {720, 276, 8},  {721, 284, 1},  {722, 285, 32}, {723, 317, 32},
      {35, 368, 1},    {91, 446, 1},   {114, 469, 33}, {115, 502, 32}, {153, 576, 2},  {166, 576, 2},
      {168, 576, 2},   {234, 810, 1},  {241, 810, 1},  {242, 811, 1},  {348, 852, 4},  {447, 896, 4},
      {454, 896, 4},   {478, 896, 4},  {525, 975, 32}, {562, 1020, 4}, {563, 1020, 4}, {593, 1020, 4},
      {598, 1040, 21}, {689, 1178, 1},
  };
  for (const Case& c : cases) {
    const OptionItemRow* r = Item(c.id);
    EXPECT_EQ(Block(*r), 1u) << c.id;
    EXPECT_EQ(r->offset, c.offset) << c.id;
    EXPECT_EQ(Size(*r), c.size) << c.id;
  }
  // Eighteen one-byte settings in id order, from 1218 for 725 to 1235 for 742. That is the last
  // byte of block 1, whose size is 1236.
  for (WORD id = 725; id <= 742; ++id) {
    EXPECT_EQ(Item(id)->offset, 1218u + (id - 725)) << id;
    EXPECT_EQ(Size(*Item(id)), 1u) << id;
  }
  // Bit positions that stored data relies on.
  EXPECT_EQ(Type(*Item(153)), 16u);
  // Written as 16 plus the bit number, so this is bit 13 of the two-byte field at 576, where
  // setting 153 above has bit 0.
  EXPECT_EQ(Type(*Item(166)), 16u + 13);
  EXPECT_EQ(Type(*Item(234)), 16u);
  EXPECT_EQ(Type(*Item(454)), 16u + 7);
  EXPECT_EQ(Type(*Item(562)), 16u);
  EXPECT_EQ(Type(*Item(563)), 17u);
  EXPECT_EQ(Type(*Item(10427)), 17u);
  // Settings 10426 and 10427 have types 16 and 17, so they are bits 0 and 1 of one field and must
  // keep the same offset.
  EXPECT_EQ(Item(10427)->offset, Item(10426)->offset);
  // Sizes fixed by the users of text fields.
  const std::pair<WORD, DWORD> sizes[] = {{202, 9},    {204, 17},   {205, 65},   {206, 17},  {207, 9},
                                          {208, 9},    {231, 65},   {524, 65},   {945, 37},  {946, 513},
                                          {947, 33},   {1141, 129}, {1142, 193}, {1143, 33}, {1145, 229},
                                          {1146, 229}, {1292, 16}};
  for (const auto& [id, size] : sizes) EXPECT_EQ(Size(*Item(id)), size) << id;
  EXPECT_EQ(Block(*Item(945)), 3u);
  EXPECT_EQ(Block(*Item(946)), 3u);
}

// Builds a map from each byte to the item that holds it, one map per block, and fails when two
// items claim the same byte without being bits of the same field. Bytes that no item claims stay
// null, and the checks at the end use that to prove the reserved ranges.
TEST(ModelTables, FieldsStayInsideTheirBlocksAndDoNotOverlap) {
  // For every byte of every block: the field that owns it.
  std::vector<std::vector<const OptionItemRow*>> owner(4);
  for (int b = 1; b <= 3; ++b) owner[b].assign(kBlockSize[b], nullptr);
  const TableVector<OptionItemRow>* t = GetOptionItemTable();
  // The bit numbers already taken in each field, by block and offset. The byte map cannot tell two
  // bits of one field apart, so two settings on the same bit would go unseen without this.
  std::map<std::pair<DWORD, uint64_t>, std::set<DWORD>> bits;
  for (WORD i = 0; i < t->count; ++i) {
    const OptionItemRow& r = t->rows[i];
    DWORD b = Block(r);
    ASSERT_GE(b, 1u) << r.id;
    ASSERT_LE(r.offset + Size(r), kBlockSize[b]) << r.id;
    ASSERT_GT(Size(r), 0u) << r.id;
    if (IsBit(r)) {
      DWORD bit = Type(r) - 16;
      // The bit must lie inside the field: bit 13 is in byte 13 / 8 = 1, which fits a size of 2
      // but not a size of 1.
      EXPECT_LT(bit / 8, Size(r)) << r.id;
      EXPECT_TRUE(bits[std::make_pair(b, r.offset)].insert(bit).second) << "bit shared: " << r.id;
    }
    for (DWORD k = r.offset; k < r.offset + Size(r); ++k) {
      const OptionItemRow* o = owner[b][k];
      if (o != nullptr) {
        // Only bit items of one field may share bytes, and only the whole field.
        ASSERT_TRUE(IsBit(r) && IsBit(*o) && o->offset == r.offset && Size(*o) == Size(r))
            << "settings " << o->id << " and " << r.id << " overlap in block " << b;
      }
      // For a shared field this replaces the earlier bit item with the later one. Nothing is lost,
      // because the check above has just shown that both have the same offset and size.
      owner[b][k] = &r;
    }
  }
  // Block-1 settings stay clear of the private header (bytes 220..367) unless they are its
  // fields; block 2 keeps bytes 348..379 free for the list-pointer slots.
  for (DWORD k = 220; k < 368; ++k) {
    // Bytes may be unowned here, but an owner has to be one of the settings 717 to 724.
    const OptionItemRow* o = owner[1][k];
    if (o != nullptr) {
      EXPECT_TRUE(o->id >= 717 && o->id <= 724) << o->id;
    }
  }
  for (DWORD k = 220; k < 224; ++k) EXPECT_EQ(owner[1][k], nullptr) << k;  // the signature
  // Setting 723 ends at 317 + 32 = 349 and setting 35 starts at 368, which leaves these 19 bytes
  // without an owner.
  for (DWORD k = 349; k < 368; ++k) EXPECT_EQ(owner[1][k], nullptr) << k;
  for (DWORD k = 348; k < 380; ++k) EXPECT_EQ(owner[2][k], nullptr) << k;
}

// Checks the set of type codes from both sides. No item may use a code outside 1 to 7, 10, 11 and
// 16 to 47, so 0, 8, 9 and 12 to 15 are ruled out. Then each plain code, and the first and last
// bit codes, must really occur.
TEST(ModelTables, TypeCodesAreThoseInUse) {
  std::set<DWORD> used;
  const TableVector<OptionItemRow>* t = GetOptionItemTable();
  for (WORD i = 0; i < t->count; ++i) used.insert(Type(t->rows[i]));
  for (DWORD type : used) {
    EXPECT_TRUE((type >= 1 && type <= 7) || type == 10 || type == 11 || (type >= 16 && type <= 47)) << type;
  }
  for (DWORD type : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u, 11u, 16u, 47u}) EXPECT_EQ(used.count(type), 1u) << type;
}

// The same choices are written twice, as an item's value list and as value symbols. This collects
// the symbols by owner and requires each list to equal some owner's rows, in the same order and
// with the same stored values. The owner need not be bound to the item itself, so items can share
// a vocabulary.
TEST(ModelTables, ValueListsAgreeWithTheVocabulary) {
  // The value lists each owner's rows spell: {stored value, option code} of its value rows.
  std::map<WORD, std::vector<std::pair<int64_t, WORD>>> by_owner;
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* t = GetValueSymbolTable(part);
    for (WORD i = 0; i < t->count; ++i) {
      const ValueSymbol& s = t->rows[i];
      if (s.valueFlag != 1) continue;
      auto& v = by_owner[s.ownerKey];
      // A code that an owner repeats under another name is kept once, at its first place, because
      // a value list may not contain a code twice.
      bool dup = false;
      for (const auto& e : v) dup = dup || e.second == s.optionCode;
      if (!dup) v.emplace_back(s.storedValue, s.optionCode);
    }
  }
  auto matches_owner = [&](const std::vector<std::pair<int64_t, WORD>>& list) {
    for (const auto& [key, rows] : by_owner) {
      // Vector equality includes length and order, so a list with the right entries in another
      // order does not match.
      if (rows == list) return true;
    }
    return false;
  };
  const TableVector<OptionItemRow>* t = GetOptionItemTable();
  int lists = 0;
  for (WORD i = 0; i < t->count; ++i) {
    const OptionItemRow& r = t->rows[i];
    if (r.valueList == nullptr) continue;
    ++lists;
    const OptionValueEntry* e = r.valueList;
    // Settings 92 and 94 have two lists, stored one directly after the other, and both have to be
    // checked. Reading a second list for any other item would run past the end of its entries.
    int parts = (r.id == 92 || r.id == 94) ? 2 : 1;
    for (int p = 0; p < parts; ++p) {
      std::vector<std::pair<int64_t, WORD>> list;
      // Made anew for each list, so a code may appear in both lists of 92 or 94 but not twice
      // within one.
      std::set<WORD> codes;
      // Option code 0 ends a list, so no real choice can have that code.
      for (; e->optionCode != 0; ++e) {
        EXPECT_NE(e->optionCode, 0xFFFF) << r.id;
        EXPECT_TRUE(codes.insert(e->optionCode).second) << r.id;
        EXPECT_EQ(e->zero, 0);
        list.emplace_back(e->storedValue, e->optionCode);
        // Where the setting has value symbols of its own, they say the same.
        const ValueSymbol* s = FindOptionValue(static_cast<WORD>(r.id), e->optionCode);
        // A setting without symbols of its own gives null here. Its list is then checked only by
        // the comparison with the owners below.
        if (s != nullptr) {
          EXPECT_EQ(s->storedValue, static_cast<int64_t>(e->storedValue)) << r.id;
        }
      }
      // Steps over the closing entry. For 92 and 94 this is where the second list starts; for the
      // others the pointer is not used again.
      ++e;
      EXPECT_FALSE(list.empty()) << r.id;
      EXPECT_TRUE(matches_owner(list)) << "value list " << p << " of setting " << r.id;
    }
  }
  EXPECT_EQ(lists, 100 + static_cast<int>(std::size(kModelOwnValueListIds)));
  // The landscape lists of 92 and 94 differ from their portrait lists.
  const OptionValueEntry* nup = Item(92)->valueList;
  while (nup->optionCode != 0) ++nup;
  // The loop above stops at the entry that closes the first list of 92, and a code other than 0
  // right after it shows that a second list follows.
  EXPECT_NE((nup + 1)->optionCode, 0);
}

// Covers only ids, descriptors and offsets, in row order. Moving a row changes the result as much
// as moving a field does, while names, value lists, attributes and storage kinds can change
// without being noticed here.
TEST(ModelTables, LayoutFingerprint) {
  // FNV-1a 64 over (u16 id, u32 descriptor, u32 offset) of every row, little-endian. Any change
  // of the settings-image layout changes it: a stored DEVMODE, printer data, settings files and
  // the description cache depend on the layout, so update the value only on purpose
  // (tools/modelgen/modelgen.py --fingerprint prints it).
  uint64_t h = 0xcbf29ce484222325ull;
  // Feeds the lowest bytes of v first, whatever the byte order of the machine: id 10001 is 0x2711
  // and goes in as 0x11, then 0x27. FNV-1a applies the exclusive or before the multiplication, and
  // the product is meant to wrap at 64 bits.
  auto mix = [&h](uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) {
      h ^= (v >> (8 * k)) & 0xFF;
      h *= 0x100000001b3ull;
    }
  };
  const TableVector<OptionItemRow>* t = GetOptionItemTable();
  for (WORD i = 0; i < t->count; ++i) {
    mix(t->rows[i].id, 2);
    mix(t->rows[i].descriptor, 4);
    mix(t->rows[i].offset, 4);
  }
  EXPECT_EQ(h, 0x29EF50F25617E4DBull);
}

// Fixes the contract of the find functions. Names must match in full and in case, and null, empty
// or unknown input answers null. Where a name occurs in both parts of the value symbols, the first
// part wins.
TEST(ModelLookups, NamesAreExactAndFirstMatchWins) {
  const ValueSymbol* a4 = FindOptionValueByName("IDS_PAPERSIZE_A4");
  ASSERT_NE(a4, nullptr);
  const RpdNameRow* owner = FindRpdNameByKey(a4->ownerKey);
  ASSERT_NE(owner, nullptr);
  EXPECT_STREQ(owner->name, "RPD_Tray1PaperSize");
  EXPECT_EQ(a4->optionCode, 41);

  EXPECT_NE(FindRpdName("RPD_Tray1PaperSize"), nullptr);
  EXPECT_EQ(FindRpdName("rpd_tray1papersize"), nullptr);
  // One character short and then one too long, so neither a prefix of a name nor a name with
  // something added is accepted.
  EXPECT_EQ(FindRpdName("RPD_Tray1PaperSiz"), nullptr);
  EXPECT_EQ(FindRpdName("RPD_Tray1PaperSizeX"), nullptr);
  EXPECT_EQ(FindRpdName(""), nullptr);
  EXPECT_EQ(FindRpdName(nullptr), nullptr);
  EXPECT_EQ(FindRpdNameByKey(0), nullptr);
  // One past the highest key, as the name table has 1932 rows with keys from 1.
  EXPECT_EQ(FindRpdNameByKey(1933), nullptr);
  EXPECT_STREQ(FindRpdNameByKey(465)->name, "RPD_IDD_BASIC");

  const MessageRow* m = FindMessageByName("RPD_CopiesIllegalMessage");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->messageId, 414);
  EXPECT_EQ(m->stringId, 239);
  EXPECT_EQ(FindMessageByName("rpd_copiesillegalmessage"), nullptr);
  EXPECT_EQ(FindMessageByName(nullptr), nullptr);
  // Message ids run from 410 to 463, so 409 and 464 are the nearest numbers outside on each side.
  EXPECT_EQ(FindMessage(409), nullptr);
  EXPECT_EQ(FindMessage(464), nullptr);

  // A name in both parts resolves to the first part's row.
  const TableVector<ValueSymbol>* part1 = GetValueSymbolTable(1);
  const TableVector<ValueSymbol>* part2 = GetValueSymbolTable(2);
  const char* shared = "IDS_MEDIATYPE_TRACINGPAPER";
  bool in_part2 = false;
  for (WORD i = 0; i < part2->count; ++i)
    in_part2 = in_part2 || std::strcmp(part2->rows[i].name, shared) == 0;
  // Makes sure that the second part really has the name. Without that, finding the row in the
  // first part would say nothing about which part is searched first.
  ASSERT_TRUE(in_part2);
  const ValueSymbol* s = FindOptionValueByName(shared);
  ASSERT_NE(s, nullptr);
  // The found row is placed by its address: it has to lie within the row array of the first part.
  EXPECT_GE(s, part1->rows);
  EXPECT_LT(s, part1->rows + part1->count);
  EXPECT_EQ(FindOptionValueByName("ids_papersize_a4"), nullptr);
  EXPECT_EQ(FindOptionValueByName(nullptr), nullptr);

  const ValueSymbol* v = FindOptionValue(10175, 41);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->storedValue, 9);
  // Compares pointers, so the search by setting and code must reach the very row that the search
  // by name found, not just one with equal contents.
  EXPECT_EQ(v, a4);
  EXPECT_EQ(FindOptionValue(10175, 0xFFFF), nullptr);
  EXPECT_EQ(FindOptionValue(10175, 12345), nullptr);
}

}  // namespace model_tables_test
