// The preset-list writer: an entry's three keys under the index "Count" names, then the count;
// a full list refused; the section named after the printer with its brackets as commas; the
// snapshots dropped; and two processes appending at once keeping every entry.
#include "persistence/preset_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../settings/settings_fixture.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "persistence/lists/user_lists.h"
#include "test_machine.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "worker_client.h"

namespace {

// The helpers read and write the INI section of context_ directly, so a test can prepare or check
// the list without going through the writer it is testing.
class PresetListTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_NE(Open(), nullptr);
    MakeUserDirectory(context_);
  }
  // Takes the context as a parameter because the bracket test needs the same folder for a second
  // printer.
  static void MakeUserDirectory(PrinterContext* context) {
    std::u16string ini = UserIniPath(context);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
  }
  // A key that is absent reads as "<missing>", and a key with an empty value as an empty text;
  // several tests rely on the difference.
  std::u16string Get(const std::u16string& key) {
    WCHAR text[512] = {};
    IniGetString(GetUserIniSection(context_), key.c_str(), u"<missing>", text, 512, UserIniPath(context_));
    return text;
  }
  void Put(const std::u16string& key, const std::u16string& text) {
    ASSERT_TRUE(IniPutString(GetUserIniSection(context_), key.c_str(), text.c_str(), UserIniPath(context_)));
  }
  // The section's keys in file order.
  std::vector<std::u16string> Keys() {
    // Asked without a key, the profile call returns the key names one after another, each with its
    // own terminator and one more at the end. The zeroed buffer makes an absent section an empty
    // list.
    WCHAR list[4096] = {};
    IniGetString(GetUserIniSection(context_), nullptr, u"", list, 4096, UserIniPath(context_));
    std::vector<std::u16string> keys;
    // Each step passes the name and its terminator, so "Count" moves the pointer by 6. The empty
    // name at the end stops the loop.
    for (const WCHAR* key = list; *key; key += std::u16string(key).size() + 1) keys.push_back(key);
    return keys;
  }
  // Path, name and comment, in the order the writer puts them; callers pick them by position.
  // Index 5 gives PresetList5, PresetList5Name and PresetList5Comment.
  std::vector<std::u16string> EntryKeys(int index) {
    std::u16string key = u"PresetList" + winsub::Utf8ToUtf16(std::to_string(index));
    return {key, key + u"Name", key + u"Comment"};
  }
  // Fills the first and the last slot, so that a drop which stops short of the end is noticed. The
  // slots must be empty beforehand, because an old pointer would be overwritten and its block
  // lost.
  void TakeSnapshots(PrinterContext* context) {
    for (int slot : {0, kPresetSnapshotSlots - 1}) {
      // Taken from AllocMem because the code under test frees these buffers, and the live count
      // must see both ends.
      context->workArea->presetSnapshots.buffers[slot] = static_cast<BYTE*>(AllocMem(32));
      context->workArea->presetSnapshots.bytes[slot] = 32;
    }
  }
  bool HasSnapshots(PrinterContext* context) {
    for (BYTE* buffer : context->workArea->presetSnapshots.buffers)
      if (buffer) return true;
    return false;
  }
};

// The comparison covers the whole file, so the order of the keys counts too: Count stands behind
// the three keys of the entry it covers.
TEST_F(PresetListTest, FirstAppendWritesIndexZerosKeysThenTheCount) {
  EXPECT_EQ(AppendPresetEntry(context_, u"C:\\presets\\a.rsr", u"Office", u"Two-sided"), 1);
  std::string section = winsub::Utf16ToUtf8(GetUserIniSection(context_));
  EXPECT_EQ(ReadFileBytes(UserIniPath(context_)), "[" + section +
                                                      "]\r\n"
                                                      "PresetList0=C:\\presets\\a.rsr\r\n"
                                                      "PresetList0Name=Office\r\n"
                                                      "PresetList0Comment=Two-sided\r\n"
                                                      "Count=1\r\n");
}

