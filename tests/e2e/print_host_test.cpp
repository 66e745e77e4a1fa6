// kolthost print over the sample printer: the blank page's job as its reviewed dump, a spool
// write that fails, the paper chosen in the job header and the page, and input it refuses
// (exit 2, the script's file and line, no job file), a change the driver refuses among it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "job_dump.h"
#include "machine_fixture.h"
#include "sample_printer_host.h"

namespace {
struct HostPrint : SamplePrinterHost {
  std::string out;
  HostPrint() : SamplePrinterHost("print") {}
  void Prepare() override { out = dir + "/job.prn"; }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    return dir + "/" + name;
  }
};

// The blank page's job is kept as its reviewed kolt-job/1 dump, under the manual clock. After an
// intended change, KOLT_UPDATE_GOLDEN=1 rewrites the file; review it before committing.
TEST_F(HostPrint, TheBlankPageDumpsAsItsReviewedJob) {
  ASSERT_EQ(Run("machine set " + root + " clock.mode=manual").exit, 0);
  HostResult r = Run("print --root " + root + " --printer P builtin:blank -o " + out + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["pages"].number, 1);
  EXPECT_EQ(r.json["bytes"].number, static_cast<long long>(std::filesystem::file_size(out)));
  EXPECT_GT(r.json["spoolCalls"].number, 0);
  EXPECT_EQ(r.json["leftToGdi"].number, 0);
  EXPECT_EQ(r.json["failed"].type, JsonValue::kNull);
  HostResult dump = DumpJobFile(out);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  std::string golden = SourcePath("tests/golden/jobs/blank.json");
  if (const char* update = std::getenv("KOLT_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::ofstream(golden, std::ios::binary) << dump.out;
  }
  EXPECT_EQ(dump.out, Read(golden)) << "after an intended change regenerate it with KOLT_UPDATE_GOLDEN=1";
}

// The stand-in fails its second write (the job name): the first page cannot start, the job
// still ends, kolthost names the call with ERROR_WRITE_FAULT and copies what was written,
// which decodes whole.
TEST_F(HostPrint, AFailedSpoolWriteExitsOneAndTheCaptureDecodesUpToIt) {
  ASSERT_EQ(Run("machine set " + root + " spool.fail_write=2").exit, 0);
  HostResult r = Run("print --root " + root + " --printer P builtin:blank -o " + out + " --json");
  EXPECT_EQ(r.exit, 1);
  // The refused page names a write fault, not a code an earlier call left.
  EXPECT_EQ(r.err.rfind("kolthost: print: builtin:blank:2: StartPage failed (error 29)", 0), 0u) << r.err;
  EXPECT_EQ(r.json["failed"]["call"].text, "StartPage");
  EXPECT_EQ(r.json["pages"].number, 0);
  ASSERT_TRUE(std::filesystem::exists(out));
  HostResult dump = DumpJobFile(out);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  EXPECT_EQ(dump.json["bytes"].number, r.json["bytes"].number);
  ASSERT_EQ(dump.json["blocks"].items.size(), 1u);
  EXPECT_EQ(dump.json["blocks"].items[0]["type"].text, "F3");
  EXPECT_TRUE(dump.json["errors"].items.empty());
}

// The paper chosen is the paper of the whole job: the job header announces it and the page
// is drawn on its printable area (the sheet less 100 dots at each edge at 600 dpi, 200 at
// 1200 dpi, whether or not the model gives that paper an area at 1200), fed by hand as from a
// tray.
TEST_F(HostPrint, TheJobHeaderAndThePageNameThePaperChosen) {
  struct Case {
    const char* sets;
    const char* paper;  // the header's line
    long long width, length;
  };
  const Case kCases[] = {
      {"--set dmPaperSize=IDS_PAPERSIZE_A3", "PAPER=A3", 6815, 9721},
      {"--set dmPaperSize=IDS_PAPERSIZE_A5", "PAPER=A5", 3296, 4760},
      {"--set dmPaperSize=IDS_PAPERSIZE_LETTER", "PAPER=LETTER", 4900, 6400},
      {"--set dmPaperSize=IDS_PAPERSIZE_A3 --set dmDefaultSource=IDS_SOURCE_MANUAL", "PAPER=A3", 6815, 9721},
      {"--set dmPaperSize=IDS_PAPERSIZE_A4 --set rdmDstResolutionW=IDS_RESOLUTION_1200", "PAPER=A4", 9520,
       13630},
      {"--set dmPaperSize=IDS_PAPERSIZE_A5 --set rdmDstResolutionW=IDS_RESOLUTION_1200", "PAPER=A5", 6592,
       9520},
      {"--set dmPaperSize=IDS_PAPERSIZE_LETTER --set rdmDstResolutionW=IDS_RESOLUTION_1200", "PAPER=LETTER",
       9800, 12800},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sets);
    HostResult r = Run("print --root " + root + " --printer P builtin:blank -o " + out + " " + c.sets);
    ASSERT_EQ(r.exit, 0) << r.err;
    HostResult dump = DumpJobFile(out);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    const std::string& header = dump.json["blocks"].items.at(0)["text"].text;
    const size_t at = header.find("PAPER=");
    ASSERT_NE(at, std::string::npos) << header;
    EXPECT_EQ(header.substr(at, header.find('\r', at) - at), c.paper);
    const JsonValue& begin = dump.json["pages"].items.at(0)["records"].items.at(0);
    ASSERT_EQ(begin["name"].text, "page-begin");
    EXPECT_EQ(begin["width"].number, c.width);
    EXPECT_EQ(begin["length"].number, c.length);
  }
}

