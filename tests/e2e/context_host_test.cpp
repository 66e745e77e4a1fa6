// kolthost context across processes: installing the printer compiles the description and
// writes the BCS file (the driver's initialize event opens a context), the next process loads
// it; a stale or foreign BCS file is seen from outside too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host_run.h"
#include "machine_fixture.h"
#include "prepared_folder.h"

namespace {

struct HostContext : ::testing::Test {
  std::string dir, root, bcs, data;
  void SetUp() override {
    char pattern[] = "/tmp/kolt-context-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/machine";
    prepared_folder::FolderSetup setup(dir, dir + "/stderr");
    HostResult r =
        setup.Run("install --root " + root + " --printer Demo --model " + SourcePath("samples/KOLTFEND.RPD"));
    ASSERT_EQ(r.exit, 0) << r.err;
    setup.Finish();
    data = root + "/drives/c/Windows/System32/spool/drivers/x64/3/KOLTFEND.RPD";
    bcs = root + "/drives/c/Windows/System32/spool/drivers/x64/3/KOLTFEND.BCS";
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  std::string Source(const std::string& printer = "Demo") {
    HostResult r = Run("context --root " + root + " --printer " + printer + " --json");
    EXPECT_EQ(r.exit, 0) << r.out << r.err;
    const std::string& json = r.out;
    size_t at = json.find("\"imageSource\": \"");
    return at == std::string::npos ? json : json.substr(at + 16, json.find('"', at + 16) - at - 16);
  }
};

void Touch(const std::string& path, long long seconds) {
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}
}  // namespace

TEST_F(HostContext, TheProcessAfterTheInstallationLoadsTheBcsFile) {
  struct stat st {};
  ASSERT_EQ(stat(bcs.c_str(), &st), 0);
  EXPECT_EQ(Source(), "BCS file");
  std::string text = Run("context --root " + root + " --printer Demo").out;
  EXPECT_NE(text.find("image from    BCS file"), std::string::npos) << text;
  // A description changed while keeping an older time is not compiled again.
  std::ofstream(data, std::ios::app) << "*Ignored: x\n";
  Touch(data, 1000000000);
  EXPECT_EQ(Source(), "BCS file");
}

TEST_F(HostContext, AStaleBcsFileIsCompiledAndRewritten) {
  EXPECT_EQ(Source(), "BCS file");
  Touch(bcs, 1000000000);
  EXPECT_EQ(Source(), "compiler");
  EXPECT_EQ(Source(), "BCS file");
}

// An Identity item's variant whose sub-key names a Numeric setting: the installation compiles
// it, the next process loads the BCS file, and the file's dump shows the variant with no values.
TEST_F(HostContext, AnIdentityVariantNamingAnotherTypeOpensAContext) {
  std::string model = dir + "/IDVARIANT.RPD";
  {
    std::ifstream in(SourcePath("tests/corpus/desc_compile/identity-variant-of-another-type"),
                     std::ios::binary);
    std::ofstream(model, std::ios::binary) << in.rdbuf();
  }
  HostResult install = Run("install --root " + root + " --printer Variant --driver Variant --model " + model);
  ASSERT_EQ(install.exit, 0) << install.out << install.err;
  EXPECT_EQ(Source("Variant"), "BCS file");
  HostResult dump =
      Run("desc dump --json " + root + "/drives/c/Windows/System32/spool/drivers/x64/3/IDVARIANT.BCS");
  ASSERT_EQ(dump.exit, 0) << dump.out << dump.err;
  const std::string& json = dump.out;
  size_t variant = json.find("\"subKey\": 100,");
  ASSERT_NE(variant, std::string::npos) << json;
  size_t options = json.find("\"options\": ", variant);
  ASSERT_NE(options, std::string::npos);
  EXPECT_EQ(json.substr(options, 13), "\"options\": []");
  EXPECT_NE(json.find("\"numeric\": null", variant), std::string::npos);
}
