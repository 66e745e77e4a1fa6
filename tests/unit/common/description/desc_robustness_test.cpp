// Damaged description text compiles without a fault: bytes of a small model are replaced,
// dropped and repeated at random (a fixed seed) and every result is parsed and dumped.
#include <cstdint>
#include <string>

#include "desc_test_support.h"
#include "diagnostics/desc_dump.h"

namespace {

// Damages a model text at random and checks that the parser still returns a state that can be
// dumped. The model holds many kinds of statement, so that the damage reaches many handlers. Each
// round starts again from the unharmed text, applies up to eight edits, compiles the result
// through the fixture and dumps it.
const char kModel[] =
    "*FileVersion: 9.01\n*UIResDLLName: \"R.DLL\"\n"
    "*OpenUI *RPD_rdmSheafer: PickOne | TypeUnknown\n*OptionCommand: {\"a%\"\" \"<41 4>\"}\n"
    "*RPD_rdmSheafer: IDList {RDMSHEAFER_OFF {RDMSHEAFER_SHEAFER \"s\"}}\n*DefaultRPD_rdmSheafer: "
    "RDMSHEAFER_SHEAFER\n"
    "*CloseUI: *RPD_rdmSheafer\n*OpenUI *RPD_rdmSheafer 1: PickOne\n*CloseUI: *RPD_rdmSheafer\n"
    "*OpenUI *RPD_Tray1MediaType: Identity *RPD_rdmSheafer\n*CloseUI: *RPD_Tray1MediaType\n"
    "*OpenUI *RPD_Tray1PaperSize: PickPage\n*RPD_Tray1PaperSize IDS_PAPERSIZE_A4: \"A4\"\n"
    "*PageMMValue A IDS_PAPERSIZE_A4: \"2100 2970\"\n"
    "*PageValue A IDS_PAPERSIZE_A4: 600 DMORIENT_PORTRAIT RPD_rdmBiDirect True \"1 2 3 4 5 6\"\n"
    "*CloseUI: *RPD_Tray1PaperSize\n"
    "*OpenUI *RPD_CoverDefaultTray: PickSlot\n*RPD_CoverDefaultTray IDS_SOURCE_TRAY1: \"\"\n"
    "*SlotPaper A IDS_SOURCE_TRAY1: {IDS_PAPERSIZE_A4 IDS_PAPERSIZE_A3}\n*CloseUI: *RPD_CoverDefaultTray\n"
    "*OpenUI *RPD_HFFontName: FontTbl\n*RPD_HFFontName IDS_STAMP_FONTSTYLE_NORMAL: \"\"\n"
    "*TTFS A IDS_STAMP_FONTSTYLE_NORMAL: IDList {{\"Arial\" \"Helvetica\"} {\"x\" \"y\"}}\n*CloseUI: "
    "*RPD_HFFontName\n"
    "*OpenUI *RPD_WmStartPage: Numeric\n*NumericValue: 1 \"10 20 0 100 5 6\"\n*CloseUI: *RPD_WmStartPage\n"
    "*OpenUI *RPD_DeviceName: String\n*StringValue: 64 MultiByte | Password\n*CloseUI: *RPD_DeviceName\n"
    "*OpenUI *RPD_rdmBiDirect: Boolean\n*RPD_rdmBiDirect True: \"on\"\n*DefaultRPD_rdmBiDirect: True\n"
    "*CloseUI: *RPD_rdmBiDirect\n"
    "*CommandString 1: \"x\"\n*CommandGroup: JobStart { Command : Judge1 { Type : FontType } ElseIf : Judge2 "
    "{ "
    "Type : GroupType RPD_rdmSheafer 3\n} Else { Type : StringType 1 } }\n"
    "*DeviceFonts: IDList {{\"Courier\" 1}}\n*FontCartridge: IDList {{\"Gothic\" 2}}\n";

// These are largely characters with a meaning to the reader: starts of statements, brackets,
// quotes, escapes and line ends. A replaced byte is therefore likely to change the structure and
// not just a name.
const char kAlphabet[] = "*:{}()\"%<> |\r\n\tIDList01A_";

TEST_F(DescTest, DamagedTextNeverFaults) {
  const std::string model = kModel;
  // The unharmed model must compile first, or the rounds would test little.
  ASSERT_NE(Compile(model), nullptr);
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after a few steps, so they are shifted out before
    // the remainder is taken.
    return seed >> 8;
  };
  for (int round = 0; round < 300; ++round) {
    std::string text = model;
    int edits = 1 + static_cast<int>(next() % 8);
    // Erasing can empty the text. The loop then stops, because the remainder by a size of 0 is
    // undefined.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      size_t at = next() % text.size();
      switch (next() % 3) {
        case 0:
          // One is subtracted so that the terminator of the array is not picked.
          text[at] = kAlphabet[next() % (sizeof(kAlphabet) - 1)];
          break;
        case 1:
          text.erase(at, 1 + next() % 16);
          break;
        default:
          // Copies 1 to 24 bytes from anywhere in the text to another place, which can nest braces
          // or repeat whole statements. A piece that would run past the end is cut short by
          // substr.
          text.insert(at, text.substr(next() % text.size(), 1 + next() % 24));
          break;
      }
    }
    // The fixture keeps this state and releases it, so it is not freed here.
    DescCompilerState* state = Compile(text);
    ASSERT_NE(state, nullptr) << "round " << round;
    // The dump follows the links of the finished state, so a broken chain would show here even if
    // the parse itself went through.
    EXPECT_FALSE(DumpDescCompilerState(state).empty());
  }
}

}  // namespace
