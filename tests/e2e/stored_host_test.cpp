// kolthost machine set, settings --save and stored over the sample model: a saved setting is
// what a new context loads, a standard user's save is refused, and bad input is refused
// before the system sees it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "json_value.h"
#include "sample_printer_host.h"

namespace {

using T = JsonValue::Type;

// Each test changes a simulated machine with one kolthost run and looks at it with another, so a
// value that shows up later must have been stored on the machine and not just held in memory.
// Printer and Admin build the command lines, while Item and Has search the JSON that comes back.
// Rights come first: Admin sets the user's standing on the machine, settings --save then writes or
// is refused, and stored reports what was kept. Exit 1 marks a save with a refused write, and exit
// 2 marks bad input.
struct HostStored : SamplePrinterHost {
  HostStored() : SamplePrinterHost("stored") {}

  using Result = HostResult;
  Result Printer(const std::string& command, const std::string& options = "") {
    return Run(command + " --root " + root + " --printer P " + options + " --json");
  }
  // The setting is kept on the machine, so it governs later runs until it is set again.
  Result Admin(bool on) { return Run("machine set " + root + " user.admin=" + std::string(on ? "1" : "0")); }

  // The pointer leads into the document passed in, so the Result that owns it must stay alive
  // while it is used. A name that is not listed gives nullptr, which callers check before use.
  static const JsonValue* Item(const JsonValue& stored, const std::string& valueName) {
    for (const JsonValue& item : stored["items"].items)
      if (item["valueName"].text == valueName) return &item;
    return nullptr;
  }
  static bool Has(const JsonValue& names, const std::string& name) {
    for (const JsonValue& n : names.items)
      if (n.text == name) return true;
    return false;
  }
};

TEST_F(HostStored, MachineSetStoresEachAssignmentAndTakesAFile) {
  // The file mixes CRLF and LF endings and has a blank line. The count of 3 is one argument plus
  // two file lines, so the blank line is not counted, and the exact match on "Ann" shows that the
  // carriage return is dropped.
  std::ofstream(dir + "/settings.txt") << "user.name=Ann\r\n\nlocale.lcid=1041\n";
  Result set = Run("machine set " + root + " user.admin=1 --file " + dir + "/settings.txt");
  ASSERT_EQ(set.exit, 0) << set.err;
  EXPECT_EQ(set.out, "set 3 settings\n");
  Result show = Run("machine show " + root + " --json");
  EXPECT_EQ(show.json["user.admin"].text, "1");
  EXPECT_EQ(show.json["user.name"].text, "Ann");
  EXPECT_EQ(show.json["locale.lcid"].text, "1041");
}

TEST_F(HostStored, AnAdministratorsSaveIsWhatTheNextContextLoads) {
  ASSERT_EQ(Admin(true).exit, 0);
  Result before = Printer("stored");
  ASSERT_EQ(before.exit, 0) << before.err;
  const JsonValue* logging = Item(before.json, "Logging");
  ASSERT_NE(logging, nullptr);
  // The installation stored the device items with their defaults.
  EXPECT_TRUE((*logging)["present"].boolean);
  // This is the starting value, so the 1 read after the save can only come from the save.
  EXPECT_EQ((*logging)["value"].number, 0);
  // A new printer's first context seeds the font lists from the sample's description.
  EXPECT_EQ(before.json["fontLists"]["device"].number, 4);
  EXPECT_EQ(before.json["fontLists"]["option"].number, 2);
  EXPECT_EQ(before.json["fontLists"]["substitution"].number, 6);

  // The two settings go to different stores: Logging to printer data and FrontFunc to the INI. One
  // save therefore exercises both.
  Result save = Printer("settings", "--raw rdmLogging=1 --raw rdmFrontFunc=7 --save --show rdmLogging");
  ASSERT_EQ(save.exit, 0) << save.err;
  const JsonValue& saved = save.json["saved"];
  // The unchanged filter writes only the changed printer-data value.
  ASSERT_EQ(saved["printerData"].items.size(), 1u);
  EXPECT_EQ(saved["printerData"][0].text, "Logging");
  EXPECT_TRUE(Has(saved["ini"], "FrontFunc"));
  EXPECT_TRUE(saved["refused"].items.empty());

  Result after = Printer("stored");
  ASSERT_EQ(after.exit, 0) << after.err;
  // The pointer is moved to the new report; until here it led into the one taken before the save.
  logging = Item(after.json, "Logging");
  ASSERT_NE(logging, nullptr);
  EXPECT_EQ((*logging)["store"].text, "printer-data");
  // Printer data has no sections, so the member is null. The INI item below carries the printer's
  // name, P, as its section.
  EXPECT_EQ((*logging)["section"].type, T::kNull);
  EXPECT_TRUE((*logging)["present"].boolean);
  EXPECT_EQ((*logging)["value"].number, 1);
  const JsonValue* front = Item(after.json, "FrontFunc");
  ASSERT_NE(front, nullptr);
  EXPECT_EQ((*front)["store"].text, "ini");
  EXPECT_EQ((*front)["section"].text, "P");
  EXPECT_TRUE((*front)["present"].boolean);
  EXPECT_EQ((*front)["value"].number, 7);
  // A group is one stored value under its head; its members are not listed.
  const JsonValue* locks = Item(after.json, "rdmLockInfo");
  ASSERT_NE(locks, nullptr);
  EXPECT_TRUE((*locks)["present"].boolean);
  for (const JsonValue& item : after.json["items"].items) EXPECT_NE(item["id"].number, 10387);

  // Saved again unchanged: no printer-data write, no INI key changed.
  Result again = Printer("settings", "--raw rdmLogging=1 --raw rdmFrontFunc=7 --save --show rdmLogging");
  ASSERT_EQ(again.exit, 0);
  // The first save already stored 1 and 7, so the same raw values are no change in either store.
  EXPECT_TRUE(again.json["saved"]["printerData"].items.empty());
  EXPECT_TRUE(again.json["saved"]["ini"].items.empty());
}

TEST_F(HostStored, AStandardUsersPrinterDataWriteIsRefusedAndExitsOne) {
  // The standing is set outright, so the test does not depend on what the fixture starts with.
  ASSERT_EQ(Admin(false).exit, 0);
  Result save = Printer("settings", "--raw rdmLogging=1 --save --show rdmLogging");
  EXPECT_EQ(save.exit, 1);
  const JsonValue& refused = save.json["saved"]["refused"];
  ASSERT_EQ(refused.items.size(), 1u);
  EXPECT_EQ(refused[0]["name"].text, "Logging");
  // Error 5 is ERROR_ACCESS_DENIED. The refused value is listed here with its error and must not
  // also appear among the saved ones.
  EXPECT_EQ(refused[0]["error"].number, 5);
  EXPECT_TRUE(save.json["saved"]["printerData"].items.empty());
  // Reading needs no administrator: the same standard user gets exit 0 here.
  Result stored = Printer("stored");
  ASSERT_EQ(stored.exit, 0);
  const JsonValue* logging = Item(stored.json, "Logging");
  ASSERT_NE(logging, nullptr);
  EXPECT_EQ((*logging)["value"].number, 0);  // the installation's default, not the refused 1
}

TEST_F(HostStored, BadInputIsRefusedWithOneLine) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  // Nothing in this test creates the path ending in /none, so it serves both as a missing machine
  // and as a missing file. The options --set and --save are refused because stored and rules do
  // not take them.
  const Case cases[] = {
      {"machine set " + root + " user.admin",
       "kolthost: machine set: expected NAME=VALUE, not 'user.admin'\n"},
      {"machine set " + root, "kolthost: machine set: expected NAME=VALUE ...\n"},
      {"machine set " + dir + "/none a=1", "kolthost: machine set: no machine at " + dir + "/none\n"},
      {"machine set " + root + " --file " + dir + "/none",
       "kolthost: machine set: cannot read " + dir + "/none\n"},
      {"stored --root " + root + " --printer P --set rdmLogging=1",
       "kolthost: stored: unknown or incomplete option '--set' (try --help)\n"},
      {"stored --root " + root + " --printer Q", "kolthost: stored: no printer \"Q\"\n"},
      {"rules --root " + root + " --printer P --save",
       "kolthost: rules: unknown or incomplete option '--save' (try --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Result r = Run(c.arguments);
    EXPECT_EQ(r.exit, 2);
    // The whole of standard error is compared, final newline included, so a second line or a usage
    // text after the message would fail. Standard output must stay empty as well.
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
