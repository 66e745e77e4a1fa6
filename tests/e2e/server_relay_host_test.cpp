// The server relay between two machines on one host: a client (terminal services on, the relay
// fake installed) adds the connection \\SRV\P; its ADD_CONNECTION relays printer P of the server
// machine, and the client's first document sheet merges the relayed lists. The client ends as the
// reviewed dump.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "golden_text.h"
#include "host_run.h"
#include "json_value.h"
#include "machine_fixture.h"
#include "prepared_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kRelayedQueue[] = " --printer '\\\\SRV\\P'";
constexpr char kRelayedUserIni[] =
    "[P]\r\nCount=1\r\nPresetList0=C:\\_kolt\\relayed.rst\r\nPresetList0Name=Relayed\r\n"
    "PresetList0Comment=From the server\r\nQualityCount=1\r\nQualityList0=C:\\_kolt\\quality.rsq\r\n"
    "QualityList0Name=Fine\r\n";

class ServerRelayHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/kolt-relay-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    server = dir + "/server";
    client = dir + "/client";
    prepared_folder::FolderSetup setup(dir, dir + "/stderr");
    std::string model = " --model " + SourcePath("samples/KOLTFEND.RPD");
    HostResult r = setup.Run("install --root " + server + " --printer P" + model);
    ASSERT_EQ(r.exit, 0) << r.err;
    // The server's lists and settings files, and its device results.
    ASSERT_EQ(setup
                  .Run("export --root " + server +
                       " --printer P --raw dmCopies=7 'C:\\_kolt\\relayed.rst' --mask 0x8004")
                  .exit,
              0);
    ASSERT_EQ(setup.Run("export --root " + server + " --printer P 'C:\\_kolt\\quality.rsq' --mask 0x10").exit,
              0);
    setup.Step("server relay: the user's INI and the bidirectional INI", [&] {
      std::ofstream(server + "/drives/c/_kolt/QV48L856.ini", std::ios::binary) << kRelayedUserIni;
      std::ofstream(server + "/drives/c/_kolt/QV71N857.ini", std::ios::binary) << "[P]\r\nBidiFlag=1\r\n";
    });
    // The client: the driver with a local printer, terminal services, the relay and its server.
    ASSERT_EQ(setup.Run("machine init " + client).exit, 0);
    ASSERT_EQ(setup.Run("machine set " + client + " clock.mode=manual clock.time=1700000000000").exit, 0);
    r = setup.Run("install --root " + client + " --printer Local" + model);
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(setup.Run("fake install --root " + client + " --printer Local tse").exit, 0);
    ASSERT_EQ(setup.Run("fake install --root " + client + " relay").exit, 0);
    ASSERT_EQ(setup.Run("machine set " + client + " fake.tse.answer=1 fake.relay.server=../server").exit, 0);
    r = setup.Run("install --root " + client + " --printer P" + model + " --connection SRV");
    ASSERT_EQ(r.exit, 0) << r.err;
    setup.Finish();
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  std::map<std::string, std::string> Data() {
    std::map<std::string, std::string> values;
    HostResult r = Run("printer-data --root " + client + kRelayedQueue + " --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const JsonValue& entry : r.json.items) values[entry["name"].text] = entry["value"].text;
    return values;
  }
  std::string Setting(const std::string& machine, const std::string& name) {
    HostResult r = Run("machine show " + machine + " --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    return r.json[name].text;
  }
  std::string Client(const std::string& relative) { return ReadGoldenText(client + "/drives/c/" + relative); }

  std::string dir, server, client;
};

TEST_F(ServerRelayHost, TheConnectionTakesTheServersConfigurationAndTheFirstSheetMergesIt) {
  auto data = Data();
  EXPECT_EQ(data["DuveloConnection"], "01000000");
  EXPECT_EQ(data["DuveloIni"], "01000000");
  EXPECT_EQ(data["PresetRefresh"], "01000000");
  EXPECT_NE(Client("_kolt/SRVP/QV48L856.ini").find("DuveloFlg=1"), std::string::npos);
  EXPECT_NE(Client("_kolt/SRVP/QV71N857.ini").find("BidiFlag=1"), std::string::npos);
  EXPECT_NE(Client("_kolt/SRVP/relayed.rst").find("dmCopies"), std::string::npos);
  EXPECT_FALSE(Client("_kolt/SRVP/quality.rsq").empty());
  std::string log = Setting(client, "fake.relay.log");
  size_t order = 0;
  for (const char* call :
       {"ZTGetServerType \\\\SRV\\P", "ZTSaveInformationClear \\\\SRV\\P 18", "ZTPrintConfigConnectEx 18",
        "ZTClientOSType 18", "ZTRegFileGetSize", "ZTGetDataFile", "ZTGetPrinterDataSize P PrinterDriverData",
        "ZTPrintConfigDisConnect 18", "ZTSetDevmode 18 \\\\SRV\\P"}) {
    size_t at = log.find(call, order);
    EXPECT_NE(at, std::string::npos) << call << " after " << order << "\n" << log;
    if (at != std::string::npos) order = at;
  }
  EXPECT_NE(Setting(server, "fake.relay.log").find("QV48L816.DLL"), std::string::npos);

  HostResult sheet = Run("spooler docprops --user alice --root " + client + kRelayedQueue +
                         " --mode out --out " + dir + "/sheet.dm --json");
  ASSERT_EQ(sheet.exit, 0) << sheet.err;
  // Alice is a standard user: no handle of hers may change the queue, so DuveloIni keeps its 1
  // while the client copy's DuveloFlg 2 keeps the merge from running again.
  EXPECT_EQ(Data()["DuveloIni"], "01000000");
  EXPECT_NE(Client("_kolt/SRVP/QV48L856.ini").find("DuveloFlg=2"), std::string::npos);
  std::string alice = Client("Users/alice/_kolt/QV48L856.ini");
  EXPECT_NE(alice.find("PresetList0Name=Relayed"), std::string::npos) << alice;
  EXPECT_NE(alice.find("QualityList0Name=Fine"), std::string::npos) << alice;

  HostResult dump = Run("machine dump --root " + client + " --json");
  ASSERT_EQ(dump.exit, 0) << dump.err;
  EXPECT_EQ(GoldenDifference(dump.out, "tests/golden/relay/client_dump.json"), "");
}

// The merge marker follows the merge whoever opens the first sheet: an administrator's
// application holds a handle that may only use the queue, yet the marker reads 2; a standard
// user's merge cannot write it, and the next sheet of someone who can brings it up to 2 without
// merging the lists a second time.
TEST_F(ServerRelayHost, TheMergeMarkerRecordsTheMergeWhenTheSheetMayOnlyUseTheQueue) {
  struct Case {
    const char* firstAdmin;
    const char* afterFirst;
  } cases[] = {{"1", "02000000"}, {"0", "01000000"}};
  std::string pristine = dir + "/pristine";
  std::system(("cp -a " + client + " " + pristine).c_str());
  for (const Case& c : cases) {
    std::system(("rm -rf " + client + " && cp -a " + pristine + " " + client).c_str());
    ASSERT_EQ(Run("machine set " + client + " user.admin=" + c.firstAdmin).exit, 0);
    HostResult sheet = Run("spooler docprops --user alice --root " + client + kRelayedQueue +
                           " --mode out --out " + dir + "/sheet.dm --json");
    ASSERT_EQ(sheet.exit, 0) << sheet.err;
    EXPECT_EQ(Data()["DuveloIni"], c.afterFirst) << c.firstAdmin;
    EXPECT_NE(Client("_kolt/SRVP/QV48L856.ini").find("DuveloFlg=2"), std::string::npos) << c.firstAdmin;
    std::string alice = Client("Users/alice/_kolt/QV48L856.ini");
    EXPECT_NE(alice.find("PresetList0Name=Relayed"), std::string::npos) << alice;

    ASSERT_EQ(Run("machine set " + client + " user.admin=1").exit, 0);
    sheet = Run("spooler docprops --user bob --root " + client + kRelayedQueue + " --mode out --out " + dir +
                "/sheet.dm --json");
    ASSERT_EQ(sheet.exit, 0) << sheet.err;
    EXPECT_EQ(Data()["DuveloIni"], "02000000") << c.firstAdmin;
    // Merged once: the second sheet's user does not get the relayed lists.
    EXPECT_EQ(Client("Users/bob/_kolt/QV48L856.ini").find("PresetList0Name=Relayed"), std::string::npos)
        << c.firstAdmin;
  }
}

TEST_F(ServerRelayHost, AFailedRelayIsRetriedAtTheNextConnection) {
  // A second server printer: its new connection's relay fails, keeps no flag and relays next time.
  ASSERT_EQ(
      Run("install --root " + server + " --printer Q --model " + SourcePath("samples/KOLTFEND.RPD")).exit, 0);
  ASSERT_EQ(Run("machine set " + client + " fake.relay.fail.ZTGetDataFile=31").exit, 0);
  HostResult r = Run("install --root " + client + " --printer Q --model " +
                     SourcePath("samples/KOLTFEND.RPD") + " --connection SRV");
  ASSERT_EQ(r.exit, 0) << r.err;
  HostResult data = Run("printer-data --root " + client + " --printer '\\\\SRV\\Q' --json");
  EXPECT_EQ(data.out.find("DuveloConnection"), std::string::npos) << data.out;
  ASSERT_EQ(Run("machine set " + client + " fake.relay.fail.ZTGetDataFile=0").exit, 0);
  ASSERT_EQ(Run("spooler event --root " + client + " --printer '\\\\SRV\\Q' add-connection").exit, 0);
  data = Run("printer-data --root " + client + " --printer '\\\\SRV\\Q' --json");
  EXPECT_NE(data.out.find("DuveloConnection"), std::string::npos) << data.out;
  // Relayed: a later initialisation only makes the server forget what it kept for the queue.
  auto clears = [&] {
    std::string log = Setting(server, "fake.relay.log");
    size_t n = 0;
    for (size_t at = log.find("ZTSaveInformationClear"); at != std::string::npos;
         at = log.find("ZTSaveInformationClear", at + 1))
      ++n;
    return n;
  };
  size_t before = clears();
  ASSERT_EQ(Run("spooler event --root " + client + " --printer '\\\\SRV\\Q' initialize").exit, 0);
  EXPECT_EQ(clears(), before + 1);
}
}  // namespace
