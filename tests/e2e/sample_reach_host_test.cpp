// What the smaller sample model offers is reached from its own sheet: the output resolution on
// the print-quality page itself and behind its user settings, and the TrueType mode behind their
// font table, each chosen by a person and followed into the job the printer receives, for a
// standard user and an administrator. The fuller sample's emulation and its custom quality's colour
// settings go the same way.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "full_model_host.h"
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
// 3623 is the font table's "As bitmaps". Each way in with the TrueType mode it leaves in the job.
// The second shows the page first: the list stands on it, shown and enabled.
struct Way {
  const char* steps;
  const char* ttmode;
  bool onPage;
};
const Way kWays[] = {
    {"open document\nset RPD_IDC_PRESET_CHOICE_COLOR \"Colour\"\npage RPD_IDD_PRINTQUALITY\n"
     "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nset RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION \"1200 "
     "dpi\"\n"
     "click RPD_IDC_USER_OTHERS_BUTTON_TTFMOD\nset RPD_RADIOLIST_8 3623\nok\nok\nok\n",
     "@PJL SET TTMODE=BITMAP", false},
    {"open document\nset RPD_IDC_PRESET_CHOICE_COLOR \"Colour\"\npage RPD_IDD_PRINTQUALITY\nstate\n"
     "set RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION \"1200 dpi\"\nok\n",
     "@PJL SET TTMODE=TABLE", true},
};

// The resolution list as the page's state step shows it; an invalid value when none shows it.
JsonValue ResolutionOnPage(const HostResult& r) {
  for (const JsonValue& step : r.json["steps"].items)
    if (step["step"].text == "state" && step["window"]["page"].number == 1006)
      for (const JsonValue& control : step["window"]["controls"].items)
        if (control["id"].number == 2498) return control;
  return JsonValue();
}

TEST_F(SampleReach, OutputResolutionAndTrueTypeModeGoFromTheSheetIntoTheJob) {
  for (const char* admin : {"0", "1"}) {
    SCOPED_TRACE(std::string("user.admin=") + admin);
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + admin).exit, 0);
    const std::string before = dir + "/before.dm", after = dir + "/after.dm";
    ASSERT_EQ(Ui("open document\nok\n", before).exit, 0);
    std::string job = Job(before);
    EXPECT_NE(job.find("@PJL SET RESOLUTION=600"), std::string::npos) << job;
    EXPECT_NE(job.find("@PJL SET TTMODE=TABLE"), std::string::npos) << job;

    for (const Way& way : kWays) {
      SCOPED_TRACE(way.steps);
      HostResult sheet = Ui(way.steps, after);
      ASSERT_EQ(sheet.exit, 0) << sheet.err << sheet.out.substr(0, 600);
      EXPECT_EQ(sheet.json["result"].number, 1);
      if (way.onPage) {
        const JsonValue list = ResolutionOnPage(sheet);
        EXPECT_TRUE(list["visible"].boolean && list["enabled"].boolean) << sheet.out.substr(0, 2000);
      }
      job = Job(after);
      EXPECT_NE(job.find("@PJL SET RESOLUTION=1200"), std::string::npos) << job;
      EXPECT_NE(job.find(way.ttmode), std::string::npos) << job;
      EXPECT_NE(job.find("xdpi=1200"), std::string::npos) << job;
    }
  }
}

class FullReach : public FullModelHost {
 protected:
  FullReach() : FullModelHost("full-reach") {}
};

// The emulation on the Others page, then the custom quality turned on and its colour settings
// chosen on its sheet for the whole page, then the set adjusted by object (line art); the sheet
// asks at OK for the slot to save the set into (the first). Once "By object" is clicked the lists
// show the object's own choices, which no job names.
const char kFullColourSheet[] =
    "open document\npage 1005\nset RPD_IDC_OTHERS_CHOICE_EMULATION \"GL/2\"\n"
    "page 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1021\n"
    "set RPD_IDC_ICM_CHOICE_TYPE \"By the printer\"\nset RPD_IDC_ICM_CHOICE_INTENT \"Relative "
    "colorimetric\"\n"
    "set RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE \"Greyscale\"\n"
    "set RPD_RADIOLIST_13 2634\nset RPD_RADIOLIST_14 2636\nok\nstate\nok\nok\n";

TEST_F(FullReach, EmulationAndTheCustomQualitysColourGoFromTheSheetIntoTheJob) {
  for (const char* admin : {"0", "1"}) {
    SCOPED_TRACE(std::string("user.admin=") + admin);
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + admin).exit, 0);
    const std::string devmode = dir + "/colour.dm";
    HostResult sheet = Ui(kFullColourSheet, " --out " + devmode);
    ASSERT_EQ(sheet.exit, 0) << sheet.err << sheet.out.substr(0, 600);
    EXPECT_EQ(sheet.json["steps"][13]["window"]["page"].number, 1033);
    ASSERT_EQ(sheet.json["result"].number, 1);
    HostResult dump = DumpBlankJob(devmode);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    const std::string job = JobText(dump.json);
    for (const char* line :
         {"@PJL SET EMULATION=4\r\n", "@PJL SET ADJUSTMODE=1\r\n", "@PJL SET ADJUSTOBJECT=1\r\n",
          "@PJL SET ICMTYPE=2\r\n", "@PJL SET ICMINTENT=2\r\n", "@PJL SET COLORMODE=1\r\n"})
      EXPECT_NE(job.find(line), std::string::npos) << line << job;
  }
}

}  // namespace
