// The settings API from outside: kolthost api caps and a C application load KOLTEXC.DLL from
// the driver directory of a printer of the fuller sample model and call its exports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "caps_forms.h"
#include "host_run.h"
#include "machine_fixture.h"
#include "prepared_folder.h"

namespace {

// The path is put in single quotes wherever a command line below uses it, so that a shell leaves
// its backslashes alone.
const char kDriverDll[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KOLTEXC.DLL";

// Each test works in its own temporary directory, with printer P installed on a machine inside it,
// so removing that one directory cleans up everything.
class ApiCapsHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(SourcePath("samples/KOLTFULL.RPD")).good())
      GTEST_SKIP() << "samples/KOLTFULL.RPD is not in this tree";
    // mkdtemp replaces the X characters in place, so this has to be a writable array; dir_ takes
    // the name only once the call has succeeded.
    char pattern[] = "/tmp/kolt-apicaps-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    root_ = dir_ + "/machine";
    prepared_folder::FolderSetup setup(dir_, dir_ + "/stderr");
    const std::string ini = "[KOLTAPI]\r\nKOLTAPIVer=20\r\nKOLTAPIFunc1=1543\r\n";
    // The lambda writes the INI file that the install command names, so this step has to come
    // before setup.Run.
    setup.Step("QV48L855.ini " + ini, [&] { std::ofstream(dir_ + "/QV48L855.ini") << ini; });
    HostResult r = setup.Run("install --root " + root_ + " --printer P --model " +
                             SourcePath("samples/KOLTFULL.RPD") + " --ini " + dir_ + "/QV48L855.ini");
    ASSERT_EQ(r.exit, 0) << r.err;
    setup.Finish();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp skipped or failed early; dir_ is still empty then
    // and there is nothing to remove.
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }
  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir_ + "/stderr"); }
  // Fixes the root and the printer. ExitCodes builds its command lines by hand because it varies
  // both.
  HostResult Caps(const std::string& options) {
    return Run("api caps --root " + root_ + " --printer P " + options);
  }

  std::string dir_, root_;
};

