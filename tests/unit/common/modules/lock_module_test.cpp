// The setting-lock module: locks carried into the preset and quality files of the per-user
// lists with their companion keys, the captured values, the locked header/footer font and the
// resets under the default lock.
#include "modules/lock_module.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../persistence/lists_fixture.h"
#include "foundation/alloc.h"
#include "winsub/machine.h"

namespace {

using Keys = std::map<std::u16string, std::u16string>;

class LockModuleTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    // The keys that WriteList writes and Key reads back sit under this section, so it has to be
    // the name of the open context's printer.
    section_ = PrinterNameWithServer(context_);
    ASSERT_FALSE(section_.empty());
    ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\lists"));
  }
  static std::u16string File(const char16_t* name) { return std::u16string(u"C:\\lists\\") + name; }
  // A settings file with keys in the printer's section, and another section that must stay.
  void WriteList(const std::u16string& path, const Keys& keys) {
    // Rewrites the whole file. The same key name under [Other] shows whether a change strays
    // outside the printer's section.
    ASSERT_TRUE(test_machine::WriteDriveFile(path, "[Other]\ndmDefaultSource=99\n"));
    for (const auto& [key, value] : keys)
      ASSERT_TRUE(IniPutString(section_.c_str(), key.c_str(), value.c_str(), path.c_str()));
  }
  std::u16string Key(const std::u16string& path, const std::u16string& key) {
    WCHAR text[260];
    // The default tells a missing key from one that is present but empty, a difference several
    // tests rely on.
    IniGetString(section_.c_str(), key.c_str(), u"<missing>", text, 260, path.c_str());
    return text;
  }
  // The per-user list of preset ("PresetList", "Count") or quality ("QualityList",
  // "QualityCount") files.
  void PutList(const std::u16string& prefix, const std::u16string& countKey,
               const std::vector<std::u16string>& paths) {
    // Index and count are each written as one digit, so pass at most nine paths. Three preset
    // paths give PresetList0 to PresetList2 and Count 3.
    for (size_t n = 0; n < paths.size(); ++n)
      PutIni(UserSection(), prefix + std::u16string(1, u'0' + static_cast<int>(n)), paths[n]);
    PutIni(UserSection(), countKey, std::u16string(1, u'0' + static_cast<int>(paths.size())));
  }
  // The device sheet's apply: 60, then 59.
  void ApplyLocks() {
    // Call this after setting the lock bits and values, as the files take the values current at
    // this point.
    BroadcastModuleEvent(context_, kModuleEventBeforeLocksChanged, nullptr);
    BroadcastModuleEvent(context_, kModuleEventLocksChanged, nullptr);
  }
  // The size counts bytes and is passed on unchanged, so a caller can store a value that ends in
  // half a character or has no terminator.
  void PutPrinterData(const char16_t* name, const void* bytes, DWORD size, DWORD type = REG_SZ) {
    DWORD written = test_machine::AsAdministrator([&] {
      HANDLE admin = test_machine::OpenPrinterHandle(u"Sample", true);
      DWORD result = SetPrinterDataW(admin, const_cast<WCHAR*>(name), type,
                                     static_cast<BYTE*>(const_cast<void*>(bytes)), size);
      ClosePrinter(admin);
      return result;
    });
    ASSERT_EQ(written, static_cast<DWORD>(ERROR_SUCCESS));
  }
  std::u16string section_;
};

