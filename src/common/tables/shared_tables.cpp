// The model's small shared tables and constants.
#include "tables/shared_tables.h"

#include <atomic>

// The sizes depend on each other and must be changed together. 220 is the size of the Windows
// DEVMODEW structure; with the 1016 private bytes it makes the 1236 of DevmodeSize. Adding the two
// settings blocks, 1236 + 5264 + 4084 gives the 10584 of SettingsImageSize.
DWORD PublicDevmodeSize() { return 220; }
DWORD PrivateDevmodeSize() { return 1016; }
DWORD DevmodeSize() { return 1236; }
DWORD SettingsBlock2Size() { return 5264; }
DWORD SettingsBlock3Size() { return 4084; }
DWORD SettingsImageSize() { return 10584; }

BOOL IsJobCredentialEnabled() { return 1; }
BOOL ModelForcedPrintQuality() { return 0; }
namespace {
constexpr BOOL kUserCodeDefaultsEnabled = 0;
// -1 means that no override is set and the constant above applies. The variable is atomic so that
// one thread can set it while another reads it.
std::atomic<int> gUserCodeDefaultsOverride{-1};
}  // namespace

BOOL IsUserCodeDefaultsEnabled() {
  // The state is loaded once, so the sign test and the result use the same value even if an
  // override arrives in between. Relaxed order is enough because no other data is published
  // through this flag.
  int state = gUserCodeDefaultsOverride.load(std::memory_order_relaxed);
  return state < 0 ? kUserCodeDefaultsEnabled : (state ? 1 : 0);
}

void OverrideUserCodeDefaults(int state) {
  // All negative states become -1, which takes the override away. Other values are stored as given
  // and brought to 0 or 1 on reading, so a state of 5 reads back as 1.
  gUserCodeDefaultsOverride.store(state < 0 ? -1 : state, std::memory_order_relaxed);
}

// The two drivers of the model family; neither sets a model flag.
static constinit const ModelEntry kModelEntries[] = {
    {u"MELVO fendal LT K3300 KOLT", 0, 0, 0},
    {u"MELVO fendal LT K4400 KOLT", 0, 0, 0},
};
// The count is written by hand and has to follow the rows of kModelEntries.
static constinit const TableVector<ModelEntry> kModelList = {2, kModelEntries};

// N fills a slot's number and T its text. Which member may be read depends on the slot's place in
// kModelRecord, so a slot that changes kind needs its readers changed too.
static constexpr ModelSlot N(uint64_t v) { return ModelSlot{.value = v}; }
static constexpr ModelSlot T(const char* t) { return ModelSlot{.text = t}; }

// Slots are known by position, so inserting or removing one shifts the meaning of all that follow;
// the trailing comments give the running numbers. Slots 59 to 62 hold minimum width, maximum
// width, minimum length and maximum length, the same four numbers as kPosition1Limits in
// paper_limit_tables.cpp, and have to stay equal to them. In 1/1200 inch, 43200 is 36 inches.
static constinit const ModelSlot kModelRecord[kModelRecordSlots] = {
    N(1025),
    N(1024),
    T("QV48L856.ini"),
    T("QV48N894.DLL"),
    N(0x7F03),  // 0-4
    N(999),
    N(1),
    N(4),
    N(90),
    N(600),
    N(0),  // 5-10
    N(1),
    N(9),
    N(0),
    N(0),
    N(100),
    N(1),
    N(7),
    N(600),
    N(1),
    N(1),  // 11-20
    N(600),
    N(3),
    N(0),
    T("A4"),
    N(1),
    N(1),
    N(1),
    N(1),  // 21-28
    N(1),
    N(1000),
    N(1),
    N(999),         // 29-32
    N(0x76697270),  // 33: "priv"
    N(0),
    N(330),
    N(114),
    N(0),
    N(600),
    N(600),  // 34-39
    N(0),
    N(0),
    N(0),
    N(9),
    N(0),
    N(16),
    N(32),  // 40-46
    T("01.00"),
    T("01.00"),
    T("JP"),
    T(""),
    T("QV48L855.ini"),  // 47-51
    T("QV71N876.dll"),
    T("QV48L876.DLL"),
    N(0),
    T("LK330d64.dll"),
    T(""),  // 52-56
    T("9.01"),
    N(330),
    N(8598),
    N(43200),
    N(9920),
    N(1417322),  // 57-62
    T("QVTQPA.INI"),
    ModelSlot{.pointer = &kModelList},  // 63-64
    N(0x100000001ull),
    N(0x100000001ull),  // 65-66
};

