// A client connection's first use through kolthost, on a machine that added \\SRV\P with
// install --connection. Under terminal services a connection the driver has not met gets only its
// two markers, an older installed version gets the defaults again and the model's version, an
// equal one nothing; without terminal services the client data folder the server names is brought
// to the settings version. The machine ends as the reviewed dump.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "deployed_model.h"
#include "golden_text.h"
#include "host_run.h"
#include "machine_fixture.h"

namespace {

constexpr char kClientQueue[] = "'\\\\SRV\\P'";
constexpr char kClientSection[] = "[\\\\SRV\\P]";

// The section's lines, its header included, up to the next section.
std::string ClientIniSection(const std::string& text, const std::string& header) {
  size_t at = text.find(header + "\r\n");
  if (at == std::string::npos) return "";
  size_t end = text.find("\r\n[", at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

// The INI with the section's key set to value (the key must be there).
void ClientIniPut(const std::string& path, const std::string& header, const std::string& key,
                  const std::string& value) {
  std::string text = ReadGoldenText(path);
  std::string section = ClientIniSection(text, header);
  size_t keyAt = section.find("\r\n" + key + "=");
  ASSERT_NE(keyAt, std::string::npos) << key << " in " << path;
  size_t valueAt = keyAt + 2 + key.size() + 1;
  std::string edited = section.substr(0, valueAt) + value + section.substr(section.find("\r\n", valueAt));
  text.replace(text.find(section), section.size(), edited);
  std::ofstream(path, std::ios::binary) << text;
}

class ClientFirstUseHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/kolt-client-use-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    root = dir + "/machine";
    std::string model = DeployedModelArguments();
    ASSERT_EQ(Run("machine init " + root).exit, 0);
    ASSERT_EQ(Run("machine set " + root + " clock.mode=manual clock.time=1700000000000").exit, 0);
    HostResult r = Run("install --root " + root + " --printer Local" + model);
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(Run("fake install --root " + root + " --printer Local tse").exit, 0);
    ASSERT_EQ(Run("machine set " + root + " fake.tse.answer=1").exit, 0);
    r = Run("install --root " + root + " --printer P" + model + " --connection SRV");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  // An application's document sheet on the connection, as the user.
  void Sheet(const std::string& user, const std::string& unixMs) {
    ASSERT_EQ(Run("machine set " + root + " clock.time=" + unixMs).exit, 0);
    HostResult r = Run("spooler docprops --user " + user + " --root " + root + " --printer " + kClientQueue +
                       " --mode out --out " + dir + "/out.dm --json");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  std::string Drive(const std::string& relative) const { return root + "/drives/c/" + relative; }

  std::string dir, root;
};

TEST_F(ClientFirstUseHost, TheConnectionFollowsItsMarkersAndItsClientFolderTheSettingsVersion) {
  const std::string shared = Drive("_kolt/QV48L856.ini");
  const std::string alice = Drive("Users/alice/_kolt/QV48L856.ini");
  Sheet("alice", "1700001000000");
  ASSERT_NE(ClientIniSection(ReadGoldenText(alice), kClientSection), "");

  // A connection the driver has not met yet: under terminal services only the two markers.
  std::string text = ReadGoldenText(shared);
  std::string section = ClientIniSection(text, kClientSection);
  ASSERT_NE(section, "");
  text.erase(text.find(section), section.size());
  std::ofstream(shared, std::ios::binary) << text;
  Sheet("bob", "1700002000000");
  EXPECT_EQ(ClientIniSection(ReadGoldenText(shared), kClientSection),
            std::string(kClientSection) + "\r\nBatchInstallDone=1\r\nDrvInstVersion=9.01\r\n");

  // An older installed version: the defaults again (the user's lists refreshed) and the version.
  ClientIniPut(shared, kClientSection, "DrvInstVersion", "8.00");
  ClientIniPut(alice, kClientSection, "PresetRefresh", "0");
  Sheet("alice", "1700003000000");
  EXPECT_NE(ClientIniSection(ReadGoldenText(shared), kClientSection).find("DrvInstVersion=9.01"),
            std::string::npos);
  EXPECT_NE(ClientIniSection(ReadGoldenText(alice), kClientSection).find("PresetRefresh=1"),
            std::string::npos);
  // An equal version: nothing.
  ClientIniPut(alice, kClientSection, "PresetRefresh", "0");
  const std::string sharedBefore = ReadGoldenText(shared), aliceBefore = ReadGoldenText(alice);
  Sheet("alice", "1700004000000");
  EXPECT_EQ(ReadGoldenText(shared), sharedBefore);
  EXPECT_EQ(ReadGoldenText(alice), aliceBefore);

  // Without terminal services, the client data folder the server names.
  ASSERT_EQ(Run("machine set " + root + " fake.tse.answer=0").exit, 0);
  HostResult r = Run("printer-data set --root " + root + " --printer " + kClientQueue +
                     " --value _KOLTDirectoryClient --sz '%SystemRoot%\\Temp'");
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string client = Drive("Windows/Temp/_kolt/QV48L856.ini");
  struct Step {
    const char* rstVersion;  // written before the sheet; null: the folder as it is
    const char* unixMs;
  } steps[] = {{nullptr, "1700005000000"}, {"250", "1700006000000"}, {"abc", "1700007000000"}};
  for (const Step& step : steps) {
    if (step.rstVersion) {
      ClientIniPut(client, "[us]", "RstVersion", step.rstVersion);
      ClientIniPut(client, kClientSection, "DrvInstVersion", "8.00");
    }
    Sheet("alice", step.unixMs);
    std::string upgraded = ReadGoldenText(client);
    EXPECT_NE(ClientIniSection(upgraded, "[us]").find("RstVersion=330"), std::string::npos)
        << (step.rstVersion ? step.rstVersion : "new") << "\n"
        << upgraded;
    EXPECT_NE(ClientIniSection(upgraded, kClientSection).find("DrvInstVersion=9.01"), std::string::npos)
        << (step.rstVersion ? step.rstVersion : "new");
  }
  const std::string clientBefore = ReadGoldenText(client);
  Sheet("alice", "1700008000000");
  EXPECT_EQ(ReadGoldenText(client), clientBefore);

  HostResult dump = Run("machine dump --root " + root + " --json");
  ASSERT_EQ(dump.exit, 0) << dump.err;
  EXPECT_EQ(GoldenDifference(dump.out, "tests/golden/first_use/client_connection_dump.json"), "");
}

}  // namespace
