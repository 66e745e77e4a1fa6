// The chapter module: the merge of new pages under the list's rules and what a rejection
// leaves, the entries through the INI files, delete, clear and compare, the tray bits and
// default trays, revalidation under forcing rules, the work items and the hooks of row 4.
#include "modules/chapter_module.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../settings/settings_fixture.h"
#include "bus/module_bus.h"
#include "deliverable_forms.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "kolt/api_state.h"
#include "modules/module_table.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"

namespace chapter_module_test {

namespace {

// The three settings new entries take (the kind and print chosen by name, as the fuller model
// describes them), with forcing rules: a kind-2 entry becomes a chapter
// (kind 0); tray 7 moves to tray 9 when the print is 2; print 2 on tray 9 becomes print 1.
const char kChapterRules[] =
    "*UIResDLLName: \"QV48L8RS.DLL\"\n"
    "*OpenUI *RPD_IDC_CHAPTER_CHOICE_KIND: PickOne\n*DefaultRPD_IDC_CHAPTER_CHOICE_KIND: "
    "IDS_CHAPTER_KIND_CHAPTER\n"
    "*RPD_IDC_CHAPTER_CHOICE_KIND IDS_CHAPTER_KIND_CHAPTER: \"0\"\n"
    "*RPD_IDC_CHAPTER_CHOICE_KIND IDS_CHAPTER_KIND_SLIPSHEET: \"1\"\n"
    "*RPD_IDC_CHAPTER_CHOICE_KIND IDS_CHAPTER_KIND_INSERTED: \"2\"\n"
    "*RPD_IDC_CHAPTER_CHOICE_KIND IDS_CHAPTER_KIND_DESIGN: \"3\"\n"
    "*CloseUI: *RPD_IDC_CHAPTER_CHOICE_KIND\n"
    "*OpenUI *RPD_IDC_CHAPTER_CHOICE_TRAY: Numeric\n*NumericValue: 0 \"0 0 0 49\"\n"
    "*CloseUI: *RPD_IDC_CHAPTER_CHOICE_TRAY\n"
    "*OpenUI *RPD_IDC_CHAPTER_CHOICE_PRINT: PickOne\n*DefaultRPD_IDC_CHAPTER_CHOICE_PRINT: "
    "IDS_CHAPTER_PRINT_BLANK\n"
    "*RPD_IDC_CHAPTER_CHOICE_PRINT IDS_CHAPTER_PRINT_BLANK: \"0\"\n"
    "*RPD_IDC_CHAPTER_CHOICE_PRINT IDS_CHAPTER_PRINT_ONESIDE: \"1\"\n"
    "*RPD_IDC_CHAPTER_CHOICE_PRINT IDS_CHAPTER_PRINT_BOTHSIDES: \"2\"\n"
    "*CloseUI: *RPD_IDC_CHAPTER_CHOICE_PRINT\n"
    "*Judge 1=KindTwo: RPD_IDC_CHAPTER_CHOICE_KIND == IDS_CHAPTER_KIND_INSERTED\n"
    "*Judge 2=TraySeven: (RPD_IDC_CHAPTER_CHOICE_TRAY == 7) && (RPD_IDC_CHAPTER_CHOICE_PRINT == "
    "IDS_CHAPTER_PRINT_BOTHSIDES)\n"
    "*Judge 3=SlipOnNine: (RPD_IDC_CHAPTER_CHOICE_PRINT == IDS_CHAPTER_PRINT_BOTHSIDES) && "
    "(RPD_IDC_CHAPTER_CHOICE_TRAY == 9)\n"
    "*Action 1=KindZero: { RPD_IDC_CHAPTER_CHOICE_KIND IDS_CHAPTER_KIND_CHAPTER }\n"
    "*Action 2=TrayNine: { RPD_IDC_CHAPTER_CHOICE_TRAY 9 }\n"
    "*Action 3=PrintOne: { RPD_IDC_CHAPTER_CHOICE_PRINT IDS_CHAPTER_PRINT_ONESIDE }\n"
    "*Transact 1: { { KindTwo KindZero } }\n"
    "*Transact 2: { { TraySeven TrayNine } }\n"
    "*Transact 3: { { SlipOnNine PrintOne } }\n"
    "*Exclusive: { RPD_IDC_CHAPTER_CHOICE_KIND NULL NULL NULL NULL Transact1 NULL NULL"
    " RPD_IDC_CHAPTER_CHOICE_TRAY NULL NULL NULL NULL Transact2 NULL NULL"
    " RPD_IDC_CHAPTER_CHOICE_PRINT NULL NULL NULL NULL Transact3 NULL NULL }\n";

// A copy of one chapter entry that can be compared and printed by value, with plain integers and a
// text of its own. Entry{} has page 0 and an empty range, which is also what an emptied slot of
// the array reads as.
struct Entry {
  int page;
  int kind;
  int tray;
  int print;
  std::u16string range;
  bool operator==(const Entry&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print entries
// when lists differ.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "{" << e.page << " k" << e.kind << " t" << e.tray << " p" << e.print << " \""
             << winsub::Utf16ToUtf8(e.range) << "\"}";
}

// Page builds an entry of kind 0 without a range, and Range one of kind 3 with print 0. Entries of
// other kinds are spelled out in braces in the tables.
Entry Page(int page, int tray = 0, int print = 0) { return {page, 0, tray, print, u""}; }
Entry Range(int page, const char16_t* range, int tray = 0) { return {page, 3, tray, 0, range}; }

// The settings an insertion may write besides the entries.
constexpr WORD kTraySettings[] = {
    kSetting_wdmChapterUseTray1, kSetting_wdmChapterUseTray2, kSetting_wdmChapterUseTray3,
    kSetting_wdmChapterUseTray4, kSetting_wdmChapterUseTray5, kSetting_wdmChapterUseTray6,
    kSetting_wdmChapterUseTray7, kSetting_wdmChapterUseTray8, kSetting_wdmChapterTrayNum,
    kSetting_wdmDesignUseTray1,  kSetting_wdmDesignUseTray2,  kSetting_wdmDesignUseTray3,
    kSetting_wdmDesignUseTray4,  kSetting_wdmDesignUseTray5,  kSetting_wdmDesignUseTray6,
    kSetting_wdmDesignUseTray7,  kSetting_wdmDesignUseTray8,  kSetting_wdmDesignTrayNum};

struct Message {
  DWORD id;
  DWORD buttons;
};
std::vector<Message> gMessages;
// Takes the place of the message display in the interface form. It answers 1 without waiting for
// anyone and notes the id and buttons in a global, because a plain function pointer carries no
// state of its own. SetUp empties that global.
int RecordMessage(PrinterContext*, DWORD id, const WCHAR*, DWORD buttons) {
  gMessages.push_back({id, buttons});
  return 1;
}
// Both variants live as long as the program, so a pointer handed to RegisterLibraryVariant cannot
// dangle. Tests that register neither run with no variant at all, which is a third form with
// results of its own.
const LibraryVariant kInterfaceForm = {.showMessage = RecordMessage, .settingsForm = InterfaceForm()};
const LibraryVariant kGraphicsForm = {.settingsForm = GraphicsForm()};

class ChapterTest : public SettingsTest {
 protected:
  // The rules are opened first because the later steps work on the context. The folder of the user
  // INI has to exist before entries can be saved, so it is made from the path up to the last
  // backslash. The limits of 10 entries and 8 trays hold unless a test sets its own.
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_NE(Open(kChapterRules), nullptr);
    std::u16string ini = UserIniPath(context_);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    Set(kSetting_wdmChapterMax, 10);
    Set(kSetting_wdmChapterTrayMax, 8);
    gMessages.clear();
  }
  // Some tests point apiState at a block on their own stack, so the pointer is cleared before the
  // base teardown works with the context. The context is null if SetUp failed early.
  void TearDown() override {
    RegisterLibraryVariant(nullptr);
    if (context_) context_->workArea->apiState = nullptr;
    SettingsTest::TearDown();
  }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }

  // The count is set first, because GetChapterEntry gives null for an index at or beyond it. Only
  // the listed slots are written; later slots keep what they held. A range text is cut to
  // kChapterRangeChars - 1 units to leave room for its terminator.
  void SetEntries(const std::vector<Entry>& entries) {
    Set(kSetting_wdmChapterNum, static_cast<INT_PTR>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      ChapterEntry* e = GetChapterEntry(context_, static_cast<int>(i));
      ASSERT_NE(e, nullptr) << i;
      e->page = static_cast<SHORT>(entries[i].page);
      e->kind = static_cast<BYTE>(entries[i].kind);
      e->tray = static_cast<SHORT>(entries[i].tray);
      e->print = static_cast<BYTE>(entries[i].print);
      std::u16string range = entries[i].range.substr(0, kChapterRangeChars - 1);
      std::copy(range.begin(), range.end(), e->pageRange);
      e->pageRange[range.size()] = 0;
    }
  }
  static Entry Read(const ChapterEntry& e) { return {e.page, e.kind, e.tray, e.print, e.pageRange}; }
  // The entries in use.
  std::vector<Entry> Entries() {
    std::vector<Entry> entries;
    // The loop ends at the first null, which GetChapterEntry returns once the index has passed the
    // entries in use.
    for (int i = 0; ChapterEntry* e = GetChapterEntry(context_, i); ++i) entries.push_back(Read(*e));
    return entries;
  }
  // Every entry the array holds.
  std::vector<Entry> Whole() {
    std::vector<Entry> entries;
    // Reads the array itself up to its capacity, past the count in use. Comparing this list before
    // and after a call shows that unused slots were left alone too. Without an array the list is
    // empty.
    auto* array = static_cast<ChapterEntry*>(context_->workArea->chapterEntries);
    for (DWORD i = 0; array && i < GetChapterCapacity(context_); ++i) entries.push_back(Read(array[i]));
    return entries;
  }
  std::vector<INT_PTR> TraySettings() {
    std::vector<INT_PTR> values;
    for (WORD id : kTraySettings) values.push_back(Get(id));
    return values;
  }
  // Inserts pages (with their texts when any are given) as kind k on tray t with print s;
  // the reason of a rejection, or 0 when they were merged.
  DWORD Insert(std::vector<DWORD> pages, std::vector<std::u16string> texts, int k, int t, int s) {
    // The kind, tray and print are not arguments of the insertion. It takes them from these three
    // settings, as they stand when it is called.
    Set(kSetting_wdmChapterKind, k);
    Set(kSetting_wdmChapterTray, t);
    Set(kSetting_wdmChapterPrint, s);
    // No page count is passed on; the 0 added here closes the list, so {5} goes in as {5, 0}. The
    // range array gets a slot for this last element as well, and slots without a text stay empty.
    pages.push_back(0);
    std::vector<ChapterRangeText> ranges(pages.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      std::u16string text = texts[i].substr(0, kChapterRangeChars - 1);
      std::fill(std::begin(ranges[i]), std::end(ranges[i]), 0);
      std::copy(text.begin(), text.end(), ranges[i]);
    }
    // The insertion must write the reason even when it merges. A reason left at this start value
    // would be returned as a rejection and fail the test.
    DWORD reason = 0xDEAD;
    result_ = InsertChapterPagesWithReason(context_, nullptr, pages.data(), 1,
                                           texts.empty() ? nullptr : ranges.data(), &reason);
    // A reason goes together with result 1, but result 1 can also come without a reason, as for a
    // page that is too large. The result is therefore kept in result_ for tests that need to tell
    // the two apart.
    if (reason) {
      EXPECT_EQ(result_, 1);
    }
    return reason;
  }
  // Reads the user INI directly and not through the chapter module. The default text tells a key
  // that is absent from one that is stored empty. Without a section, the one named after the
  // printer is read.
  std::u16string Key(const char16_t* key, const WCHAR* section = nullptr) {
    WCHAR text[128] = {};
    IniGetString(section ? section : PrinterNameWithServer(context_), key, u"<missing>", text, 128,
                 UserIniPath(context_));
    return text;
  }
  void PutKey(const char16_t* key, const char16_t* text, const WCHAR* section = nullptr) {
    ASSERT_TRUE(
        IniPutString(section ? section : PrinterNameWithServer(context_), key, text, UserIniPath(context_)));
  }
  void Raise(ModuleEvent event, void* params) { BroadcastModuleEvent(context_, event, params); }
  int result_ = 0;  // of the last Insert
};

// Each case builds a list, inserts pages and expects either the merged list or a refusal. After a
// refusal the whole array, the recorded trays and the count must be exactly as before.
TEST_F(ChapterTest, InsertTable) {
  struct Case {
    const char* name;
    std::vector<Entry> before;
    std::vector<DWORD> pages;
    std::vector<std::u16string> texts;
    int k, t, s;
    DWORD reason;
    std::vector<Entry> after;  // when merged
    // These members are filled in order, so a case that sets a cover type has to spell out both
    // maxima before it.
    int trayMax = 8;
    int max = 10;
    int coverType = -1;    // -1: the cover is off
    bool refused = false;  // rejected without a reason
  };
  // Overlap is judged on the range texts: 4-6 shares pages 5 and 6 with 5-9, while 10-12 shares
  // none. With a tray maximum of 2, trays 2 and 3 leave no room for a chapter on tray 5, but a
  // kind 1 page goes in because it is stored with tray 0. A list of two entries under a maximum of
  // 2 refuses page 7 and still accepts page 5, which replaces an entry. Pages 4, 4 and 6 are
  // merged as 4 and 6.
  const Case cases[] = {
      {"a page between two",
       {Page(3, 2), Page(7, 2)},
       {5},
       {},
       0,
       2,
       0,
       0,
       {Page(3, 2), Page(5, 2), Page(7, 2)}},
      {"the same page replaces the entry",
       {Page(3, 2), {5, 1, 0, 0, u""}, Page(7, 2)},
       {5},
       {},
       0,
       3,
       1,
       0,
       {Page(3, 2), Page(5, 3, 1), Page(7, 2)}},
      {"pages of another kind carry no tray",
       {Page(3, 2)},
       {4, 9},
       {},
       2,
       6,
       1,
       0,
       {Page(3, 2), {4, 2, 0, 0, u""}, {9, 2, 0, 0, u""}}},
      {"a range overlapping the first range",
       {Range(5, u"5-9", 2)},
       {4},
       {u"4-6"},
       3,
       2,
       0,
       kChapterRejectOverlap,
       {}},
      {"a range around the first range",
       {Range(5, u"5-9", 2)},
       {4},
       {u"4-12"},
       3,
       2,
       0,
       kChapterRejectOverlap,
       {}},
      {"a page inside the first range",
       {Range(5, u"5-9", 2)},
       {8},
       {u"8"},
       0,
       2,
       0,
       kChapterRejectOverlap,
       {}},
      {"a range over a single page", {Page(5, 2)}, {4}, {u"4-6"}, 3, 2, 0, kChapterRejectOverlap, {}},
      {"without texts nothing is checked",
       {Range(5, u"5-9", 2)},
       {4},
       {},
       3,
       2,
       0,
       0,
       {Range(4, u"", 2), Range(5, u"5-9", 2)}},
      {"a page without its text",
       {Range(5, u"5-9", 2)},
       {8},
       {},
       0,
       2,
       0,
       0,
       {Range(5, u"5-9", 2), Page(8, 2)}},
      {"a range after the first range",
       {Range(5, u"5-9", 2)},
       {10},
       {u"10-12"},
       3,
       2,
       0,
       0,
       {Range(5, u"5-9", 2), Range(10, u"10-12", 2)}},
      {"a range from page 1 under a front cover",
       {},
       {1},
       {u"1-2"},
       3,
       2,
       0,
       kChapterRejectCoverPageOne,
       {},
       8,
       10,
       0},
      {"a range from page 1 with cover type 1",
       {},
       {1},
       {u"1-2"},
       3,
       2,
       0,
       0,
       {Range(1, u"1-2", 2)},
       8,
       10,
       1},
      {"a range from page 1 without a cover", {}, {1}, {u"1-2"}, 3, 2, 0, 0, {Range(1, u"1-2", 2)}},
      // Tray values 2, 3 and 5 count as three trays (bits 0, 1 and 2).
      {"three chapter trays over a maximum of 2",
       {Page(3, 2), Page(5, 3)},
       {7},
       {},
       0,
       5,
       0,
       kChapterRejectTooManyTrays,
       {},
       2},
      {"two chapter trays and a page tray",
       {Page(3, 2), Page(5, 3)},
       {7},
       {},
       1,
       5,
       0,
       0,
       {Page(3, 2), Page(5, 3), {7, 1, 0, 0, u""}},
       2},
      {"trays of one bit count once",
       {Page(3, 7), Page(5, 169)},
       {7},
       {},
       0,
       2,
       0,
       0,
       {Page(3, 7), Page(5, 169), Page(7, 2)},
       2},
      {"a design tray counts towards the maximum",
       {Page(3, 2), Range(5, u"5", 3)},
       {7},
       {},
       0,
       5,
       0,
       kChapterRejectTooManyTrays,
       {},
       2},
      {"a slip sheet on a chapter's tray",
       {Page(3, 2, 1)},
       {5},
       {},
       0,
       2,
       2,
       kChapterRejectSlipSheetTray,
       {}},
      {"a chapter on a slip sheet's tray",
       {Page(3, 2, 2)},
       {5},
       {},
       0,
       2,
       1,
       kChapterRejectSlipSheetTray,
       {}},
      {"a slip sheet on its own tray", {Page(3, 2, 1)}, {5}, {}, 0, 3, 2, 0, {Page(3, 2, 1), Page(5, 3, 2)}},
      {"a full list", {Page(3, 2), Page(5, 2)}, {7}, {}, 0, 2, 0, kChapterRejectFull, {}, 8, 2},
      {"a full list takes a replacement",
       {Page(3, 2), Page(5, 2)},
       {5},
       {},
       0,
       3,
       0,
       0,
       {Page(3, 2), Page(5, 3)},
       8,
       2},
      {"pages twice in the list", {}, {4, 4, 6}, {}, 0, 2, 0, 0, {Page(4, 2), Page(6, 2)}},
      {"a page beyond 32767", {Page(3, 2)}, {40000}, {}, 0, 2, 0, 0, {}, 8, 10, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(kSetting_wdmChapterMax, c.max);
    Set(kSetting_wdmChapterTrayMax, c.trayMax);
    Set(kSetting_rdmFuncSelectCover, c.coverType >= 0 ? 1 : 0);
    Set(kSetting_rdmCoverType, c.coverType >= 0 ? c.coverType : 0);
    // Empties slots that an earlier case filled, since SetEntries writes only as many as it is
    // given.
    ClearChapterEntries(context_);
    SetEntries(c.before);
    // The 18 tray settings get the distinct values 40 to 57, none of which a case uses as a tray,
    // so a write by a refused insertion cannot go unseen. The snapshots that follow are taken
    // after this for the same reason.
    for (size_t i = 0; i < std::size(kTraySettings); ++i) Set(kTraySettings[i], 40 + static_cast<INT_PTR>(i));
    std::vector<Entry> whole = Whole();
    std::vector<INT_PTR> trays = TraySettings();
    DWORD reason = Insert(c.pages, c.texts, c.k, c.t, c.s);
    EXPECT_EQ(reason, c.reason);
    // Page 40000 is the case with result 1 and reason 0: an entry keeps its page in a SHORT, which
    // ends at 32767.
    EXPECT_EQ(result_, c.reason || c.refused ? 1 : 0);
    if (c.reason || c.refused) {
      EXPECT_EQ(Whole(), whole);
      EXPECT_EQ(TraySettings(), trays);
      EXPECT_EQ(Get(kSetting_wdmChapterNum), static_cast<INT_PTR>(c.before.size()));
    } else {
      EXPECT_EQ(Entries(), c.after);
    }
  }
}

TEST_F(ChapterTest, MergedListRecordsItsTraysInOrderOfFirstUse) {
  // In page order the chapters use trays 5, 2 and, with the inserted page 12, 5 again, which
  // records 5 and then 2. Both ranges use tray 6, which records a single design tray. The entry of
  // kind 1 adds nothing to either record.
  SetEntries({Page(3, 5), Range(4, u"4-6", 6), Page(8, 2), Range(10, u"10", 6), {11, 1, 0, 0, u""}});
  // Only as many slots are written as trays are recorded. Two are, so the third slot has to keep
  // this value.
  Set(kSetting_wdmChapterUseTray3, 33);
  ASSERT_EQ(Insert({12}, {}, 0, 5, 0), 0u);
  EXPECT_EQ(Get(kSetting_wdmChapterTrayNum), 2);
  EXPECT_EQ(Get(kSetting_wdmChapterUseTray1), 5);
  EXPECT_EQ(Get(kSetting_wdmChapterUseTray2), 2);
  EXPECT_EQ(Get(kSetting_wdmDesignTrayNum), 1);
  EXPECT_EQ(Get(kSetting_wdmDesignUseTray1), 6);
  EXPECT_EQ(Get(kSetting_wdmChapterUseTray3), 33);
  // A list without a chapter tray counts none.
  ClearChapterEntries(context_);
  // Inserted as kind 1, page 2 is stored without a tray although tray 5 was chosen, so there is
  // nothing to count.
  ASSERT_EQ(Insert({2}, {}, 1, 5, 0), 0u);
  EXPECT_EQ(Get(kSetting_wdmChapterTrayNum), 0);
  EXPECT_EQ(Get(kSetting_wdmDesignTrayNum), 0);
}

TEST_F(ChapterTest, MoreThanEightTraysOfAKindAreTooMany) {
  Set(kSetting_wdmChapterTrayMax, 20);
  // Tray values whose codes have nine different bits.
  std::vector<Entry> entries;
  // The tray maximum of 20 would allow all nine. The limit met here is the eight wdmChapterUseTray
  // settings that a kind has for recording its trays.
  const int trays[] = {2, 3, 5, 6, 7, 4, 8, 823, 13743};
  for (int i = 0; i < 9; ++i) entries.push_back(Page(10 * (i + 1), trays[i]));
  Set(kSetting_wdmChapterMax, 12);
  // The ninth entry is held back, so the list starts with eight different trays, the largest
  // number that fits.
  SetEntries(std::vector<Entry>(entries.begin(), entries.end() - 1));
  // An insertion without pages still goes over the list and records its trays, which is how the
  // count of 8 comes about.
  ASSERT_EQ(Insert({}, {}, 0, 2, 0), 0u);
  EXPECT_EQ(Get(kSetting_wdmChapterTrayNum), 8);
  EXPECT_EQ(Insert({95}, {}, 0, 13743, 0), kChapterRejectTooManyTrays);
}

TEST_F(ChapterTest, TheInterfaceFormShowsTheReasonOfARejection) {
  SetEntries({Page(3, 2, 1)});
  EXPECT_EQ(Insert({5}, {}, 0, 2, 2), kChapterRejectSlipSheetTray);
  EXPECT_TRUE(gMessages.empty());
  // The rejection is the same in both forms and only the message differs. Once the variant is
  // registered, the refused insertion shows one message with the reason as its id, and the merge
  // after it adds none.
  RegisterLibraryVariant(&kInterfaceForm);
  EXPECT_EQ(Insert({5}, {}, 0, 2, 2), kChapterRejectSlipSheetTray);
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0].id, kChapterRejectSlipSheetTray);
  EXPECT_EQ(gMessages[0].buttons, 0u);
  EXPECT_EQ(Insert({5}, {}, 0, 3, 2), 0u);
  EXPECT_EQ(gMessages.size(), 1u);
}