const ModelSlot* GetModelRecord() { return kModelRecord; }
const TableVector<ModelEntry>* GetModelList() {
  // Slot 64 is the one slot filled through its pointer member. The cast has to name the type of
  // kModelList exactly, because the pointer itself no longer carries it.
  return static_cast<const TableVector<ModelEntry>*>(kModelRecord[64].pointer);
}

const char* DriverIdCode(DWORD driverType) {
  // Any type other than 0 gets the second code, including values outside the known types. The two
  // codes differ in their last digit alone.
  return driverType == 0 ? "4b4f4c5401140000" : "4b4f4c5401140001";
}

// An id leads to one resolution, but a resolution does not lead back to one id: 600 by 600 belongs
// to 3, to 17 through 23 and to 36. The ids are neither sorted nor gapless, so rows must be
// searched and not indexed; the row with id 0 ends the search.
static constinit const ResolutionRow kResolutions[] = {
    {6, 200, 200},   {1, 300, 300},  {2, 400, 400},  {3, 600, 600},    {4, 1200, 1200},
    {5, 2400, 2400}, {17, 600, 600}, {18, 600, 600}, {19, 600, 600},   {33, 150, 150},
    {34, 300, 300},  {35, 300, 300}, {36, 600, 600}, {37, 1200, 1200}, {20, 600, 600},
    {21, 600, 600},  {22, 600, 600}, {23, 600, 600}, {0, 0, 0}};
const ResolutionRow* GetResolutionTable() { return kResolutions; }

// The class column: 9 for the languages of double-byte and Cyrillic text, else 1. The end row
// is 0xFFFF in every number.
static constinit const LanguageRow kLanguages[] = {
    {0, 0x11, 0, 9, "jp"},  {1, 0x09, 0, 1, "us"},
    {2, 0x05, 0, 1, "cz"},  {3, 0x06, 0, 1, "dn"},
    {4, 0x07, 0, 1, "gm"},  {5, 0x0A, 0, 1, "sp"},
    {6, 0x0C, 0, 1, "fr"},  {7, 0x10, 0, 1, "it"},
    {8, 0x0E, 0, 1, "hn"},  {9, 0x13, 0, 1, "dt"},
    {10, 0x14, 0, 1, "nw"}, {11, 0x15, 0, 1, "pl"},
    {12, 0x16, 0, 1, "pr"}, {13, 0x0B, 0, 1, "fn"},
    {14, 0x1D, 0, 1, "sw"}, {16, 0x04, 2, 9, "cs"},
    {17, 0x04, 1, 9, "ct"}, {18, 0x12, 0, 9, "kr"},
    {15, 0x19, 0, 9, "ru"}, {20, 0x1F, 0, 1, "tr"},
    {21, 0x03, 0, 1, "ca"}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, nullptr}};
// The first column is not the row's index: 15 comes after 18, and 19 does not occur. The second
// column holds Windows primary language ids. Chinese, 0x04, has two rows that differ in the third
// column, 2 for "cs" and 1 for "ct", so a match on the second column alone would always stop at
// "cs".
const LanguageRow* GetLanguageTable() { return kLanguages; }

BOOL IsEmptyTextAllowed(WORD settingId) {
  // For these two settings an empty string counts as a real value; for any other id the answer is
  // 0.
  return settingId == kSetting_rdmCopyProtectChar || settingId == kSetting_wdmAuthenticationUserName;
}

// Whether the first count values hold value.
static BOOL ListsValue(const int32_t* values, DWORD count, int32_t value) {
  for (DWORD i = 0; i < count; ++i) {
    if (values[i] == value) return 1;
  }
  return 0;
}

// The id is widened to int32_t for the compare, so the 16-bit id and the table values meet without
// loss. The count comes from the array's size, so a new credential needs just its row here.
BOOL IsCredentialSetting(WORD settingId) {
  static constinit const int32_t kCredentials[] = {
      kSetting_rdmUserID,         kSetting_rdmUserCode,          kSetting_rdmLogCode,
      kSetting_rdmJOBPassword,    kSetting_wdmJOBPassword,       kSetting_rdmStoredPassword,
      kSetting_wdmStoredPassword, kSetting_rdmSavePrintPassword, kSetting_rdmPrintAndSavePassword};
  return ListsValue(kCredentials, sizeof kCredentials / sizeof kCredentials[0], settingId);
}

BOOL IsFinisherOptionCode(int32_t code) {
  // These are option codes, not setting ids, although both kinds of list go through ListsValue;
  // the order of the codes has no effect on the answer.
  static constinit const int32_t kCodes[] = {132, 133, 134, 142, 137, 138, 12, 145};
  return ListsValue(kCodes, sizeof kCodes / sizeof kCodes[0], code);
}