TEST_F(LockModuleTest, TrayLockKeepsTheFirstValueAndUnlockingRestoresIt) {
  // p0 and p2 hold different trays and p1 none, which lets one pass show both what is replaced and
  // that nothing is added.
  const std::u16string p0 = File(u"p0.rst"), p1 = File(u"p1.rst"), p2 = File(u"p2.rst");
  WriteList(p0, {{u"dmDefaultSource", u"7"}, {u"dmColor", u"1"}});
  WriteList(p1, {{u"rdmMediaType", u"4"}});  // no tray key
  WriteList(p2, {{u"dmDefaultSource", u"8"}});
  PutList(u"PresetList", u"Count", {p0, p1, p2});
  const std::string untouched = test_machine::ReadDriveFile(p1);

  Set(kSetting_rdmLock000InfoBitTray, 1);
  Set(kSetting_dmDefaultSource, 15);
  ApplyLocks();
  EXPECT_EQ(Key(p0, u"dmDefaultSource"), u"15");
  EXPECT_EQ(Key(p0, u"dmDefaultSourceLock"), u"7");
  EXPECT_EQ(Key(p2, u"dmDefaultSource"), u"15");
  EXPECT_EQ(Key(p2, u"dmDefaultSourceLock"), u"8");
  EXPECT_EQ(test_machine::ReadDriveFile(p1), untouched);
  // Unlocked groups leave their keys alone.
  EXPECT_EQ(Key(p0, u"dmColor"), u"1");
  EXPECT_EQ(Key(p0, u"dmColorLock"), u"<missing>");

  // Locking again keeps the first companion.
  Set(kSetting_dmDefaultSource, 20);
  // The file now holds 15, yet the companion must stay 7: otherwise unlocking would bring back an
  // earlier locked value instead of the file's own.
  ApplyLocks();
  EXPECT_EQ(Key(p0, u"dmDefaultSource"), u"20");
  EXPECT_EQ(Key(p0, u"dmDefaultSourceLock"), u"7");

  // Unlocking: a kept value that differs from the current one comes back; the companion
  // goes either way.
  Set(kSetting_rdmLock000InfoBitTray, 0);
  // 8 equals the companion kept in p2 but not the 7 kept in p0. So p0 gets 7 back, while p2 stays
  // at 20 and only loses its companion.
  Set(kSetting_dmDefaultSource, 8);
  ApplyLocks();
  EXPECT_EQ(Key(p0, u"dmDefaultSource"), u"7");
  EXPECT_EQ(Key(p0, u"dmDefaultSourceLock"), u"<missing>");
  EXPECT_EQ(Key(p2, u"dmDefaultSource"), u"20");
  EXPECT_EQ(Key(p2, u"dmDefaultSourceLock"), u"<missing>");
  EXPECT_EQ(test_machine::ReadDriveFile(p1), untouched);
  WCHAR other[8];
  IniGetString(u"Other", u"dmDefaultSource", u"", other, 8, p0.c_str());
  EXPECT_EQ(std::u16string(other), u"99");
}

TEST_F(LockModuleTest, HeaderFooterTextsKeepTheStringAndRestoreTheFont) {
  const std::u16string p0 = File(u"p0.rst"), p1 = File(u"p1.rst");
  WriteList(p0, {{u"rdmHFString", u"Old"}, {u"rdmHFFontName", u"Arial"}, {u"rdmHFDatePosi", u"1"}});
  WriteList(p1, {});
  PutList(u"PresetList", u"Count", {p0, p1});
  Set(kSetting_rdmLock001InfoBitHeaderFooter, 1);
  SetText(kSetting_rdmHFString, u"Confidential");
  SetText(kSetting_rdmHFFontName, u"Courier");
  Set(kSetting_rdmHFDatePosi, 2);
  ApplyLocks();
  EXPECT_EQ(Key(p0, u"rdmHFString"), u"Confidential");
  EXPECT_EQ(Key(p0, u"rdmHFStringLock"), u"Old");
  EXPECT_EQ(Key(p0, u"rdmHFFontName"), u"Courier");
  EXPECT_EQ(Key(p0, u"rdmHFFontNameLock"), u"Arial");
  EXPECT_EQ(Key(p0, u"rdmHFDatePosi"), u"2");
  EXPECT_EQ(Key(p0, u"rdmHFDatePosiLock"), u"1");
  // Texts are written even where the file had none, with an empty companion.
  EXPECT_EQ(Key(p1, u"rdmHFString"), u"Confidential");
  EXPECT_EQ(Key(p1, u"rdmHFStringLock"), u"");
  // Numbers differ from texts here: a numeric key that the file lacks is not added.
  EXPECT_EQ(Key(p1, u"rdmHFDatePosi"), u"<missing>");

  Set(kSetting_rdmLock001InfoBitHeaderFooter, 0);
  ApplyLocks();
  // The string does not go back to "Old"; only its companion is removed, while the font and the
  // date position return to their former values.
  EXPECT_EQ(Key(p0, u"rdmHFString"), u"Confidential");
  EXPECT_EQ(Key(p0, u"rdmHFStringLock"), u"<missing>");
  EXPECT_EQ(Key(p0, u"rdmHFFontName"), u"Arial");
  EXPECT_EQ(Key(p0, u"rdmHFFontNameLock"), u"<missing>");
  EXPECT_EQ(Key(p0, u"rdmHFDatePosi"), u"1");
  // The empty companion is restored like any other, so the font key is left present and empty
  // rather than missing.
  EXPECT_EQ(Key(p1, u"rdmHFFontName"), u"");
  EXPECT_EQ(Key(p1, u"rdmHFFontNameLock"), u"<missing>");
}

