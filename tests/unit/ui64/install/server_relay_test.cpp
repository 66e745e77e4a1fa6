// The server relay against the relay fake and its server process: the connection \\SRV\P of
// this machine (terminal services on) relays printer P of a second machine. What the client gets
// (files, printer data, flags), the calls the fake saw, the server kinds, each export failing in
// turn, the server DEVMODE, the light relay behind its build switch, and the merge's guard.
#include "ui64/install/server_relay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "services_machine.h"
#include "settings/item_store.h"
#include "ui64/entry/first_use_gate.h"
#include "ui_context_fixture.h"
#include "winsub/files.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/profile.h"

namespace {
// Relays a printer between two machine roots: the fixture's own is the client, and a second one
// beside it, made by the host program, is the server. The tests steer the relay fake through
// "fake.relay." settings, run a relay, fetch or merge, and then read the client's files, the
// queue's printer data and the fake's call log. DuveloConnection and DuveloIni carry the state
// from step to step: absent before a relay, 1 after it, and DuveloIni 2 once the lists are merged.
// The log keeps growing, so tests clear it before counting the calls of a later step.
constexpr char16_t kRelayQueue[] = u"\\\\SRV\\P";
constexpr char16_t kRelaySwitch[] = u"Software\\MELVO\\Orvel Printer Driver";
constexpr char16_t kRelayServerProgramPath[] = u"C:\\Windows\\system32\\ZTRELAYSRV.EXE";
constexpr char16_t kRelayClientFolder[] = u"C:\\_kolt\\SRVP\\";
// The first preset lies in a subfolder and the other two files do not, so the downloads show that
// all land side by side in the client folder under their bare names.
constexpr char kRelayServerUserIni[] =
    "[P]\r\nCount=2\r\nPresetList0=C:\\_kolt\\lists\\relayed.rst\r\nPresetList0Name=Relayed\r\n"
    "PresetList1=C:\\_kolt\\second.rst\r\nQualityCount=1\r\nQualityList0=C:\\_kolt\\quality.rsq\r\n";
// What Flag() returns for a value it cannot read. The tests expect only 1 or 2 from a stored flag,
// so it cannot be confused with one.
constexpr DWORD kRelayAbsent = 0xFFFFFFFF;
constexpr DWORD kRelayFailure = 31;

// A file that cannot be opened reads as empty text, so a test that expects an empty file must also
// check that it exists.
std::string RelayReadHostFile(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Keeps a second machine beside the one of the base class. context_ is made for the connection and
// not for the local printer, and Flag() reads through the same connection.
class ServerRelayTest : public UiContextTest {
 protected:
  ServerRelayTest() : UiContextTest(kByTest) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    // An earlier test of this process may have left a terminal-services answer for the same
    // driver directory; the first-use kinds the merge asks for depend on it.
    ResetEnvironmentCaches();
    // Lies beside root_ and not inside it, so this fixture has to remove it itself.
    server_ = root_ + "-server";
    // The server is installed by a separate run of the host program. Its output is discarded, so
    // the exit status is the only sign of a failure.
    std::string install = std::string(KOLTHOST_PATH) + " install --root " + server_ +
                          " --printer P --model " + SourcePath("samples/KOLTFEND.RPD") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0);
    // The server's files use its own printer name, P, as the section, while the client knows the
    // same queue as \\SRV\P.
    PutServerFile("QV71N857.ini", "[P]\r\nBidiFlag=1\r\nBidiFunc=3\r\n");
    PutServerFile("QV48L856.ini", kRelayServerUserIni);
    for (const char* file : {"lists/relayed.rst", "second.rst", "quality.rsq"})
      PutServerFile(file, std::string("[P]\r\nRstMachine=") + file + "\r\n");
    ASSERT_TRUE(
        winsub::host::InstallFile(FAKE_ZUDUZODU_PATH, services_test::SystemDirectory() + u"\\ZUDUZODU.dll"));
    // Puts the host program at the path that the next line gives the fake as its server program.
    std::filesystem::create_symlink(KOLTHOST_PATH, HostPath(kRelayServerProgramPath));
    winsub::machine::SetSetting("fake.relay.program", "C:\\Windows\\system32\\ZTRELAYSRV.EXE");
    // The switch, the DLL installed above and the terminal-services answer below are the three
    // conditions for an available relay; with one of them missing the fake would not be called.
    services_test::SetHklmDword(kRelaySwitch, u"ZTBIDI_FLG", 1);
    services_test::InstallTerminalServicesHelper(test_machine::kDriverDir);
    winsub::machine::SetSetting("fake.tse.answer", "1");
    ASSERT_TRUE(test_machine::AddConnection(kRelayQueue, u"\\\\SRV", kUiDriver));
    connection_ = Open(kRelayQueue);
    ASSERT_NE(connection_, nullptr);
    winsub::machine::SetSetting("fake.relay.server", server_);
    // Made last, when the switch, the DLL, the connection and the server are all in place.
    context_ = InterfaceContext(connection_);
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    DestroyContext();
    // The bitmap and the cached environment answers belong to the process, not to the fixture, and
    // would otherwise reach the next test.
    OverrideFeatureBitmap(nullptr);
    ResetEnvironmentCaches();
    UiContextTest::TearDown();
    std::filesystem::remove_all(server_);
  }

