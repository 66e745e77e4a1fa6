// kolthost api check, api driver-devmode and api ini-name over the sample model: a base and an
// update through KOLTEXC.DLL's Exc family with its queries, the ANSI DEVMODE, the INI path, and
// bad input refused with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "json_value.h"
#include "sample_printer_host.h"

namespace {

// Api fills in the root, the printer P and --json around a command's own options, so the tests
// that use it read the reply as parsed JSON. Tests that must leave out or spoil one of those parts
// call Run directly.
struct HostApiExc : SamplePrinterHost {
  HostApiExc() : SamplePrinterHost("api-exc") {}
  HostResult Api(const std::string& command, const std::string& options) {
    return Run("api " + command + " --root " + root + " --printer P " + options + " --json");
  }
};

TEST_F(HostApiExc, BaseUpdateAndQueries) {
  {
    // The inner scope closes the stream, and so flushes the file, before the host is run to read
    // it.
    std::ofstream base(dir + "/base.txt");
    base << "@PJL SET APLPAGESIZE = A4\n@PJL SET APLPAGELAYOUT = PORTRAIT\n@PJL SET PAPER = A4\n"
            "@PJL SET TRAY = ALL\n@PJL SET NUP = 4IN1P2\n@PJL SET USERCODE = 1\n";
  }
  // The two --update options give two entries in "updates", in the order written here.
  HostResult r = Api("check", "--base " + dir +
                                  "/base.txt --update '@PJL SET NUP = 2IN1P2' --update "
                                  "'@PJL SET NUP=OFF' --values NUP --settable --option OUTBIN "
                                  "--printer-value ROLLPAPER1 --watermarks 1");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& j = r.json;
  EXPECT_TRUE(j["handle"].boolean);
  EXPECT_EQ(j["base"]["result"].number, 0);
  EXPECT_EQ(j["base"]["changeLength"].number, 0);
  // USERCODE is a printer value: the stored base leaves it out.
  ASSERT_EQ(j["base"]["commandBase"].items.size(), 5u);
  // Without USERCODE the stored names run APLPAGESIZE, APLPAGELAYOUT, PAPER, TRAY, NUP, so NUP
  // sits at index 4.
  EXPECT_EQ(j["base"]["commandBase"][4]["name"].text, "NUP");
  EXPECT_EQ(j["base"]["commandBase"][4]["value"].text, "4IN1P2");
  ASSERT_EQ(j["updates"].items.size(), 2u);
  EXPECT_EQ(j["updates"][0]["result"].number, 0);
  // The update changes NUP where it stands: it keeps index 4 and no second entry takes its place
  // there.
  EXPECT_EQ(j["updates"][0]["commandBase"][4]["value"].text, "2IN1P2");
  // A refused update shows only in its own result; the exit code checked above is still 0.
  EXPECT_EQ(j["updates"][1]["result"].number, -1);  // a name joined to its equals sign
  EXPECT_TRUE(j["values"]["settable"].boolean);
  EXPECT_GT(j["values"]["needed"].number, 0);
  EXPECT_EQ(j["option"]["words"].items.size(), 2u);
  EXPECT_EQ(j["option"]["words"][1].text, "LOWER");
  EXPECT_EQ(j["printerValue"]["text"].text, "NONE");
  // The four characters of NONE and the terminating null.
  EXPECT_EQ(j["printerValue"]["needed"].number, 5);
  EXPECT_EQ(j["watermarks"]["needed"].number, 0);
  EXPECT_TRUE(j["watermarks"]["blocks"].items.empty());
}

TEST_F(HostApiExc, DriverDevmodeAndIniName) {
  HostResult devmode = Api("driver-devmode", "");
  ASSERT_EQ(devmode.exit, 0) << devmode.err;
  EXPECT_EQ(devmode.json["result"].number, 0);
  // The 156 bytes of the public ANSI part, checked below as dmSize, and 1016 more after it.
  EXPECT_EQ(devmode.json["needed"].number, 1172);
  EXPECT_EQ(devmode.json["devmode"]["dmDeviceName"].text, "P");
  EXPECT_EQ(devmode.json["devmode"]["dmSize"].number, 156);
  HostResult refused = Api("driver-devmode", "--flags 2");
  EXPECT_EQ(refused.json["result"].number, -1);
  EXPECT_EQ(refused.json["devmode"].type, JsonValue::kNull);
  // 1000 is short of the 1172 needed, which answers 1, apart from the -1 of refused flags.
  HostResult small = Api("driver-devmode", "--size 1000");
  EXPECT_EQ(small.json["result"].number, 1);
  HostResult ini = Api("ini-name", "");
  ASSERT_EQ(ini.exit, 0) << ini.err;
  EXPECT_EQ(ini.json["result"].number, 0);
  // The needed size counts the terminating null, which the path in the JSON doesn't carry.
  EXPECT_EQ(static_cast<size_t>(ini.json["needed"].number), ini.json["path"].text.size() + 1);
  // One less than needed is the smallest shortfall: no cut-off path is given, only null.
  HostResult tight = Api("ini-name", "--size " + std::to_string(ini.json["needed"].number - 1));
  EXPECT_EQ(tight.json["result"].number, 1);
  EXPECT_EQ(tight.json["path"].type, JsonValue::kNull);
}

TEST_F(HostApiExc, BadInputIsRefusedWithOneLine) {
  // In order: no base given, an unknown printer, no root, a root that doesn't exist, a missing
  // base file, flags that aren't a number, and a negative size.
  const std::string kCases[] = {
      "api check --root " + root + " --printer P",
      "api check --root " + root + " --printer Nobody --base-text x",
      "api check --printer P --base-text x",
      "api check --root " + dir + "/none --printer P --base-text x",
      "api check --root " + root + " --printer P --base " + dir + "/missing.txt",
      "api driver-devmode --root " + root + " --printer P --flags x",
      "api ini-name --root " + root + " --printer P --size -3",
  };
  for (const std::string& c : kCases) {
    HostResult r = Run(c);
    EXPECT_EQ(r.exit, 2) << c;
    // rfind from position 0 can match only at the very start, so this is a prefix check.
    EXPECT_EQ(r.err.rfind("kolthost: api ", 0), 0u) << c << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c;
  }
}

}  // namespace