// There is no end row, so a reader has to stop after SettingControlLinkCount rows. Each row ties a
// setting to one control id on one page, and control ids are read together with their page.
static constinit const SettingControlLink kSettingControlLinks[SettingControlLinkCount] = {
    {kSetting_dmDefaultSource, kPage_RPD_IDD_BASIC, 2007},
    {kSetting_rdmMediaType, kPage_RPD_IDD_BASIC, 2064},
    {kSetting_rdmOutputTrayID, kPage_RPD_IDD_BASIC, 2066},
    {kSetting_dmPaperSize, kPage_RPD_IDD_BASIC, 2017},
    {kSetting_rdmOutPaperSize, kPage_RPD_IDD_BASIC, 2053},
    {kSetting_rdmPrnMethod, kPage_RPD_IDD_BASIC, 2041},
    {kSetting_rdmFuncSelectCover, kPage_RPD_IDD_CVRMARK, 2071},
    {kSetting_rdmFuncSelectMark, kPage_RPD_IDD_CVRMARK, 2073},
    {kSetting_rdmAdjustMode, kPage_RPD_IDD_DIALOG_USER_BALANCE, 2633},
    {kSetting_rdmAdjustObject, kPage_RPD_IDD_DIALOG_USER_BALANCE, 2635},
    {kSetting_rdmPresetNo, kPage_RPD_IDD_PRESET, 2001},
};
const SettingControlLink* GetSettingControlLinks() { return kSettingControlLinks; }

// Groups 0 and 1 are divided again further down: 17 and 20 of group 0 form groups 11 and 12, and
// 18, 19, 21 and 22 of group 1 form groups 9 and 10. A value moved between the large groups has to
// be moved in the small ones as well.
static constinit const int32_t kGroup0[] = {1, 17, 20};
static constinit const int32_t kGroup1[] = {2, 3, 18, 19, 21, 22};
// These six font settings also stand in kGroup5, so an id added here may be needed there too.
static constinit const int32_t kGroup2[] = {kSetting_rdmFontTableNum,  kSetting_rdmFontTable,
                                            kSetting_rdmDeviceFontNum, kSetting_rdmDeviceFont,
                                            kSetting_rdmOptionFontNum, kSetting_rdmOptionFont};
// Serves as both group 3 and group 4 in kIdGroups, which is why there is no kGroup4; an edit here
// changes both.
static constinit const int32_t kGroup3[] = {1, 2, 3, 4, 5};
static constinit const int32_t kGroup5[] = {kSetting_rdmServerLogCode,
                                            kSetting_rdmLogCodeUse,
                                            kSetting_rdmLogCode,
                                            kSetting_rdmFontTableNum,
                                            kSetting_rdmFontTable,
                                            kSetting_rdmDeviceFontNum,
                                            kSetting_rdmDeviceFont,
                                            kSetting_rdmOptionFontNum,
                                            kSetting_rdmOptionFont,
                                            kSetting_rdmInstOptionFontNum,
                                            kSetting_rdmInstOptionFont,
                                            kSetting_rdmPrnFuncAuthenticationMode,
                                            kSetting_rdmPrnFuncAuthenticationSecureMode};
static constexpr int kGroup6Count = 32;
static constexpr int kGroup7Count = 128;
static constexpr int kGroup8Count = 64;
// The option-type and tray-setting groups are runs of ids.
template <int N>
struct IdRun {
  // The array sits in a struct because a function cannot return a bare array, and MakeRun has to
  // return one.
  int32_t v[static_cast<size_t>(N)];
};
// Builds the ids at compile time. With the defaults the split lies at N, so the second run is
// never entered and the result is first, first + 1 and so on.
template <int N>
static constexpr IdRun<N> MakeRun(int32_t first, int32_t splitAt = N, int32_t secondFirst = 0) {
  IdRun<N> r{};
  // For kGroup7, with 128 ids split at 64, index 63 gives first + 63, index 64 gives secondFirst
  // and index 127 gives secondFirst + 63.
  for (int i = 0; i < N; ++i) r.v[i] = i < splitAt ? first + i : secondFirst + (i - splitAt);
  return r;
}
static constinit const IdRun<kGroup6Count> kGroup6 =
    MakeRun<kGroup6Count>(kSetting_rdmSourceOptionTypeDuplex);
// The output options lie in two separate blocks of 64 ids, hence the split; each block must stay
// unbroken in setting_ids.h.
static constinit const IdRun<kGroup7Count> kGroup7 =
    MakeRun<kGroup7Count>(kSetting_rdmOutputOptionTypeSimple, 64, kSetting_rdmOutputOption3TypeFoldingUnit);