  void PutServerFile(const std::string& name, const std::string& text) {
    // Creating "lists" also creates the "_kolt" folder above it, so files of either place can be
    // written.
    std::filesystem::create_directories(server_ + "/drives/c/_kolt/lists");
    std::ofstream(server_ + "/drives/c/_kolt/" + name, std::ios::binary) << text;
  }
  // The server is another machine with settings of its own, so they are changed by a run of the
  // host program. SetSetting reaches only the client's machine.
  void SetServer(const std::string& setting) {
    std::string command =
        std::string(KOLTHOST_PATH) + " machine set " + server_ + " " + setting + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  DWORD Flag(const char16_t* name) {
    DWORD value = 0, type = 0, needed = 0;
    // GetPrinterDataW takes the name as a pointer to writable text, hence the copy.
    std::u16string copy = name;
    // The buffer holds four bytes. Longer data makes the call fail and counts as absent, while
    // shorter data leaves the upper bytes at zero.
    if (GetPrinterDataW(connection_, copy.data(), &type, reinterpret_cast<BYTE*>(&value), sizeof(value),
                        &needed) != ERROR_SUCCESS)
      return kRelayAbsent;
    return value;
  }
  bool ClientHas(const std::u16string& file) {
    return std::filesystem::exists(HostPath(kRelayClientFolder + file));
  }
  std::string ClientText(const std::u16string& file) {
    return RelayReadHostFile(HostPath(kRelayClientFolder + file));
  }
  static std::string Log() { return winsub::machine::GetSetting("fake.relay.log", ""); }
  static void ClearLog() { winsub::machine::SetSetting("fake.relay.log", ""); }
  // The export names of the log, in order.
  static std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    std::istringstream lines(Log());
    // A line starts with the export's name, followed by a space and its arguments. A line with no
    // space is kept whole.
    for (std::string line; std::getline(lines, line);) calls.push_back(line.substr(0, line.find(' ')));
    return calls;
  }
  static size_t Count(const std::vector<std::string>& calls, const std::string& name) {
    size_t n = 0;
    // Whole names are compared, which keeps ZTGetPrinterData apart from ZTGetPrinterDataSize and
    // ZTPrintConfigConnect apart from ZTPrintConfigConnectEx.
    for (const std::string& call : calls) n += call == name;
    return n;
  }

  std::string server_;
  HANDLE connection_ = nullptr;
};

