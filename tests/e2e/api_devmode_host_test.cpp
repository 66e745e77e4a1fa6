// kolthost api devmode: the DEVMODE procedures of KOLTEXC.DLL as an outside application calls
// them, over a printer of the sample model whose driver INI asks for API level 20.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "host_run.h"
#include "machine_fixture.h"
#include "prepared_folder.h"

namespace {

// Each test gets a temporary directory with a machine and printer P in it. Devmode always asks for
// JSON, while Run leaves the whole command line to the test.
struct HostApiDevmode : ::testing::Test {
  std::string dir, root;
  void SetUp() override {
    char pattern[] = "/tmp/kolt-api-devmode-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/machine";
    prepared_folder::FolderSetup setup(dir, dir + "/stderr");
    const std::string ini = "[KOLTAPI]\r\nKOLTAPIVer=20\r\n";
    setup.Step("QV48L855.ini " + ini, [&] { std::ofstream(dir + "/QV48L855.ini") << ini; });
    HostResult r = setup.Run("install --root " + root + " --printer P --model " +
                             SourcePath("samples/KOLTFEND.RPD") + " --ini " + dir + "/QV48L855.ini");
    ASSERT_EQ(r.exit, 0) << r.err;
    setup.Finish();
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  HostResult Devmode(const std::string& options) {
    return Run("api devmode --root " + root + " --printer P " + options + " --json");
  }
};

TEST_F(HostApiDevmode, ProceduresAnswerWithTheDevmodeOrTheirCode) {
  struct Case {
    const char* flags;
    long long result;
    long long lastError;
  };
  // Flags are accepted in decimal and in hexadecimal. The last row is a refused request: the
  // procedure answers -1 and the last error becomes 1.
  const Case cases[] = {{"1", 1236, 0}, {"0x2", 1236, 0}, {"4", 1236, 0}, {"0x10", -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    HostResult r = Devmode(std::string("--flags ") + c.flags);
    // Exit 0 is expected for the refused flags too, since the procedure was called and its code is
    // reported in the JSON.
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.json["result"].number, c.result);
    EXPECT_EQ(r.json["lastError"].number, c.lastError);
    if (c.result > 0) {
      EXPECT_EQ(r.json["devmode"]["bytes"].number, 1236);
      // dmSize covers only the public part, so 1236 - 220 = 1016 bytes remain for the driver's
      // private data.
      EXPECT_EQ(r.json["devmode"]["public"]["dmSize"].number, 220);
    } else {
      // The member must be present as an explicit null, not left out.
      EXPECT_EQ(r.json["devmode"].type, JsonValue::kNull);
    }
  }
}

TEST_F(HostApiDevmode, MergesTheDevmodeItWrote) {
  HostResult first = Devmode("--flags 4 --out " + dir + "/dm.bin");
  // Stops here on failure, because the second run reads the file that this one writes.
  ASSERT_EQ(first.exit, 0) << first.err;
  HostResult merged = Devmode("--flags 8 --in " + dir + "/dm.bin");
  ASSERT_EQ(merged.exit, 0) << merged.err;
  EXPECT_EQ(merged.json["flags"].number, 8);
  EXPECT_EQ(merged.json["result"].number, 1236);
  EXPECT_EQ(merged.json["lastError"].number, 0);
}

TEST_F(HostApiDevmode, BadInputExitsTwoWithAMessage) {
  // Devmode appends --json, so in the first case --flags is followed directly by that switch and
  // has no number to take.
  const char* cases[] = {"--flags", "--flags x",
                         "--flags 4 --in "
                         "/nonexistent/dm.bin",
                         "--flags 4 --bogus"};
  for (const char* options : cases) {
    SCOPED_TRACE(options);
    HostResult r = Devmode(options);
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.err.rfind("kolthost: api: ", 0), 0u) << r.err;
  }
  // Goes through Run because Devmode fixes the printer to P; the message has to name the printer
  // that was not found.
  HostResult missing = Run("api devmode --root " + root + " --printer Nope --flags 4");
  EXPECT_EQ(missing.exit, 2);
  EXPECT_NE(missing.err.find("Nope"), std::string::npos);
}

}  // namespace
