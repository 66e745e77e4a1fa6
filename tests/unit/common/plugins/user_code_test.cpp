// User code from the installer INI: the file created when missing, the most recently used code
// taken over, a code in use, an empty entry, the section of a name with brackets, a server's
// code kept on a connection, failed allocations, and the switch that keeps the merge from
// loading any of it, and a load cut short at any of its writes.
#include "plugins/user_code.h"

#include <gtest/gtest.h>

#include <string>

#include "../settings/settings_fixture.h"
#include "faults.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/faults.h"
#include "winsub/wtext.h"

namespace {
class UserCodeTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_NE(Open(), nullptr);
  }
  std::u16string IniPath(PrinterContext* context) {
    WCHAR path[260] = {};
    PathInDataFolder(path, 260, u"QV71N856.ini", context);
    return path;
  }
  std::string Text(PrinterContext* context, WORD id) {
    WCHAR text[64] = {};
    GetItemTextById(context, id, text, 64);
    return winsub::Utf16ToUtf8(text);
  }
  // Sets the three settings to values no load gives, to see which a load wrote.
  void Mark(PrinterContext* context) {
    SetItemValue(context, kSetting_rdmLogCodeUse, 7);
    SetItemText(context, FindItemById(context, kSetting_rdmLogCode), u"mark");
    SetItemText(context, FindItemById(context, kSetting_rdmDllLogCode), u"mark");
    SetUserCodeFix(context, 9);
  }
  struct Loaded {
    INT_PTR inUse;
    std::string code, dllCode;
    int fix;
  };
  Loaded Settings(PrinterContext* context) {
    return {GetItemValue(context, kSetting_rdmLogCodeUse), Text(context, kSetting_rdmLogCode),
            Text(context, kSetting_rdmDllLogCode), GetEnvironmentByte(context, kSetting_rdmUserCodeFIX)};
  }
  std::string Section(PrinterContext* context) { return winsub::Utf16ToUtf8(PrinterNameWithServer(context)); }
};

TEST_F(UserCodeTest, MissingFileIsCreatedWithTheThreeKeys) {
  std::u16string path = IniPath(context_);
  ASSERT_TRUE(test_machine::MakeDriveDirectory(path.substr(0, path.rfind(u'\\'))));
  Mark(context_);
  EXPECT_EQ(LoadUserCodeDefaults(context_), 1);
  Loaded loaded = Settings(context_);
  EXPECT_EQ(loaded.inUse, 0);
  EXPECT_EQ(loaded.code, "");
  EXPECT_EQ(loaded.dllCode, "");
  EXPECT_EQ(loaded.fix, 0);
  EXPECT_EQ(ReadFileBytes(IniPath(context_)), "[MELVO UserCode]\r\nMRUUserCode=\r\n[" + Section(context_) +
                                                  "]\r\nUserCodeString=\r\nUserCode=0\r\n");
}

// A process that dies during a load (every write from the n-th on lost) and a load run again
// afterwards leave the file and the settings as one uninterrupted load does.
TEST_F(UserCodeTest, ALoadCutAtAnyWriteAndRunAgainEndsAsAnUninterruptedOne) {
  std::u16string path = IniPath(context_);
  ASSERT_TRUE(test_machine::MakeDriveDirectory(path.substr(0, path.rfind(u'\\'))));
  const std::string head = "[" + Section(context_) + "]\r\nDispLang=1\r\n";
  struct Case {
    const char* name;
    std::string file;  // empty: no file
  } cases[] = {
      {"no file", ""},
      {"most recent code only", head + "[MELVO UserCode]\r\nMRUUserCode=1234\r\n"},
      {"no most recent code", head},
  };
  auto place = [&](const std::string& file) {
    if (file.empty())
      DeleteFileW(path.c_str());
    else
      WriteFileBytes(path, file);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place(c.file);
    Mark(context_);
    ASSERT_EQ(LoadUserCodeDefaults(context_), 1);
    const std::string whole = ReadFileBytes(path);
    const Loaded expected = Settings(context_);
    for (unsigned long long n = 1; n <= 3; ++n) {
      SCOPED_TRACE(n);
      place(c.file);
      winsub::faults::FailOnward(true);
      winsub::faults::FailProfileWrites(n);
      LoadUserCodeDefaults(context_);
      winsub::faults::FailProfileWrites(0);
      winsub::faults::FailOnward(false);
      Mark(context_);
      ASSERT_EQ(LoadUserCodeDefaults(context_), 1);
      EXPECT_EQ(ReadFileBytes(path), whole);
      Loaded loaded = Settings(context_);
      EXPECT_EQ(loaded.inUse, expected.inUse);
      EXPECT_EQ(loaded.code, expected.code);
      EXPECT_EQ(loaded.fix, expected.fix);
    }
  }
}