TEST_F(ServerRelayTest, ANewConnectionTakesTheServersFilesAndValuesOnce) {
  ASSERT_EQ(RelayIfNotConnected(context_), 1) << Log();
  EXPECT_EQ(Flag(u"DuveloConnection"), 1u);
  EXPECT_EQ(Flag(u"DuveloIni"), 1u);
  EXPECT_EQ(Flag(u"PresetRefresh"), 1u);
  EXPECT_NE(ClientText(u"QV71N857.ini").find("BidiFunc=3"), std::string::npos);
  EXPECT_NE(ClientText(u"QV48L856.ini").find("PresetList0Name=Relayed"), std::string::npos);
  EXPECT_NE(ClientText(u"QV48L856.ini").find("DuveloFlg=1"), std::string::npos);
  for (const char16_t* file : {u"relayed.rst", u"second.rst", u"quality.rsq"}) EXPECT_TRUE(ClientHas(file));
  std::vector<std::string> calls = Calls();
  // Guards the iterator arithmetic and the index below, which need at least four and two calls.
  ASSERT_GE(calls.size(), 6u) << Log();
  const std::vector<std::string> opening = {"ZTGetServerType", "ZTSaveInformationClear",
                                            "ZTPrintConfigConnectEx", "ZTClientOSType"};
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), opening) << Log();
  // The DEVMODE is set only after the connection for the files and values has been closed.
  EXPECT_EQ(calls[calls.size() - 2], "ZTPrintConfigDisConnect") << Log();
  EXPECT_EQ(calls.back(), "ZTSetDevmode") << Log();
  EXPECT_NE(Log().find("QV48L816.DLL DrvConvertDevMode"), std::string::npos) << Log();
  // The path is sent with %SystemDrive% unexpanded.
  EXPECT_NE(Log().find("ZTRegFileGetSize %SystemDrive%\\_kolt\\QV71N857.ini 1 (null)"), std::string::npos);
  EXPECT_NE(Log().find("%SystemDrive%\\_kolt\\SRVP\\relayed.rst"), std::string::npos);
  EXPECT_GT(Count(calls, "ZTGetPrinterDataSize"), 0u);
  // Relayed once: a second installation asks nothing.
  ClearLog();
  // The answer is 1 again although nothing was done: it means that the queue is connected, not
  // that a relay took place.
  EXPECT_EQ(RelayIfNotConnected(context_), 1);
  EXPECT_EQ(Log(), "");
}

