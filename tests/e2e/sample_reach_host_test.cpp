// What the smaller sample model offers is reached from its own sheet: the output resolution on
// the print-quality page itself and behind its user settings, and the TrueType mode behind their
// font table, each chosen by a person and followed into the job the printer receives, for a
// standard user and an administrator. The fuller sample's emulation and its custom quality's colour
// settings go the same way. Every choice the smaller sample's document sheet offers prints a
// job of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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

// A setting the smaller sample's document sheet offers, the enabled controls that choose it, what
// else it needs to be printed at all, and each value it offers with the command that value
// prints (none where the value is the printer's own default behaviour). An empty value is the
// setting left as it is.
struct OfferedValue {
  const char* value;
  const char* command;
};
struct Offered {
  const char* setting;
  std::vector<const char*> controls;
  const char* base;
  std::vector<OfferedValue> values;
};
const Offered kOffered[] = {
    {"RPD_IDC_PRESET_CHOICE_PAPERSIZE",
     {"RPD_IDC_PRESET_CHOICE_PAPERSIZE", "RPD_IDC_PRESET_CHOICE_PAPERSIZE2"},
     "",
     {{"IDS_PAPERSIZE_A3", "@PJL SET PAPER=A3\r\n"},
      {"IDS_PAPERSIZE_A4", "@PJL SET PAPER=A4\r\n"},
      {"IDS_PAPERSIZE_A5", "@PJL SET PAPER=A5\r\n"},
      {"IDS_PAPERSIZE_B4", "@PJL SET PAPER=B4\r\n"},
      {"IDS_PAPERSIZE_B5", "@PJL SET PAPER=B5\r\n"},
      {"IDS_PAPERSIZE_LETTER", "@PJL SET PAPER=LETTER\r\n"},
      {"IDS_PAPERSIZE_LEGAL", "@PJL SET PAPER=LEGAL\r\n"}}},
    {"RPD_IDC_PRESET_CHOICE_PRINTSIZE",
     {"RPD_IDC_PRESET_CHOICE_PRINTSIZE", "RPD_IDC_BASIC_CHOICE_PRINTSIZE"},
     "",
     {{"IDS_PAPERSIZE_A3", "@PJL SET OUTPAPER=A3\r\n"},
      {"IDS_PAPERSIZE_A4", "@PJL SET OUTPAPER=A4\r\n"},
      {"IDS_PAPERSIZE_A5", "@PJL SET OUTPAPER=A5\r\n"},
      {"IDS_PAPERSIZE_B4", "@PJL SET OUTPAPER=B4\r\n"},
      {"IDS_PAPERSIZE_B5", "@PJL SET OUTPAPER=B5\r\n"},
      {"IDS_PAPERSIZE_LETTER", "@PJL SET OUTPAPER=LETTER\r\n"},
      {"IDS_PAPERSIZE_LEGAL", "@PJL SET OUTPAPER=LEGAL\r\n"}}},
    {"RPD_IDC_PRESET_CHOICE_MEDIATYPE",
     {"RPD_IDC_PRESET_CHOICE_MEDIATYPE", "RPD_IDC_BASIC_CHOICE_MEDIATYPE"},
     "",
     {{"IDS_MEDIATYPE_NORMAL", "@PJL SET MEDIATYPE=PLAIN\r\n"},
      {"IDS_MEDIATYPE_RECYCLED", "@PJL SET MEDIATYPE=RECYCLED\r\n"},
      {"IDS_MEDIATYPE_THICK", "@PJL SET MEDIATYPE=THICK\r\n"},
      {"IDS_MEDIATYPE_TRANSPARENCY", "@PJL SET MEDIATYPE=TRANSPARENCY\r\n"},
      {"IDS_MEDIATYPE_LTHEAD", "@PJL SET MEDIATYPE=LETTERHEAD\r\n"}}},
    {"RPD_IDC_PRESET_CHOICE_SOURCETRAY",
     {"RPD_IDC_PRESET_CHOICE_SOURCETRAY", "RPD_IDC_PRESET_CHOICE_SOURCETRAY2"},
     "",
     {{"IDS_SOURCE_AUTO", "@PJL SET TRAY=AUTO\r\n"},
      {"IDS_SOURCE_TRAY1", "@PJL SET TRAY=1\r\n"},
      {"IDS_SOURCE_TRAY2", "@PJL SET TRAY=2\r\n"},
      {"IDS_SOURCE_TRAY3", "@PJL SET TRAY=3\r\n"},
      {"IDS_SOURCE_MANUAL", "@PJL SET TRAY=MANUAL\r\n"}}},
    {"RPD_IDC_PRESET_CHOICE_OUTPUT",
     {"RPD_IDC_PRESET_CHOICE_OUTPUT", "RPD_IDC_BASIC_CHOICE_OUTPUT"},
     "",
     {{"IDS_OUTPUT_STANDARD", "@PJL SET OUTBIN=STANDARD\r\n"},
      {"IDS_OUTPUT_UPPERBIN", "@PJL SET OUTBIN=UPPER\r\n"},
      {"IDS_OUTPUT_REAR", "@PJL SET OUTBIN=REAR\r\n"}}},
    {"RPD_IDC_PRESET_CHOICE_COLOR",
     {"RPD_IDC_PRESET_CHOICE_COLOR", "RPD_IDC_BASIC_CHOICE_COLOR"},
     "",
     {{"IDS_COLOR", "@PJL SET RENDERMODE=COLOR\r\n"}, {"IDS_MONO", "@PJL SET RENDERMODE=GRAYSCALE\r\n"}}},
    {"RPD_RADIOLIST_1",
     {"RPD_RADIOLIST_1", "RPD_RADIOLIST_2"},
     "",
     {{"IDC_PRESET_RADIO_PORTRAIT", "@PJL SET ORIENTATION=PORTRAIT\r\n"},
      {"IDC_PRESET_RADIO_LANDSCAPE", "@PJL SET ORIENTATION=LANDSCAPE\r\n"}}},
    {"RPD_IDC_PRESET_EDIT_COPIES",
     {"RPD_IDC_PRESET_EDIT_COPIES", "RPD_IDC_BASIC_EDIT_COPIES"},
     "",
     {{"1", "@PJL SET COPIES=1\r\n"}, {"2", "@PJL SET COPIES=2\r\n"}}},
    {"RPD_IDC_EDIT_CHOICE_DUPLEX",
     {"RPD_IDC_EDIT_CHOICE_DUPLEX"},
     "",
     {{"0", "@PJL SET SIDES=1\r\n"}, {"1", "@PJL SET SIDES=2\r\n"}}},
    {"RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE",
     {"RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE"},
     " --set RPD_IDC_EDIT_CHOICE_DUPLEX=1",
     {{"IDB_E_DUP_L_P", "@PJL SET BINDING=LONGEDGE\r\n"},
      {"IDB_E_DUP_T_P", "@PJL SET BINDING=SHORTEDGE\r\n"}}},
    {"RPD_IDC_FINISH_CHOICE_SORT",
     {"RPD_IDC_FINISH_CHOICE_SORT"},
     "",
     {{"IDS_SORT_OFF", nullptr}, {"IDS_SORT_ON", "@PJL SET SORT=ON\r\n"}}},
    {"RPD_IDC_FINISH_CHOICE_STAPLE",
     {"RPD_IDC_FINISH_CHOICE_STAPLE"},
     "",
     {{"0", nullptr}, {"1", "@PJL SET STAPLE=ON\r\n"}}},
    {"RPD_IDC_FINISH_CHOICE_PUNCH",
     {"RPD_IDC_FINISH_CHOICE_PUNCH"},
     "",
     {{"0", nullptr}, {"1", "@PJL SET PUNCH=ON\r\n"}}},
    // 1200 dpi is refused in black and white.
    {"RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION",
     {"RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION"},
     " --set RPD_IDC_PRESET_CHOICE_COLOR=IDS_COLOR",
     {{"IDS_RESOLUTION_600", "@PJL SET RESOLUTION=600\r\n"},
      {"IDS_RESOLUTION_1200", "@PJL SET RESOLUTION=1200\r\n"}}},
    {"RPD_IDC_PRINTTYPE_EDIT_USERID",
     {"RPD_IDC_PRINTTYPE_EDIT_USERID"},
     "",
     {{"", nullptr}, {"ABC", "@PJL SET USERID=\"ABC\"\r\n"}}},
};
// The fields that name a preset being saved: they choose nothing a job prints.
const std::set<std::string> kPresetNames = {"RPD_IDC_PRESET_EDIT_PRESETNAME", "RPD_IDC_BASIC_EDIT_NAME",
                                            "RPD_IDC_EDIT_EDIT_NAME", "RPD_IDC_FINISH_EDIT_NAME"};