TEST_F(LockModuleTest, ResolutionLockFallsBackToTheWidthAndHeightPair) {
  // q0 has the joint key as well as the pair, q1 only the pair, so the pair has to be locked even
  // where the joint key is absent.
  const std::u16string q0 = File(u"q0.rst"), q1 = File(u"q1.rst");
  WriteList(
      q0, {{u"rdmDstResolutionBoth", u"1"}, {u"rdmDstResolutionW", u"300"}, {u"rdmDstResolutionH", u"300"}});
  WriteList(q1, {{u"rdmDstResolutionW", u"300"}, {u"rdmDstResolutionH", u"300"}});
  PutList(u"QualityList", u"QualityCount", {q0, q1});
  Set(kSetting_rdmLock000InfoBitResolution, 1);
  Set(kSetting_rdmDstResolutionBoth, 3);  // 600 x 600
  Set(kSetting_rdmDstResolutionW, 600);
  Set(kSetting_rdmDstResolutionH, 600);
  ApplyLocks();
  const Keys lockedQ0 = {{u"rdmDstResolutionBoth", u"3"}, {u"rdmDstResolutionBothLock", u"1"},
                         {u"rdmDstResolutionW", u"600"},  {u"rdmDstResolutionWLock", u"300"},
                         {u"rdmDstResolutionH", u"600"},  {u"rdmDstResolutionHLock", u"300"}};
  for (const auto& [key, value] : lockedQ0)
    EXPECT_EQ(Key(q0, key), value) << std::string(key.begin(), key.end());
  EXPECT_EQ(Key(q1, u"rdmDstResolutionBoth"), u"<missing>");
  EXPECT_EQ(Key(q1, u"rdmDstResolutionW"), u"600");
  EXPECT_EQ(Key(q1, u"rdmDstResolutionWLock"), u"300");
  EXPECT_EQ(Key(q1, u"rdmDstResolutionH"), u"600");
  EXPECT_EQ(Key(q1, u"rdmDstResolutionHLock"), u"300");

  Set(kSetting_rdmLock000InfoBitResolution, 0);
  // The current pair is still 600, which differs from the kept 300, so both files get 300 back and
  // lose their companions.
  ApplyLocks();
  for (const std::u16string& file : {q0, q1}) {
    EXPECT_EQ(Key(file, u"rdmDstResolutionW"), u"300");
    EXPECT_EQ(Key(file, u"rdmDstResolutionH"), u"300");
    for (const char16_t* companion :
         {u"rdmDstResolutionBothLock", u"rdmDstResolutionWLock", u"rdmDstResolutionHLock"})
      EXPECT_EQ(Key(file, companion), u"<missing>");
  }
  EXPECT_EQ(Key(q0, u"rdmDstResolutionBoth"), u"1");
  // A quality file without the joint key stops the joint walk.
  EXPECT_EQ(
      ApplyLockToQualityFiles(context_, nullptr, kSetting_rdmDstResolutionBoth, 1, 2, IniPath().c_str()), 0);
}

