// Whole-file parse, the FileVersion scan, the dispatcher and allocation failures.
#include <fstream>
#include <string>

#include "desc_test_support.h"
#include "diagnostics/desc_dump.h"
#include "faults.h"
#include "winsub/faults.h"

namespace {

// Feeds whole texts and files through the parser and compares the resulting state, often through
// its text dump. File tests write to the emulated C: drive with WriteFile and then open the file
// by its Windows path; the others go through the fixture's Compile. The last test repeats one
// parse under failing allocations and compares a finished result with a dump taken beforehand.
class DescParse : public DescTest {
 protected:
  // Writes a file on the machine's C: drive and answers its Windows path.
  std::u16string WriteFile(const std::u16string& windowsPath, const std::string& bytes) {
    // The file has to be written through its host path, because the standard stream knows nothing
    // of the emulated drive.
    std::string host = HostPath(windowsPath);
    std::ofstream(host, std::ios::binary) << bytes;
    return windowsPath;
  }
};

TEST_F(DescParse, EmptyOrMissingFileGivesNull) {
  std::u16string empty = WriteFile(u"C:\\empty.rpd", "");
  EXPECT_EQ(ParseDescriptionFile(empty.c_str()), nullptr);
  EXPECT_EQ(ParseDescriptionFile(u"C:\\missing.rpd"), nullptr);
}

TEST_F(DescParse, FileIsCompiled) {
  std::u16string path = WriteFile(u"C:\\Model.RPD",
                                  "*FileVersion: 9.01\r\n"
                                  "*OpenUI *RPD_rdmSheafer: PickOne\r\n"
                                  "*RPD_rdmSheafer RDMSHEAFER_OFF: \"off\"\r\n"
                                  "*CloseUI: *RPD_rdmSheafer\r\n"
                                  "*UIResDLLName: \"KOLTRES.DLL\"");  // no line end: not compiled
  // The path differs in case from the one written, so this also relies on file names being found
  // without regard to case. The state belongs to the caller, who frees it at the end of the test.
  DescCompilerState* state = ParseDescriptionFile(u"c:\\model.rpd");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(std::u16string(state->header->fileVersion), u"9.01");
  ASSERT_NE(state->header->firstItem, nullptr);
  EXPECT_EQ(state->header->uiResDllName, nullptr);
  FreeDescCompilerState(state);
}

TEST_F(DescParse, ScanFileVersion) {
  // The buffer holds 14 characters and a terminator, which sets the length limit tested below.
  WCHAR version[15];
  auto scan = [&](const std::string& bytes) {
    std::u16string path = WriteFile(u"C:\\scan.rpd", bytes);
    std::u16string marker = u"untouched";
    // The marker is copied with its terminator before each scan. If it is still there afterwards,
    // the scan wrote nothing, which the return value cannot tell, as it is 1 in every case here.
    std::copy(marker.begin(), marker.end() + 1, version);
    EXPECT_EQ(ScanFileVersion(path.c_str(), version), 1);
    return std::u16string(version);
  };
  // The scan steps over the comment and the line with the stray parenthesis and stops at the first
  // version. A full compile differs: there a later FileVersion line replaces an earlier one.
  EXPECT_EQ(scan("*% header\n*A: )\n*FileVersion: 9.01\n*FileVersion: 9.02\n"), u"9.01");
  // The value is taken with its opening quote and cut to fit: the quote, ten digits and abc make
  // 14 characters.
  EXPECT_EQ(scan("*FileVersion: \"1234567890abcdefgh\"\n"), u"\"1234567890abc");
  EXPECT_EQ(scan("*Other: 1\n"), u"untouched");
  EXPECT_EQ(scan("*FileVersion: 9.01"), u"untouched");  // no line end, no statement
  EXPECT_EQ(scan(""), u"untouched");
}

TEST_F(DescParse, StatementHintNeverChangesAResult) {
  // The same statements compile alike whatever keyword came just before them.
  const std::string body =
      "*OpenUI *RPD_rdmSheafer: PickOne\n*RPD_rdmSheafer RDMSHEAFER_OFF: \"\"\n*CloseUI: *RPD_rdmSheafer\n"
      "*FileVersion: 2\n*FileVersion: 3\n*UIResDLLName: \"a\"\n*Unknown: 1\n*UIResDLLName: \"b\"\n";
  Compile(body);
  std::string once = DumpDescCompilerState(state_);
  // The two lines in front change which keyword precedes the body and must leave no trace: the
  // body sets the DLL name again, and a CloseUI without an open block changes no item.
  Compile("*UIResDLLName: \"x\"\n*CloseUI: x\n" + body);
  EXPECT_EQ(DumpDescCompilerState(state_), once);
  EXPECT_NE(once.find("FileVersion \"3\""), std::string::npos);
  EXPECT_NE(once.find("UIResDLLName \"b\""), std::string::npos);
}

TEST_F(DescParse, UnknownKeywordsAndForeignDefaultLinesAreDropped) {
  // The block stays open across all these lines. The Judge is still compiled, because rule
  // statements are accepted inside a setting block.
  Compile(
      "*OpenUI *RPD_rdmSheafer: PickOne\n"
      "*RPD_rdmSheafer RDMSHEAFER_OFF: \"\"\n"
      "*RPD_rdmSheafer RDMSHEAFER_SHEAFER: \"\"\n"
      "*DefaultRPD_PrintQuality: RDMSHEAFER_SHEAFER\n"
      "*Unknown RDMSHEAFER_SHEAFER: 1\n"
      "*Judge 1=A: RPD_rdmSheafer == 1\n"
      "*CloseUI: *RPD_rdmSheafer\n");
  // The default line names another setting. Had it been applied to the open item, the index would
  // be 1, the place of RDMSHEAFER_SHEAFER.
  EXPECT_EQ(FirstItem()->defaultValue, 0);
  EXPECT_EQ(state_->statementsDropped, 2u);  // the unknown keyword and the foreign default line
  EXPECT_NE(state_->judges, nullptr);
}

TEST_F(DescParse, DumpOfASmallModel) {
  Compile(
      "*FileVersion: 9.01\n"
      "*OpenUI *RPD_Tray1PaperSize: PickPage\n"
      "*OptionCommand: {\"@PJL SET PAPER=\" \"<0D0A>\"}\n"
      "*RPD_Tray1PaperSize IDS_PAPERSIZE_A4: \"A4\"\n"
      "*PageMMValue A IDS_PAPERSIZE_A4: \"2100 2970\"\n"
      "*PageValue A IDS_PAPERSIZE_A4: DMRESO_150DPI DMRES_HIGH RPD_rdmSheafer RDMSHEAFER_OFF \"1 2 3 4 5 "
      "6\"\n"
      "*DefaultRPD_Tray1PaperSize: IDS_PAPERSIZE_A4\n"
      "*CloseUI: *RPD_Tray1PaperSize\n"
      "*CommandString 1: \"@PJL\"\n"
      "*DeviceFonts: IDList {{\"Courier\" 1}}\n");
  // DMRES_HIGH stands in the place of the orientation, so its code 65532 is printed there: a
  // symbol is taken by its number, whatever it is meant for. The command string has length 5, one
  // more than its four characters.
  EXPECT_EQ(DumpDescCompilerState(state_),
            "FileVersion \"9.01\"\n"
            "UIResDLLName -\n"
            "ExcDepDLLName -\n"
            "items\n"
            "  item RPD_Tray1PaperSize key=49 sub=0 id=10175 type=PickPage(0x0101) default=0\n"
            "    command prefix=\"@PJL SET PAPER=\" suffix=\"\\x0D\\x0A\"\n"
            "    value 41(IDS_PAPERSIZE_A4) command=\"A4\"\n"
            "      size width=2100 length=2970\n"
            "      area resolution=150 orientation=65532 condition=RPD_rdmSheafer:0 x=1 y=2 width=3 height=4 "
            "extents=5,6\n"
            "slots\n"
            "  slot 10175 RPD_Tray1PaperSize sub=0\n"
            "command strings\n"
            "  string 1 length=5 \"@PJL\"\n"
            "DeviceFonts 1\n"
            "  font 1 \"Courier\"\n"
            "FontCartridge 0\n");
}

// Every allocation of a parse fails in turn: the parse either fails cleanly or drops what
// it could not build, and never leaks.
TEST_F(DescParse, AllocationFailuresLeakNothing) {
  // The text uses many kinds of statement, each with records of its own, so that the failing
  // allocation falls into many different build steps.
  const std::string text =
      "*FileVersion: 9.01\n*UIResDLLName: \"R.DLL\"\n"
      "*OpenUI *RPD_rdmSheafer: PickOne\n*OptionCommand: {\"a\" \"b\"}\n"
      "*RPD_rdmSheafer: IDList {RDMSHEAFER_OFF {RDMSHEAFER_SHEAFER \"s\"}}\n*CloseUI: *RPD_rdmSheafer\n"
      "*OpenUI *RPD_rdmSheafer 1: PickOne\n*CloseUI: *RPD_rdmSheafer\n"
      "*OpenUI *RPD_Tray1PaperSize: PickPage\n*RPD_Tray1PaperSize IDS_PAPERSIZE_A4: \"A4\"\n"
      "*PageValue A IDS_PAPERSIZE_A4: 600 DMORIENT_PORTRAIT \"1 2 3 4\"\n*CloseUI: *RPD_Tray1PaperSize\n"
      "*OpenUI *RPD_CoverDefaultTray: PickSlot\n*RPD_CoverDefaultTray IDS_SOURCE_TRAY1: \"\"\n"
      "*SlotPaper A IDS_SOURCE_TRAY1: {IDS_PAPERSIZE_A4}\n*CloseUI: *RPD_CoverDefaultTray\n"
      "*OpenUI *RPD_HFFontName: FontTbl\n*RPD_HFFontName IDS_STAMP_FONTSTYLE_NORMAL: \"\"\n"
      "*TTFS A IDS_STAMP_FONTSTYLE_NORMAL: IDList {{\"Arial\" \"Helvetica\"}}\n*CloseUI: *RPD_HFFontName\n"
      "*CommandString 1: \"x\"\n*CommandGroup: JobStart { Command : Judge1 { Type : FontType } Else { "
      "Type : StringType 1 } }\n"
      "*DeviceFonts: IDList {{\"Courier\" 1}}\n*FontCartridge: IDList {{\"Gothic\" 2}}\n" +
      std::string(3000, ' ') + "\n*FileVersion: " + std::string(3000, 'v') + "\n";
  Compile(text);
  ASSERT_NE(state_, nullptr);
  // The reference dump comes from a run without failures. The state is then freed and the pointer
  // cleared, so that the fixture does not free it a second time.
  const std::string full = DumpDescCompilerState(state_);
  FreeDescCompilerState(state_);
  state_ = nullptr;
  bool completed = false;
  FailEachAllocation([&] {
    DescCompilerState* state =
        ParseDescriptionBytes(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32_t>(text.size()));
    // A parse that dropped something still gives a state, but its dump differs, so the flag is set
    // anew by each finished run. What counts is the last one, where the whole text was built.
    if (state) completed = DumpDescCompilerState(state) == full;
    FreeDescCompilerState(state);
    return state != nullptr;
  });
  EXPECT_TRUE(completed);
}

}  // namespace