TEST_F(ChapterTest, GetTrayBitIndex) {
  // Codes 0, 2 and 9999 all give index 0, so an index cannot be turned back into one code.
  const std::pair<DWORD, int> cases[] = {{9999, 0}, {13552, 31}, {0, 0},  {2, 0},     {3, 1},
                                         {169, 25}, {618, 27},   {8, 28}, {13627, 4}, {13551, 30}};
  for (auto [code, bit] : cases) EXPECT_EQ(GetTrayBitIndex(code), bit) << code;
  EXPECT_EQ(GetChapterTrayBit(context_, 13552), 31);
}

TEST_F(ChapterTest, EntriesRoundTripThroughTheUserIni) {
  std::vector<Entry> entries = {Page(3, 2, 1), Range(5, u"5-9", 4), {12, 2, 0, 2, u""}};
  SetEntries(entries);
  EXPECT_EQ(SaveChapterEntries(context_, nullptr), 1);
  // The keys number the entries from 1 while the array counts from 0: entry 0 is stored under
  // wdmChapterPage1, and a list of three ends with wdmChapterPage3.
  EXPECT_EQ(Key(u"wdmChapterPage1"), u"3");
  EXPECT_EQ(Key(u"wdmChapterTray1"), u"2");
  EXPECT_EQ(Key(u"wdmChapterPrint1"), u"1");
  EXPECT_EQ(Key(u"wdmChapterKind2"), u"3");
  EXPECT_EQ(Key(u"wdmChapterPageRange2"), u"5-9");
  EXPECT_EQ(Key(u"wdmChapterPage3"), u"12");
  EXPECT_EQ(Key(u"wdmChapterPage4"), u"<missing>");
  ClearChapterEntries(context_);
  // Clearing has set the count to 0, and this load reads only as many entries as the count says.
  // The count therefore has to be given again before the entries can come back.
  Set(kSetting_wdmChapterNum, 3);
  EXPECT_EQ(LoadChapterEntries(context_, nullptr, 0), 3);
  EXPECT_EQ(Entries(), entries);

  // A file of the caller's.
  std::u16string file = u"C:\\chapters.ini";
  EXPECT_EQ(SaveChapterEntries(context_, file.c_str()), 1);
  ClearChapterEntries(context_);
  Set(kSetting_wdmChapterNum, 3);
  EXPECT_EQ(LoadChapterEntries(context_, file.c_str(), 0), 3);
  EXPECT_EQ(Entries(), entries);
}