TEST_F(LockModuleTest, UnusableListEntriesAreSkippedAndTheOthersDone) {
  const std::u16string readOnly = File(u"ro.rst"), missing = File(u"missing.rst"), good = File(u"good.rst");
  WriteList(readOnly, {{u"dmDefaultSource", u"7"}});
  WriteList(good, {{u"dmDefaultSource", u"7"}});
  // Set only after WriteList, which still had to write the keys.
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string before = test_machine::ReadDriveFile(readOnly);
  // A read-only file, a nonexistent one, an empty path, a directory, then the usable file. The
  // good one comes last so that any entry that ends the walk early leaves it unchanged and fails
  // the test.
  PutList(u"PresetList", u"Count", {readOnly, missing, u"", u"C:\\lists", good});
  Set(kSetting_rdmLock000InfoBitTray, 1);
  Set(kSetting_dmDefaultSource, 15);
  // Header and footer texts are written even to files that have none, so this is the lock that
  // could create the missing file or add keys to the read-only one.
  Set(kSetting_rdmLock001InfoBitHeaderFooter, 1);
  ApplyLocks();
  EXPECT_EQ(test_machine::ReadDriveFile(readOnly), before);
  EXPECT_FALSE(test_machine::DriveFileExists(missing));
  EXPECT_EQ(Key(good, u"dmDefaultSource"), u"15");
  EXPECT_EQ(Key(good, u"dmDefaultSourceLock"), u"7");
  EXPECT_EQ(Key(good, u"rdmHFStringLock"), u"");

  // A count past the list's sixteen slots reads no further than them.
  PutIni(UserSection(), u"Count", u"2000000000");
  // A fresh value proves that the walk ran again and still reached the good file with the huge
  // count.
  Set(kSetting_dmDefaultSource, 16);
  ApplyLocks();
  EXPECT_EQ(Key(good, u"dmDefaultSource"), u"16");
}

TEST_F(LockModuleTest, CaptureCopiesTheSixLockedValues) {
  const struct {
    WORD source, target;
    INT_PTR value;
  } rows[] = {
      {kSetting_dmDefaultSource, kSetting_wdmLock001Info, 15},
      {kSetting_rdmMediaType, kSetting_wdmLock002Info, 3},
      {kSetting_rdmNUPPOSTKind, kSetting_wdmLock003Info, 2},
      {kSetting_rdmPrnMethod, kSetting_wdmLock006Info, 1},
      {kSetting_rdmLockDstResolutionBoth, kSetting_wdmLock007Info, 3},
      {kSetting_dmColor, kSetting_wdmLock008Info, 2},
  };
  for (const auto& row : rows) {
    Set(row.source, row.value);
    // Guards against a setting that adjusts what it is given, since the value expected in the
    // target is the one asked for.
    ASSERT_EQ(Get(row.source), row.value) << row.source;
    // The expected values are all nonzero, so after this clearing a match can come only from the
    // capture.
    Set(row.target, 0);
  }
  Set(kSetting_wdmLock004Info, 77);
  SendModuleCommand(context_, 312);
  for (const auto& row : rows) EXPECT_EQ(Get(row.target), row.value) << row.target;
  EXPECT_EQ(Get(kSetting_wdmLock004Info), 77);
  EXPECT_EQ(LockModuleCommand(context_, 312, nullptr), 1);
}

