// kolthost print with a DEVMODE an application filled in: the driver's own DEVMODE of the sample
// printer with public fields changed as an application changes them. The job shows what the
// driver made of them: the colour of its bands, the resolution its pages begin with.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

#include "job_dump.h"
#include "sample_printer_host.h"
#include "winsub/spooler.h"

namespace {

struct HostApplicationDevmode : SamplePrinterHost {
  HostApplicationDevmode() : SamplePrinterHost("appdevmode") {}

  // The printer's default DEVMODE after the changes, with the 16-bit public fields set.
  std::string Devmode(const std::string& changes, std::initializer_list<std::pair<size_t, short>> fields) {
    const std::string path = dir + "/app.devmode";
    HostResult r = Run("devmode default --root " + root + " --printer P " + changes + " --out " + path);
    EXPECT_EQ(r.exit, 0) << r.err;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), 1236u);
    for (const auto& [at, value] : fields) {
      bytes[at] = static_cast<char>(value & 0xFF);
      bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  JsonValue PrintAndDump(const std::string& devmode, const std::string& options) {
    const std::string job = dir + "/job.prn";
    HostResult r = Run("print --root " + root + " --printer P builtin:blank -o " + job + " --devmode " +
                       devmode + " " + options);
    EXPECT_EQ(r.exit, 0) << r.err;
    HostResult dump = DumpJobFile(job);
    EXPECT_EQ(dump.exit, 0) << dump.err;
    return dump.json;
  }
};

// On a colour machine the application's dmColor decides: 2 sends the bands in 24-bit colour,
// 1 in 8-bit gray (an A5 page keeps the banded jobs small).
TEST_F(HostApplicationDevmode, ItsColourChoiceIsPrinted) {
  struct Case {
    short color;
    long long bpp;
    bool gray;
  };
  const Case cases[] = {{2, 24, false}, {1, 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    std::string devmode = Devmode("--raw rdmMachineTypeColor=1 --set dmPaperSize=IDS_PAPERSIZE_A5",
                                  {{offsetof(DEVMODEW, dmColor), c.color}});
    // The smaller model offers no image printing to choose: it is stored as it is.
    JsonValue job = PrintAndDump(devmode, "--raw rdmImagePrint=1");
    int bands = 0;
    for (const JsonValue& record : job["pages"][0]["records"].items) {
      if (record["name"].text != "image") continue;
      ++bands;
      EXPECT_EQ(record["bpp"].number, c.bpp);
      EXPECT_EQ(record["gray"].boolean, c.gray);
    }
    EXPECT_GT(bands, 0);
  }
}

// The application's print quality is the job's resolution, whatever the driver's own output
// resolution said when the DEVMODE was made.
TEST_F(HostApplicationDevmode, ItsPrintQualityIsTheJobsResolution) {
  struct Case {
    const char* made;  // the driver's settings the DEVMODE was made with
    short quality;
  };
  const Case cases[] = {
      {"", 1200},
      {"", 600},
      {"--set rdmDstResolutionW=IDS_RESOLUTION_1200", 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.made) + " asking " + std::to_string(c.quality));
    std::string devmode = Devmode(c.made, {{offsetof(DEVMODEW, dmPrintQuality), c.quality},
                                           {offsetof(DEVMODEW, dmYResolution), c.quality}});
    JsonValue job = PrintAndDump(devmode, "");
    const JsonValue& begin = job["pages"][0]["records"][0];
    ASSERT_EQ(begin["name"].text, "page-begin");
    EXPECT_EQ(begin["xdpi"].number, c.quality);
    EXPECT_EQ(begin["ydpi"].number, c.quality);
  }
}

// The form name follows the paper an application asks for: a standard paper's own form, none
// (and no form flag) for a custom size; never the form of the paper the DEVMODE had before.
TEST_F(HostApplicationDevmode, ItsFormNameIsThatOfItsPaper) {
  struct Case {
    short paper;
    const char* form;
    bool formField;  // the driver's own DEVMODE names its form without the flag
  };
  const Case cases[] = {{8, "A3", false}, {11, "A5", false}, {256, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    std::string devmode = Devmode("", {{offsetof(DEVMODEW, dmPaperSize), c.paper},
                                       {offsetof(DEVMODEW, dmPaperLength), 2000},
                                       {offsetof(DEVMODEW, dmPaperWidth), 1500}});
    if (c.paper == 256) {
      std::string bytes = Read(devmode);
      bytes[offsetof(DEVMODEW, dmFields)] |= DM_PAPERLENGTH | DM_PAPERWIDTH;
      std::ofstream(devmode, std::ios::binary) << bytes;
    }
    HostResult r = Run("spooler docprops --root " + root + " --printer P --in " + devmode + " --out " + dir +
                       "/merged.devmode --mode in,out --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    const JsonValue& merged = r.json["devmode"]["public"];
    EXPECT_EQ(merged["dmPaperSize"].number, c.paper);
    EXPECT_EQ(merged["dmFormName"].text, c.form);
    EXPECT_EQ((static_cast<long long>(merged["dmFields"].number) & DM_FORMNAME) != 0, c.formField);
  }
}

}  // namespace