// The 64 ids from rdmTrayField0 on; a setting id inserted into that block would push its last
// member out of the group.
static constinit const IdRun<kGroup8Count> kGroup8 = MakeRun<kGroup8Count>(kSetting_rdmTrayField0);
static constinit const int32_t kGroup9[] = {18, 19};
static constinit const int32_t kGroup10[] = {21, 22};
static constinit const int32_t kGroup11[] = {17};
static constinit const int32_t kGroup12[] = {20};

// A group is known by its row number, so new groups go just before the end row. The counts of the
// handwritten lists are typed in and must match their arrays, because ListsValue trusts the count
// and would read past a shorter list.
static constinit const IdGroupRow kIdGroups[kIdGroupCount] = {
    {0xFFFF, 3, kGroup0},
    {0xFFFF, 6, kGroup1},
    {0xFFFF, 6, kGroup2},
    {0xFFFF, 5, kGroup3},
    {0xFFFF, 5, kGroup3},
    {0xFFFF, 13, kGroup5},
    {0xFFFF, kGroup6Count, kGroup6.v},
    {0xFFFF, kGroup7Count, kGroup7.v},
    {0xFFFF, kGroup8Count, kGroup8.v},
    {0xFFFF, 2, kGroup9},
    {0xFFFF, 2, kGroup10},
    {0xFFFF, 1, kGroup11},
    {0xFFFF, 1, kGroup12},
    {0, 0, nullptr},
};

const IdGroupRow* GetIdGroupTable(DWORD* count) {
  // The count includes the end row, so a caller that loops over it also meets a row with a null
  // list. A caller that does not need the count may pass null.
  if (count != nullptr) *count = kIdGroupCount;
  return kIdGroups;
}

const IdGroupRow* GetIdGroup(DWORD index) {
  // The last row is the end row and not a group, so its index is refused like any index beyond it.
  if (index >= kIdGroupCount - 1) return nullptr;
  return &kIdGroups[index];
}

BOOL IsInIdGroup(DWORD index, int32_t value) {
  const IdGroupRow* g = GetIdGroup(index);
  // A bad index and a value that is not listed both give 0. Group 10 holds 21 and 22, so index 10
  // with value 21 gives 1 and with value 18 gives 0.
  return g != nullptr && ListsValue(g->values, g->count, value);
}

// In the paper lists of pjl_tables.cpp these values are A3, JIS B4 and Ledger; the 0 ends the list
// and is no paper.
static constinit const int32_t kLargePapers[] = {8, 12, 3, 0};
const int32_t* GetLargePaperList() { return kLargePapers; }

// The list can have two parts, divided by the first 1027: papers before it answer for fit papers 9
// and 1, which are A4 and Letter, and papers after it for any other fit paper. kLargePapers holds
// no 1027, so its three papers all belong to the first part. Fit paper 9 with paper 8 gives 1; fit
// paper 8 with paper 12 gives 0.
BOOL IsReducibleLargePaperForFit(int32_t fitPaper, int32_t paper) {
  const int32_t* p = GetLargePaperList();
  bool firstPart = true;
  bool wantFirst = fitPaper == 9 || fitPaper == 1;
  for (; *p != 0; ++p) {
    // The divider counts once and is skipped, so it can never match as a paper itself; a second
    // 1027 would be compared like any other value.
    if (*p == 1027 && firstPart) {
      firstPart = false;
      continue;
    }
    if (*p == paper && firstPart == wantFirst) return 1;
  }
  return 0;
}

// Media are numbered from 1 and the id blocks start at medium 1, hence n - 1: Media(3) takes the
// ids two after each first one. The four blocks must each keep 16 consecutive ids. The casts are
// needed because the sums are int and braces do not allow narrowing to WORD.
static constexpr CustomMediaRow Media(WORD n) {
  return CustomMediaRow{n, static_cast<WORD>(kString_CustomMedia1Name + n - 1),
                        static_cast<WORD>(kSetting_wdmCustomMedia1Quot + n - 1),
                        static_cast<WORD>(kSetting_wdmCustomMedia1Name + n - 1),
                        static_cast<WORD>(kSetting_wdmMedia1NameCharSet + n - 1)};
}
static constinit const CustomMediaRow kCustomMedia[] = {
    Media(1),  Media(2),  Media(3),  Media(4),  Media(5),  Media(6),  Media(7),  Media(8),        Media(9),
    Media(10), Media(11), Media(12), Media(13), Media(14), Media(15), Media(16), {0, 0, 0, 0, 0},
};
const CustomMediaRow* GetCustomMediaTable() { return kCustomMedia; }

const ResetCommandRow* GetResetCommandTable() { return kResetCommandRows; }

const ModelValueRow* GetModelValueListTable() { return kModelValueRows; }