TEST_F(ChapterTest, AnEmptyEntryBelowTheCountEndsTheStoredList) {
  SetEntries({Page(3), Page(5), Page(7)});
  // A page of 0 marks an entry as empty. Of the list 3, 0, 7 only the 3 is stored: the save lowers
  // the count to 1, and the 7 behind the gap is not moved up.
  GetChapterEntry(context_, 1)->page = 0;
  SaveChapterEntries(context_, nullptr);
  EXPECT_EQ(Get(kSetting_wdmChapterNum), 1);
  // The count is stored with the entries, and nothing beyond it.
  EXPECT_EQ(Key(u"wdmChapterNum"), u"1");
  EXPECT_EQ(Key(u"wdmChapterPage2"), u"<missing>");
  EXPECT_EQ(Key(u"wdmChapterPage3"), u"<missing>");
}

// The work-item save of a list with an empty entry (as an imported file may give it) stores
// the entries before it and their count; the keys of the longer list before it go.
TEST_F(ChapterTest, AWorkItemSaveStoresTheEntriesBeforeAnEmptyOneAndTheirCount) {
  HANDLE printer = context_->printerHandle;
  std::vector<Entry> longer;
  for (int i = 0; i < 10; ++i) longer.push_back(Page(100 + i));
  // The first save leaves keys up to number 10 in the file, so the shorter one that follows has
  // old keys to remove.
  SetEntries(longer);
  SaveDeviceItems(printer, context_, kStorageClassWork, 0);
  EXPECT_EQ(Key(u"wdmChapterNum"), u"10");
  EXPECT_EQ(Key(u"wdmChapterPage10"), u"109");

  // The third entry is the empty one, so two entries are stored although seven with valid pages
  // come after it.
  SetEntries({Page(2), Page(4), Page(0), Page(104), Page(105), Page(106), Page(107), Page(108), Page(109),
              Page(110)});
  SaveDeviceItems(printer, context_, kStorageClassWork, 0);
  EXPECT_EQ(Key(u"wdmChapterNum"), u"2");
  for (const char16_t* key : {u"wdmChapterPage3", u"wdmChapterTray3", u"wdmChapterPage10"})
    EXPECT_EQ(Key(key), u"<missing>") << winsub::Utf16ToUtf8(key);

  ClearChapterEntries(context_);
  // This count is wrong on purpose. A load of the work items has to take the stored count, 2,
  // before it reads entries; otherwise seven would be asked for.
  Set(kSetting_wdmChapterNum, 7);
  LoadDeviceItems(printer, context_, kStorageClassWork, 2, nullptr);
  EXPECT_EQ(Get(kSetting_wdmChapterNum), 2);
  EXPECT_EQ(Entries(), (std::vector<Entry>{Page(2), Page(4)}));
}

TEST_F(ChapterTest, ALoadWithCountZeroLeavesTheArray) {
  SetEntries({Page(3, 2), Page(5, 2)});
  PutKey(u"wdmChapterPage1", u"9");
  // With a count of 0 the load answers 0 and leaves the array as it is. That differs from the load
  // with count 1 below, which reads the stored page 9 into the first slot and empties the second.
  Set(kSetting_wdmChapterNum, 0);
  std::vector<Entry> whole = Whole();
  EXPECT_EQ(LoadChapterEntries(context_, nullptr, 0), 0);
  EXPECT_EQ(Whole(), whole);
  // A load empties the entries beyond the count.
  Set(kSetting_wdmChapterNum, 1);
  EXPECT_EQ(LoadChapterEntries(context_, nullptr, 0), 1);
  EXPECT_EQ(Whole()[0].page, 9);
  EXPECT_EQ(Whole()[1], Entry{});
}

