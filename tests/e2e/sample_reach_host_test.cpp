// What the smaller sample model offers is reached from its own sheet: the output resolution
// behind the print-quality page's user settings and the TrueType mode behind their font table,
// each chosen by a person and followed into the job the printer receives, for a standard user
// and an administrator.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "job_dump.h"
#include "sample_printer_host.h"

namespace {

class SampleReach : public SamplePrinterHost {
 protected:
  SampleReach() : SamplePrinterHost("sample-reach") {}
  HostResult Ui(const std::string& script, const std::string& devmode) {
    std::string path = dir + "/script.txt";
    return Run("ui --root " + root + " --printer P --script " + path + " --json --out " + devmode, script,
               [&] { std::ofstream(path) << script; });
  }
  // The job printed with the DEVMODE, as its decoded text.
  std::string Job(const std::string& devmode) {
    HostResult print = Run("print --root " + root + " --printer P builtin:blank --devmode " + devmode +
                           " -o " + dir + "/job.prn");
    EXPECT_EQ(print.exit, 0) << print.err;
    return DumpJobFile(dir + "/job.prn", false).out;
  }
};

// The 1200 dpi resolution is refused in black and white (the model's rule), so colour comes first;
// 3623 is the font table's "As bitmaps".
const char kChoose[] =
    "open document\nset RPD_IDC_PRESET_CHOICE_COLOR \"Colour\"\npage RPD_IDD_PRINTQUALITY\n"
    "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nset RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION \"1200 dpi\"\n"
    "click RPD_IDC_USER_OTHERS_BUTTON_TTFMOD\nset RPD_RADIOLIST_8 3623\nok\nok\nok\n";

TEST_F(SampleReach, OutputResolutionAndTrueTypeModeGoFromTheSheetIntoTheJob) {
  for (const char* admin : {"0", "1"}) {
    SCOPED_TRACE(std::string("user.admin=") + admin);
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + admin).exit, 0);
    const std::string before = dir + "/before.dm", after = dir + "/after.dm";
    ASSERT_EQ(Ui("open document\nok\n", before).exit, 0);
    std::string job = Job(before);
    EXPECT_NE(job.find("@PJL SET RESOLUTION=600"), std::string::npos) << job;
    EXPECT_NE(job.find("@PJL SET TTMODE=TABLE"), std::string::npos) << job;

    HostResult sheet = Ui(kChoose, after);
    ASSERT_EQ(sheet.exit, 0) << sheet.err << sheet.out.substr(0, 600);
    EXPECT_EQ(sheet.json["result"].number, 1);
    job = Job(after);
    EXPECT_NE(job.find("@PJL SET RESOLUTION=1200"), std::string::npos) << job;
    EXPECT_NE(job.find("@PJL SET TTMODE=BITMAP"), std::string::npos) << job;
    EXPECT_NE(job.find("xdpi=1200"), std::string::npos) << job;
  }
}

}  // namespace