const ModelValueRow* FindModelValueRow(WORD settingId) {
  // The row with setting id 0 ends the table, so a search for id 0 gives null and not the end row.
  for (const ModelValueRow* r = kModelValueRows; r->settingId != 0; ++r) {
    if (r->settingId == settingId) return r;
  }
  return nullptr;
}

// A null row is accepted and holds no value, so the result of FindModelValueRow can be passed
// straight in, as IsModelValue does.
BOOL IsInModelValueRow(const ModelValueRow* row, int32_t value) {
  return row != nullptr && ListsValue(row->values, row->count, value);
}

// 0 means either that the setting has no row or that its row lacks the value; a caller that must
// tell the two apart has to call FindModelValueRow itself.
BOOL IsModelValue(WORD settingId, int32_t value) {
  return IsInModelValueRow(FindModelValueRow(settingId), value);
}

// Device code maps: {setting id or value, 0, device code}.
static constinit const DeviceCodeRow kTrayFieldCodes[] = {
    {kSetting_rdmTrayField0, 0, 3},    {kSetting_rdmTrayField1, 0, 4},
    {kSetting_rdmTrayField1, 0, 12},   {kSetting_rdmTrayField2, 0, 5},
    {kSetting_rdmTrayField3, 0, 6},    {kSetting_rdmTrayField5, 0, 8},
    {kSetting_rdmTrayField6, 0, 9},    {kSetting_rdmTrayField25, 0, 7},
    {kSetting_rdmTrayField25, 0, 11},  {kSetting_rdmTrayField27, 0, 1},
    {kSetting_rdmTrayField28, 0, 2},   {kSetting_rdmTrayField29, 0, 101},
    {kSetting_rdmTrayField13, 0, 70},  {kSetting_rdmTrayField30, 0, 103},
    {kSetting_rdmTrayField31, 0, 102}, {0, 0, 0},
};
// The field, orientation, paper, media, lock and source tables for these trays list the same
// device codes in the same order, so a tray added to one belongs at the same place in all six.
// Some ids have two codes: rdmTrayOrient1 has 4 and 12, and a search by id that stops at the first
// match gives 4. A search by code finds a single row.
static constinit const DeviceCodeRow kTrayOrientCodes[] = {
    {kSetting_rdmTrayOrient0, 0, 3},    {kSetting_rdmTrayOrient1, 0, 4},
    {kSetting_rdmTrayOrient1, 0, 12},   {kSetting_rdmTrayOrient2, 0, 5},
    {kSetting_rdmTrayOrient3, 0, 6},    {kSetting_rdmTrayOrient5, 0, 8},
    {kSetting_rdmTrayOrient6, 0, 9},    {kSetting_rdmTrayOrient25, 0, 7},
    {kSetting_rdmTrayOrient25, 0, 11},  {kSetting_rdmTrayOrient27, 0, 1},
    {kSetting_rdmTrayOrient28, 0, 2},   {kSetting_rdmTrayOrient29, 0, 101},
    {kSetting_rdmTrayOrient13, 0, 70},  {kSetting_rdmTrayOrient30, 0, 103},
    {kSetting_rdmTrayOrient31, 0, 102}, {0, 0, 0},
};
// Paper and media settings count trays from 1 where field, orientation and lock count from 0:
// rdmTray1Paper and rdmTrayOrient0 both have device code 3.
static constinit const DeviceCodeRow kTrayPaperCodes[] = {
    {kSetting_rdmTray1Paper, 0, 3},        {kSetting_rdmTray2Paper, 0, 4},
    {kSetting_rdmTray2Paper, 0, 12},       {kSetting_rdmTray3Paper, 0, 5},
    {kSetting_rdmTray4Paper, 0, 6},        {kSetting_rdmTray6Paper, 0, 8},
    {kSetting_rdmTray7Paper, 0, 9},        {kSetting_rdmTray26PaperLCT1, 0, 7},
    {kSetting_rdmTray26PaperLCT1, 0, 11},  {kSetting_rdmTray28PaperManual, 0, 1},
    {kSetting_rdmTray29PaperMulti, 0, 2},  {kSetting_rdmTray30PaperExt1, 0, 101},
    {kSetting_rdmTray14Paper, 0, 70},      {kSetting_rdmTray31PaperExt2, 0, 103},
    {kSetting_rdmTray32PaperExt3, 0, 102}, {0, 0, 0},
};
static constinit const DeviceCodeRow kTrayMediaCodes[] = {
    {kSetting_rdmTray1Media, 0, 3},        {kSetting_rdmTray2Media, 0, 4},
    {kSetting_rdmTray2Media, 0, 12},       {kSetting_rdmTray3Media, 0, 5},
    {kSetting_rdmTray4Media, 0, 6},        {kSetting_rdmTray6Media, 0, 8},
    {kSetting_rdmTray7Media, 0, 9},        {kSetting_rdmTray26MediaLCT1, 0, 7},
    {kSetting_rdmTray26MediaLCT1, 0, 11},  {kSetting_rdmTray28MediaManual, 0, 1},
    {kSetting_rdmTray29MediaMulti, 0, 2},  {kSetting_rdmTray30MediaExt1, 0, 101},
    {kSetting_rdmTray14Media, 0, 70},      {kSetting_rdmTray31MediaExt2, 0, 103},
    {kSetting_rdmTray32MediaExt3, 0, 102}, {0, 0, 0},
};
static constinit const DeviceCodeRow kTrayLockCodes[] = {
    {kSetting_rdmTrayLock0, 0, 3},    {kSetting_rdmTrayLock1, 0, 4},
    {kSetting_rdmTrayLock1, 0, 12},   {kSetting_rdmTrayLock2, 0, 5},
    {kSetting_rdmTrayLock3, 0, 6},    {kSetting_rdmTrayLock5, 0, 8},
    {kSetting_rdmTrayLock6, 0, 9},    {kSetting_rdmTrayLock25, 0, 7},
    {kSetting_rdmTrayLock25, 0, 11},  {kSetting_rdmTrayLock27, 0, 1},
    {kSetting_rdmTrayLock28, 0, 2},   {kSetting_rdmTrayLock29, 0, 101},
    {kSetting_rdmTrayLock13, 0, 70},  {kSetting_rdmTrayLock30, 0, 103},
    {kSetting_rdmTrayLock31, 0, 102}, {0, 0, 0},
};
// The first column holds source values here and not setting ids. Sources 3 and 5 have the separate
// codes 4 and 12, although the setting tables give both codes to one id. Source 4 covers codes 1
// and 2, which belong to two different trays there.
static constinit const DeviceCodeRow kTraySourceCodes[] = {
    {1, 0, 3},   {3, 0, 4}, {5, 0, 12}, {2, 0, 5},     {256, 0, 6},  {262, 0, 8},   {263, 0, 9},   {11, 0, 7},
    {11, 0, 11}, {4, 0, 1}, {4, 0, 2},  {286, 0, 101}, {298, 0, 70}, {300, 0, 103}, {299, 0, 102}, {0, 0, 0},
};
// The model's own trays: codes 51 to 54 are the four rolls, 60 and 61 the cut trays and 1 the
// manual tray. The six model tables keep the same row order too, and in them each id has a single
// code.
static constinit const DeviceCodeRow kModelTrayFieldCodes[] = {
    {kSetting_rdmTrayField16, 0, 51}, {kSetting_rdmTrayField17, 0, 52},
    {kSetting_rdmTrayField18, 0, 53}, {kSetting_rdmTrayField19, 0, 54},
    {kSetting_rdmTrayField14, 0, 60}, {kSetting_rdmTrayField27, 0, 1},
    {kSetting_rdmTrayField15, 0, 61}, {0, 0, 0},
};
static constinit const DeviceCodeRow kModelTrayOrientCodes[] = {
    {kSetting_rdmTrayOrient16, 0, 51}, {kSetting_rdmTrayOrient17, 0, 52},
    {kSetting_rdmTrayOrient18, 0, 53}, {kSetting_rdmTrayOrient19, 0, 54},
    {kSetting_rdmTrayOrient14, 0, 60}, {kSetting_rdmTrayOrient27, 0, 1},
    {kSetting_rdmTrayOrient15, 0, 61}, {0, 0, 0},
};
static constinit const DeviceCodeRow kModelTrayPaperCodes[] = {
    {kSetting_rdmTray17Paper, 0, 51}, {kSetting_rdmTray18Paper, 0, 52},
    {kSetting_rdmTray19Paper, 0, 53}, {kSetting_rdmTray20Paper, 0, 54},
    {kSetting_rdmTray15Paper, 0, 60}, {kSetting_rdmTray28PaperManual, 0, 1},
    {kSetting_rdmTray16Paper, 0, 61}, {0, 0, 0},
};
static constinit const DeviceCodeRow kModelTrayMediaCodes[] = {
    {kSetting_rdmTray17Media, 0, 51}, {kSetting_rdmTray18Media, 0, 52},
    {kSetting_rdmTray19Media, 0, 53}, {kSetting_rdmTray20Media, 0, 54},
    {kSetting_rdmTray15Media, 0, 60}, {kSetting_rdmTray28MediaManual, 0, 1},
    {kSetting_rdmTray16Media, 0, 61}, {0, 0, 0},
};
static constinit const DeviceCodeRow kModelTrayLockCodes[] = {
    {kSetting_rdmTrayLock16, 0, 51}, {kSetting_rdmTrayLock17, 0, 52},
    {kSetting_rdmTrayLock18, 0, 53}, {kSetting_rdmTrayLock19, 0, 54},
    {kSetting_rdmTrayLock14, 0, 60}, {kSetting_rdmTrayLock27, 0, 1},
    {kSetting_rdmTrayLock15, 0, 61}, {0, 0, 0},
};
// Pairs with the TRAY words of the command base: ROLL1 to ROLL4 are 287 to 290, CUTTRAY1 is 295,
// CUTTRAY2 is 296 and MANUAL is 4.
static constinit const DeviceCodeRow kModelTraySourceCodes[] = {
    {287, 0, 51}, {288, 0, 52}, {289, 0, 53}, {290, 0, 54}, {295, 0, 60}, {4, 0, 1}, {296, 0, 61}, {0, 0, 0},
};
// The first row has device code 0 for the value 2048, so a search has to test the first column for
// the end of the table; testing the code would stop at once.
static constinit const DeviceCodeRow kPaperCodes[] = {
    {2048, 0, 0},  {1, 0, 23},    {3, 0, 58},    {5, 0, 21},    {6, 0, 27},    {7, 0, 25},    {512, 0, 69},
    {66, 0, 72},   {8, 0, 5},     {9, 0, 9},     {11, 0, 13},   {269, 0, 73},  {12, 0, 7},    {13, 0, 11},
    {518, 0, 75},  {14, 0, 62},   {28, 0, 31},   {31, 0, 33},   {37, 0, 52},   {43, 0, 34},   {82, 0, 70},
    {70, 0, 17},   {88, 0, 15},   {513, 0, 28},  {514, 0, 60},  {20, 0, 53},   {27, 0, 32},   {517, 0, 64},
    {93, 0, 66},   {2049, 0, 1},  {449, 0, 2},   {267, 0, 90},  {268, 0, 91},  {270, 0, 92},  {271, 0, 93},
    {538, 0, 257}, {533, 0, 258}, {529, 0, 259}, {527, 0, 260}, {525, 0, 261}, {536, 0, 270}, {532, 0, 271},
    {528, 0, 272}, {526, 0, 273}, {541, 0, 103}, {542, 0, 104}, {544, 0, 106}, {545, 0, 108}, {546, 0, 110},
    {547, 0, 111}, {548, 0, 112}, {552, 0, 274}, {553, 0, 275}, {554, 0, 276}, {555, 0, 277}, {556, 0, 278},
    {557, 0, 279}, {558, 0, 280}, {559, 0, 281}, {560, 0, 282}, {561, 0, 283}, {562, 0, 284}, {0, 0, 0},
};
// A second code for many of the same papers: A4, value 9, has 9 in the table above and 8 here, and
// A3, value 8, has 5 there and 4 here. The sets also differ: 543 occurs only here, and the roll
// sizes such as 525 only above. A code must be looked up in the table it came from.
static constinit const DeviceCodeRow kPaper2Codes[] = {
    {2048, 0, 0},  {1, 0, 22},    {3, 0, 57},    {5, 0, 20},    {6, 0, 26},   {7, 0, 24},   {512, 0, 76},
    {268, 0, 88},  {66, 0, 86},   {8, 0, 4},     {9, 0, 8},     {11, 0, 12},  {271, 0, 89}, {269, 0, 87},
    {12, 0, 6},    {13, 0, 10},   {14, 0, 61},   {28, 0, 81},   {31, 0, 82},  {37, 0, 80},  {43, 0, 78},
    {82, 0, 71},   {70, 0, 16},   {88, 0, 14},   {514, 0, 59},  {20, 0, 79},  {27, 0, 83},  {517, 0, 63},
    {93, 0, 65},   {542, 0, 105}, {544, 0, 107}, {545, 0, 109}, {518, 0, 74}, {2049, 0, 1}, {449, 0, 2},
    {541, 0, 116}, {543, 0, 119}, {0, 0, 0},
};
// Some values and codes repeat, so the row order matters. Value 264 has code 9 and later 22, and a
// search by value that stops at the first match gives 9; code 6 belongs to both 257 and 292. For
// the values 1025 to 1040 the code is the value less 925, which gives 100 to 115.
static constinit const DeviceCodeRow kMediaCodes[] = {
    {2048, 0, 0},   {1, 0, 1},      {2, 0, 3},      {257, 0, 6},    {258, 0, 5},    {260, 0, 2},
    {262, 0, 13},   {263, 0, 4},    {264, 0, 9},    {265, 0, 10},   {266, 0, 11},   {267, 0, 12},
    {268, 0, 14},   {269, 0, 15},   {270, 0, 16},   {271, 0, 20},   {513, 0, 18},   {515, 0, 19},
    {272, 0, 8},    {3, 0, 21},     {264, 0, 22},   {279, 0, 23},   {263, 0, 4},    {274, 0, 24},
    {517, 0, 25},   {280, 0, 26},   {281, 0, 27},   {282, 0, 28},   {283, 0, 29},   {284, 0, 30},
    {285, 0, 31},   {286, 0, 32},   {287, 0, 33},   {288, 0, 34},   {294, 0, 7},    {292, 0, 6},
    {293, 0, 17},   {297, 0, 39},   {291, 0, 40},   {298, 0, 41},   {276, 0, 36},   {275, 0, 37},
    {259, 0, 38},   {302, 0, 43},   {519, 0, 44},   {299, 0, 42},   {520, 0, 45},   {303, 0, 46},
    {387, 0, 47},   {1025, 0, 100}, {1026, 0, 101}, {1027, 0, 102}, {1028, 0, 103}, {1029, 0, 104},
    {1030, 0, 105}, {1031, 0, 106}, {1032, 0, 107}, {1033, 0, 108}, {1034, 0, 109}, {1035, 0, 110},
    {1036, 0, 111}, {1037, 0, 112}, {1038, 0, 113}, {1039, 0, 114}, {1040, 0, 115}, {0, 0, 0},
};