TEST_F(ChapterTest, FlagEightReadsTheLanguageSection) {
  std::u16string language = CopyLanguageCode(context_);
  ASSERT_FALSE(language.empty());
  // Both sections hold a page for the first entry, 4 here and 6 in the printer's section, so the
  // page that is loaded tells which section was read. The printer's section has no range key, so
  // the second load must also drop the range 4-5.
  PutKey(u"wdmChapterPage1", u"4", language.c_str());
  PutKey(u"wdmChapterPageRange1", u"4-5", language.c_str());
  PutKey(u"wdmChapterPage1", u"6");
  Set(kSetting_wdmChapterNum, 1);
  EXPECT_EQ(LoadChapterEntries(context_, nullptr, kChapterReadLanguageSection), 1);
  EXPECT_EQ(Entries(), (std::vector<Entry>{{4, 0, 0, 0, u"4-5"}}));
  EXPECT_EQ(LoadChapterEntries(context_, nullptr, 0), 1);
  EXPECT_EQ(Entries(), std::vector<Entry>{Page(6)});
}

TEST_F(ChapterTest, RaisingTheMaximumGrowsTheArrayAndKeepsItsEntries) {
  Set(kSetting_wdmChapterMax, 2);
  SetEntries({Page(3, 2), Range(5, u"5-6", 2)});
  // The array has one slot more than the maximum: 3 for a maximum of 2, and 41 for the 40 set
  // below.
  EXPECT_EQ(GetChapterCapacity(context_), 3u);
  EXPECT_EQ(Insert({9}, {}, 0, 2, 0), kChapterRejectFull);
  Set(kSetting_wdmChapterMax, 40);
  std::vector<DWORD> pages;
  // These are 38 pages, 10 to 47. With the two entries already there they reach the maximum of 40
  // exactly.
  for (DWORD p = 10; p < 48; ++p) pages.push_back(p);
  EXPECT_EQ(Insert(pages, {}, 0, 2, 0), 0u);
  EXPECT_EQ(GetChapterCapacity(context_), 41u);
  std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 40u);
  EXPECT_EQ(entries[1], Range(5, u"5-6", 2));
  // Lowering it keeps what the array holds and bounds the list by the new maximum.
  Set(kSetting_wdmChapterMax, 3);
  EXPECT_EQ(GetChapterCapacity(context_), 41u);
  EXPECT_EQ(LoadChapterEntries(context_, nullptr, 0), 40);
  ClearChapterEntries(context_);
  EXPECT_EQ(Insert({1, 2, 3, 4}, {}, 0, 2, 0), kChapterRejectFull);
}

TEST_F(ChapterTest, BadChapterKeysLoadAsNumbersOrZero) {
  struct Case {
    const char16_t* text;
    LONG value;
  };
  // A text counts only if all of it is a number that fits a signed 32-bit value. Blanks around it
  // do no harm, a trailing dash spoils it, and 2147483648 is one too large. Whatever does not
  // count reads as 0.
  const Case cases[] = {{u"12", 12},        {u"-7", -7},         {u"abc", 0},
                        {u"5-", 0},         {u"99999999999", 0}, {u"2147483647", 2147483647},
                        {u"2147483648", 0}, {u" 8 ", 8},         {u"", 0}};
  for (const Case& c : cases) {
    PutKey(u"wdmChapterTray1", c.text);
    EXPECT_EQ(ReadChapterInt(context_, 0, kChapterKeyTray, nullptr, 0), c.value)
        << winsub::Utf16ToUtf8(c.text);
  }
  // A key that was never written reads as 0 too.
  EXPECT_EQ(ReadChapterInt(context_, 5, kChapterKeyTray, nullptr, 0), 0);

  // Pages that are not pages end the list; other fields out of range read 0.
  const char16_t* pages[] = {u"-3", u"abc", u"5-", u"-7", u"99999999999", u"40000", u"8"};
  for (int i = 0; i < 7; ++i) {
    std::u16string n = winsub::Utf8ToUtf16(std::to_string(i + 1));
    PutKey((u"wdmChapterPage" + n).c_str(), pages[i]);
    PutKey((u"wdmChapterKind" + n).c_str(), u"3");
    PutKey((u"wdmChapterTray" + n).c_str(), u"99999");
    PutKey((u"wdmChapterPrint" + n).c_str(), u"-1");
    PutKey((u"wdmChapterPageRange" + n).c_str(), u"12345678901234567890");
  }
  Set(kSetting_wdmChapterNum, 7);
  EXPECT_EQ(LoadChapterEntries(context_, nullptr, 0), 7);
  std::vector<Entry> whole = Whole();
  // The six bad pages load as page 0, yet the load goes on and still reads page 8 into the seventh
  // slot. Kind 3 is kept, tray 99999 and print -1 become 0, and the range of 20 digits is cut to
  // 15.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(whole[i], (Entry{0, 3, 0, 0, u"123456789012345"})) << i;
  EXPECT_EQ(whole[6], (Entry{8, 3, 0, 0, u"123456789012345"}));

  // Ranges that are not numbers count as 0 in the checks.
  ClearChapterEntries(context_);
  SetEntries({Range(5, u"-7"), Range(9, u"abc"), Range(12, u"5-")});
  EXPECT_EQ(Insert({3}, {u"3-"}, 3, 0, 0), kChapterRejectOverlap);  // 3 lies in "-7", 0 to 7
  // The end of this range is too large for a number and counts as 0, so the range reaches none of
  // the entries and is merged.
  EXPECT_EQ(Insert({20}, {u"20-99999999999"}, 3, 0, 0), 0u);
}

TEST_F(ChapterTest, ANegativeOrHugeMaximumHoldsNoEntryOrBoundsTheList) {
  // The maxima are planted in the user INI and brought into the settings by LoadWorkItemsOnce.
  // With a maximum of -5 there is no entry to hand out even though the count is then set to 4. The
  // load still answers that count, the insertion reports a full list, and saving, clearing and
  // revalidating have to cope with having no entries.
  PutKey(u"ChapterMax", u"-5");
  PutKey(u"ChapterTrayMax", u"99999999999");
  EXPECT_EQ(LoadWorkItemsOnce(context_), 1u);
  Set(kSetting_wdmChapterNum, 4);
  EXPECT_EQ(GetChapterEntry(context_, 0), nullptr);
  EXPECT_EQ(LoadChapterEntries(context_, nullptr, 0), 4);
  EXPECT_EQ(Insert({3}, {}, 0, 2, 0), kChapterRejectFull);
  EXPECT_EQ(SaveChapterEntries(context_, nullptr), 1);
  EXPECT_EQ(ClearChapterEntries(context_), 0);
  RevalidateChapterEntries(context_);

  Set(kSetting_wdmChapterMax, 30000);
  EXPECT_EQ(Insert({3, 30000}, {}, 0, 2, 0), 0u);
  // The capacity follows the maximum and not the number of pages: two pages are stored, but 30000
  // allowed entries need 30001 slots.
  EXPECT_EQ(GetChapterCapacity(context_), 30001u);
  // A count above the maximum reaches no further than the array.
  Set(kSetting_wdmChapterMax, 2);
  Set(kSetting_wdmChapterNum, 60000);
  // Of the 30001 slots the last is not handed out as an entry, whatever the count says: index
  // 29999 is within reach and 30000 is not.
  EXPECT_EQ(GetChapterEntry(context_, 30000), nullptr);
  EXPECT_NE(GetChapterEntry(context_, 29999), nullptr);
  EXPECT_EQ(ChapterEntriesDiffer(context_, GetChapterEntry(context_, 0), GetChapterEntry(context_, 0)), 0);
  RevalidateChapterEntries(context_);
  SaveChapterEntries(context_, nullptr);
  EXPECT_EQ(Get(kSetting_wdmChapterNum), 60000);
}