// reset ends the page and resets the DC with the changed DEVMODE: the job starts again and the
// next page has the new orientation.
TEST_F(HostPrint, AResetBetweenPagesChangesTheNextPage) {
  std::string script = Write("reset.kps", "page\nreset dmOrientation=2\npage\n");
  HostResult r = Run("print --root " + root + " --printer P " + script + " -o " + out + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["pages"].number, 2);
  HostResult dump = DumpJobFile(out);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  std::vector<std::string> pageStarts;
  int jobStarts = 0;
  for (const JsonValue& block : dump.json["blocks"].items) {
    if (block["type"].text == "F4") pageStarts.push_back(block["text"].text);
    if (block["type"].text == "F3" && block["text"].text.find("ENTER LANGUAGE") != std::string::npos)
      ++jobStarts;
  }
  EXPECT_EQ(jobStarts, 2);
  ASSERT_EQ(pageStarts.size(), 2u);
  EXPECT_NE(pageStarts[0].find("ORIENTATION=PORTRAIT"), std::string::npos) << pageStarts[0];
  EXPECT_NE(pageStarts[1].find("ORIENTATION=LANDSCAPE"), std::string::npos) << pageStarts[1];
}

TEST_F(HostPrint, BadInputExitsTwoWithoutAJobFile) {
  // An 8-bit BMP of 2 x 2 whose pixels end early.
  std::string lying = "BM" + std::string(8, '\0') + std::string("\x36\x04\0\0", 4) +
                      std::string("\x28\0\0\0", 4) + std::string("\x02\0\0\0\x02\0\0\0\x01\0\x08\0", 12) +
                      std::string(24, '\0') + std::string(1024, '\0') + std::string(3, '\x01');
  Write("lying.bmp", lying);
  struct Case {
    const char* script;  // written as s.kps; empty: INPUT is in options
    const char* options;
    const char* message;  // after "kolthost: print: "; $S is the script's path
  };
  const Case kCases[] = {
      {"page\n", "--bogus", "unknown or incomplete option '--bogus' (try --help)"},
      {"", "builtin:nope", "no built-in page 'nope' (blank, shapes, images, text, all)"},
      {"", "$D/none.kps", "cannot read the script $D/none.kps"},
      {"page\nfrobnicate 1\n", "", "$S:2: unknown command 'frobnicate'"},
      {"page\nrect 0 0 3cm 1\n", "", "$S:2: bad length '3cm'"},
      {"page\ntext 0 0 \"open\n", "", "$S:2: open string"},
      {"page\nrect 0 0 1 1\nimage 0 0 lying.bmp\n", "",
       "$S:3: lying.bmp: BMP pixels past the end of the file"},
      {"page\nimage 0 0 none.bmp\n", "", "$S:2: cannot read the image file none.bmp"},
      {"page\nimage 0 0 gradient:20000x1:8\n", "", "$S:2: an image of 20000 x 1 pixels (1 to 16384 a side)"},
      {"document \"D\"\nset nosuch=1\npage\n", "", "$S:2: unknown setting 'nosuch'"},
      {"page\nreset nosuch=1\npage\n", "", "$S:2: unknown setting 'nosuch'"},
      {"page\nrect 0 0 300000in 1\n", "", "$S:2: a length past the device's coordinate range at 600 dpi"},
  };
  for (const Case& c : kCases) {
    std::string script = *c.script ? Write("s.kps", c.script) : "";
    std::string options = c.options;
    for (size_t at; (at = options.find("$D")) != std::string::npos;) options.replace(at, 2, dir);
    HostResult r = Run("print --root " + root + " --printer P " + script + " " + options + " -o " + out);
    std::string message = c.message;
    for (size_t at; (at = message.find("$S")) != std::string::npos;) message.replace(at, 2, script);
    for (size_t at; (at = message.find("$D")) != std::string::npos;) message.replace(at, 2, dir);
    EXPECT_EQ(r.exit, 2) << c.message;
    EXPECT_EQ(r.err, "kolthost: print: " + message + "\n");
    EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
  }
  HostResult r = Run("print --root " + root + " --printer P builtin:blank");
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.err, "kolthost: print: expected INPUT and -o JOB.prn\n");
}