// The device code getters return no count; a caller walks the rows until the first column is 0.
const DeviceCodeRow* GetTrayFieldCodeTable() { return kTrayFieldCodes; }
const DeviceCodeRow* GetTrayOrientCodeTable() { return kTrayOrientCodes; }
const DeviceCodeRow* GetTrayPaperCodeTable() { return kTrayPaperCodes; }
const DeviceCodeRow* GetTrayMediaCodeTable() { return kTrayMediaCodes; }
const DeviceCodeRow* GetTrayLockCodeTable() { return kTrayLockCodes; }
const DeviceCodeRow* GetTraySourceCodeTable() { return kTraySourceCodes; }
const DeviceCodeRow* GetModelTrayFieldCodeTable() { return kModelTrayFieldCodes; }
const DeviceCodeRow* GetModelTrayOrientCodeTable() { return kModelTrayOrientCodes; }
const DeviceCodeRow* GetModelTrayPaperCodeTable() { return kModelTrayPaperCodes; }
const DeviceCodeRow* GetModelTrayMediaCodeTable() { return kModelTrayMediaCodes; }
const DeviceCodeRow* GetModelTrayLockCodeTable() { return kModelTrayLockCodes; }
const DeviceCodeRow* GetModelTraySourceCodeTable() { return kModelTraySourceCodes; }
const DeviceCodeRow* GetPaperCodeTable() { return kPaperCodes; }
const DeviceCodeRow* GetPaperCodeTable2() { return kPaper2Codes; }
const DeviceCodeRow* GetMediaCodeTable() { return kMediaCodes; }