TEST_F(ServerRelayTest, EachServerKindHasItsAnswer) {
  struct Case {
    int kind;
    int relayed;
    bool cleared;  // ZTSaveInformationClear asked
    int clearAnswer;
  };
  // 17 and 18 are cleared and relayed, 19 is cleared but not relayed, and 20 is left alone
  // altogether.
  const Case cases[] = {{17, 1, true, 1}, {18, 1, true, 1}, {19, 0, true, 0}, {20, 0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetServer("fake.relay.kind=" + std::to_string(c.kind));
    ClearLog();
    // Calls the relay directly, because RelayIfNotConnected would do nothing once the first case
    // had succeeded.
    EXPECT_EQ(RelayServerConfiguration(context_), c.relayed) << Log();
    EXPECT_EQ(Count(Calls(), "ZTSaveInformationClear"), c.cleared ? 1u : 0u);
    // A 19 is cleared as a 17 and connects to nothing.
    if (c.kind == 19) {
      EXPECT_NE(Log().find("ZTSaveInformationClear \\\\SRV\\P 17"), std::string::npos) << Log();
    }
    if (!c.relayed) {
      EXPECT_EQ(Count(Calls(), "ZTPrintConfigConnectEx"), 0u);
    }
    // Comes after the counts above, since for some kinds this call adds a ZTSaveInformationClear
    // of its own to the log.
    EXPECT_EQ(ClearServerSavedInformation(context_), c.clearAnswer);
    DWORD kind = 0;
    EXPECT_EQ(QueryServerKindByName(connection_, kRelayQueue, &kind), 1);
    EXPECT_EQ(kind, static_cast<DWORD>(c.kind));
    std::vector<BYTE> block(1236);
    // Starts at -1 because the kind must be reported even when no DEVMODE is fetched, which is so
    // for all kinds here but 18.
    int reported = -1;
    EXPECT_EQ(FetchServerDevmode(context_, block.data(), &reported), c.kind == 18 ? 1 : 0);
    EXPECT_EQ(reported, c.kind);
  }
}

TEST_F(ServerRelayTest, AnExportFailingInTurnWritesNoFlagAndTheNextRelayRuns) {
  const char* exports[] = {
      "ZTGetServerType",  "ZTSaveInformationClear", "ZTPrintConfigConnectEx",  "ZTClientOSType",
      "ZTRegFileGetSize", "ZTGetDataFile",          "ZTPrintConfigDisConnect", "ZTSetDevmode"};
  // The list runs from the first call of a relay to the last, ZTSetDevmode. Even a failure there
  // leaves both flags unwritten, so the flags must come after all the calls.
  for (const char* name : exports) {
    SCOPED_TRACE(name);
    std::string setting = std::string("fake.relay.fail.") + name;
    winsub::machine::SetSetting(setting, std::to_string(kRelayFailure));
    // Each pass has to start a new relay, which works only because the failed one before left no
    // flag saying that the queue is connected.
    EXPECT_EQ(RelayIfNotConnected(context_), 0) << Log();
    EXPECT_EQ(Flag(u"DuveloConnection"), kRelayAbsent);
    EXPECT_EQ(Flag(u"DuveloIni"), kRelayAbsent);
    // Switched off again so that only one export fails at a time.
    winsub::machine::SetSetting(setting, "0");
  }
  EXPECT_EQ(RelayIfNotConnected(context_), 1) << Log();
  EXPECT_EQ(Flag(u"DuveloConnection"), 1u);
}

TEST_F(ServerRelayTest, OnlyAServerDevmodeOfTheSystemsSizeIsFetched) {
  // 1236 bytes is the size the fetch accepts. The function is given no length, so the buffer must
  // be at least that large.
  std::vector<BYTE> block(1236, 0xCD);
  int kind = 0;
  ASSERT_EQ(FetchServerDevmode(context_, block.data(), &kind), 1) << Log();
  // The size of a DEVMODE is its public part plus the driver's private part, and together they
  // must fill the buffer exactly.
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(block.data())->dmSize +
                reinterpret_cast<DEVMODEW*>(block.data())->dmDriverExtra,
            1236);
  EXPECT_EQ(Count(Calls(), "ZTPrintConfigDisConnect"), 1u);
  // The fake now reports 1000 bytes. The size is asked first, so the refusal comes before the data
  // export is called and the buffer keeps its pattern.
  winsub::machine::SetSetting("fake.relay.size.ZTDevmodeSize", "1000");
  ClearLog();
  std::vector<BYTE> untouched(1236, 0xCD);
  EXPECT_EQ(FetchServerDevmode(context_, untouched.data(), &kind), 0);
  EXPECT_EQ(untouched, std::vector<BYTE>(1236, 0xCD));
  EXPECT_EQ(Count(Calls(), "ZTDevmode"), 0u);
  // The connection is closed on the refusal too; leaving early must not skip that.
  EXPECT_EQ(Count(Calls(), "ZTPrintConfigDisConnect"), 1u);
}

TEST_F(ServerRelayTest, AnEmptyDeviceResultIniLeavesAnEmptyFileAndTheRelayGoesOn) {
  winsub::machine::SetSetting("fake.relay.size.ZTRegFileGetSize", "0");
  ASSERT_EQ(RelayServerConfiguration(context_), 1) << Log();
  // Checked before the text, because a missing file would read as empty as well.
  ASSERT_TRUE(ClientHas(u"QV71N857.ini"));
  EXPECT_EQ(ClientText(u"QV71N857.ini"), "");
  // A reported size of 0 means that no download is requested at all.
  EXPECT_EQ(Count(Calls(), "ZTGetDataFile"), 0u);
}

