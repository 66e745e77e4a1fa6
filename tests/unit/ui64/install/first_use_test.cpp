// First use of a printer: each user's install kind from the stamps, the stamps themselves, the
// move of a user's list paths out of the shared folder, renamed queues, and the gate that
// brings a terminal-server user or a client connection up to the installation's state.
#include "ui64/install/first_use.h"

#include <map>
#include <string>
#include <vector>

#include "faults.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "services_machine.h"
#include "ui64/entry/context_variant.h"
#include "ui64/entry/first_use_gate.h"
#include "ui64/session/context_services.h"
#include "ui_fixture.h"
#include "wide_text.h"
#include "winsub/faults.h"
#include "winsub/files.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace first_use_test {

namespace {

// The manual clock's time in the stamps' form (UTC offset 0).
constexpr char16_t kClockStamp[] = u"20231114221320";

class FirstUseTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    services_test::SetWindowsVersion(6, 1, true);
    winsub::machine::SetSetting("user.name", "alice");
    ASSERT_TRUE(test_machine::MakeDriveDirectory(Folder(Ini(0))));
  }
  void TerminalServices(bool on) {
    services_test::InstallTerminalServicesHelper(test_machine::kDriverDir);
    winsub::machine::SetSetting("fake.tse.answer", on ? "1" : "0");
    ResetEnvironmentCaches();
  }
  std::u16string Ini(int kind, HANDLE printer = nullptr) {
    WCHAR path[MAX_PATH] = {};
    ExcIniFilePath(path, nullptr, kind, printer ? printer : printer_);
    return path;
  }
  static std::u16string Folder(const std::u16string& path) { return path.substr(0, path.rfind(u'\\')); }
  static std::u16string Get(const std::u16string& ini, const char16_t* key,
                            const char16_t* section = kUiPrinter) {
    WCHAR text[300] = {};
    IniGetString(section, key, u"", text, 300, ini.c_str());
    return text;
  }
  static void Put(const std::u16string& ini, const char16_t* key, const std::u16string& value,
                  const char16_t* section = kUiPrinter) {
    ASSERT_TRUE(IniPutString(section, key, value.c_str(), ini.c_str()));
  }
  static void SetPrinterValue(HANDLE printer, const char16_t* name, std::u16string text) {
    std::u16string valueName = name;
    ASSERT_EQ(SetPrinterDataW(printer, valueName.data(), REG_SZ, reinterpret_cast<LPBYTE>(text.data()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
              0u);
  }
  void SetAdminChange(DWORD value) {
    WCHAR name[] = u"AdminChange";
    ASSERT_EQ(SetPrinterDataW(printer_, name, REG_DWORD, reinterpret_cast<LPBYTE>(&value), sizeof value), 0u);
  }
  int Gate(HANDLE printer, int flag = 1) { return EnsurePrinterInitialized(printer, flag, nullptr, nullptr); }
  PRINTER_INFO_2W* Info(HANDLE printer) {
    auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
    infos_.push_back(info);
    return info;
  }
  void TearDown() override {
    for (void* info : infos_) FreeMem(info);
    UiTest::TearDown();
  }
  static FILETIME WriteTime(const std::u16string& path) {
    FILETIME written = {};
    WIN32_FIND_DATAW found = {};
    HANDLE find = FindFirstFileW(path.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      written = found.ftLastWriteTime;
      FindClose(find);
    }
    return written;
  }

  std::vector<void*> infos_;
};

// ---- Stamps and the install kind ----------------------------------------------------------------

TEST_F(FirstUseTest, StampsAreWrittenOnlyUnderTerminalServices) {
  TerminalServices(false);
  EXPECT_EQ(WriteInstallStamps(printer_, nullptr, nullptr, 1, kStampSharedIniFirst), 1);
  EXPECT_EQ(Get(Ini(0), u"DrvInstTime"), u"");
  TerminalServices(true);
  ASSERT_EQ(WriteInstallStamps(printer_, nullptr, nullptr, 7, kStampSharedIniFirst), 1);
  EXPECT_EQ(Get(Ini(0), u"DrvInstTime"), kClockStamp);
  EXPECT_EQ(Get(Ini(0), u"DrvFirstInstTime"), kClockStamp);
  EXPECT_EQ(Get(Ini(0), u"DrvInstType"), u"7");
  EXPECT_EQ(Get(Ini(0), u"DrvInstVersion"), u"9.01");
  ASSERT_TRUE(CreateDirectoryW(Folder(Ini(1)).c_str(), nullptr));
  ASSERT_EQ(WriteInstallStamps(printer_, nullptr, nullptr, 1, kStampUserIni), 1);
  EXPECT_EQ(Get(Ini(1), u"DrvInstTime"), kClockStamp);
  EXPECT_EQ(Get(Ini(1), u"DrvFirstInstTime"), u"");
}

TEST_F(FirstUseTest, TheInstallKindComparesTheStampsAsTextOverFourteenCharacters) {
  struct Case {
    const char* what;
    bool userIni;
    const char16_t* user;    // DrvInstTime of the per-user INI
    const char16_t* first;   // DrvFirstInstTime of the shared INI
    const char16_t* shared;  // DrvInstTime of the shared INI
    DWORD adminChange;
    WORD kind;
  };
  const Case cases[] = {
      {"no per-user INI", false, u"", u"", u"", 0, kUserInstallNew},
      {"no user stamp", true, u"", u"20240101000000", u"20240101000000", 0, kUserInstallNew},
      {"user before the first install", true, u"20231231235959", u"20240101000000", u"20240102000000", 0,
       kUserInstallNew},
      {"user at the first install", true, u"20240101000000", u"20240101000000", u"20240101000000", 0,
       kUserInstallNone},
      {"shared newer", true, u"20240101000000", u"20240101000000", u"20240102000000", 0, kUserInstallRefresh},
      {"shared newer by an administrator", true, u"20240101000000", u"20240101000000", u"20240102000000", 1,
       kUserInstallAdminChange},
      {"no shared stamp", true, u"20240101000000", u"", u"", 0, kUserInstallNone},
      {"20 characters", true, u"20240102000000999999", u"20240101000000", u"20240102000000123456", 0,
       kUserInstallNone},
      {"13 characters", true, u"2024010100000", u"20240101000000", u"20240102000000", 0, kUserInstallNew},
  };
  TerminalServices(true);
  for (const Case& c : cases) {
    DeleteFileW(Ini(1).c_str());
    CreateDirectoryW(Folder(Ini(1)).c_str(), nullptr);
    if (c.userIni) Put(Ini(1), u"DrvInstTime", c.user);
    Put(Ini(0), u"DrvFirstInstTime", c.first);
    Put(Ini(0), u"DrvInstTime", c.shared);
    SetAdminChange(c.adminChange);
    WORD kind = 99;
    EXPECT_EQ(GetUserInstallKind(printer_, &kind, nullptr), 1) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
  }
}

// ---- The per-user INI's list paths --------------------------------------------------------------

class TsCorrectionTest : public FirstUseTest {
 protected:
  void SetUp() override {
    FirstUseTest::SetUp();
    TerminalServices(true);
    shared_ = Folder(Ini(0));
    user_ = Folder(Ini(1));
    CreateDirectoryW(shared_.c_str(), nullptr);
    ASSERT_TRUE(CreateDirectoryW(user_.c_str(), nullptr));
    Seed();
  }
  // The per-user INI's lists, two entries in the shared folder and one elsewhere.
  void Seed() {
    Put(Ini(1), u"Count", u"2");
    Put(Ini(1), u"PresetList0", shared_ + u"\\p0.rsd");
    Put(Ini(1), u"PresetList0Name", u"Office");
    Put(Ini(1), u"PresetList1", u"D:\\kept\\p1.rsd");
    Put(Ini(1), u"PresetList1Name", u"Kept");
    Put(Ini(1), u"QualityCount", u"1");
    Put(Ini(1), u"QualityList0", shared_ + u"\\q0.rsq");
    Put(Ini(1), u"QualityList0Name", u"Fine");
    for (const char16_t* section : {kUiPrinter, u"condition", u"disable", u"other"})
      Put(shared_ + u"\\p0.rsd", u"key", section, section);
    for (const char16_t* section : {kUiPrinter, u"condition"})
      Put(shared_ + u"\\q0.rsq", u"key", section, section);
  }
  std::u16string shared_, user_;
};

TEST_F(TsCorrectionTest, EntriesInTheSharedFolderMoveWithTheirSections) {
  EXPECT_EQ(GetTsIniCorrectionState(printer_, Info(printer_)), kTsCorrectionNeeded);
  ASSERT_EQ(CorrectTsUserIni(printer_, Info(printer_)), kTsCorrectionDone);
  EXPECT_EQ(Get(Ini(1), u"PresetList0"), user_ + u"\\p0.rsd");
  EXPECT_EQ(Get(Ini(1), u"PresetList1"), u"D:\\kept\\p1.rsd");
  EXPECT_EQ(Get(Ini(1), u"QualityList0"), user_ + u"\\q0.rsq");
  for (const char16_t* section : {kUiPrinter, u"condition", u"disable"})
    EXPECT_EQ(Get(user_ + u"\\p0.rsd", u"key", section), section);
  EXPECT_EQ(Get(user_ + u"\\p0.rsd", u"key", u"other"), u"");
  // A quality file carries only the printer's section.
  EXPECT_EQ(Get(user_ + u"\\q0.rsq", u"key"), kUiPrinter);
  EXPECT_EQ(Get(user_ + u"\\q0.rsq", u"key", u"condition"), u"");
  EXPECT_EQ(Get(Ini(1), u"TSIniCorrectDone"), u"1");
  EXPECT_EQ(GetTsIniCorrectionState(printer_, Info(printer_)), kTsCorrectionDone);
}

TEST_F(TsCorrectionTest, ABadEntryStopsWithStateThreeKeepingWhatMoved) {
  struct Case {
    const char* what;
    const char16_t* key;
    const char16_t* value;
  };
  const Case cases[] = {
      {"no backslash", u"PresetList1", u"p1.rsd"},
      {"empty entry", u"PresetList1", u""},
      {"no name", u"PresetList1Name", u""},
      {"count beyond the entries", u"Count", u"3"},
  };
  for (const Case& c : cases) {
    Seed();
    Put(Ini(1), c.key, c.value);
    EXPECT_EQ(CorrectTsUserIni(printer_, Info(printer_)), kTsCorrectionIncomplete) << c.what;
    EXPECT_EQ(Get(Ini(1), u"PresetList0"), user_ + u"\\p0.rsd") << c.what;
    EXPECT_EQ(Get(Ini(1), u"QualityList0"), shared_ + u"\\q0.rsq") << c.what;
    EXPECT_EQ(Get(Ini(1), u"TSIniCorrectDone"), u"") << c.what;
  }
}

TEST_F(FirstUseTest, TheCorrectionStateFollowsThePerUserIni) {
  TerminalServices(true);
  EXPECT_EQ(GetTsIniCorrectionState(printer_, nullptr), kTsCorrectionDone);
  EXPECT_EQ(GetTsIniCorrectionState(printer_, Info(printer_)), kTsCorrectionIncomplete);  // no per-user INI
  ASSERT_TRUE(CreateDirectoryW(Folder(Ini(1)).c_str(), nullptr));
  Put(Ini(1), u"DrvInstTime", u"20240101000000");
  EXPECT_EQ(GetTsIniCorrectionState(printer_, Info(printer_)), kTsCorrectionIncomplete);  // no list
  Put(Ini(1), u"Count", u"0");
  EXPECT_EQ(GetTsIniCorrectionState(printer_, Info(printer_)), kTsCorrectionNeeded);
  Put(Ini(1), u"TSIniCorrectDone", u"1");
  EXPECT_EQ(GetTsIniCorrectionState(printer_, Info(printer_)), kTsCorrectionDone);
}

// ---- Renamed queues -----------------------------------------------------------------------------

TEST_F(FirstUseTest, OnlyALocalQueueWhosePublishedNameDiffersIsRenamed) {
  ASSERT_TRUE(test_machine::AddConnection(u"\\\\srv\\Shared", u"srv", kUiDriver));
  HANDLE connection = Open(u"\\\\srv\\Shared");
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(test_machine::AddPrinter(u"Client", kUiDriver));
  HANDLE client = Open(u"Client");
  SetPrinterValue(client, u"ClientName", u"pc7");
  SetPrinterValue(client, u"KOLTPrinterName", u"Other");
  SetPrinterValue(connection, u"KOLTPrinterName", u"Other");
  EXPECT_EQ(IsPrinterRenamed(printer_, nullptr), 0);
  EXPECT_EQ(IsPrinterRenamed(printer_, Info(printer_)), 1);  // nothing published yet
  SetPrinterValue(printer_, u"KOLTPrinterName", u"SAMPLE");
  EXPECT_EQ(IsPrinterRenamed(printer_, Info(printer_)), 0);  // case ignored
  SetPrinterValue(printer_, u"KOLTPrinterName", u"Old name");
  EXPECT_EQ(IsPrinterRenamed(printer_, Info(printer_)), 1);
  EXPECT_EQ(IsPrinterRenamed(connection, Info(connection)), 0);
  EXPECT_EQ(IsPrinterRenamed(client, Info(client)), 0);
}

// A published name that cannot be read (the spooler fails the read) tells nothing about a
// rename: the queue is not treated as renamed and nothing is carried over.
TEST_F(FirstUseTest, AnUnreadablePublishedNameIsNoRename) {
  SetPrinterValue(printer_, u"KOLTPrinterName", u"Old name");
  PrinterContext* context =
      CreateContextForMode(printer_, printer_, nullptr, kModeInterface, Info(printer_), nullptr);
  ASSERT_NE(context, nullptr);
  const PRINTER_INFO_2W* info = Info(printer_);
  winsub::faults::FailOnward(true);
  winsub::faults::FailPrinterDataReads(1);
  int renamed = IsPrinterRenamed(printer_, info);
  int handled = HandlePrinterRename(context);
  winsub::faults::FailPrinterDataReads(0);
  winsub::faults::FailOnward(false);
  EXPECT_EQ(renamed, 0);
  EXPECT_EQ(handled, 0);
  // The old name stays published: readable again, it is a rename.
  EXPECT_EQ(IsPrinterRenamed(printer_, info), 1);
  DisposePrinterContext(context, 1);
}

TEST_F(FirstUseTest, ARenamedQueueTakesItsOldSectionNewStampsAndItsNameRepublished) {
  TerminalServices(true);
  SetPrinterValue(printer_, u"KOLTPrinterName", u"Old name");
  WCHAR relayIni[MAX_PATH] = {};
  ASSERT_TRUE(GetDataFolderByHandle(relayIni, MAX_PATH, printer_));
  std::u16string relay = std::u16string(relayIni) + u"\\QV71N857.ini";
  CreateDirectoryW(relayIni, nullptr);
  Put(relay, u"Kept", u"yes", u"Old name");
  PrinterContext* context =
      CreateContextForMode(printer_, printer_, nullptr, kModeInterface, Info(printer_), nullptr);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(HandlePrinterRename(context), 1);
  EXPECT_EQ(Get(relay, u"Kept"), u"yes");
  EXPECT_EQ(Get(Ini(0), u"DrvFirstInstTime"), kClockStamp);
  EXPECT_EQ(IsPrinterRenamed(printer_, Info(printer_)), 0);
  // The same name again is left alone.
  EXPECT_EQ(HandlePrinterRename(context), 0);
  DisposePrinterContext(context, 1);
}

// The keys a renamed queue takes over go into its section in one write: whichever profile write
// fails, the section holds all of them or none (one write per key used to lose only some), the
// new name is published only once they are stored, and a plain retry stores them all.
TEST_F(FirstUseTest, ARenamedQueueTakesItsDeploymentKeysInOneWrite) {
  PrinterContext* context =
      CreateContextForMode(printer_, printer_, nullptr, kModeInterface, Info(printer_), nullptr);
  ASSERT_NE(context, nullptr);
  const char16_t* keys[] = {u"MergeKey", u"APIAPLName", u"PresetRefresh"};
  // Renamed, the queue keeps its settings in the data folder's INI.
  auto stored = [this](const char16_t* key) {
    WCHAR text[300] = {};
    IniGetString(kUiPrinter, key, u"<none>", text, 300, Ini(0).c_str());
    return std::u16string(text) != u"<none>";
  };
  for (int failed = 1; failed <= 8; ++failed) {
    SCOPED_TRACE(testing::Message() << "write " << failed << " failed");
    DeleteFileW(Ini(0).c_str());
    SetPrinterValue(printer_, u"KOLTPrinterName", u"Old name");
    winsub::faults::FailProfileWrites(failed);
    int handled = HandlePrinterRename(context);
    winsub::faults::FailProfileWrites(0);
    for (const char16_t* key : keys) EXPECT_EQ(stored(key), stored(keys[0])) << winsub::Utf16ToUtf8(key);
    bool published = IsPrinterRenamed(printer_, Info(printer_)) == 0;
    EXPECT_EQ(published, handled == 1);
    if (published) EXPECT_TRUE(stored(keys[0]));
    // The next sheet, as it comes: the old name is still published unless all was stored.
    EXPECT_EQ(HandlePrinterRename(context), published ? 0 : 1);
    for (const char16_t* key : keys) EXPECT_TRUE(stored(key)) << winsub::Utf16ToUtf8(key);
    EXPECT_EQ(IsPrinterRenamed(printer_, Info(printer_)), 0);
  }
  DisposePrinterContext(context, 1);
}

// A sheet that may not publish the new name (every printer-data write refused) stores the
// carry-over once: the sheets after it stamp nothing again, which would reinstall every
// terminal-server user, and only try the publication. Another old name is carried again.
TEST_F(FirstUseTest, ACarryOverWhosePublicationIsRefusedIsNotDoneAgain) {
  TerminalServices(true);
  SetPrinterValue(printer_, u"KOLTPrinterName", u"Old name");
  PrinterContext* context =
      CreateContextForMode(printer_, printer_, nullptr, kModeInterface, Info(printer_), nullptr);
  ASSERT_NE(context, nullptr);
  winsub::faults::FailPrinterDataWrites(winsub::faults::kEveryCall);
  EXPECT_EQ(HandlePrinterRename(context), 1);
  EXPECT_EQ(IsPrinterRenamed(printer_, Info(printer_)), 1);
  EXPECT_EQ(Get(Ini(0), u"DrvFirstInstTime"), kClockStamp);
  EXPECT_EQ(Get(Ini(0), u"RenameCarriedFrom"), u"Old name");
  winsub::host::AdvanceClock(60000);
  EXPECT_EQ(HandlePrinterRename(context), 1);
  winsub::faults::FailPrinterDataWrites(0);
  EXPECT_EQ(Get(Ini(0), u"DrvFirstInstTime"), kClockStamp);
  EXPECT_EQ(HandlePrinterRename(context), 1);
  EXPECT_EQ(IsPrinterRenamed(printer_, Info(printer_)), 0);
  EXPECT_EQ(Get(Ini(0), u"DrvFirstInstTime"), kClockStamp);
  EXPECT_EQ(Get(Ini(0), u"RenameCarriedFrom", kUiPrinter), u"");
  // Copied from another queue later: carried over and stamped again.
  SetPrinterValue(printer_, u"KOLTPrinterName", u"Other");
  EXPECT_EQ(HandlePrinterRename(context), 1);
  EXPECT_EQ(Get(Ini(0), u"DrvFirstInstTime"), u"20231114221420");
  DisposePrinterContext(context, 1);
}

// The carry-over gathers its keys per section of each INI and writes each section once: on a
// large per-user INI every write replaces the file, so one write per key took seconds.
TEST_F(FirstUseTest, TheCarryOverWritesEachSectionOnce) {
  TerminalServices(true);
  SetPrinterValue(printer_, u"KOLTPrinterName", u"Old name");
  PrinterContext* context =
      CreateContextForMode(printer_, printer_, nullptr, kModeInterface, Info(printer_), nullptr);
  ASSERT_NE(context, nullptr);
  winsub::faults::RecordProfileWrites(true);
  EXPECT_EQ(HandlePrinterRename(context), 1);
  winsub::faults::RecordProfileWrites(false);
  std::map<std::u16string, int> perSection;
  for (const winsub::faults::ProfileWrite& write : winsub::faults::RecordedProfileWrites())
    ++perSection[write.file + u" [" + write.section + u"]"];
  // The settings INI (deployment keys, stored items, the delete of BatchInstRst, the stamps) and
  // the installer INI.
  EXPECT_EQ(perSection.size(), 2u);
  for (const auto& [section, count] : perSection) EXPECT_EQ(count, 1) << winsub::Utf16ToUtf8(section);
  EXPECT_EQ(Get(Ini(0), u"DrvInstTime"), kClockStamp);
  EXPECT_EQ(Get(Ini(0), u"PresetRefresh"), u"0");
  DisposePrinterContext(context, 1);
}

TEST_F(FirstUseTest, AQueueWithAClientNameIsNeverTreated) {
  SetPrinterValue(printer_, u"ClientName", u"pc7");
  SetPrinterValue(printer_, u"KOLTPrinterName", u"Old name");
  EXPECT_EQ(HasClientName(printer_), 1);
  PrinterContext* context =
      CreateContextForMode(printer_, printer_, nullptr, kModeInterface, Info(printer_), nullptr);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(HandlePrinterRename(context), 0);
  DisposePrinterContext(context, 1);
  WCHAR published[kPrinterNameChars] = {};
  DWORD type = 0, needed = 0;
  WCHAR name[] = u"KOLTPrinterName";
  GetPrinterDataW(printer_, name, &type, reinterpret_cast<LPBYTE>(published), sizeof published, &needed);
  EXPECT_EQ(std::u16string(published), u"Old name");
}

// ---- The gate -----------------------------------------------------------------------------------

TEST_F(FirstUseTest, ATerminalServerUserIsInstalledInTheirOwnFolder) {
  TerminalServices(true);
  Put(Ini(0), u"DrvFirstInstTime", u"20230101000000");
  Put(Ini(0), u"DrvInstTime", u"20230101000000");
  ASSERT_EQ(Gate(printer_), 1);
  std::u16string alice = Ini(1);
  EXPECT_EQ(Get(alice, u"DrvInstTime"), kClockStamp);
  EXPECT_EQ(Get(alice, u"DrvInstType"), u"1");
  EXPECT_EQ(Get(alice, u"DrvDefJobMergePath"), Folder(alice) + u"\\RMP");
  EXPECT_EQ(Get(Ini(0), u"DrvInstTime"), u"20230101000000");  // the shared stamps stay
  winsub::machine::SetSetting("user.name", "bob");
  ResetEnvironmentCaches();
  std::u16string bob = Ini(1);
  ASSERT_NE(bob, alice);
  ASSERT_EQ(Gate(printer_), 1);
  EXPECT_EQ(Get(bob, u"DrvInstTime"), kClockStamp);
}

// This small model installs no list; a user INI with one is corrected once, then left alone.
TEST_F(FirstUseTest, AUserWithAListIsCorrectedOnceThenLeftAlone) {
  TerminalServices(true);
  ASSERT_EQ(Gate(printer_), 1);
  std::u16string alice = Ini(1);
  Put(alice, u"Count", u"0");
  ASSERT_EQ(Gate(printer_), 1);
  EXPECT_EQ(Get(alice, u"TSIniCorrectDone"), u"1");
  winsub::host::AdvanceClock(60000);
  FILETIME before = WriteTime(alice);
  ASSERT_EQ(Gate(printer_), 1);
  FILETIME after = WriteTime(alice);
  EXPECT_EQ(CompareFileTime(&before, &after), 0);
}

TEST_F(FirstUseTest, ANewerSharedInstallationRefreshesTheUserOnlyWithBothListVersions) {
  TerminalServices(true);
  ASSERT_EQ(Gate(printer_), 1);
  Put(Ini(1), u"Count", u"0");
  ASSERT_EQ(Gate(printer_), 1);
  Put(Ini(0), u"DrvInstTime", u"20991231000000");
  WORD kind = 0;
  ASSERT_EQ(GetUserInstallKind(printer_, &kind, nullptr), 1);
  EXPECT_EQ(kind, kUserInstallRefresh);
  winsub::host::AdvanceClock(1000);
  // Without the shared lists' version the refresh has nothing to compare and does nothing.
  ASSERT_EQ(Gate(printer_), 1);
  EXPECT_EQ(Get(Ini(1), u"DrvInstTime"), kClockStamp);
  Put(Ini(0), u"RstVersion", u"330", u"us");
  Put(Ini(1), u"RstVersion", u"330", u"us");
  ASSERT_EQ(Gate(printer_), 1);
  EXPECT_EQ(Get(Ini(1), u"DrvInstTime"), u"20231114221321");
  ASSERT_EQ(GetUserInstallKind(printer_, &kind, nullptr), 1);
  EXPECT_EQ(kind, kUserInstallRefresh);  // the shared stamp is still later than the clock
}

// Kept as specified: stamps are local time, so a clock put back between the user's stamp and a
// later installation hides that installation from the text comparison until the clock passes.
TEST_F(FirstUseTest, AStampWrittenAfterTheClockWentBackDoesNotRefresh) {
  TerminalServices(true);
  ASSERT_EQ(Gate(printer_), 1);
  winsub::machine::SetSetting("clock.utc_offset", "-60");
  ASSERT_EQ(WriteInstallStamps(printer_, nullptr, nullptr, 1, kStampSharedIni), 1);
  WORD kind = 99;
  ASSERT_EQ(GetUserInstallKind(printer_, &kind, nullptr), 1);
  EXPECT_EQ(kind, kUserInstallNone);
}

TEST_F(FirstUseTest, AConnectionsFirstUseFollowsItsMarkers) {
  ASSERT_TRUE(test_machine::AddConnection(u"\\\\srv\\Shared", u"srv", kUiDriver));
  ASSERT_TRUE(test_machine::AddConnection(u"\\\\srv\\Other", u"srv", kUiDriver));
  HANDLE connection = Open(u"\\\\srv\\Shared");
  HANDLE other = Open(u"\\\\srv\\Other");
  ASSERT_NE(connection, nullptr);
  ASSERT_NE(other, nullptr);
  const char16_t* section = Info(connection)->pPrinterName;
  std::u16string shared = Ini(0, connection);
  ASSERT_TRUE(test_machine::MakeDriveDirectory(Folder(shared)));
  // Under terminal services the first use only writes the two markers.
  TerminalServices(true);
  ASSERT_EQ(Gate(connection), 1);
  EXPECT_EQ(Get(shared, u"BatchInstallDone", section), u"1");
  EXPECT_EQ(Get(shared, u"DrvInstVersion", section), u"9.01");
  EXPECT_EQ(Get(shared, u"DrvInstTime", section), u"");
  // An older installed version gets the defaults again and the new version.
  TerminalServices(false);
  Put(shared, u"DrvInstVersion", u"8.00", section);
  ASSERT_EQ(Gate(connection), 1);
  EXPECT_EQ(Get(shared, u"DrvInstVersion", section), u"9.01");
  // An equal version does nothing.
  winsub::host::AdvanceClock(60000);
  FILETIME before = WriteTime(shared);
  ASSERT_EQ(Gate(connection), 1);
  FILETIME after = WriteTime(shared);
  EXPECT_EQ(CompareFileTime(&before, &after), 0);
  // The capability entry never installs a connection.
  Put(shared, u"DrvInstVersion", u"8.00", section);
  ASSERT_EQ(Gate(connection, 0), 1);
  EXPECT_EQ(Get(shared, u"DrvInstVersion", section), u"8.00");
  // Without terminal services a new connection is installed under the install flag.
  const char16_t* otherSection = Info(other)->pPrinterName;
  ASSERT_EQ(Gate(other), 1);
  EXPECT_EQ(Get(shared, u"DrvInstVersion", otherSection), u"9.01");
  EXPECT_EQ(InstallWorkActive(), 0);
}

// Without terminal services a connection whose server names a client data folder has that
// folder's lists brought to the model's settings version.
TEST_F(FirstUseTest, AClientDataFolderIsUpgradedToTheSettingsVersion) {
  ASSERT_TRUE(test_machine::AddConnection(u"\\\\srv\\Shared", u"srv", kUiDriver));
  HANDLE connection = Open(u"\\\\srv\\Shared");
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\Windows\\Temp"));
  SetPrinterValue(connection, u"_KOLTDirectoryClient", u"%SystemRoot%\\Temp");
  TerminalServices(false);
  std::u16string client = Ini(0, connection);
  ASSERT_EQ(client, u"C:\\Windows\\Temp\\_kolt\\QV48L856.ini");
  ASSERT_TRUE(test_machine::MakeDriveDirectory(Folder(client)));
  const char16_t* section = Info(connection)->pPrinterName;
  // The capability entry (flag 0) reaches the folder too: it only skips the first use.
  ASSERT_EQ(Gate(connection, 0), 1);
  EXPECT_EQ(Get(client, u"RstVersion", u"us"), u"330");
  EXPECT_EQ(Get(client, u"DrvInstVersion", section), u"9.01");
  // Equal versions: nothing to do.
  winsub::host::AdvanceClock(60000);
  FILETIME before = WriteTime(client);
  ASSERT_EQ(Gate(connection, 0), 1);
  FILETIME after = WriteTime(client);
  EXPECT_EQ(CompareFileTime(&before, &after), 0);
  // Lists of an older layout, or of a version that is no number, are installed again.
  for (const char16_t* stored : {u"250", u"abc"}) {
    Put(client, u"RstVersion", stored, u"us");
    Put(client, u"DrvInstVersion", u"8.00", section);
    ASSERT_EQ(Gate(connection, 0), 1);
    EXPECT_EQ(Get(client, u"RstVersion", u"us"), u"330") << Narrow(stored);
    EXPECT_EQ(Get(client, u"DrvInstVersion", section), u"9.01") << Narrow(stored);
  }
}

TEST_F(FirstUseTest, AFailedGateLeavesTheInstallFlagDownAndMarksOnlyWorkDone) {
  TerminalServices(true);
  std::u16string alice = Ini(1);
  // The process-wide caches a first context fills are not the gate's to free.
  DisposePrinterContext(CreateContextForMode(printer_, printer_, nullptr, kModeInterface, nullptr, nullptr),
                        1);
  // Every allocation from the n-th on fails, so each run stops somewhere in the middle.
  FaultLoopResult result = FailEach(
      {FaultKind::kAllocation, FaultSpan::kFromThenOn},
      [&] {
        DeleteFileW(alice.c_str());
        return Gate(printer_) == 1;
      },
      [&] {
        EXPECT_EQ(InstallWorkActive(), 0);
        // The stamps come after the user's job folders, the last work before them.
        if (!Get(alice, u"DrvInstTime").empty()) EXPECT_FALSE(Get(alice, u"DrvDefJobMergePath").empty());
      },
      {.stride = 37, .throughEveryAllocation = true});
  EXPECT_TRUE(result.succeeded);
  EXPECT_GT(result.failures, 0u);
  DeleteFileW(alice.c_str());
  EXPECT_EQ(Gate(printer_), 1);
  EXPECT_EQ(Get(alice, u"DrvInstTime"), kClockStamp);
}

}  // namespace

}  // namespace first_use_test