TEST_F(LockModuleTest, LockedHeaderFooterFontIsReadWithinItsBuffers) {
  const char16_t* value = u"LockHFChoiceFontDataName";
  SetText(kSetting_rdmHFFontName, u"Before");
  // Without the lock the command is not the module's.
  EXPECT_EQ(LockModuleCommand(context_, 328, nullptr), 0);
  Set(kSetting_rdmLock001InfoBitHeaderFooter, 1);
  // No value: the read fails, the command is still answered.
  EXPECT_EQ(ApplyLockedHeaderFooterFont(context_), 0);
  EXPECT_EQ(LockModuleCommand(context_, 328, nullptr), 1);
  EXPECT_EQ(Text(kSetting_rdmHFFontName), u"Before");

  std::u16string courier = u"Courier New";
  PutPrinterData(value, courier.c_str(), static_cast<DWORD>((courier.size() + 1) * 2));
  SendModuleCommand(context_, 328);
  EXPECT_EQ(Text(kSetting_rdmHFFontName), u"Courier New");

  struct Case {
    const char* name;
    std::u16string bytes;  // the value's characters, without a terminator
    // Bytes to store, independent of the string's length: 1 keeps half of "B", 3 cuts "CD" after
    // one and a half characters, and 262 is 131 characters, one more than the 260-byte case.
    DWORD size;
    int answer;
    std::u16string font;
  } cases[] = {
      // The field keeps its terminator: 31 characters of the 32 bytes.
      {"260 bytes, no terminator", std::u16string(130, u'A'), 260, 1, std::u16string(31, u'A')},
      {"one byte", u"B", 1, 0, u"Courier New"},
      {"odd size", u"CD", 3, 0, u"Courier New"},
      {"larger than the buffer", std::u16string(131, u'E'), 262, 0, u"Courier New"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restored before each case, because the first one leaves 31 letters in the field and the
    // rejected values must be seen to leave the font alone.
    SetText(kSetting_rdmHFFontName, u"Courier New");
    PutPrinterData(value, c.bytes.c_str(), c.size);
    EXPECT_EQ(ApplyLockedHeaderFooterFont(context_), c.answer);
    EXPECT_EQ(Text(kSetting_rdmHFFontName), c.font);
  }
}

TEST_F(LockModuleTest, LockedHeaderFooterFontNeverSplitsADoubleByteCharacter) {
  // In this code page a hiragana takes two bytes and the A one, so the field's byte limit no
  // longer equals a number of characters.
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  Set(kSetting_rdmLock001InfoBitHeaderFooter, 1);
  // "A" and sixteen hiragana: 33 bytes in code page 932, one too many.
  std::u16string name = u"A" + std::u16string(16, u'\u3042');
  PutPrinterData(u"LockHFChoiceFontDataName", name.c_str(), static_cast<DWORD>((name.size() + 1) * 2));
  EXPECT_EQ(ApplyLockedHeaderFooterFont(context_), 1);
  // 1 + 15 * 2 = 31 bytes, which with the terminator fills the 32-byte field; the sixteenth
  // hiragana is dropped whole.
  EXPECT_EQ(Text(kSetting_rdmHFFontName), u"A" + std::u16string(15, u'\u3042'));
}

TEST_F(LockModuleTest, ResetCommandsNeedTheDefaultLock) {
  INT_PTR defaultValue = GetDefaultValue(context_, kSetting_rdmMachineID);
  Set(kSetting_rdmMachineID, defaultValue + 5);
  EXPECT_EQ(LockModuleCommand(context_, 10000, nullptr), 0);
  EXPECT_EQ(Get(kSetting_rdmMachineID), defaultValue + 5);

  Set(kSetting_rdmLock000InfoBitDefault, 1);
  EXPECT_EQ(LockModuleCommand(context_, 10000, nullptr), 1);
  EXPECT_EQ(Get(kSetting_rdmMachineID), defaultValue);
  // A command without a row, and one outside the range.
  EXPECT_EQ(LockModuleCommand(context_, 11922, nullptr), 0);
  EXPECT_EQ(LockModuleCommand(context_, 11994, nullptr), 0);
  // A font list keeps the current image's block (the context frees it).
  void* block = AllocMem(128);
  ASSERT_NE(block, nullptr);
  Set(kSetting_rdmFontTable, reinterpret_cast<INT_PTR>(block));
  INT_PTR list = Get(kSetting_rdmFontTable);
  ASSERT_NE(list, 0);
  EXPECT_EQ(LockModuleCommand(context_, 11418, nullptr), 1);
  EXPECT_EQ(Get(kSetting_rdmFontTable), list);
}

TEST_F(LockModuleTest, OnlyTheLockEventsAreTheModules) {
  // Both lock events, 59 and 60, lie inside this range. The other events must give 0, since a
  // nonzero answer would end the broadcast before the rows after this one see it.
  for (DWORD event = 0; event < 70; ++event) {
    bool own = event == kModuleEventLocksChanged || event == kModuleEventBeforeLocksChanged;
    EXPECT_EQ(LockModuleEvent(context_, event, nullptr, nullptr), own ? 1 : 0) << event;
  }
  // Positions in the two tables are fixed too: index 5 matches the sixth pair in the capture test,
  // dmColor into wdmLock008Info.
  EXPECT_EQ(GetLockGroupTable()[7].lockBit, kSetting_rdmLock000InfoBitResolution);
  EXPECT_EQ(GetLockCaptureTable()[5].target, kSetting_wdmLock008Info);
}

}  // namespace