TEST_F(ServerRelayTest, APresetWithoutAFolderStopsTheRemainingDownloads) {
  std::string ini = kRelayServerUserIni;
  std::string listed = "C:\\_kolt\\lists\\relayed.rst";
  // Only the first listed preset loses its folder. The two files after it still have full paths,
  // yet they are not fetched either, and the relay as a whole still answers 1.
  ini.replace(ini.find(listed), listed.size(), "relayed.rst");
  PutServerFile("QV48L856.ini", ini);
  ASSERT_EQ(RelayServerConfiguration(context_), 1) << Log();
  EXPECT_TRUE(ClientHas(u"QV48L856.ini"));
  for (const char16_t* file : {u"relayed.rst", u"second.rst", u"quality.rsq"}) EXPECT_FALSE(ClientHas(file));
}

TEST_F(ServerRelayTest, AServerValueOfAnotherSizeIsNotStored) {
  // No value is accepted at a size of 3, so the relay asks for sizes and then requests none of the
  // data.
  winsub::machine::SetSetting("fake.relay.size.ZTGetPrinterDataSize", "3");
  ASSERT_EQ(RelayServerConfiguration(context_), 1) << Log();
  EXPECT_GT(Count(Calls(), "ZTGetPrinterDataSize"), 0u);
  EXPECT_EQ(Count(Calls(), "ZTGetPrinterData"), 0u);
}

TEST_F(ServerRelayTest, AListedPathWithParentStepsIsDownloadedByItsFileName) {
  std::string ini = kRelayServerUserIni;
  std::string listed = "C:\\_kolt\\lists\\relayed.rst";
  // The server's path is passed on unchanged, parent steps included; only the part after the last
  // backslash names the local copy.
  ini.replace(ini.find(listed), listed.size(), "C:\\_kolt\\sub\\..\\lists\\relayed.rst");
  PutServerFile("QV48L856.ini", ini);
  // Makes the folder that the path steps into and out of again on its way to "lists".
  std::filesystem::create_directories(server_ + "/drives/c/_kolt/sub");
  ASSERT_EQ(RelayServerConfiguration(context_), 1) << Log();
  EXPECT_TRUE(ClientHas(u"relayed.rst"));
  EXPECT_NE(
      Log().find(
          "ZTGetDataFile C:\\_kolt\\sub\\..\\lists\\relayed.rst %SystemDrive%\\_kolt\\SRVP\\relayed.rst"),
      std::string::npos)
      << Log();
}

TEST_F(ServerRelayTest, TheLightRelayTakesTheTableFilesOnlyAndRegistersNothing) {
  // The light relay has its own DLL name and switch.
  ASSERT_TRUE(
      winsub::host::InstallFile(FAKE_ZUDUZODU_PATH, services_test::SystemDirectory() + u"\\VOROZOVE.dll"));
  // SetUp turned on only the full relay's switch, which is another value of the same key.
  services_test::SetHklmDword(kRelaySwitch, u"DUVELO_FLG", 1);
  const DWORD lightOnly = 1;  // bit 0 without bit 7
  OverrideFeatureBitmap(&lightOnly);
  ASSERT_EQ(RelayLightIfNotConnected(context_), 1) << Log();
  EXPECT_EQ(Flag(u"DuveloConnection"), 1u);
  // The user lists are not part of a light relay, so the marker that a later merge looks for is
  // not set.
  EXPECT_EQ(Flag(u"DuveloIni"), kRelayAbsent);
  EXPECT_TRUE(std::filesystem::exists(HostPath(u"C:\\_kolt\\kolt\\QV71N857.ini")));
  EXPECT_FALSE(ClientHas(u"QV48L856.ini"));
  std::vector<std::string> calls = Calls();
  // The light relay connects through the plain export and the full one through the Ex form, so the
  // two counts show which of them ran.
  EXPECT_EQ(Count(calls, "ZTPrintConfigConnect"), 1u) << Log();
  EXPECT_EQ(Count(calls, "ZTPrintConfigConnectEx"), 0u);
  EXPECT_EQ(Count(calls, "ZTSetDevmode"), 0u);
  // The relayed device results reach this machine's own store.
  EXPECT_EQ(Flag(u"PresetRefresh"), 1u);
}