// Control kinds that choose a value: lists, combos, radio buttons, check boxes and edit fields.
bool ChoosesAValue(long long kind) {
  return kind == 22 || kind == 41 || kind == 47 || kind == 48 || kind == 61 || kind == 63;
}

class SampleOffers : public SamplePrinterHost {
 protected:
  SampleOffers() : SamplePrinterHost("sample-offers") {}
  HostResult Ui(const std::string& script) {
    std::string path = dir + "/script.txt";
    return Run("ui --root " + root + " --printer P --script " + path + " --json", script,
               [&] { std::ofstream(path) << script; });
  }
  // The names of the enabled, shown controls that choose a value, on every page of the sheet.
  std::set<std::string> EnabledChoices() {
    HostResult opened = Ui("open document\ncancel\n");
    EXPECT_EQ(opened.exit, 0) << opened.err;
    std::string script = "open document\n";
    for (const JsonValue& page : opened.json["pages"].items)
      script += "page " + std::to_string(page.number) + "\nstate\n";
    HostResult states = Ui(script + "cancel\n");
    EXPECT_EQ(states.exit, 0) << states.err;
    std::set<std::string> names;
    for (const JsonValue& step : states.json["steps"].items)
      if (step["step"].text == "state")
        for (const JsonValue& c : step["window"]["controls"].items)
          if (c["enabled"].boolean && c["visible"].boolean && ChoosesAValue(c["kind"].number))
            names.insert(c["name"].text);
    return names;
  }
  // The bytes of the job printed with the changes.
  std::string Job(const std::string& sets) {
    const std::string job = dir + "/offer.prn";
    HostResult print = Run("print --root " + root + " --printer P builtin:blank" + sets + " -o " + job);
    EXPECT_EQ(print.exit, 0) << sets << "\n" << print.err;
    std::ifstream in(job, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// Each value of each setting the sheet offers prints its own command and a job no other value of
// that setting prints; a control the table does not know fails, so a new choice is swept too.
TEST_F(SampleOffers, EveryChoiceOnTheDocumentSheetChangesTheJob) {
  for (const char* admin : {"0", "1"}) {
    SCOPED_TRACE(std::string("user.admin=") + admin);
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + admin).exit, 0);
    std::set<std::string> known = kPresetNames;
    for (const Offered& offered : kOffered) known.insert(offered.controls.begin(), offered.controls.end());
    for (const std::string& name : EnabledChoices())
      EXPECT_EQ(known.count(name), 1u) << name << " is offered on the sheet and is in no row";

    for (const Offered& offered : kOffered) {
      SCOPED_TRACE(offered.setting);
      std::vector<std::string> jobs;
      for (const OfferedValue& v : offered.values) {
        SCOPED_TRACE(v.value);
        const std::string sets =
            offered.base + (*v.value ? std::string(" --set ") + offered.setting + "=" + v.value : "");
        const std::string job = Job(sets);
        if (v.command) EXPECT_NE(job.find(v.command), std::string::npos) << job;
        for (const std::string& other : jobs) EXPECT_NE(job, other) << "prints as another value";
        jobs.push_back(job);
      }
    }
  }
}

// The media type and colour an administrator locks are what a standard user's job prints.
TEST_F(SampleOffers, LockedMediaTypeAndColourArePrinted) {
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  HostResult locked = Run("locks --root " + root +
                          " --printer P --set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_THICK "
                          "--set RPD_IDC_PRESET_CHOICE_COLOR=IDS_COLOR --raw rdmLock000InfoBitMedia=1 "
                          "--raw rdmLock001InfoBitColor=1 --json");
  ASSERT_EQ(locked.exit, 0) << locked.err;
  ASSERT_EQ(Run("machine set " + root + " user.admin=0").exit, 0);
  const std::string job = Job("");
  EXPECT_NE(job.find("@PJL SET MEDIATYPE=THICK\r\n"), std::string::npos) << job;
  EXPECT_NE(job.find("@PJL SET RENDERMODE=COLOR\r\n"), std::string::npos) << job;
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
