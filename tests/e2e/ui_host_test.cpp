// kolthost ui on the fuller model: a person in front of the property sheets, as an outside
// acceptance test drives them. Scripts are checked whole before a window opens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class UiHost : public FullModelHost {
 protected:
  UiHost() : FullModelHost("ui") {}
  std::string Script(const std::string& text) {
    std::string path = dir + "/script.txt";
    std::ofstream(path) << text;
    return path;
  }
  HostResult Ui(const std::string& script, const std::string& options = "") {
    return Run("ui --root " + root + " --printer Full --script " + Script(script) + " --json" + options);
  }
};

// Unknown steps, malformed arguments and names the tables lack stop the run before anything
// opens, naming the script's line.
TEST_F(UiHost, ABadScriptExitsTwoNamingItsLineBeforeAnyWindow) {
  struct Case {
    const char* script;
    const char* where;  // after the script's path
  } cases[] = {
      {"open document\nstate\njump 3\n", ":3: unknown step 'jump'"},
      {"open document\n\nset RPD_IDC_NOPE 1\n", ":3: set: no control named 'RPD_IDC_NOPE'"},
      {"open document\npage RPD_IDD_NOPE\n", ":2: page: no page named 'RPD_IDD_NOPE'"},
      {"open document\nset 2157 \"Sort\n", ":2: unterminated quoted text"},
      {"open document\nwait soon\n", ":2: wait: 'soon' is not a number"},
      {"open printer\n", ":1: open: expected document or device"},
      {"answer IDOK\nstate\nopen document\n", ":2: state: no window before open"},
      {"open document\ncancel\nopen device\n", ":3: a second open (the sheet of line 1)"},
      {"answer IDOK\n", ": no open step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    HostResult r = Ui(c.script);
    EXPECT_EQ(r.exit, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err.rfind("kolthost: ui: " + dir + "/script.txt" + c.where, 0), 0u) << r.err;
  }
}

// A script on standard input is named "-".
TEST_F(UiHost, AScriptFromStandardInputIsNamedDash) {
  Script("open document\nclick\n");
  HostResult r = Run("ui --root " + root + " --printer Full --script - --json < " + dir + "/script.txt");
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.err.rfind("kolthost: ui: -:2: click: expected a control", 0), 0u) << r.err;
}

}  // namespace