TEST_F(ServerRelayTest, TheFirstSheetMergesTheRelayedListsOnce) {
  ASSERT_EQ(RelayIfNotConnected(context_), 1) << Log();
  ASSERT_EQ(SyncServerIniData(context_, nullptr, nullptr), 1) << Log();
  // The step from 1 to 2 is recorded twice, in the queue's printer data and in the downloaded INI.
  EXPECT_EQ(Flag(u"DuveloIni"), 2u);
  EXPECT_NE(ClientText(u"QV48L856.ini").find("DuveloFlg=2"), std::string::npos);
  WCHAR folder[MAX_PATH] = {};
  ASSERT_NE(GetDataFolder(folder, MAX_PATH, context_), 0u);
  WCHAR text[MAX_PATH] = {};
  std::u16string ini = UserIniPath(context_);
  // The section is now the connection's name. The server's [P] holds the same lists, but with the
  // server's own paths, which the merge replaces with paths in the user's data folder.
  GetPrivateProfileStringW(kRelayQueue, u"PresetList0", u"", text, MAX_PATH, ini.c_str());
  EXPECT_EQ(std::u16string(text), std::u16string(folder) + u"\\relayed.rst");
  // Re-saved into the user's own data folder from the downloaded copy.
  EXPECT_TRUE(std::filesystem::exists(HostPath(std::u16string(folder) + u"\\relayed.rst")));
  GetPrivateProfileStringW(kRelayQueue, u"PresetList0Name", u"", text, MAX_PATH, ini.c_str());
  EXPECT_EQ(std::u16string(text), u"Relayed");
  GetPrivateProfileStringW(kRelayQueue, u"QualityList0", u"", text, MAX_PATH, ini.c_str());
  EXPECT_EQ(std::u16string(text), std::u16string(folder) + u"\\quality.rsq");
  // Merged once: the flag now says 2 and a second sheet leaves everything as it is.
  ClearLog();
  // 0 here means that there was nothing to merge, and the empty log shows that the server was not
  // asked either.
  EXPECT_EQ(SyncServerIniData(context_, nullptr, nullptr), 0);
  EXPECT_EQ(Log(), "");
}

// An application's sheet holds a handle that may only use the queue. A standard user's merge
// cannot write the queue's marker and says so; the next sheet of an administrator, again with
// such a handle, brings the marker up to the merge without merging again.
TEST_F(ServerRelayTest, TheMergeMarkerFollowsTheMergeThroughAUseOnlyHandle) {
  ASSERT_EQ(RelayIfNotConnected(context_), 1) << Log();
  struct Case {
    bool admin;
    int answer;
    DWORD marker;
  } cases[] = {{false, 0, 1u}, {true, 0, 2u}};
  // The order of the cases matters. The first sheet merges and sets DuveloFlg in the file to 2,
  // but the queue's marker stays at 1; the second finds the merge done and only raises the marker
  // to 2. Both answer 0.
  for (const Case& c : cases) {
    test_machine::SetAdministrator(c.admin);
    HANDLE use = Open(kRelayQueue, false);
    ASSERT_NE(use, nullptr);
    // A context apart from context_, made on the use-only handle, which is why it is ended inside
    // the loop.
    PrinterContext* sheet = MakeContext(use);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(SyncServerIniData(sheet, nullptr, nullptr), c.answer) << c.admin;
    EndContext(sheet);
    // Read through the fixture's own connection, not through the use-only handle being tested.
    EXPECT_EQ(Flag(u"DuveloIni"), c.marker) << c.admin;
    EXPECT_NE(ClientText(u"QV48L856.ini").find("DuveloFlg=2"), std::string::npos) << c.admin;
  }
  test_machine::SetAdministrator(true);
}