TEST_F(UserCodeTest, FileEntriesDecideTheSettings) {
  struct Case {
    const char* name;
    std::string printerSection;  // the printer section's lines
    std::string recent;
    Loaded expected;
    std::string writtenSection;  // the section after the load; empty: as before
  } cases[] = {
      {"most recent only", "", "1234", {0, "1234", "1234", 0}, "UserCodeString=1234\r\nUserCode=0\r\n"},
      {"in use", "UserCode=1\r\nUserCodeString=42\r\nUserCodeFIX=1\r\n", "77", {1, "42", "42", 1}, ""},
      {"empty counts as absent",
       "UserCode=\r\nUserCodeString=5\r\n",
       "",
       {0, "", "", 0},
       "UserCode=0\r\nUserCodeString=\r\n"},
      {"fixed without a code",
       "UserCodeFIX=1\r\n",
       "",
       {0, "", "", 1},
       "UserCodeFIX=1\r\nUserCodeString=\r\nUserCode=0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string head = "[" + Section(context_) + "]\r\n";
    std::string tail = "[MELVO UserCode]\r\nMRUUserCode=" + c.recent + "\r\n";
    WriteFileBytes(IniPath(context_), head + c.printerSection + tail);
    Mark(context_);
    EXPECT_EQ(LoadUserCodeDefaults(context_), 1);
    Loaded loaded = Settings(context_);
    EXPECT_EQ(loaded.inUse, c.expected.inUse);
    EXPECT_EQ(loaded.code, c.expected.code);
    EXPECT_EQ(loaded.dllCode, c.expected.dllCode);
    EXPECT_EQ(loaded.fix, c.expected.fix);
    std::string after = c.writtenSection.empty() ? c.printerSection : c.writtenSection;
    EXPECT_EQ(ReadFileBytes(IniPath(context_)), head + after + tail);
  }
}

TEST_F(UserCodeTest, BracketsInThePrinterNameBecomeCommasInTheSection) {
  PrinterContext* context = Acquire(AddPrinter(u"Desk [2]"));
  ASSERT_NE(context, nullptr);
  WriteFileBytes(IniPath(context), "[Desk ,2,]\r\nUserCode=1\r\nUserCodeString=88\r\n");
  EXPECT_EQ(LoadUserCodeDefaults(context), 1);
  EXPECT_EQ(Settings(context).code, "88");
  EXPECT_EQ(GetItemValue(context, kSetting_rdmLogCodeUse), 1);
  DestroyPrinterContext(context, kDestroyNowReason);
}

TEST_F(UserCodeTest, ConnectionWithAServerCodeKeepsItsSettings) {
  ASSERT_TRUE(test_machine::AddConnection(u"\\\\srv\\Shared", u"srv", u"MELVO fendal LT K3300 KOLT"));
  PrinterContext* connection = Acquire(OpenAnother(u"\\\\srv\\Shared"));
  ASSERT_NE(connection, nullptr);
  SetItemValue(connection, kSetting_rdmServerLogCode, 1);
  Mark(connection);
  EXPECT_EQ(LoadUserCodeUnlessServerCode(connection), 1);
  EXPECT_EQ(Settings(connection).code, "mark");
  EXPECT_FALSE(FileExists(IniPath(connection)));
  // Without the server's code the connection loads as any queue does.
  SetItemValue(connection, kSetting_rdmServerLogCode, 0);
  EXPECT_EQ(LoadUserCodeUnlessServerCode(connection), 1);
  EXPECT_EQ(Settings(connection).code, "");
  DestroyPrinterContext(connection, kDestroyNowReason);
  // A local queue loads whatever its server-code setting says.
  SetItemValue(context_, kSetting_rdmServerLogCode, 1);
  Mark(context_);
  EXPECT_EQ(LoadUserCodeUnlessServerCode(context_), 1);
  EXPECT_EQ(Settings(context_).code, "");
}

TEST_F(UserCodeTest, MergeEntryLoadsNothingWhileTheSwitchIsOff) {
  Mark(context_);
  EXPECT_EQ(LoadUserCodeIfEnabled(context_), 1);
  EXPECT_EQ(Settings(context_).code, "mark");
  EXPECT_FALSE(FileExists(IniPath(context_)));
}

TEST_F(UserCodeTest, FailedBufferAllocationChangesNothing) {
  std::string file = "[" + Section(context_) + "]\r\nUserCode=1\r\nUserCodeString=42\r\n";
  WriteFileBytes(IniPath(context_), file);
  bool loaded = false;
  auto load = [&] {
    Mark(context_);
    loaded = LoadUserCodeDefaults(context_) == 1;
    return loaded;
  };
  auto unchanged = [&] {
    if (loaded) return;
    EXPECT_EQ(Settings(context_).code, "mark");
    EXPECT_EQ(ReadFileBytes(IniPath(context_)), file);
  };
  FaultLoopResult result = FailEach({FaultKind::kAllocation}, load, unchanged);
  EXPECT_TRUE(result.succeeded);
  EXPECT_EQ(result.failures, 3u);
  // The run that ended the loop had its fourth allocation failed; a load with none reads the file.
  WriteFileBytes(IniPath(context_), file);
  EXPECT_EQ(LoadUserCodeDefaults(context_), 1);
  EXPECT_EQ(Settings(context_).code, "42");
}

TEST_F(UserCodeTest, BinaryFileGivesDefaultsAndNoFault) {
  std::string noise;
  for (int i = 0; i < 2048; ++i) noise.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  WriteFileBytes(IniPath(context_), noise);
  Mark(context_);
  EXPECT_EQ(LoadUserCodeDefaults(context_), 1);
  Loaded loaded = Settings(context_);
  EXPECT_EQ(loaded.inUse, 0);
  EXPECT_LE(loaded.code.size(), 8u);  // rdmLogCode holds at most eight characters
}
}  // namespace
