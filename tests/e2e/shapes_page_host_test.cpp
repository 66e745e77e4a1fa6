// The built-in shapes page printed on the sample printer: every drawing call reaches the
// driver (none is left to GDI), its one-dot styled lines as dashed line attributes, its wide
// styled lines as the winding fills of their dashes, its gradient pattern brushes as pattern
// cells of both kinds.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "job_dump.h"
#include "sample_printer_host.h"

namespace {
struct HostShapesPage : SamplePrinterHost {
  HostShapesPage() : SamplePrinterHost("shapes") {}
};

// The value of "key=" in a dump line, or "" without one.
std::string Field(const std::string& line, const std::string& key) {
  size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 2;
  return line.substr(at, line.find(' ', at) - at);
}

TEST_F(HostShapesPage, EveryCallReachesTheDriverWithItsStylesAndPatterns) {
  const std::string job = dir + "/shapes.prn";
  HostResult r = Run("print --root " + root + " --printer P builtin:shapes -o " + job + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["leftToGdi"].number, 0);
  HostResult dump = DumpJobFile(job, false);
  ASSERT_EQ(dump.exit, 0) << dump.out;

  int dashedLines = 0, areaFills = 0;
  std::map<std::string, int> cells;  // pattern records by their data length
  std::istringstream lines(dump.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find(" 0x33 line ") != std::string::npos && Field(line, "dash") != "4294967295") {
      EXPECT_EQ(Field(line, "width"), "1") << line;  // only one-dot lines keep their styles
      ++dashedLines;
    }
    // Winding fills of several closed figures: the wide styled lines' dashes.
    if (line.find(" path ") != std::string::npos && Field(line, "operation") == "26") ++areaFills;
    if (line.find(" 0x40 pattern ") != std::string::npos) ++cells[Field(line, "dataLength")];
  }
  EXPECT_EQ(dashedLines, 3);    // dash, dot, dash-dot
  EXPECT_EQ(areaFills, 4);      // the three wide stock styles and the user style
  EXPECT_EQ(cells["128"], 7);   // six hatches and the 1-bit gradient
  EXPECT_EQ(cells["3072"], 5);  // the 4- to 32-bit gradients
}
}  // namespace