// A name the list would give back changed is refused, with nothing written; a name at the
// edge of each rule is kept whole.
TEST_F(PresetListTest, ANameTheListWouldChangeIsRefused) {
  // The fault is the one expected for the pair. The comment is judged only when the name has
  // passed.
  struct Case {
    const char* what;
    std::u16string name;
    int fault;
    std::u16string comment = u"";  // judged by the same rules
  };
  // The limits come in pairs: a name of 259 characters is kept and one of 260 refused, a comment
  // of 512 kept and one of 513 refused. The comment with a line break shows the danger of that
  // rule, since its second half would read as a key line of its own. A lone quote has no partner
  // to be stripped with, so it is kept.
  const Case cases[] = {
      {"259 characters", std::u16string(259, u'n'), kPresetNameKept},
      {"1,000 characters", std::u16string(1000, u'n'), kPresetNameTooLong},
      {"260 characters", std::u16string(260, u'n'), kPresetNameTooLong},
      {"a line break", u"Office\nTwo-sided", kPresetNameLineBreak},
      {"a carriage return", u"Office\r", kPresetNameLineBreak},
      {"a tab", u"Office\tA", kPresetNameLineBreak},
      {"characters of the code page", u"Caf\u00E9 \u00BD", kPresetNameKept},
      {"a character outside it", u"Office \u4E00", kPresetNameNotInAnsi},
      {"an empty name", u"", kPresetNameKept},
      // The list's readers drop the quotes around a text and the blanks at its ends.
      {"a name in quotes", u"\"Office\"", kPresetNameEdged},
      {"a name in single quotes", u"'Office'", kPresetNameEdged},
      {"a blank before the name", u" Office", kPresetNameEdged},
      {"a blank after the name", u"Office ", kPresetNameEdged},
      {"quotes inside the name", u"The \"Office\" set", kPresetNameKept},
      {"one quote", u"\"", kPresetNameKept},
      {"a line break in the comment", u"Office", kPresetNameLineBreak, u"one\nPresetList0Name=two"},
      {"a comment in quotes", u"Office", kPresetNameEdged, u"\"two-sided\""},
      {"a comment outside the code page", u"Office", kPresetNameNotInAnsi, u"\u4E00"},
      {"513 characters of comment", u"Office", kPresetNameTooLong, std::u16string(513, u'c')},
      {"512 characters of comment", u"Office", kPresetNameKept, std::u16string(512, u'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int nameFault = PresetNameFault(c.name.c_str());
    EXPECT_EQ(nameFault ? nameFault : PresetCommentFault(c.comment.c_str()), c.fault);
    // Accepted rows stop before the append. That keeps the file empty for the whole loop, which
    // the check for a missing Count below depends on.
    if (c.fault == kPresetNameKept) continue;
    // The text must come from the function that matches the part at fault, the name or the
    // comment.
    EXPECT_STRNE(nameFault ? PresetNameFaultText(c.fault) : PresetCommentFaultText(c.fault), "");
    // Cleared so that the error read below comes from this append and not from the row before.
    SetLastError(0);
    EXPECT_EQ(AppendPresetEntry(context_, u"C:\\presets\\a.rsr", c.name.c_str(), c.comment.c_str()), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(Get(u"Count"), u"<missing>");
  }
  // The longest accepted name also has to survive the trip through the file, not just the check.
  std::u16string longest(259, u'n');
  ASSERT_EQ(AppendPresetEntry(context_, u"C:\\presets\\a.rsr", longest.c_str(), u""), 1);
  EXPECT_EQ(Get(u"PresetList0Name"), longest);
}

// Count is the index of the next entry, so 15 fills the last of the 16 slots and leaves 16. From
// there on, and for a negative count, the append is refused and the stored value stays as it is. A
// count that is not a number reads as 0, so the entry goes to index 0.
TEST_F(PresetListTest, AppendWritesAtTheCountUntilTheListIsFull) {
  struct Case {
    const char* name;
    const char16_t* countBefore;  // null: no "Count" key
    int answer;
    int index;  // the entry written, -1 none
    const char16_t* countAfter;
  } cases[] = {
      {"no count", nullptr, 1, 0, u"1"},       {"empty list", u"0", 1, 0, u"1"},
      {"five entries", u"5", 1, 5, u"6"},      {"last slot", u"15", 1, 15, u"16"},
      {"full list", u"16", 0, -1, u"16"},      {"beyond the slots", u"40", 0, -1, u"40"},
      {"negative count", u"-1", 0, -1, u"-1"}, {"count not a number", u"many", 1, 0, u"1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from an empty file; otherwise keys of earlier rows would turn up in Keys().
    test_machine::WriteDriveFile(UserIniPath(context_), "");
    if (c.countBefore) Put(u"Count", c.countBefore);
    EXPECT_EQ(AppendPresetEntry(context_, u"C:\\p.rsr", u"Name", u"Comment"), c.answer);
    std::vector<std::u16string> expected;
    // A Count that was there before is changed in place and stays first in the section. One that
    // the append creates comes after the entry's keys, which is why it is added to the expected
    // list further down.
    if (c.countBefore) expected.push_back(u"Count");
    if (c.index >= 0) {
      for (const std::u16string& key : EntryKeys(c.index)) expected.push_back(key);
      EXPECT_EQ(Get(EntryKeys(c.index)[0]), u"C:\\p.rsr");
      EXPECT_EQ(Get(EntryKeys(c.index)[1]), u"Name");
      EXPECT_EQ(Get(EntryKeys(c.index)[2]), u"Comment");
    }
    if (!c.countBefore && c.index >= 0) expected.push_back(u"Count");
    EXPECT_EQ(Keys(), expected);
    EXPECT_EQ(Get(u"Count"), c.countAfter);
  }
}

// The path is the one text an entry cannot do without: null there refuses the append, while a null
// name or comment is stored as an empty value. A null context is answered with 0 by both
// functions.
TEST_F(PresetListTest, MissingTextsAreWrittenEmptyAndAMissingFileWritesNothing) {
  EXPECT_EQ(AppendPresetEntry(context_, nullptr, u"Name", u"Comment"), 0);
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(AppendPresetEntry(context_, u"C:\\p.rsr", nullptr, nullptr), 1);
  // Empty and not "<missing>", so the key itself was written.
  EXPECT_EQ(Get(u"PresetList0Name"), u"");
  EXPECT_EQ(Get(u"PresetList0Comment"), u"");
  EXPECT_EQ(Get(u"Count"), u"1");
  EXPECT_EQ(AppendPresetEntry(nullptr, u"C:\\p.rsr", u"", u""), 0);
  EXPECT_EQ(ResetPresetList(nullptr), 0);
}

// Append and reset must reach the same section. If the two treated the brackets differently, the
// reset would miss the list it is meant to empty.
TEST_F(PresetListTest, BracketsInThePrinterNameBecomeCommasInTheSection) {
  PrinterContext* bracketed = Acquire(AddPrinter(u"Desk [2]"));
  ASSERT_NE(bracketed, nullptr);
  MakeUserDirectory(bracketed);
  EXPECT_EQ(std::u16string(GetUserIniSection(bracketed)), u"Desk [2]");
  EXPECT_EQ(AppendPresetEntry(bracketed, u"C:\\p.rsr", u"Desk", u""), 1);
  EXPECT_EQ(ResetPresetList(bracketed), 1);
  // Read before the context is destroyed, since the path is asked from it.
  std::string text = ReadFileBytes(UserIniPath(bracketed));
  DestroyPrinterContext(bracketed, kDestroyNowReason);
  EXPECT_EQ(text.find("[Desk [2]]"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this says that the file
  // begins with the section and its first entry.
  EXPECT_EQ(text.rfind("[Desk ,2,]\r\nPresetList0=C:\\p.rsr\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("Count=0\r\n"), std::string::npos) << text;
}

// A reset changes the count and leaves the old keys behind. They lie beyond the count until later
// appends write over them, index by index.
TEST_F(PresetListTest, ResetEmptiesTheCountAndKeepsTheEntriesKeys) {
  ASSERT_EQ(AppendPresetEntry(context_, u"C:\\a.rsr", u"A", u""), 1);
  ASSERT_EQ(AppendPresetEntry(context_, u"C:\\b.rsr", u"B", u""), 1);
  EXPECT_EQ(ResetPresetList(context_), 1);
  EXPECT_EQ(Get(u"Count"), u"0");
  EXPECT_EQ(Get(u"PresetList1Name"), u"B");
  // The next entry takes index 0 again.
  EXPECT_EQ(AppendPresetEntry(context_, u"C:\\c.rsr", u"C", u""), 1);
  EXPECT_EQ(Get(u"PresetList0Name"), u"C");
  EXPECT_EQ(Get(u"Count"), u"1");
}

// A snapshot may no longer match its entry once the list has changed, so a successful append or
// reset frees them. A refused append has changed nothing and must leave them in place.
TEST_F(PresetListTest, ListChangesDropThePresetSnapshots) {
  // Measured before any snapshot is taken; each row must come back to this number, which shows
  // that the buffers were really freed and not just unlinked.
  const long long live = winsub::faults::LiveAllocations();
  struct Case {
    const char* name;
    const char16_t* countBefore;
    bool reset;
    bool dropped;
  } cases[] = {
      {"append", u"3", false, true},
      {"reset", u"3", true, true},
      {"refused append changes nothing", u"16", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each row, because the row before has changed it: the append leaves 4 and the reset
    // 0.
    Put(u"Count", c.countBefore);
    TakeSnapshots(context_);
    if (c.reset)
      ResetPresetList(context_);
    else
      AppendPresetEntry(context_, u"C:\\p.rsr", u"P", u"");
    EXPECT_EQ(HasSnapshots(context_), !c.dropped);
    // Frees what the refused append rightly left, so that the count of live blocks can be compared
    // in that row too.
    PresetSnapshot(context_, nullptr, kPresetSnapshotFree);
    EXPECT_EQ(winsub::faults::LiveAllocations(), live);
  }
}

// A read-only file makes the writes fail. Both functions must then answer 0 and leave the file the
// same byte for byte, with no entry keys written ahead of a count that could not follow.
TEST_F(PresetListTest, FailedWritesLeaveTheCountAndAnswerZero) {
  Put(u"Count", u"2");
  std::string before = ReadFileBytes(UserIniPath(context_));
  ASSERT_TRUE(SetFileAttributesW(UserIniPath(context_), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(AppendPresetEntry(context_, u"C:\\p.rsr", u"P", u""), 0);
  EXPECT_EQ(ResetPresetList(context_), 0);
  EXPECT_EQ(ReadFileBytes(UserIniPath(context_)), before);
  // Makes the file writable again, so that it does not stay locked against later writes or
  // removal.
  ASSERT_TRUE(SetFileAttributesW(UserIniPath(context_), FILE_ATTRIBUTE_NORMAL));
}

// Each worker appends its entries at the same moment as the others; the global mutex keeps
// the count's read and write together, so no entry overwrites another.
TEST_F(PresetListTest, ProcessesAppendingAtOnceKeepEveryEntry) {
  const char16_t* printer = u"P0";
  // The workers open the printer by this name, so it must be the one context_ reads, or the test
  // would look at another section.
  ASSERT_EQ(std::u16string(PlainPrinterName(context_)), printer);
  // Created as already owned, before a worker starts, so that the gate is shut when the first of
  // them reaches it.
  HANDLE gate = CreateMutexW(nullptr, TRUE, u"PresetAppendGate");
  ASSERT_NE(gate, nullptr);
  const std::vector<std::string> tags = {"A", "B", "C"};
  constexpr int kEach = 5;  // 15 entries: within the 16 slots
  std::vector<WorkerProcess> workers;
  for (const std::string& tag : tags)
    workers.push_back(
        StartWorker("append-presets", root_, {"P0", std::to_string(kEach), tag, "PresetAppendGate"}));
  // Waits for a line from each worker before the gate opens; otherwise a quick one could finish
  // before the others had begun, and nothing would overlap.
  for (WorkerProcess& worker : workers) ASSERT_EQ(ReadWorkerLine(worker), "ready");
  ASSERT_TRUE(ReleaseMutex(gate));
  for (WorkerProcess& worker : workers) {
    EXPECT_EQ(ReadWorkerLine(worker), "appended " + std::to_string(kEach));
    EXPECT_EQ(WaitWorker(worker), 0);
  }
  CloseHandle(gate);

  // If two workers read the same count, one entry would overwrite the other and the total would
  // fall below 15.
  EXPECT_EQ(Get(u"Count"), u"15");
  std::set<std::u16string> names;
  for (int index = 0; index < 15; ++index) {
    std::vector<std::u16string> keys = EntryKeys(index);
    std::u16string name = Get(keys[1]);
    names.insert(name);
    // An entry's keys come from one append.
    EXPECT_EQ(Get(keys[0]), u"C:\\presets\\" + name + u".rsr");
    // Takes the first character as the tag, so tags have to be a single letter.
    EXPECT_EQ(Get(keys[2]), u"by " + name.substr(0, 1));
  }
  std::set<std::u16string> expected;
  for (const std::string& tag : tags)
    for (int i = 0; i < kEach; ++i) expected.insert(winsub::Utf8ToUtf16(tag + "-" + std::to_string(i)));
  // The order among the workers is left open, so the names are compared as sets. Fifteen different
  // names at fifteen indexes also rule out a duplicate.
  EXPECT_EQ(names, expected);
}

}  // namespace