TEST_F(ChapterTest, DeleteTakesTheStateBlocksIndex) {
  ApiStateBlock api = {};
  struct Case {
    DWORD index;
    int result;
    std::vector<Entry> after;
  };
  // The index counts from 0, so 1 removes page 5. Index 3 is the first one past a list of three
  // and is refused, as is the largest DWORD value; both leave the list whole.
  const Case cases[] = {
      {1, 0, {Page(3), Page(7)}},
      {2, 0, {Page(3), Page(5)}},
      {0, 0, {Page(5), Page(7)}},
      {3, 1, {Page(3), Page(5), Page(7)}},
      {0xFFFFFFFF, 1, {Page(3), Page(5), Page(7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    SetEntries({Page(3), Page(5), Page(7)});
    // A marker value: a successful deletion replaces it with the count before the deletion, 3, and
    // a refused one leaves it at 99.
    context_->workArea->previousChapterCount = 99;
    context_->workArea->apiState = &api;
    // The index is not an argument. DeleteChapterEntry reads it from the block that apiState
    // points to, so both have to be set before the call.
    api.chapterDeleteIndex = c.index;
    EXPECT_EQ(DeleteChapterEntry(context_), c.result);
    EXPECT_EQ(Entries(), c.after);
    EXPECT_EQ(context_->workArea->previousChapterCount, c.result ? 99u : 3u);
  }
  // Without a state block nothing is deleted.
  context_->workArea->apiState = nullptr;
  EXPECT_EQ(DeleteChapterEntry(context_), 1);
  EXPECT_EQ(Entries().size(), 3u);
}

TEST_F(ChapterTest, WithoutMemoryInsertAndDeleteAnswerOneAndChangeNothing) {
  SetEntries({Page(3, 2), Page(7, 2)});
  const std::vector<Entry> whole = Whole();
  // The step counts as done only when the insertion merged, with reason 0 and result 0. The second
  // function compares the array only if the result shows a refusal, because a completed merge has
  // changed the array rightly.
  FaultLoopResult inserted = FailEachAllocation([&] { return Insert({5}, {}, 0, 2, 0) == 0 && result_ == 0; },
                                                [&] {
                                                  if (result_) {
                                                    EXPECT_EQ(Whole(), whole);
                                                  }
                                                });
  EXPECT_TRUE(inserted.succeeded);
  // At least one allocation must really have failed, or the loop would have shown nothing about
  // running out of memory.
  EXPECT_GE(inserted.failures, 1u);
  EXPECT_EQ(Entries(), (std::vector<Entry>{Page(3, 2), Page(5, 2), Page(7, 2)}));

  ApiStateBlock api = {};
  // After the insertion index 1 is page 5, so deleting it leads back to the list the test began
  // with.
  api.chapterDeleteIndex = 1;
  context_->workArea->apiState = &api;
  const std::vector<Entry> three = Whole();
  int deleted = 1;
  FaultLoopResult removed = FailEachAllocation([&] { return (deleted = DeleteChapterEntry(context_)) == 0; },
                                               [&] {
                                                 if (deleted) {
                                                   EXPECT_EQ(Whole(), three);
                                                 }
                                               });
  EXPECT_TRUE(removed.succeeded);
  EXPECT_GE(removed.failures, 1u);
  EXPECT_EQ(Entries(), (std::vector<Entry>{Page(3, 2), Page(7, 2)}));
}

TEST_F(ChapterTest, ClearEmptiesEveryEntryAndKeepsTheOldCount) {
  SetEntries({Page(3), Range(5, u"5-6"), Page(7)});
  EXPECT_EQ(ClearChapterEntries(context_), 0);
  EXPECT_EQ(Get(kSetting_wdmChapterNum), 0);
  EXPECT_EQ(context_->workArea->previousChapterCount, 3u);
  // Whole reads up to the capacity, so this covers the slots beyond the old count of three as
  // well.
  for (const Entry& e : Whole()) EXPECT_EQ(e, Entry{});
}

TEST_F(ChapterTest, ArraysDifferInTheEntriesInUseOnly) {
  SetEntries({Page(3, 2, 1), Range(5, u"5-6")});
  std::vector<ChapterEntry> a(GetChapterCapacity(context_)), b;
  auto* array = static_cast<ChapterEntry*>(context_->workArea->chapterEntries);
  std::copy(array, array + a.size(), a.begin());
  b = a;
  EXPECT_EQ(ChapterEntriesDiffer(context_, a.data(), b.data()), 0);
  EXPECT_EQ(ChapterEntriesDiffer(context_, a.data(), nullptr), 1);
  // Neither of these two changes counts. The range text is not part of the comparison, and slot 2
  // lies beyond the two entries in use.
  b[1].pageRange[0] = u'7';
  b[2].page = 9;
  EXPECT_EQ(ChapterEntriesDiffer(context_, a.data(), b.data()), 0);
  // Page, kind, tray and print are each enough to make the arrays differ. The plus sign turns each
  // lambda into a plain function pointer, which gives the list a single element type.
  for (auto change : {+[](ChapterEntry& e) { e.page = 4; }, +[](ChapterEntry& e) { e.kind = 1; },
                      +[](ChapterEntry& e) { e.tray = 3; }, +[](ChapterEntry& e) { e.print = 2; }}) {
    b = a;
    change(b[0]);
    EXPECT_EQ(ChapterEntriesDiffer(context_, a.data(), b.data()), 1);
  }
}

TEST_F(ChapterTest, RevalidationRunsEachEntryThroughTheForcingRules) {
  struct Case {
    const char* name;
    const LibraryVariant* form;
    Entry first;
  };
  // The exc form sets the entry's kind and print before the tray's rules; the interface and
  // graphics forms keep the dialog's kind and write the print just before its own rules.
  const Case cases[] = {
      {"settings API", nullptr, {3, 0, 9, 1, u""}},
      {"interface", &kInterfaceForm, {3, 2, 7, 2, u""}},
      {"graphics", &kGraphicsForm, {3, 2, 7, 2, u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterLibraryVariant(c.form);
    // With no variant registered, the first entry's kind goes from 2 to 0, its print 2 moves tray
    // 7 to 9, and print 2 on tray 9 becomes 1, giving {3, 0, 9, 1}. In the other forms the
    // dialog's print of 0 is still in place when the tray's rules run, so tray 7 stays, and print
    // 2 then meets no rule. The third entry sits on tray 9 from the start, so its print becomes 1
    // in all three forms.
    SetEntries({{3, 2, 7, 2, u""}, Page(5, 4, 1), {8, 0, 9, 2, u""}});
    // Slots 1 and 3 both hold tray 7. When the entry's tray moves to 9, only slot 1 follows it and
    // slot 3 keeps its 7.
    Set(kSetting_wdmChapterUseTray1, 7);
    Set(kSetting_wdmChapterUseTray2, 4);
    Set(kSetting_wdmChapterUseTray3, 7);
    // Revalidation borrows these three settings to run the rules on an entry. The dialog's own
    // choice of 1, 5 and 0 therefore has to be back in place afterwards, which the last three
    // checks confirm.
    Set(kSetting_wdmChapterKind, 1);
    Set(kSetting_wdmChapterTray, 5);
    Set(kSetting_wdmChapterPrint, 0);
    Raise(kModuleEventSettingsReplaced, nullptr);
    EXPECT_EQ(Entries(), (std::vector<Entry>{c.first, Page(5, 4, 1), {8, 0, 9, 1, u""}}));
    EXPECT_EQ(Get(kSetting_wdmChapterUseTray1), c.first.tray);
    EXPECT_EQ(Get(kSetting_wdmChapterUseTray2), 4);
    EXPECT_EQ(Get(kSetting_wdmChapterUseTray3), 7);
    EXPECT_EQ(Get(kSetting_wdmChapterKind), 1);
    EXPECT_EQ(Get(kSetting_wdmChapterTray), 5);
    EXPECT_EQ(Get(kSetting_wdmChapterPrint), 0);
  }
}

TEST_F(ChapterTest, DefaultChapterTraysFromTheDevice) {
  for (WORD id : {kSetting_rdmChapterDefTray1, kSetting_rdmChapterDefTray2, kSetting_rdmChapterDefTray3})
    Set(id, 7);
  RegisterLibraryVariant(&kGraphicsForm);
  // The graphics form ignores this event, so the trays keep their 7. Without a variant the same
  // event sets all three to 1.
  Raise(kModuleEventResetChapterTrays, nullptr);
  EXPECT_EQ(Get(kSetting_rdmChapterDefTray1), 7);
  RegisterLibraryVariant(nullptr);
  Raise(kModuleEventResetChapterTrays, nullptr);
  for (WORD id : {kSetting_rdmChapterDefTray1, kSetting_rdmChapterDefTray2, kSetting_rdmChapterDefTray3})
    EXPECT_EQ(Get(id), 1) << id;

  struct Case {
    DWORD flags;
    WORD setting;
    BYTE mask;
  };
  // The bits 0x20, 0x40 and 0x80 stand for the first, second and third default tray, and the
  // lowest one set wins: 0xE0 acts like 0x20. The value 0x11F has none of the three, so no tray
  // and no mask bit is set.
  const Case cases[] = {{0x20, kSetting_rdmChapterDefTray1, 4},
                        {0x40, kSetting_rdmChapterDefTray2, 8},
                        {0x80, kSetting_rdmChapterDefTray3, 16},
                        {0xE0, kSetting_rdmChapterDefTray1, 4},
                        {0x11F, 0, 0}};
  for (const Case& c : cases) {
    for (WORD id : {kSetting_rdmChapterDefTray1, kSetting_rdmChapterDefTray2, kSetting_rdmChapterDefTray3})
      Set(id, 0);
    // Starting at 1 shows that the hook adds its bit to the mask and does not replace it: flag
    // 0x20 gives 1 | 4, which is 5.
    BYTE mask = 1;
    ChapterTrayEventParams record = {c.flags, 12, &mask};
    Raise(kModuleEventDefaultChapterTray, &record);
    EXPECT_EQ(mask, 1 | c.mask) << c.flags;
    for (WORD id : {kSetting_rdmChapterDefTray1, kSetting_rdmChapterDefTray2, kSetting_rdmChapterDefTray3})
      EXPECT_EQ(Get(id), id == c.setting ? 12 : 0) << c.flags;
  }

  // Each row holds flags, role and expected answer. Role 0 is met by 0x20 or 0x80 alone; roles 1,
  // 2 and 3 go with 0x20, 0x40 and 0x80 in turn, so 0x60 does not meet role 3. Role 4 answers 0
  // even with all three bits set.
  const DWORD roleCases[][3] = {{0x20, 0, 1}, {0x80, 0, 1}, {0x10, 0, 0}, {0x20, 1, 1}, {0x40, 1, 0},
                                {0x40, 2, 1}, {0x80, 3, 1}, {0xE0, 4, 0}, {0x60, 3, 0}};
  for (const auto& c : roleCases) {
    // The answer starts at 9, which is not a valid result, so the hook has to write the 0 as well
    // as the 1.
    TrayRoleEventParams record = {c[0], c[1], 9};
    Raise(kModuleEventTrayHasRole, &record);
    EXPECT_EQ(record.answer, c[2]) << c[0] << " role " << c[1];
  }
}

TEST_F(ChapterTest, CoverMediaCommandsCopyOneTypeToTheOthers) {
  // The order matters: command 303 + i copies the type at position i to all the others. Command
  // 305, for example, spreads the value 12 that position 2 holds.
  const WORD media[] = {kSetting_rdmCoverMediaType, kSetting_rdmBackCoverMediaType,
                        kSetting_rdmMPInputMediaType, kSetting_rdmChapterMediaType,
                        kSetting_rdmReverseCoverMediaType};
  for (int i = 0; i < 5; ++i) {
    for (int k = 0; k < 5; ++k) Set(media[k], 10 + k);
    EXPECT_EQ(ChapterModuleCommand(context_, static_cast<WORD>(303 + i), nullptr), 1);
    for (WORD id : media) EXPECT_EQ(Get(id), 10 + i) << i << " " << id;
  }
  // 302 and 308 lie just outside the commands 303 to 307. The 0 tells the caller that the command
  // was not handled.
  for (WORD command : {302, 308, 312}) EXPECT_EQ(ChapterModuleCommand(context_, command, nullptr), 0);
  // Through the context's rows.
  Set(kSetting_rdmCoverMediaType, 4);
  SendModuleCommand(context_, 303);
  EXPECT_EQ(Get(kSetting_rdmReverseCoverMediaType), 4);
}

TEST_F(ChapterTest, RowFourCarriesTheModulesHooks) {
  int32_t count = 0;
  const FeatureModuleEntry* table = GetFeatureModules(&count);
  // Stops the test if the table is too short to have the row, before the row is read.
  ASSERT_GT(count, kModuleRowChapters);
  EXPECT_EQ(table[kModuleRowChapters].privateSize, 8);
  EXPECT_EQ(table[kModuleRowChapters].commandHook, &ChapterModuleCommand);
  EXPECT_EQ(table[kModuleRowChapters].controlHook, &EmptyControlHook);
  EXPECT_EQ(table[kModuleRowChapters].eventHook, &ChapterModuleEvent);
}

// The rows that an event reached, in order. It is a global because the hooks that fill it are
// plain functions.
std::vector<int> gLaterRows;
// The row number is a template argument because the hook's parameters do not carry it. The hook
// answers 0, which lets an event go on: the second event below reaches row 5 and then row 9.
template <int Row>
int RecordLaterRow(PrinterContext*, DWORD, void*, void*) {
  gLaterRows.push_back(Row);
  return 0;
}

TEST_F(ChapterTest, EventElevenStopsAtRowFour) {
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context_, &count);
  ASSERT_EQ(count, kFeatureModuleCount);
  const FeatureModuleEntry* table = GetFeatureModules(nullptr);
  // The hooks are replaced in the rows of this context only. The shared table keeps the originals,
  // and they are copied back from it at the end so that later events find the real hooks again.
  rows[5].eventHook = RecordLaterRow<5>;
  rows[9].eventHook = RecordLaterRow<9>;
  gLaterRows.clear();
  Raise(kModuleEventSettingsReplaced, nullptr);
  EXPECT_TRUE(gLaterRows.empty());
  Raise(kModuleEventSnapshotPushed, nullptr);
  EXPECT_EQ(gLaterRows, (std::vector<int>{5, 9}));
  rows[5].eventHook = table[5].eventHook;
  rows[9].eventHook = table[9].eventHook;
}

TEST_F(ChapterTest, ModulePassesKeepOnlyTheChapterItemsAndFilesLeaveOutTheDesignTrays) {
  for (ModuleEvent event : {kModuleEventBeforeDeviceItemSave, kModuleEventBeforeDeviceItemLoad}) {
    // The ids lie on both sides of each limit: 1015 and 1030 are skipped, while 1016 and 1029 are
    // kept. The hook's result and the skip field have to say the same.
    for (WORD id : {1, 1015, 1016, 1021, 1029, 1030, 1038, 10001}) {
      DeviceItemEventParams record = {2, FindItemById(context_, id), 0};
      bool kept = id >= 1016 && id <= 1029;
      EXPECT_EQ(ChapterModuleEvent(context_, event, &record, nullptr), kept ? 0 : 1) << id;
      EXPECT_EQ(record.skip, kept ? 0u : 1u) << id;
    }
  }
  for (WORD id : {1016, 1029, 1030, 1034, 1038, 1039}) {
    SerializeItemEventParams record = {FindItemById(context_, id), 0};
    // In a file the ids 1030 to 1038 are left out, and their neighbours 1029 and 1039 are written.
    bool left = id >= 1030 && id <= 1038;
    EXPECT_EQ(ChapterModuleEvent(context_, kModuleEventBeforeItemSerialize, &record, nullptr), left ? 1 : 0);
    EXPECT_EQ(record.skip, left ? 1u : 0u) << id;
  }
}

TEST_F(ChapterTest, DeviceItemPassesLoadAndSaveTheEntriesInModuleModeOnly) {
  SetEntries({Page(3, 2), Page(6, 2)});
  struct Case {
    uint64_t storageClass, mode;
    bool acts;
  };
  // The entries are handled only for storage class 3 together with mode 2. Mode 0x12 contains the
  // same bit and is still refused, so the mode is not judged by that bit alone.
  for (Case c : {Case{3, 2, true}, Case{3, 0, false}, Case{2, 2, false}, Case{3, 0x12, false}}) {
    // The planted page 1 differs from page 3 in the list, so the key shows afterwards whether the
    // save took place.
    PutKey(u"wdmChapterPage1", u"1");
    DeviceItemsPassEventParams record = {c.storageClass, c.mode, 0};
    EXPECT_EQ(ChapterModuleEvent(context_, kModuleEventAfterDeviceItemsSave, &record, nullptr), 0);
    EXPECT_EQ(Key(u"wdmChapterPage1"), c.acts ? u"3" : u"1");
  }
  PutKey(u"wdmChapterPage2", u"8");
  // The pass that must do nothing runs first, while the second entry still has page 6. The second
  // pass then loads the stored page 8.
  for (Case c : {Case{3, 0, false}, Case{3, 2, true}}) {
    DeviceItemsPassEventParams record = {c.storageClass, c.mode, 0};
    EXPECT_EQ(ChapterModuleEvent(context_, kModuleEventAfterDeviceItemsLoad, &record, nullptr), 0);
    EXPECT_EQ(Entries()[1].page, c.acts ? 8 : 6);
  }
}

TEST_F(ChapterTest, SettingsFileSectionsLoadOrSaveTheEntriesByMask) {
  std::u16string file = u"C:\\settings.rst";
  const WCHAR* section = PrinterNameWithServer(context_);
  auto put = [&](const char16_t* page) { IniPutString(section, u"wdmChapterPage1", page, file.c_str()); };
  // Mask 8 loads from the language section.
  IniPutString(CopyLanguageCode(context_), u"wdmChapterPage1", u"5", file.c_str());
  auto get = [&]() {
    WCHAR text[32] = {};
    IniGetString(section, u"wdmChapterPage1", u"", text, 32, file.c_str());
    return std::u16string(text);
  };
  struct Case {
    uint64_t mask;
    bool preset;        // wdmChapterNum belongs to the presets (bits 2-3 of its flag word)
    bool loads, saves;  // saves: a save of the mask carries the list
  };
  // Mask 1 loads and mask 2 saves. With 4 added, 5 and 6 act only if wdmChapterNum belongs to the
  // presets. With 8 added, 9 loads from the language section, while 10 does not save. The masks 3
  // and 0 do neither.
  const Case cases[] = {{1, false, true, false},  {2, false, false, true},   {5, false, false, false},
                        {6, false, false, false}, {5, true, true, false},    {6, true, false, true},
                        {9, false, true, false},  {10, false, false, false}, {3, false, false, false},
                        {0, false, false, false}};
  OptionItem* count = FindItemById(context_, kSetting_wdmChapterNum);
  const uint64_t flags = count->flags;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << (c.preset ? " preset" : ""));
    // This changes the flag word of the context's own item: bit 0x4 is set for a preset, and both
    // preset bits are cleared otherwise. The original word is put back after the loop.
    count->flags = c.preset ? (flags | 0x4) : (flags & ~uint64_t{0xC});
    SetEntries({Page(3)});
    put(u"7");
    SettingsFileSectionEventParams record = {c.mask, file.c_str()};
    EXPECT_EQ(ChapterModuleEvent(context_, kModuleEventAfterSettingsFileSection, &record, nullptr), 0);
    // The three possible pages name their source: 3 is the list in memory, left alone when nothing
    // is loaded, 7 comes from the printer's section and 5 from the language section.
    EXPECT_EQ(Entries()[0].page, !c.loads ? 3 : (c.mask & 8) ? 5 : 7);
    // A save carries the list in the file's own section write; the event writes nothing.
    EXPECT_EQ(get(), u"7");
    EXPECT_EQ(ChapterListGoesWithFile(context_, static_cast<DWORD>(c.mask)), c.saves ? 1 : 0);
  }
  count->flags = flags;
}

TEST_F(ChapterTest, WorkItemsLoadOncePerContext) {
  PutKey(u"ChapterMax", u"6");
  PutKey(u"ChapterTrayMax", u"2");
  EXPECT_EQ(context_->workArea->contextStateFlags & kStateWorkItemsLoaded, 0u);
  // Event 13 does nothing while chapters are off.
  Set(kSetting_rdmFuncSelectChapter, 0);
  Raise(kModuleEventAfterMerge, nullptr);
  EXPECT_EQ(Get(kSetting_wdmChapterMax), 10);
  // The event is the same as before and only this setting has changed. Now the maxima 10 and 8 are
  // replaced with 6 and 2 from the INI, and the state flag is set. That flag is why the maximum of
  // 3 written afterwards is not read.
  Set(kSetting_rdmFuncSelectChapter, 1);
  Raise(kModuleEventAfterMerge, nullptr);
  EXPECT_EQ(Get(kSetting_wdmChapterMax), 6);
  EXPECT_EQ(Get(kSetting_wdmChapterTrayMax), 2);
  EXPECT_NE(context_->workArea->contextStateFlags & kStateWorkItemsLoaded, 0u);
  // Later asks answer 1 and read nothing.
  PutKey(u"ChapterMax", u"3");
  EnsureWorkItemsEventParams record = {1};
  Raise(kModuleEventEnsureWorkItems, &record);
  EXPECT_EQ(record.value, 1u);
  EXPECT_EQ(Get(kSetting_wdmChapterMax), 6);
}

}  // namespace

}  // namespace chapter_module_test