TEST_F(ApiCapsHostTest, NamedIdsAreAnsweredInTheirForms) {
  HostResult r = Caps("--level 20 0 2 3 11 13 17 131 --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& j = r.json;
  EXPECT_EQ(j["printer"].text, "P");
  EXPECT_EQ(j["apiVersion"].number, 20);
  EXPECT_TRUE(j["handle"].boolean);
  EXPECT_EQ(j["lastError"].number, 0);
  ASSERT_EQ(j["caps"].items.size(), 7u);
  // Indexing by id makes the checks independent of the order of the answers. The pointers lead
  // into r.json, so r must stay alive and unchanged while the map is used.
  std::map<int, const JsonValue*> byId;
  for (const JsonValue& c : j["caps"].items) byId[static_cast<int>(c["id"].number)] = &c;
  for (const auto& [id, c] : byId) {
    SCOPED_TRACE(id);
    EXPECT_EQ((*c)["form"].text, CapsFormName(CapsFormOf(static_cast<uint32_t>(id)).form));
  }
  EXPECT_EQ((*byId[0])["result"].number, 64);
  EXPECT_FALSE((*byId[0])["statusIds"].items.empty());
  // For id 2 the result is a count, so it must equal the length of the value list; id 3 must then
  // supply one name for each of those values.
  EXPECT_EQ((*byId[2])["values"].items.size(), static_cast<size_t>((*byId[2])["result"].number));
  EXPECT_EQ((*byId[3])["width"].number, 24);
  EXPECT_EQ((*byId[3])["names"].items.size(), (*byId[2])["values"].items.size());
  EXPECT_EQ((*byId[11])["width"].number, 64);
  EXPECT_EQ((*byId[13])["pair"].items.size(), 2u);
  EXPECT_GT((*byId[17])["result"].number, 0);
  EXPECT_EQ((*byId[131])["sign"].number, 0);
}

TEST_F(ApiCapsHostTest, EveryIdByDefaultAndTheRecord) {
  HostResult r = Caps("--level 20 --record --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  // Id 0, the basic and extended ids and the three pseudo ids.
  EXPECT_EQ(r.json["caps"].items.size(), 1u + 145u + 26u + 3u);
  const JsonValue& record = r.json["record"];
  EXPECT_TRUE(record["built"].boolean);
  EXPECT_EQ(record["freed"].number, 1);
  // Starting at -1 lets the first field sit at offset 0. Each later offset must be greater than
  // the one before, so a repeated or misplaced field fails.
  double last = -1;
  for (const JsonValue& field : record["fields"].items) {
    EXPECT_GT(field["offset"].number, last);
    last = field["offset"].number;
    EXPECT_TRUE(field.Has("value") || field.Has("count") || field.Has("pair")) << last;
  }
}

TEST_F(ApiCapsHostTest, ExitCodes) {
  struct Case {
    std::string arguments;
    int exit;
    std::string message;
  };
  // Exit 2 goes with a message and no handle check; exit 1 means the call ran but got no handle.
  // The doubled backslash in the missing DLL's path is for the shell, which reduces an unquoted
  // pair to one.
  const Case cases[] = {
      {"api caps --root " + dir_ + "/none --printer P 1", 2, "kolthost: api: no machine"},
      {"api caps --root " + dir_ + "/machine --printer Q 1", 2, "kolthost: api: no printer"},
      {"api caps --root " + dir_ + "/machine --printer P x", 2, "kolthost: api: bad capability id"},
      {"api caps --root " + dir_ + "/machine --printer P --level z 1", 2, "kolthost: api: bad level"},
      {"api caps --root " + dir_ + "/machine --printer P --dll C:\\\\missing.dll 1", 2,
       "kolthost: api: cannot load"},
      // The DLL named directly enables no printer that does not exist.
      {"api caps --root " + dir_ + "/machine --printer Q --dll '" + kDriverDll + "' 1 --json", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    HostResult r = Run(c.arguments);
    EXPECT_EQ(r.exit, c.exit);
    // rfind from position 0 can match only at the start, so this is a prefix test. The empty
    // message of the last case matches whatever was written.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    if (c.exit == 1) {
      EXPECT_FALSE(r.json["handle"].boolean);
    }
  }
}

TEST_F(ApiCapsHostTest, ACApplicationCallsTheExports) {
  int status = -1;
  std::string out =
      RunCommand("WINSUB_ROOT=" + root_ + " " + API_CLIENT_PATH + " '" + kDriverDll + "' P 20", &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  std::map<std::string, std::string> lines;
  std::istringstream text(out);
  for (std::string line; std::getline(text, line);) {
    // Splits at the first equals sign, so a value may contain more of them; a line without one is
    // passed over.
    size_t equals = line.find('=');
    if (equals != std::string::npos) lines[line.substr(0, equals)] = line.substr(equals + 1);
  }
  // A name that was never printed reads as an empty string here, so it fails a comparison with an
  // expected value.
  EXPECT_EQ(lines["check"], "20");
  EXPECT_EQ(lines["enable"], "handle");
  EXPECT_EQ(lines["init"], "1");
  EXPECT_EQ(lines["caps0"], "64");
  EXPECT_NE(lines["caps2"], "0");
  // Only the presence of this line is checked, not the number the call returned.
  EXPECT_TRUE(lines.count("devmode1"));
  EXPECT_EQ(lines["lastError"], "0");
  EXPECT_EQ(lines["set9"], "0");
  EXPECT_EQ(lines["get9"], "32");
  // The client clears its structure between the set and the get, so this 3 has to come back from
  // the driver.
  EXPECT_EQ(lines["get9.value"], "3");
  EXPECT_EQ(lines["disable"], "1");
  EXPECT_EQ(lines["exc.open"], "handle");
  EXPECT_EQ(lines["exc.base"], "0");
  EXPECT_EQ(lines["exc.change"], "0");
  EXPECT_EQ(lines["exc.update"], "0");
  EXPECT_EQ(lines["exc.values"], "0");
  EXPECT_FALSE(lines["exc.values.first"].empty());
  EXPECT_EQ(lines["exc.free"], "1");
}

}  // namespace