// A server printer name that fills the whole name buffer without a terminator is cut to the
// buffer's last character: the calls that name the server printer get what fits, never what
// lies past the buffer.
TEST_F(ServerRelayTest, AServerNameFillingItsBufferIsCutWithinIt) {
  // Forty characters more than the buffer holds, so the name has no terminator within it.
  winsub::machine::SetSetting("fake.relay.name", std::string(kRelayNameChars + 40, 'N'));
  // The result does not matter here; only the names in the log are judged.
  RelayIfNotConnected(context_);
  const std::string cut(kRelayNameChars - 1, 'N');
  // The space after the name shows that it ends exactly at the buffer's last usable character, and
  // the next check that no call carried even one more.
  EXPECT_NE(Log().find("ZTGetPrinterDataSize " + cut + " "), std::string::npos) << Log();
  EXPECT_EQ(Log().find(cut + "N"), std::string::npos) << Log();
}

TEST_F(ServerRelayTest, AUserIniInTheDataFolderItselfIsNeverMerged) {
  ASSERT_EQ(RelayIfNotConnected(context_), 1) << Log();
  // Built by hand and not loaded: the server's printer name is the only thing filled in, and it is
  // the section the lists would be taken from.
  RelaySession session{};
  WideCopy(session.serverPrinter, kRelayNameChars, u"P");
  WCHAR folder[MAX_PATH] = {};
  ASSERT_NE(GetDataFolder(folder, MAX_PATH, context_), 0u);
  std::u16string shared = std::u16string(folder) + u"\\QV48L856.ini";
  std::u16string own = UserIniPath(context_);
  // copy() adds no terminator, so the next line sets it. The context now takes a file directly in
  // the data folder for the user's INI.
  shared.copy(context_->workArea->userIniPath, shared.size());
  context_->workArea->userIniPath[shared.size()] = 0;
  EXPECT_EQ(MergeRelayedUserLists(&session, context_), 0);
  // The flag stays at 1, so the refused merge is not recorded as done.
  EXPECT_NE(ClientText(u"QV48L856.ini").find("DuveloFlg=1"), std::string::npos);
  // Gives the context its own path back before the fixture ends it.
  own.copy(context_->workArea->userIniPath, own.size());
  context_->workArea->userIniPath[own.size()] = 0;
}

// Last of the suite: a library once loaded may stay mapped after it is freed (it does in the
// sanitizer build), so a later load of the relay DLL from the same path would find this build.
TEST_F(ServerRelayTest, ADllWithoutTheConverterRegistrationBindsOnlyForTheLightRelay) {
  ASSERT_TRUE(winsub::host::InstallFile(FAKE_ZUDUZODU_NO_SET_DEVMODE_PATH,
                                        services_test::SystemDirectory() + u"\\ZUDUZODU.dll"));
  RelaySession session;
  EXPECT_EQ(LoadRelayHelper(&session, context_), 0);
  // The failed load may still hold its module, so it is released before the session is used again.
  UnloadRelayHelper(&session);
  EXPECT_EQ(LoadRelayHelperLight(&session, context_), 1);
  // The light load succeeds with this entry left null, so code using such a session must not call
  // it unchecked.
  EXPECT_EQ(session.entry.setDevmode, nullptr);
  UnloadRelayHelper(&session);
  // The full relay needs the missing export, so it does not start at all.
  EXPECT_EQ(RelayIfNotConnected(context_), 0);
}

}  // namespace