// A change the driver refuses is not printed without: the print stops before anything is sent,
// says which change and why, and writes no job, on both samples, from the options and from a
// script's set line alike.
TEST_F(HostPrint, ARefusedSettingStopsThePrintWithItsReason) {
  const std::string full = dir + "/full";
  HostResult installed =
      Run("install --root " + full + " --printer Full --model " + SourcePath("samples/KOLTFULL.RPD") +
          " --ini " + SourcePath("samples/QV48L855.ini"));
  ASSERT_EQ(installed.exit, 0) << installed.err;
  struct Case {
    bool fuller;
    const char* options;  // after INPUT; "set.kps" prints the script below
    const char* refused;  // NAME=VALUE: why
  };
  const Case kCases[] = {
      {false, "--set dmCopies=0", "dmCopies=0: the setting does not take this value"},
      {false, "--set RPD_IDC_EDIT_CHOICE_NUP=1",
       "RPD_IDC_EDIT_CHOICE_NUP=1: the printer's model has no item for this setting"},
      {false, "--set RPD_IDC_EDIT_CHOICE_DUPLEX=1 --set RPD_IDC_PRESET_CHOICE_SOURCETRAY=IDS_SOURCE_MANUAL",
       "RPD_IDC_PRESET_CHOICE_SOURCETRAY=IDS_SOURCE_MANUAL: the printer's rules grey this value now"},
      {false, "set.kps", "dmCopies=99999: the setting does not take this value"},
      {true, "--set dmCopies=99999", "dmCopies=99999: the setting does not take this value"},
      {true, "--set RPD_IDC_FINISH_CHOICE_STAPLE=1 --set RPD_IDC_PRESET_CHOICE_OUTPUT=IDS_OUTPUT_UPPERBIN",
       "RPD_IDC_PRESET_CHOICE_OUTPUT=IDS_OUTPUT_UPPERBIN: the printer's rules grey this value now"},
      {true,
       "--set RPD_IDC_EDIT_CHOICE_DUPLEX=1 --set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_TRANSPARENCY "
       "--answer IDCANCEL",
       "RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_TRANSPARENCY: the answer to its alert "
       "(RPD_DuplexOnMessage) "
       "refused it"},
  };
  std::string script = Write("set.kps", "set dmCopies=99999\npage\n");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.options);
    std::string options = c.options;
    std::string input = options == "set.kps" ? script : "builtin:blank";
    if (options == "set.kps") options.clear();
    std::string place = c.fuller ? "--root " + full + " --printer Full " : "--root " + root + " --printer P ";
    HostResult r = Run("print " + place + input + " " + options + " -o " + out);
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.err, std::string("kolthost: print: refused ") + c.refused + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // The same change with an answer that keeps it prints.
  HostResult kept =
      Run("print --root " + full + " --printer Full builtin:blank --set RPD_IDC_EDIT_CHOICE_DUPLEX=1 " +
          "--set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_TRANSPARENCY --answer IDOK -o " + out);
  EXPECT_EQ(kept.exit, 0) << kept.err;
  EXPECT_TRUE(std::filesystem::exists(out));
}
}  // namespace