// Setting id 0 does not end this table: the last three rows have no setting but carry the codes
// 36, 126 and 127, which also appear above with one. Walk it by kOptionCodeCount, or those rows
// are lost.
static constinit const OptionCodeRow kOptionCodes[kOptionCodeCount] = {
    {kSetting_rdmSourceOptionTypeMulti, 0, 16},
    {kSetting_rdmOutputOptionTypeHDD, 0, 3},
    {kSetting_rdmSourceOptionTypeCut, 0, 117},
    {kSetting_rdmSourceOptionTypeRoll, 0, 42},
    {kSetting_rdmOutputOption3TypeFoldingPunch, 0, 12},
    {kSetting_rdmOutputOption3TypeFoldingFan, 0, 126},
    {kSetting_rdmOutputOption3TypeFoldingFolder, 0, 127},
    {kSetting_rdmOutputOption3TypeSeparator, 0, 36},
    {kSetting_rdmSourceOptionTypeSingle, 0, 46},
    {0, 0, 36},
    {0, 0, 126},
    {0, 0, 127},
};
const OptionCodeRow* GetOptionCodeTable() { return kOptionCodes; }

// The single row is the end row, so the table is empty: a walk that tests for the end first does
// nothing, and callers need no null check.
static constinit const AdjustRangeRow kAdjustRanges[] = {{0, 0, 0, 0, 0}};
const AdjustRangeRow* GetAdjustRangeTable() { return kAdjustRanges; }
// Empty in the same way; new rows go before the zero row.
static constinit const ValueRemapRow kValueRemaps[] = {{0, 0, 0, 0}};
const ValueRemapRow* GetValueRemapTable() { return kValueRemaps; }
