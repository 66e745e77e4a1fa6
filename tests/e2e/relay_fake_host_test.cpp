// The relay fake and its server, two machines on one host: the client loads the fake from its
// system directory ("kolthost fake install ... relay"), the fake starts "kolthost relay-serve"
// on the server machine and answers the fifteen exports from there; downloads land on the
// client, the server records what changes it, and the client's settings script failures and
// sizes. "kolthost install --connection" adds the client's queue to the server's printer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_run.h"
#include "machine_fixture.h"
#include "prepared_folder.h"
#include "relay_exports.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/process_log.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace relay_fake_host_test {

namespace {
// As a string this is \\SRV\P, the client's name for the server's printer P; the server itself
// opens the same printer as plain P.
constexpr char16_t kRelayQueue[] = u"\\\\SRV\\P";
// 17 bytes without the terminating null, which is why the sizes below use sizeof minus 1. The CRLF
// pairs must survive the download unchanged.
constexpr char kRelayIni[] = "[P]\r\nBidiFlag=1\r\n";
const std::vector<BYTE> kRelayDeviceValue = {1, 2, 3, 4, 5, 6, 7, 8};

// A folder left by an earlier step counts as made. CreateDirectoryW makes one level only, so
// callers create a parent before its child.
bool RelayFolderMade(const char16_t* path) {
  return CreateDirectoryW(path, nullptr) || GetLastError() == static_cast<DWORD>(ERROR_ALREADY_EXISTS);
}

// The fifteen exports of one loaded fake.
struct RelayExports {
  // Twelve pointers are kept. ZTRegFileGetData, ZTSaveDevmodeClear and ZTPrintConfigConnect have
  // no field, because the tests check only that they are exported, through kRelayExportNames.
  ZTRegFileGetSizeFn fileSize;
  ZTGetPrinterDataFn printerData;
  ZTGetPrinterDataSizeFn printerDataSize;
  ZTDevmodeFn devmode;
  ZTDevmodeSizeFn devmodeSize;
  ZTSetDevmodeFn setDevmode;
  ZTGetDataFileFn dataFile;
  ZTPrintConfigDisConnectFn disconnect;
  ZTPrintConfigConnectExFn connectEx;
  ZTSaveInformationClearFn clear;
  ZTClientOSTypeFn clientOs;
  ZTGetServerTypeFn serverType;
};

constexpr const char* kRelayExportNames[] = {"ZTRegFileGetSize",
                                             "ZTRegFileGetData",
                                             "ZTGetPrinterData",
                                             "ZTGetPrinterDataSize",
                                             "ZTDevmode",
                                             "ZTDevmodeSize",
                                             "ZTSetDevmode",
                                             "ZTSaveDevmodeClear",
                                             "ZTGetDataFile",
                                             "ZTPrintConfigDisConnect",
                                             "ZTPrintConfigConnect",
                                             "ZTPrintConfigConnectEx",
                                             "ZTSaveInformationClear",
                                             "ZTClientOSType",
                                             "ZTGetServerType"};

// Each test gets a temporary folder with two machine roots, server and client. The process is
// attached to one of them at a time, so every Windows call acts on whichever was attached last;
// test bodies start on the client.
class RelayFakeHost : public ::testing::Test {
 protected:
  // The roots must be installed before either can be attached, and the server is filled before the
  // client is attached for the test. A fatal failure here makes gtest skip the test body, but
  // TearDown still runs.
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real path.
    std::string pattern = "/tmp/kolt-relay-fake-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    server_ = dir_ + "/server";
    client_ = dir_ + "/client";
    std::string model = " --printer P --model " + SourcePath("samples/KOLTFEND.RPD");
    prepared_folder::FolderSetup setup(dir_, dir_ + "/stderr");
    HostResult made = setup.Run("install --root " + server_ + model);
    ASSERT_EQ(made.exit, 0) << made.err;
    made = setup.Run("install --root " + client_ + model + " --connection SRV");
    ASSERT_EQ(made.exit, 0) << made.err;
    made = setup.Run("fake install --root " + client_ + " relay");
    ASSERT_EQ(made.exit, 0) << made.err;
    setup.Finish();
    ASSERT_TRUE(winsub::host::Attach(server_));
    PrepareServer();
    winsub::machine::Detach();
    ASSERT_TRUE(winsub::host::Attach(client_));
    // Relative to the client's root: from dir_/client, "../server" is dir_/server. The fake hands
    // this text unchanged to relay-serve as its --root.
    winsub::machine::SetSetting("fake.relay.server", "../server");
  }
  void TearDown() override {
    // The fake goes first because freeing it ends its server process, which works in the folder
    // deleted below. The pointer is null when a test has already freed the module.
    if (module_) FreeLibrary(module_);
    winsub::machine::Detach();
    std::system(("rm -rf " + dir_).c_str());
  }

  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir_ + "/stderr"); }

  // The server's printer P holds a device value, and its system drive the bidirectional INI; its
  // stored DEVMODE is kept for the comparison.
  void PrepareServer() {
    // Declared before the printer is opened with PRINTER_ALL_ACCESS and kept in scope until the
    // function returns, so it covers the write of the device value too.
    winsub::host::SpoolerRights administrator;
    HANDLE printer = nullptr;
    // OpenPrinterW takes a non-const name, hence a writable copy instead of the literal.
    std::u16string name = u"P";
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &all));
    std::vector<BYTE> value = kRelayDeviceValue;
    EXPECT_EQ(SetPrinterDataExW(printer, u"PrinterDriverData", u"DeviceValue", REG_BINARY, value.data(),
                                static_cast<DWORD>(value.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
    DWORD needed = 0;
    // The sizing call is expected to fail and only fills in needed, so its result is ignored. If
    // needed stays 0, the assertion after the real call stops the preparation.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> block(needed);
    ASSERT_TRUE(needed && GetPrinterW(printer, 2, block.data(), needed, &needed));
    // pDevMode points into block, so the bytes have to be copied out before block goes away.
    const DEVMODEW* stored = reinterpret_cast<PRINTER_INFO_2W*>(block.data())->pDevMode;
    ASSERT_NE(stored, nullptr);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(stored);
    // A DEVMODE is its public part followed by the driver's private bytes, and both lengths come
    // from the structure itself: dmSize 220 with dmDriverExtra 100 would copy 320 bytes. Using
    // sizeof(DEVMODEW) would drop the private part from the comparison.
    serverDevmode_.assign(bytes, bytes + stored->dmSize + stored->dmDriverExtra);
    ClosePrinter(printer);
    ASSERT_TRUE(RelayFolderMade(u"C:\\_kolt"));
    // Written on the server only, so a copy that later turns up on the client must have come
    // through the relay.
    HANDLE file = CreateFileW(u"C:\\_kolt\\QV71N857.ini", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, kRelayIni, sizeof kRelayIni - 1, &written, nullptr);
    CloseHandle(file);
  }

  // Loads the fake installed in the client's system directory.
  RelayExports Load() {
    // The handle goes into module_ so that ServerSetting or TearDown can free it. A test that
    // loads again must free the previous module first, or its handle is overwritten and its server
    // is not ended.
    module_ = LoadLibraryW(u"C:\\Windows\\system32\\ZUDUZODU.dll");
    EXPECT_NE(module_, nullptr);
    // Value initialization makes every pointer null, which is what the caller gets when the
    // library does not load.
    RelayExports e{};
    if (!module_) return e;
    e.fileSize = winsub::ProcAs<ZTRegFileGetSizeFn>(GetProcAddress(module_, "ZTRegFileGetSize"));
    e.printerData = winsub::ProcAs<ZTGetPrinterDataFn>(GetProcAddress(module_, "ZTGetPrinterData"));
    e.printerDataSize =
        winsub::ProcAs<ZTGetPrinterDataSizeFn>(GetProcAddress(module_, "ZTGetPrinterDataSize"));
    e.devmode = winsub::ProcAs<ZTDevmodeFn>(GetProcAddress(module_, "ZTDevmode"));
    e.devmodeSize = winsub::ProcAs<ZTDevmodeSizeFn>(GetProcAddress(module_, "ZTDevmodeSize"));
    e.setDevmode = winsub::ProcAs<ZTSetDevmodeFn>(GetProcAddress(module_, "ZTSetDevmode"));
    e.dataFile = winsub::ProcAs<ZTGetDataFileFn>(GetProcAddress(module_, "ZTGetDataFile"));
    e.disconnect =
        winsub::ProcAs<ZTPrintConfigDisConnectFn>(GetProcAddress(module_, "ZTPrintConfigDisConnect"));
    e.connectEx = winsub::ProcAs<ZTPrintConfigConnectExFn>(GetProcAddress(module_, "ZTPrintConfigConnectEx"));
    e.clear = winsub::ProcAs<ZTSaveInformationClearFn>(GetProcAddress(module_, "ZTSaveInformationClear"));
    e.clientOs = winsub::ProcAs<ZTClientOSTypeFn>(GetProcAddress(module_, "ZTClientOSType"));
    e.serverType = winsub::ProcAs<ZTGetServerTypeFn>(GetProcAddress(module_, "ZTGetServerType"));
    return e;
  }

  // Frees the fake (which ends its server) and reads a setting of the server machine.
  std::string ServerSetting(const std::string& name) {
    // Pointers obtained from Load are invalid after this, so it belongs at the end of a test.
    // Clearing module_ keeps TearDown from freeing it twice, and the client is attached again
    // before returning, so later reads concern the client.
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    winsub::machine::Detach();
    EXPECT_TRUE(winsub::host::Attach(server_));
    std::string value = winsub::machine::GetSetting(name, "");
    winsub::machine::Detach();
    EXPECT_TRUE(winsub::host::Attach(client_));
    return value;
  }

  // Leaves the server attached; the caller has to attach the client again before loading the fake.
  // The setting stays in the server's root until it is overwritten.
  static void SetServerKind(const std::string& server, const char* kind) {
    winsub::machine::Detach();
    ASSERT_TRUE(winsub::host::Attach(server));
    winsub::machine::SetSetting("fake.relay.kind", kind);
  }

  // Reads at most 256 bytes, enough for the 17-byte INI. The "(missing)" text keeps an absent file
  // distinct from an empty one, which gives an empty string.
  static std::string ClientFile(const char16_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(missing)";
    char buffer[256];
    DWORD got = 0;
    ReadFile(file, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(file);
    return std::string(buffer, got);
  }

  std::string dir_, server_, client_;
  // The DEVMODE as the server's spooler returned it, private driver bytes included; the relay must
  // deliver exactly these bytes.
  std::vector<BYTE> serverDevmode_;
  HMODULE module_ = nullptr;
};

// Follows one session in order: the server type gives the kind 18 that later calls repeat,
// connecting gives the handle that the data calls need, and the logs of both machines are compared
// at the end.
TEST_F(RelayFakeHost, AFullRelayConversationIsAnsweredFromTheServerMachine) {
  RelayExports zt = Load();
  ASSERT_NE(zt.serverType, nullptr);
  WCHAR serverPrinter[260] = {0};
  BYTE serverInfo[512] = {0};
  // Buffer sizes are passed in bytes: 260 WCHARs of two bytes make 520. The result is the server's
  // kind, not an error code, so 0 would mean no server.
  EXPECT_EQ(zt.serverType(kRelayQueue, 520, 512, serverPrinter, serverInfo), 18u);
  EXPECT_EQ(std::u16string(serverPrinter), u"P");
  EXPECT_STREQ(reinterpret_cast<char*>(serverInfo), "SRV");
  EXPECT_EQ(zt.clear(kRelayQueue, 18), 0u);

  HANDLE connection = nullptr;
  BYTE connectionInfo[512] = {0};
  DWORD out = 7;
  // Takes the serverInfo filled by the server type call, so that call has to come first.
  ASSERT_EQ(zt.connectEx(18, &connection, connectionInfo, serverInfo, &out), 0u);
  ASSERT_NE(connection, nullptr);
  OSVERSIONINFOW version{};
  EXPECT_EQ(zt.clientOs(connection, 18, &version), 0u);
  EXPECT_GE(version.dwMajorVersion, 5u);

  DWORD size = 0;
  ASSERT_EQ(zt.printerDataSize(connection, 18, "P", "PrinterDriverData", "DeviceValue", &size), 0u);
  ASSERT_EQ(size, kRelayDeviceValue.size());
  std::vector<BYTE> value(size);
  EXPECT_EQ(zt.printerData(connection, 18, "P", "PrinterDriverData", "DeviceValue", size, value.data()), 0u);
  EXPECT_EQ(value, kRelayDeviceValue);
  // A buffer of 7 bytes for the 8-byte value must be refused with ERROR_MORE_DATA rather than
  // filled in part.
  EXPECT_EQ(zt.printerData(connection, 18, "P", "PrinterDriverData", "DeviceValue", size - 1, value.data()),
            static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_NE(zt.printerDataSize(connection, 18, "P", "PrinterDriverData", "Missing", &size), 0u);

  DWORD devmodeSize = 0;
  ASSERT_EQ(zt.devmodeSize(connection, 18, "P", &devmodeSize), 0u);
  ASSERT_EQ(devmodeSize, serverDevmode_.size());
  std::vector<BYTE> devmode(devmodeSize);
  ASSERT_EQ(zt.devmode(connection, 18, "P", devmodeSize, devmode.data()), 0u);
  EXPECT_EQ(devmode, serverDevmode_);

  // The client is attached here, so these folders are made on the client, where the download's
  // destination needs them.
  ASSERT_TRUE(RelayFolderMade(u"C:\\_kolt"));
  ASSERT_TRUE(RelayFolderMade(u"C:\\_kolt\\SRVP"));
  // The same variable serves both machines: the source is looked up on the server's drive, while
  // the destination lands on the client's C: drive, where ClientFile reads it.
  const char* source = "%SystemDrive%\\_kolt\\QV71N857.ini";
  const char* destination = "%SystemDrive%\\_kolt\\SRVP\\QV71N857.ini";
  ASSERT_EQ(zt.fileSize(connection, 18, source, 1, nullptr, &size), 0u);
  EXPECT_EQ(size, sizeof kRelayIni - 1);
  EXPECT_EQ(zt.dataFile(connection, 18, source, destination, 0, 0, size), 0u);
  EXPECT_EQ(ClientFile(u"C:\\_kolt\\SRVP\\QV71N857.ini"), kRelayIni);
  EXPECT_EQ(zt.fileSize(connection, 18, "%SystemDrive%\\_kolt\\none.ini", 1, nullptr, &size),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // Takes the queue name instead of the connection handle, and is one of the two calls that the
  // server records.
  EXPECT_EQ(zt.setDevmode(18, kRelayQueue, u"C:\\drivers\\QV48L816.DLL", "DrvConvertDevMode", 0, 0), 0u);
  EXPECT_EQ(zt.disconnect(connection, connectionInfo, 18), 0u);

  std::string log = winsub::machine::GetSetting("fake.relay.log", "");
  const char* order[] = {"ZTGetServerType \\\\SRV\\P -> 18",
                         "ZTSaveInformationClear \\\\SRV\\P 18 -> 0",
                         "ZTPrintConfigConnectEx 18 -> 0",
                         "ZTClientOSType 18 -> 0",
                         "ZTSetDevmode 18 \\\\SRV\\P C:\\drivers\\QV48L816.DLL DrvConvertDevMode -> 0",
                         "ZTPrintConfigDisConnect 18 -> 0"};
  size_t at = 0;
  // Each search starts at the previous match, so the calls must appear in this order while other
  // log lines may stand between them. The added newline makes the result match to its end: "-> 0"
  // cannot match a line ending in "-> 05".
  for (const char* call : order) {
    size_t found = log.find(std::string(call) + "\n", at);
    ASSERT_NE(found, std::string::npos) << call << " in\n" << log;
    at = found;
  }
  // The whole log is compared, so a line for a read, a connect or a disconnect would fail the
  // test. Server lines carry no result, unlike the client's.
  EXPECT_EQ(ServerSetting("fake.relay.log"),
            "ZTSaveInformationClear \\\\SRV\\P 18\n"
            "ZTSetDevmode 18 \\\\SRV\\P C:\\drivers\\QV48L816.DLL DrvConvertDevMode\n");
  // Freeing the fake ended its server, which was started once and waited for.
  std::vector<winsub::machine::ProcessRecord> processes = winsub::machine::ProcessLog();
  // ServerSetting has attached the client again, so this is the client's process log, and the
  // fake's server is its only entry.
  ASSERT_EQ(processes.size(), 1u);
  EXPECT_EQ(processes[0].commandLine,
            u"\"C:\\Windows\\system32\\ZTRELAYSRV.EXE\" relay-serve --root \"../server\"");
  EXPECT_EQ(processes[0].exitCode, 0);
  EXPECT_EQ(processes[0].waited, 1);
}

// The first row relies on the default kind, so it must run before a row sets one. The "19" from
// the third row stays in force for the last three, which shows that their 0 comes from the unknown
// queue, the empty server setting or the folder that does not exist.
TEST_F(RelayFakeHost, TheServersKindDecidesAndAMissingPrinterOrServerGivesNone) {
  struct Case {
    const char* serverKind;  // null: not set
    const char16_t* queue;
    const char* relayServer;
    DWORD kind;
  } cases[] = {
      {nullptr, kRelayQueue, "../server", 18}, {"17", kRelayQueue, "../server", 17},
      {"19", kRelayQueue, "../server", 19},    {nullptr, u"\\\\SRV\\Q", "../server", 0},
      {nullptr, kRelayQueue, "", 0},           {nullptr, kRelayQueue, "../nowhere", 0},
  };
  for (const Case& c : cases) {
    if (c.serverKind) SetServerKind(server_, c.serverKind);
    // Needed because SetServerKind leaves the server attached; for rows without a kind it merely
    // attaches the client anew.
    winsub::machine::Detach();
    ASSERT_TRUE(winsub::host::Attach(client_));
    winsub::machine::SetSetting("fake.relay.server", c.relayServer);
    RelayExports zt = Load();
    WCHAR serverPrinter[260] = {0};
    BYTE serverInfo[512] = {0};
    EXPECT_EQ(zt.serverType(c.queue, 520, 512, serverPrinter, serverInfo), c.kind)
        << winsub::Utf16ToUtf8(c.queue) << " " << c.relayServer;
    // Freed in every round so that the next Load starts with a new module and server; the null
    // keeps TearDown from freeing it again.
    FreeLibrary(module_);
    module_ = nullptr;
  }
}

TEST_F(RelayFakeHost, TheClientScriptsFailuresAndSizesAndTheServerIsNotAsked) {
  // A fail setting is the value the named export returns: 5 is an error for the clear, but 19 for
  // ZTGetServerType is a kind. A size setting replaces only the reported size, and the call still
  // returns 0.
  winsub::machine::SetSetting("fake.relay.fail.ZTSaveInformationClear", "5");
  winsub::machine::SetSetting("fake.relay.fail.ZTGetServerType", "19");
  winsub::machine::SetSetting("fake.relay.size.ZTDevmodeSize", "1236");
  // The server's INI really has 17 bytes, so a reported 0 can only come from the script.
  winsub::machine::SetSetting("fake.relay.size.ZTRegFileGetSize", "0");
  RelayExports zt = Load();
  WCHAR serverPrinter[260] = {0};
  BYTE info[512] = {0};
  EXPECT_EQ(zt.serverType(kRelayQueue, 520, 512, serverPrinter, info), 19u);
  EXPECT_EQ(zt.clear(kRelayQueue, 18), 5u);
  HANDLE connection = nullptr;
  DWORD out = 0;
  ASSERT_EQ(zt.connectEx(18, &connection, info, info, &out), 0u);
  // Starts at a value that neither script uses, so the 1236 below proves that the call wrote it.
  DWORD size = 7;
  EXPECT_EQ(zt.devmodeSize(connection, 18, "P", &size), 0u);
  EXPECT_EQ(size, 1236u);
  EXPECT_EQ(zt.fileSize(connection, 18, "%SystemDrive%\\_kolt\\QV71N857.ini", 1, nullptr, &size), 0u);
  EXPECT_EQ(size, 0u);
  // A call without the session's connection is refused.
  EXPECT_EQ(zt.devmodeSize(nullptr, 18, "P", &size), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(ServerSetting("fake.relay.log"), "");  // the scripted clear never reached it
}

TEST_F(RelayFakeHost, TheSecondBuildLacksOnlyZTSetDevmode) {
  // Each build under a name of its own: a library once loaded may stay mapped after it is freed,
  // and a second load of the same file would find the first build.
  struct Case {
    const char* file;
    const char16_t* windowsPath;
    bool hasSetDevmode;
  } cases[] = {{FAKE_ZUDUZODU_PATH, u"C:\\Windows\\system32\\ZUDUZODU.dll", true},
               {FAKE_ZUDUZODU_NO_SET_DEVMODE_PATH, u"C:\\Windows\\system32\\ZUDUZOD2.dll", false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(winsub::host::InstallFile(c.file, c.windowsPath));
    // Kept in a local variable, not in module_, so the loop must free it itself. The checks in
    // between are EXPECTs, which do not leave the loop early.
    HMODULE module = LoadLibraryW(c.windowsPath);
    ASSERT_NE(module, nullptr);
    for (const char* name : kRelayExportNames) {
      // True for every name in the first build; in the second it is false for ZTSetDevmode alone.
      // Comparing for equality also catches an export that is present where it should be absent.
      bool expected = c.hasSetDevmode || std::strcmp(name, "ZTSetDevmode") != 0;
      EXPECT_EQ(GetProcAddress(module, name) != nullptr, expected) << c.file << " " << name;
    }
    FreeLibrary(module);
  }
}

TEST_F(RelayFakeHost, InstallingTheFakeSwitchesTheRelayOnAndTheConnectionHeardAddConnection) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\Orvel Printer Driver", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  // bytes goes in as the buffer's capacity and comes back as the stored length. value starts at 0,
  // so the 1 expected below must come from the registry.
  DWORD value = 0, type = 0, bytes = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, u"ZTBIDI_FLG", nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, 1u);
  // This is the program that the fake starts as its relay server, so installing the fake has to
  // put it on the client as well.
  EXPECT_NE(GetFileAttributesW(u"C:\\Windows\\system32\\ZTRELAYSRV.EXE"), INVALID_FILE_ATTRIBUTES);
  std::vector<std::string> calls = winsub::spooler::DriverCallLog();
  bool heard = false;
  // The trailing space ends the event number, so event 1 does not match a line for event 10. rfind
  // with position 0 tests only the start of each line.
  std::string event = "DrvPrinterEvent \\\\SRV\\P " + std::to_string(PRINTER_EVENT_ADD_CONNECTION) + " ";
  for (const std::string& call : calls) heard = heard || call.rfind(event, 0) == 0;
  EXPECT_TRUE(heard) << "no ADD_CONNECTION in the driver call log";
  std::vector<std::u16string> printers = winsub::host::ListPrinters();
  // Exactly one entry: installing with --connection gives the client the queue \\SRV\P and no
  // local printer P beside it.
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(printers[0], kRelayQueue);
}
}  // namespace

}  // namespace relay_fake_host_test
