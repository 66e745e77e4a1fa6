// Each feature the fuller model offers on its sheets, chosen as the sheet chooses it, reaches
// the job as its printer command. The job's command-text blocks are kept as a reviewed golden
// per feature (KOLT_UPDATE_GOLDEN=1 rewrites them; review before committing); each row also
// names the lines its job must and must not hold, which stays true when unrelated commands
// change.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "golden_text.h"
#include "job_dump.h"

namespace job_features_host_test {

namespace {
struct FeatureCase {
  const char* name;  // also the golden file's name
  const char* sets;  // kolthost --set options, as a sheet makes the changes
  bool stored;       // the changes are also saved as the user's settings before the print
  std::vector<const char*> present;
  std::vector<const char*> absent;
};
void PrintTo(const FeatureCase& c, std::ostream* os) { *os << c.name; }

const char* const kOff[] = {"FUNCSELECT", "BINDING=", "USERID=", "JOBPASSWORD=", "USERCODE="};

const FeatureCase kFeatures[] = {
    {"default",
     "",
     false,
     {"@PJL SET PAPER=A4", "@PJL SET MEDIATYPE=PLAIN", "@PJL SET SIDES=1", "@PJL SET PRNMETHOD=0"},
     {kOff[0], kOff[1], kOff[2], kOff[3], kOff[4], "EMULATION=", "ICMTYPE=", "ADJUSTMODE="}},
    // The copies line keeps the set-line form of the command base: name, " = ", the value and one
    // blank before CR LF, as the driver's own job lines (JOBNAME, DEVFONTID) are written.
    {"copies",
     "--set RPD_IDC_PRESET_EDIT_COPIES=2",
     false,
     {"\r\n@PJL SET COPIES = 2 \r\n"},
     {"COPIES=", "COPIES = 1"}},
    // The Utility page's Preview asks the printer for a preview of the job.
    {"preview", "--set RPD_PreviewPrint=1", false, {"@PJL SET PREVIEWPRINT=1"}, {"PREVIEWPRINT=0"}},
    {"duplex_long_edge",
     "--set RPD_IDC_EDIT_CHOICE_DUPLEX=1",
     false,
     {"@PJL SET SIDES=2", "@PJL SET BINDING=LONGEDGE"},
     {"SIDES=1"}},
    {"duplex_short_edge",
     "--set RPD_IDC_EDIT_CHOICE_DUPLEX=1 --set RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE=IDB_E_DUP_T_P",
     false,
     {"@PJL SET SIDES=2", "@PJL SET BINDING=SHORTEDGE"},
     {}},
    // A landscape page bound at its left edge is bound along the sheet's short edge.
    {"duplex_landscape",
     "--set RPD_IDC_EDIT_CHOICE_DUPLEX=1 --set RPD_RADIOLIST_1=IDC_PRESET_RADIO_LANDSCAPE",
     false,
     {"@PJL SET SIDES=2", "@PJL SET BINDING=SHORTEDGE"},
     {"BINDING=LONGEDGE"}},
    {"duplex_landscape_top",
     "--set RPD_IDC_EDIT_CHOICE_DUPLEX=1 --set RPD_RADIOLIST_1=IDC_PRESET_RADIO_LANDSCAPE "
     "--set RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE=IDB_E_DUP_T_L",
     false,
     {"@PJL SET SIDES=2", "@PJL SET BINDING=LONGEDGE"},
     {"BINDING=SHORTEDGE"}},
    {"booklet",
     "--set RPD_IDC_EDIT_CHOICE_DUPLEX=1 --set RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE=IDB_E_BOO_AL_P",
     false,
     {"@PJL SET SIDES=2", "@PJL SET BINDING=LEFTBOOKLET"},
     {}},
    {"nup",
     "--set RPD_IDC_EDIT_CHOICE_NUP=1",
     false,
     {"@PJL SET FUNCSELECTNUP=ON", "@PJL SET NUPPOSTKIND=", "@PJL SET NUPTYPE=1\r", "@PJL SET NUPLINE="},
     {}},
    // Each N-up kind reaches the job as the kind chosen, laid out in that kind's first layout:
    // the 2-up layout it starts from would print two pages to a sheet.
    {"nup_4in1",
     "--set RPD_IDC_EDIT_CHOICE_NUP=1 --set RPD_IDC_EDIT_CHOICE_NUP_KIND=IDS_NUP_4IN1",
     false,
     {"@PJL SET FUNCSELECTNUP=ON", "@PJL SET NUPPOSTKIND=1\r", "@PJL SET NUPTYPE=33\r"},
     {"NUPTYPE=1\r"}},
    {"nup_9in1",
     "--set RPD_IDC_EDIT_CHOICE_NUP=1 --set RPD_IDC_EDIT_CHOICE_NUP_KIND=IDS_NUP_9IN1",
     false,
     {"@PJL SET FUNCSELECTNUP=ON", "@PJL SET NUPPOSTKIND=2\r", "@PJL SET NUPTYPE=65\r"},
     {"NUPTYPE=1\r"}},
    {"nup_16in1",
     "--set RPD_IDC_EDIT_CHOICE_NUP=1 --set RPD_IDC_EDIT_CHOICE_NUP_KIND=IDS_NUP_16IN1",
     false,
     {"@PJL SET FUNCSELECTNUP=ON", "@PJL SET NUPPOSTKIND=3\r", "@PJL SET NUPTYPE=97\r"},
     {"NUPTYPE=1\r"}},
    // A layout chosen alone brings its kind.
    {"nup_9in1_layout_b",
     "--set RPD_IDC_EDIT_CHOICE_NUP=1 --set RPD_IDC_EDIT_CHOICE_NUP_TYPE=IDB_E_LAY_9B_P",
     false,
     {"@PJL SET NUPPOSTKIND=2\r", "@PJL SET NUPTYPE=69\r"},
     {"NUPPOSTKIND=0"}},
    // A layout of the chosen kind is kept.
    {"nup_4in1_layout_c",
     "--set RPD_IDC_EDIT_CHOICE_NUP=1 --set RPD_IDC_EDIT_CHOICE_NUP_KIND=IDS_NUP_4IN1 "
     "--set RPD_IDC_EDIT_CHOICE_NUP_TYPE=IDB_E_LAY_4C_P",
     false,
     {"@PJL SET NUPPOSTKIND=1\r", "@PJL SET NUPTYPE=34\r"},
     {}},
    // Choosing the poster kind alone lays the pages out as a four-sheet poster.
    {"poster",
     "--set RPD_IDC_EDIT_CHOICE_NUP=1 --set RPD_IDC_EDIT_CHOICE_NUP_KIND=IDS_NUP_POSTER",
     false,
     {"@PJL SET FUNCSELECTNUP=ON", "@PJL SET NUPPOSTKIND=4\r", "@PJL SET NUPTYPE=132\r"},
     {"NUPPOSTKIND=1"}},
    {"poster_nine_sheets",
     "--set RPD_IDC_EDIT_CHOICE_NUP=1 --set RPD_IDC_EDIT_CHOICE_NUP_KIND=IDS_NUP_POSTER "
     "--set RPD_IDC_EDIT_CHOICE_NUP_TYPE=IDB_E_POS_9_P",
     false,
     {"@PJL SET FUNCSELECTNUP=ON", "@PJL SET NUPPOSTKIND=4\r", "@PJL SET NUPTYPE=137\r"},
     {}},
    {"stamp",
     "--set RPD_IDC_EDIT_CHOICE_STAMP=1",
     false,
     {"@PJL SET FUNCSELECTWATERMARK=ON", "@PJL SET WMID=", "@PJL SET WDMWMPOSI="},
     {}},
    {"scale",
     "--set RPD_IDC_BASIC_CHOICE_SCALE=1 --set RPD_IDC_BASIC_CHOICE_SCALE_TYPE=IDS_SCALE_ZOOM "
     "--set RPD_IDC_PRESET_EDIT_SCALE=50 --set RPD_IDC_PRESET_EDIT_SCALE_V=50",
     false,
     {"@PJL SET FUNCSELECTSCALE=ON", "@PJL SET SCALETYPE=1", "@PJL SET PAPERSCALEW = 50"},
     {}},
    {"custom_paper",
     "--set RPD_IDC_PRESET_CHOICE_PAPERSIZE=IDS_FREESIZE1",
     false,
     {"@PJL SET PAPER=CUSTOM1", "@PJL SET PAPERFREESIZEWIDTH=", "@PJL SET PAPERFREESIZELENGTH="},
     {}},
    {"binding_margin",
     "--set RPD_IDC_FINISH_CHOICE_MARGIN=1 --set RPD_IDC_MARGIN_CHOICE_POSITION=IDS_MARGIN_TOP",
     false,
     {"@PJL SET FUNCSELECTMARGIN=ON", "@PJL SET SHIFTDIR="},
     {}},
    {"header_footer",
     "--set RPD_IDC_HF_CHOICE_DATE=1 --set RPD_IDC_HF_CHOICE_PAGE=1",
     false,
     {"@PJL SET HFFUNCSELECTDATE=ON", "@PJL SET HFDATEPOSI=", "@PJL SET HFFUNCSELECTPAGE=ON",
      "@PJL SET HFPAGEFORM="},
     {"HFFUNCSELECTSTRING"}},
    {"cover",
     "--set RPD_IDC_BASIC_CHOICE_COVER=1 --set RPD_RADIOLIST_9=IDC_COVER_RADIO_SPRINT",
     false,
     {"@PJL SET FUNCSELECTCOVER=ON", "@PJL SET COVERTYPE=1", "@PJL SET COVERINPUTTRAY="},
     {}},
    {"back_cover",
     "--set RPD_IDC_CVRMARK_CHOICE_BACKCOVER=1",
     false,
     {"@PJL SET FUNCSELECTBACK=ON", "@PJL SET BACKCOVERTYPE=", "@PJL SET BACKCOVERINPUTTRAY="},
     {}},
    {"slip_sheet",
     "--set RPD_IDC_BASIC_CHOICE_MARKPAPER=1",
     false,
     {"@PJL SET FUNCSELECTMARK=ON", "@PJL SET MARKPAPERTYPE=", "@PJL SET MPINPUTTRAY="},
     {}},
    // The inside cover left blank (its default) names no printed side.
    {"reverse_cover",
     "--set RPD_IDC_CVRMARK_CHOICE_REVERSECOVER=1",
     false,
     {"@PJL SET FUNCSELECTREVERSECOVER=ON", "@PJL SET REVERSECOVERINPUTTRAY="},
     {"REVERSECOVEROUTSIDE"}},
    {"reverse_cover_printed_outside",
     "--set RPD_IDC_CVRMARK_CHOICE_REVERSECOVER=1 --set RPD_RADIOLIST_24=1 --set "
     "RPD_IDC_REVERSECOVER_CHOICE_OUTSIDE=1",
     false,
     {"@PJL SET REVERSECOVERTYPE=1", "@PJL SET EXTOUTPUT2REVERSECOVEROUTSIDE=ON"},
     {}},
    {"chapters",
     "--set RPD_IDC_CVRMARK_CHOICE_CHAPTER=1",
     false,
     {"@PJL SET FUNCSELECTCHAPTER=ON", "@PJL SET WDMCHAPTERKIND=", "@PJL SET WDMCHAPTERTRAY="},
     {}},
    // Ticking the stapler alone staples at the model's default position, top left.
    {"staple",
     "--set RPD_IDC_FINISH_CHOICE_STAPLE=1",
     false,
     {"@PJL SET STAPLE=ON", "@PJL SET STAPLETYPE=33\r"},
     {}},
    // A chosen position reaches the job as the finisher's number of that position.
    {"staple_position",
     "--set RPD_IDC_FINISH_CHOICE_STAPLE=1 --set RPD_IDC_FINISH_CHOICE_STAPLE_TYPE=IDS_STAPLE_TWO_LEFT",
     false,
     {"@PJL SET STAPLE=ON", "@PJL SET STAPLETYPE=66\r"},
     {"STAPLETYPE=33"}},
    {"punch",
     "--set RPD_IDC_FINISH_CHOICE_PUNCH=1",
     false,
     {"@PJL SET PUNCH=ON", "@PJL SET PUNCHTYPE=2\r"},
     {}},
    {"punch_position",
     "--set RPD_IDC_FINISH_CHOICE_PUNCH=1 --set RPD_IDC_FINISH_CHOICE_PUNCH_TYPE=IDS_PUNCH_3_TOP",
     false,
     {"@PJL SET PUNCH=ON", "@PJL SET PUNCHTYPE=17\r"},
     {"PUNCHTYPE=2\r"}},
    {"separation_sheet",
     "--set RPD_IDC_FINISH_CHOICE_SEPARATIONSHEET=1 --set RPD_IDC_FINISH_EDIT_SEPARATIONSHEETCYCLE=5",
     false,
     {"@PJL SET EXTOUTPUT2SEPARATIONSHEET=ON", "@PJL SET SEPARATIONSHEETCYCLE=5"},
     {}},
    {"z_fold",
     "--set RPD_IDC_FINISH_CHOICE_FOLDING=1 --set RPD_IDC_FINISH_CHOICE_Z_FOLD=1",
     false,
     {"@PJL SET FUNCSELECTFOLD=ON", "@PJL SET FOLDTYPE="},
     {}},
    // The Z-fold rests on the sheet while Fold is off: ticked then, it does not fold.
    {"z_fold_without_fold",
     "--set RPD_IDC_FINISH_CHOICE_Z_FOLD=1",
     false,
     {},
     {"FUNCSELECTFOLD=", "FOLDTYPE="}},
    {"folding",
     "--set RPD_IDC_FINISH_CHOICE_FOLDING=1",
     false,
     {"@PJL SET FUNC2SELECTFOLDING=ON", "@PJL SET FOLDINGTYPE="},
     {}},
    {"perfect_binding",
     "--set RPD_IDC_FINISH_CHOICE_PERFECTBIND=1",
     false,
     {"@PJL SET FUNC2SELECTPERFECTBIND=ON"},
     {}},
    {"printer_stamp",
     "--set RPD_IDC_FINISH_CHOICE_PRINTERSTAMP=1",
     false,
     {"@PJL SET FUNCSELECTPRINTERSTAMP=ON"},
     {}},
    {"copy_protect",
     "--set RPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT=1",
     false,
     {"@PJL SET FUNCSELECTCOPYPROTECT=ON", "@PJL SET COPYPROTECTCOLOR=", "@PJL SET COPYPROTECTPOSI="},
     {}},
    // The Others page's emulation names the printer language; "None" names none (the default
    // row's job holds no EMULATION line).
    {"emulation",
     "--set RPD_IDC_OTHERS_CHOICE_EMULATION=IDS_EMULATION_GL",
     false,
     {"@PJL SET EMULATION=3"},
     {}},
    // The custom quality's colour settings print with the custom quality on, each its own line.
    {"icm_type",
     "--set RPD_IDC_PRINTQUALITY_CHOICE_USER=1 --set RPD_IDC_ICM_CHOICE_TYPE=IDS_ICM_TYPE_PRINTER",
     false,
     {"@PJL SET ICMTYPE=2"},
     {"ICMTYPE=0"}},
    {"rendering_intent",
     "--set RPD_IDC_PRINTQUALITY_CHOICE_USER=1 --set RPD_IDC_ICM_CHOICE_INTENT=IDS_ICM_INTENT_RELATIVE",
     false,
     {"@PJL SET ICMINTENT=2"},
     {"ICMINTENT=0"}},
    {"grey_printing",
     "--set RPD_IDC_PRINTQUALITY_CHOICE_USER=1 --set "
     "RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE=IDS_GREY_BLACKWHITE",
     false,
     {"@PJL SET COLORMODE=2"},
     {"COLORMODE=0"}},
    // Adjusting by object names the object the set adjusts and each object's dithering and
    // brightness (here their defaults: no saved set holds others); the whole page's set names none.
    {"adjust_by_object",
     "--set RPD_IDC_PRINTQUALITY_CHOICE_USER=1 --set RPD_RADIOLIST_13=IDC_USER_QUALITY_RADIO_OBJECT --set "
     "RPD_RADIOLIST_14=IDC_USER_QUALITY_RADIO_PHOTO",
     false,
     {"@PJL SET ADJUSTMODE=1", "@PJL SET ADJUSTOBJECT=2", "@PJL SET WDMDITHERTYPEIMAGE=0",
      "@PJL SET WDMBRIGHTNESSTEXT=0"},
     {"ADJUSTMODE=0"}},
    {"colour_correction_and_image",
     "--set RPD_IDC_PRINTQUALITY_CHOICE_USER=1 --set RPD_IDC_USER_OTHERS_CHOICE_COLORREVISION=1 --set "
     "RPD_IDC_USER_QUALITY_CHOICE_IMAGE=IDS_IMAGE_SPEED",
     false,
     {"@PJL SET QUALITYFUNCCOLORREVISION=ON", "@PJL SET IMAGEPRINT=2"},
     {}},
    // A custom quality that leaves a toner out names every toner, each on or off; with all four
    // ticked it names none, so the job is that of the custom quality alone.
    {"toner_left_out",
     "--set RPD_IDC_PRINTQUALITY_CHOICE_USER=1 --set RPD_IDC_USER_OTHERS_CHOICE_C=0",
     false,
     {"@PJL SET PLANEUSECMYKCYAN=OFF", "@PJL SET PLANEUSECMYKMAGENTA=ON", "@PJL SET PLANEUSECMYKYELLOW=ON",
      "@PJL SET PLANEUSECMYKBLACK=ON"},
     {"PLANEUSECMYKCYAN=ON"}},
    {"every_toner",
     "--set RPD_IDC_PRINTQUALITY_CHOICE_USER=1 --set RPD_IDC_USER_OTHERS_CHOICE_C=1 --set "
     "RPD_IDC_USER_OTHERS_CHOICE_M=1 --set RPD_IDC_USER_OTHERS_CHOICE_Y=1 --set "
     "RPD_IDC_USER_OTHERS_CHOICE_K=1",
     false,
     {"@PJL SET USEUSERMACRO=1"},
     {"PLANEUSE"}},
    // Each resolution the sheet offers prints as chosen, not repaired to the default.
    {"resolution_200",
     "--set RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION=IDS_RESOLUTION_200",
     false,
     {"@PJL SET RESOLUTION=200\r"},
     {"RESOLUTION=600"}},
    // An output resolution of the custom quality's own is named beside the print resolution.
    {"output_resolution",
     "--set RPD_IDC_PRINTQUALITY_CHOICE_USER=1 --set "
     "RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE=IDS_RESOLUTION_BOTH_300",
     false,
     {"@PJL SET DSTRESOLUTIONBOTH=1\r", "@PJL SET RESOLUTION=600\r"},
     {}},
    {"toner_save",
     "--set RPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE=1",
     false,
     {"@PJL SET FUNCSELECTTONERSAVE=ON", "@PJL SET TONERSAVE="},
     {}},
    // The level rests on the sheet while toner saving is off: chosen then, it saves nothing.
    {"toner_save_level_without_switch",
     "--set RPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE=IDS_TONER_SAVE_2",
     false,
     {},
     {"FUNCSELECTTONERSAVE=ON", "TONERSAVE="}},
    {"media_output_colour",
     "--set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_THICK --set "
     "RPD_IDC_PRESET_CHOICE_OUTPUT=IDS_OUTPUT_REAR "
     "--set RPD_IDC_PRESET_CHOICE_COLOR=IDS_MONO",
     false,
     {"@PJL SET MEDIATYPE=THICK", "@PJL SET OUTBIN=REAR", "@PJL SET RENDERMODE=GRAYSCALE"},
     {}},
    // The job takes the print type the user's settings keep, so the choice is saved first as a
    // sheet's OK saves it.
    {"locked_print",
     "--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_SECURITY --set RPD_IDC_PRINTTYPE_EDIT_USERID=ANNA "
     "--set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=1234",
     true,
     {"@PJL SET PRNMETHOD=3", "@PJL SET USERID=\"ANNA\"", "@PJL SET JOBPASSWORD=\"1234\""},
     {}},
};

// The command-text blocks of a job dump, one command a line under its block, control bytes
// written as <hex> the way the model description writes them.
std::string CommandBlocks(const JsonValue& dump) {
  std::string out;
  for (const JsonValue& block : dump["blocks"].items) {
    if (block["text"].type != JsonValue::Type::kString) continue;
    out +=
        block["type"].text + " page " + std::to_string(static_cast<long long>(block["page"].number)) + "\n";
    std::string line;
    const std::string& text = block["text"].text;
    for (size_t i = 0; i < text.size(); ++i) {
      auto byte = static_cast<unsigned char>(text[i]);
      if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        out += "  " + line + "\n";
        line.clear();
        ++i;
      } else if (byte < 0x20) {
        static const char kHex[] = "0123456789ABCDEF";
        line += std::string("<") + kHex[byte >> 4] + kHex[byte & 15] + ">";
      } else {
        line += static_cast<char>(byte);
      }
    }
    if (!line.empty()) out += "  " + line + "\n";
  }
  return out;
}

class HostJobFeature : public FullModelHost, public ::testing::WithParamInterface<FeatureCase> {
 protected:
  HostJobFeature() : FullModelHost("jobfeature") {}
  void Prepare() override { ASSERT_EQ(Run("machine set " + root + " clock.mode=manual").exit, 0); }
};

TEST_P(HostJobFeature, ReachesTheJobAsItsCommand) {
  const FeatureCase& c = GetParam();
  const std::string sets = c.sets;
  if (c.stored) {
    HostResult saved = Run("settings --root " + root + " --printer Full " + sets + " --save --json");
    ASSERT_EQ(saved.exit, 0) << saved.err;
  }
  const std::string job = dir + "/job.prn";
  HostResult r =
      Run("print --root " + root + " --printer Full builtin:blank " + sets + " -o " + job + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  HostResult dump = DumpJobFile(job);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string commands = CommandBlocks(dump.json);
  std::string raw;
  for (const JsonValue& block : dump.json["blocks"].items)
    if (block["text"].type == JsonValue::Type::kString) raw += block["text"].text;
  for (const char* line : c.present)
    EXPECT_NE(raw.find(line), std::string::npos) << "no " << line << "\n" << commands;
  for (const char* line : c.absent)
    EXPECT_EQ(raw.find(line), std::string::npos) << "a " << line << "\n" << commands;
  EXPECT_EQ(GoldenDifference(commands, "tests/golden/jobs/full/" + std::string(c.name) + ".txt"), "");
}

// The Finishing page as a person uses it: tick the stapler (or the punch), pick a position from
// the list beside it, OK; the job printed with the sheet's DEVMODE names that position.
struct PositionCase {
  const char* name;
  const char* checkBox;    // the feature's check box on the Finishing page
  const char* list;        // the position list beside it
  std::vector<int> codes;  // the list's entries: the codes of the position names, in order
  int chosen;              // the entry picked
  const char* line;        // what the job then says
};
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

const PositionCase kPositions[] = {
    {"staple",
     "RPD_IDC_FINISH_CHOICE_STAPLE",
     "RPD_IDC_FINISH_CHOICE_STAPLE_TYPE",
     {30601, 30602, 30603, 30604, 30605, 30606, 30607, 30608},
     30606,
     "@PJL SET STAPLETYPE=66\r"},
    {"punch",
     "RPD_IDC_FINISH_CHOICE_PUNCH",
     "RPD_IDC_FINISH_CHOICE_PUNCH_TYPE",
     {30621, 30622, 30623, 30624, 30625, 30626, 30627, 30628, 30629},
     30624,
     "@PJL SET PUNCHTYPE=17\r"},
};

class SheetFinishingPosition : public FullModelHost, public ::testing::WithParamInterface<PositionCase> {
 protected:
  SheetFinishingPosition() : FullModelHost("finishing-position") {}
};

TEST_P(SheetFinishingPosition, ListsThePositionsAndTheChosenOneReachesTheJob) {
  const PositionCase& c = GetParam();
  const std::string out = dir + "/sheet.dm";
  HostResult sheet = Ui(std::string("open document\npage RPD_IDD_FINISH\nset ") + c.checkBox + " 1\nset " +
                            c.list + " " + std::to_string(c.chosen) + "\nstate\nok\n",
                        " --out " + out);
  ASSERT_EQ(sheet.exit, 0) << sheet.err;
  ASSERT_EQ(sheet.json["result"].number, 1);
  const JsonValue* list = nullptr;
  for (const JsonValue& step : sheet.json["steps"].items) {
    if (!step.Has("window")) continue;
    for (const JsonValue& control : step["window"]["controls"].items)
      if (control["name"].text == c.list) list = &control;
  }
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE((*list)["visible"].boolean);
  EXPECT_TRUE((*list)["enabled"].boolean);
  std::vector<int> codes;
  for (const JsonValue& item : (*list)["items"].items) codes.push_back(static_cast<int>(item["data"].number));
  EXPECT_EQ(codes, c.codes);
  EXPECT_EQ((*list)["value"].number, c.chosen);

  HostResult dump = DumpBlankJob(out);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string raw = JobText(dump.json);
  EXPECT_NE(raw.find(c.line), std::string::npos) << CommandBlocks(dump.json);
}

INSTANTIATE_TEST_SUITE_P(Finishing, SheetFinishingPosition, ::testing::ValuesIn(kPositions),
                         [](const ::testing::TestParamInfo<PositionCase>& info) {
                           return std::string(info.param.name);
                         });

// Each N-up kind chosen on the Edit page as a person chooses it: the sheet's DEVMODE prints that
// kind in a layout of its own, the layout list shows that layout before the sheet is closed, and
// going back to 2-in-1 brings a 2-up layout back.
struct SheetNupCase {
  const char* name;
  const char* kinds;  // the kind codes chosen in turn
  const char* kind;   // the kind line the job must hold
  const char* layout;
  int shown;  // the layout list's selected row, as the option code of its layout
};
void PrintTo(const SheetNupCase& c, std::ostream* os) { *os << c.name; }

const SheetNupCase kSheetNups[] = {
    {"poster", "30078", "@PJL SET NUPPOSTKIND=4\r", "@PJL SET NUPTYPE=132\r", 6456},
    {"poster_after_four_in_one", "30075 30078", "@PJL SET NUPPOSTKIND=4\r", "@PJL SET NUPTYPE=132\r", 6456},
    {"four_in_one", "30075", "@PJL SET NUPPOSTKIND=1\r", "@PJL SET NUPTYPE=33\r", 6125},
    {"nine_in_one", "30076", "@PJL SET NUPPOSTKIND=2\r", "@PJL SET NUPTYPE=65\r", 6129},
    {"sixteen_in_one", "30077", "@PJL SET NUPPOSTKIND=3\r", "@PJL SET NUPTYPE=97\r", 6133},
    {"back_to_two_in_one", "30077 30074", "@PJL SET NUPPOSTKIND=0\r", "@PJL SET NUPTYPE=1\r", 6123},
};

class SheetNupKind : public FullModelHost, public ::testing::WithParamInterface<SheetNupCase> {
 protected:
  SheetNupKind() : FullModelHost("sheet-nup") {}
};

TEST_P(SheetNupKind, TheKindAndALayoutOfItReachTheJob) {
  const SheetNupCase& c = GetParam();
  std::string script = "open document\npage RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_NUP 1\n";
  std::istringstream kinds(c.kinds);
  for (std::string kind; kinds >> kind;) script += "set RPD_IDC_EDIT_CHOICE_NUP_KIND " + kind + "\n";
  const std::string out = dir + "/sheet.dm";
  HostResult sheet = Ui(script + "state\nok\n", " --out " + out);
  ASSERT_EQ(sheet.exit, 0) << sheet.err;
  ASSERT_EQ(sheet.json["result"].number, 1);
  // The layout list shows the layout the kind brought, before the sheet is closed.
  int shown = 0;
  for (const JsonValue& step : sheet.json["steps"].items)
    if (step.Has("window"))
      for (const JsonValue& control : step["window"]["controls"].items)
        if (control["id"].number == 2085) shown = static_cast<int>(control["value"].number);
  EXPECT_EQ(shown, c.shown);
  HostResult dump = DumpBlankJob(out);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string raw = JobText(dump.json);
  EXPECT_NE(raw.find(c.kind), std::string::npos) << CommandBlocks(dump.json);
  EXPECT_NE(raw.find(c.layout), std::string::npos) << CommandBlocks(dump.json);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SheetNupKind, ::testing::ValuesIn(kSheetNups),
                         [](const ::testing::TestParamInfo<SheetNupCase>& info) {
                           return std::string(info.param.name);
                         });

// The kind a person chooses on the Edit page of the printing defaults reads back through the
// settings API as that kind: the API's DEVMODE holds the kind, its N-up item a layout of it.
class SheetNupKindThroughApi : public FullModelHost {
 protected:
  SheetNupKindThroughApi() : FullModelHost("sheet-nup-api") {}
};

TEST_F(SheetNupKindThroughApi, TheApiReadsBackTheKindChosenOnTheSheet) {
  struct Case {
    int code;  // the kind's option code on the sheet
    int kind;  // rdmNUPPOSTKind as the API's DEVMODE holds it
    int layout;
  } const cases[] = {{30075, 2, 33}, {30076, 3, 65}, {30077, 4, 97}, {30078, 9, 32770}, {30074, 1, 1}};
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  const std::string script = dir + "/api.txt";
  std::ofstream(script) << "level 20\ndevmode 4\nget 14\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    HostResult sheet =
        Ui("open document\npage RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_NUP 1\nset "
           "RPD_IDC_EDIT_CHOICE_NUP_KIND " +
               std::to_string(c.code) + "\nok\n",
           " --printing-defaults");
    ASSERT_EQ(sheet.exit, 0) << sheet.err;
    HostResult api = Run("api session --root " + root + " --printer Full --script " + script + " --json");
    ASSERT_EQ(api.exit, 0) << api.err;
    const JsonValue& steps = api.json["steps"];
    ASSERT_EQ(steps.items.size(), 3u) << api.out;
    int kind = -1;
    for (const JsonValue& setting : steps[1]["devmode"]["settings"].items)
      if (setting["id"].number == 91) kind = static_cast<int>(setting["value"].number);
    EXPECT_EQ(kind, c.kind);
    ASSERT_EQ(steps[2]["words"].items.size(), 8u) << api.out;
    EXPECT_EQ(steps[2]["words"][1].number, c.layout);
    EXPECT_EQ(steps[2]["words"][7].number, 1);  // N-up on
  }
}

// A text stamp made on the Edit page: its text, the pages it goes on and how it is laid reach the
// job beside the stamp's number.
class SheetTextStamp : public FullModelHost {
 protected:
  SheetTextStamp() : FullModelHost("text-stamp") {}
  void Prepare() override { ASSERT_EQ(Run("machine set " + root + " clock.mode=manual").exit, 0); }
};

TEST_F(SheetTextStamp, ItsTextReachesTheJob) {
  const std::string out = dir + "/sheet.dm";
  HostResult sheet =
      Ui("open document\npage RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick "
         "RPD_IDC_EDIT_BUTTON_CHARSTAMP\n"
         "set RPD_IDC_STAMP_CHAR_EDIT_NAME \"Secret\"\nset RPD_IDC_STAMP_CHAR_EDIT_CHAR "
         "\"CONFIDENTIAL\"\nok\nok\n",
         " --out " + out);
  ASSERT_EQ(sheet.exit, 0) << sheet.err;
  ASSERT_EQ(sheet.json["result"].number, 1);
  HostResult dump = DumpBlankJob(out);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string commands = CommandBlocks(dump.json);
  for (const char* line :
       {"@PJL SET FUNCSELECTWATERMARK=ON", "@PJL SET WDMWMCHAR=\"CONFIDENTIAL\"", "@PJL SET WDMWMPAGE=0",
        "@PJL SET WMKORDER=PAPER", "@PJL SET WDMWMPOSI=0", "@PJL SET WDMWMFONTPOINT=36"})
    EXPECT_NE(commands.find(line), std::string::npos) << "no " << line << "\n" << commands;
  // Without a page range the stamp goes on every page: no first or last page is named.
  EXPECT_EQ(commands.find("WDMWMSTARTPAGE"), std::string::npos) << commands;
  EXPECT_EQ(GoldenDifference(commands, "tests/golden/jobs/full/stamp_text.txt"), "");
}

// A custom quality adjusted by object, made on the sheet and saved as a quality set: the dithering
// and brightness picked for each object are kept in the set, so the job of that sheet names each
// object's own, and so does the job of a later sheet that chooses the set, for an administrator
// and a standard user alike.
class SheetPerObjectQuality : public FullModelHost, public ::testing::WithParamInterface<bool> {
 protected:
  SheetPerObjectQuality() : FullModelHost("per-object-quality") {}
  void Prepare() override {
    ASSERT_EQ(Run("machine set " + root + " clock.mode=manual user.admin=" + (GetParam() ? "1" : "0")).exit,
              0);
  }
};

TEST_P(SheetPerObjectQuality, EachObjectsDitheringAndBrightnessReachTheJob) {
  // 2634: by object; 2635 text, 2637 image; 30019 Photo dithering. The set goes into the third slot.
  const std::string madeOut = dir + "/made.dm";
  HostResult made =
      Ui("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\n"
         "set RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30120\n"
         "click RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1021\nset RPD_RADIOLIST_13 2634\n"
         "set RPD_RADIOLIST_14 2637\nset RPD_IDC_USER_QUALITY_CHOICE_DITHERING 30019\npage 1038\n"
         "set RPD_RADIOLIST_16 2635\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS \"10\"\n"
         "set RPD_RADIOLIST_16 2637\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS \"30\"\nok\n"
         "set RPD_IDC_SAVE_USER_EDIT_NAME \"Objects\"\nset RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6371\nok\nok\n",
         " --out " + madeOut);
  ASSERT_EQ(made.exit, 0) << made.err;
  ASSERT_EQ(made.json["result"].number, 1);
  const char* const kPicked[] = {"@PJL SET ADJUSTMODE=1",         "@PJL SET WDMDITHERTYPETEXT=0",
                                 "@PJL SET WDMDITHERTYPEIMAGE=5", "@PJL SET WDMBRIGHTNESSTEXT=10",
                                 "@PJL SET WDMBRIGHTNESSLINE=0",  "@PJL SET WDMBRIGHTNESSIMAGE=30"};
  // The sheet that made the set prints what was picked: its OK put the set in use.
  HostResult printed = DumpBlankJob(madeOut);
  ASSERT_EQ(printed.exit, 0) << printed.err;
  const std::string madeCommands = CommandBlocks(printed.json);
  for (const char* line : kPicked)
    EXPECT_NE(madeCommands.find(line), std::string::npos) << "no " << line << "\n" << madeCommands;
  const std::string out = dir + "/chosen.dm";
  HostResult chosen =
      Ui("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\n"
         "set RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30122\nok\n",
         " --out " + out);
  ASSERT_EQ(chosen.exit, 0) << chosen.err;
  ASSERT_EQ(chosen.json["result"].number, 1);
  HostResult dump = DumpBlankJob(out);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string commands = CommandBlocks(dump.json);
  for (const char* line : kPicked)
    EXPECT_NE(commands.find(line), std::string::npos) << "no " << line << "\n" << commands;
  // Nothing picked per object reached the whole page's own settings.
  EXPECT_NE(commands.find("@PJL SET BRIGHTNESS=0"), std::string::npos) << commands;
  EXPECT_EQ(GoldenDifference(commands, "tests/golden/jobs/full/adjust_by_object_values.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(Users, SheetPerObjectQuality, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Administrator" : "StandardUser");
                         });

// A printer whose deployment gave it a user code: the code is in force from the installation on,
// and every job carries it (eight digits: the most a code holds).
class DeployedUserCodeJob : public FullModelHost {
 protected:
  DeployedUserCodeJob() : FullModelHost("usercode-job") {}
  void Install() override {
    const std::string deployment = dir + "/KOLT.ini";
    HostResult r =
        Run("install --root " + root + " --printer Full --model " + SourcePath("samples/KOLTFULL.RPD") +
                " --ini " + SourcePath("samples/QV48L855.ini") + " --ini " + FULL_MODEL_RESOURCE_MODULE_PATH +
                " --deploy " + deployment,
            "SetUserCode=12345678",
            [&] { std::ofstream(deployment, std::ios::binary) << "[Full]\r\nSetUserCode=12345678\r\n"; });
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  void Prepare() override { ASSERT_EQ(Run("machine set " + root + " clock.mode=manual").exit, 0); }
};

TEST_F(DeployedUserCodeJob, TheJobCarriesTheDeployedCode) {
  HostResult dump = DumpBlankJob();
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string commands = CommandBlocks(dump.json);
  EXPECT_NE(commands.find("@PJL SET USERCODE=\"12345678\""), std::string::npos) << commands;
  EXPECT_EQ(GoldenDifference(commands, "tests/golden/jobs/full/user_code.txt"), "");
}

// The Version dialog shows the code the jobs carry and what it is for; the versions the printer
// never reported are left out with their labels rather than shown as "Not set".
TEST_F(DeployedUserCodeJob, TheVersionDialogShowsTheDeployedCode) {
  HostResult r = Ui("open document\nclick RPD_IDC_PRESET_BUTTON_VERSION\nstate\nok\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue& window = r.json["steps"][2]["window"];
  ASSERT_EQ(window["page"].number, 1025) << r.out.substr(0, 600);
  std::map<long long, const JsonValue*> controls;
  for (const JsonValue& control : window["controls"].items) controls[control["id"].number] = &control;
  // The code on its label's line (RPD_IDC_VERSION_STATIC_USERCODE), its own field left out.
  ASSERT_TRUE(controls.count(3090) && controls.count(3091)) << r.out.substr(0, 600);
  EXPECT_EQ((*controls[3090])["text"].text,
            "User code: 12345678 (the printer charges each job to this code)");
  EXPECT_FALSE((*controls[3091])["visible"].boolean);
  // The system and KOLT versions (3094, 3095) and their labels (3092, 3093).
  for (long long id : {3092, 3093, 3094, 3095}) {
    ASSERT_TRUE(controls.count(id)) << id;
    EXPECT_FALSE((*controls[id])["visible"].boolean) << id;
  }
}

// The printer's own Version lists the same code, and no line for a version never reported.
TEST_F(DeployedUserCodeJob, TheDeviceVersionListsTheDeployedCode) {
  HostResult r =
      Ui("open device\npage RPD_IDD_DIALOG_OPTION\nclick RPD_IDC_OPTION_BUTTON_VERSION\nstate\nok\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue& window = r.json["steps"][3]["window"];
  ASSERT_EQ(window["page"].number, 4027) << r.out.substr(0, 600);
  std::string list;
  for (const JsonValue& control : window["controls"].items)
    if (control["id"].number == 3086) list = control["text"].text;  // RPD_IDC_VERSION2_STATUS_LIST
  EXPECT_NE(list.find("User code: 12345678"), std::string::npos) << list;
  EXPECT_EQ(list.find("\r\n\r\n\r\n"), std::string::npos) << list;
}

// Options of one setting each store a value of their own: chosen, each reads back as itself
// and reaches the job as its own command (the margin's edge positions, the cover and slip-sheet
// trays' bypass and multi-purpose trays, the two photo modes, the sort switch).
struct OwnValueCase {
  const char* setting;    // the setting as the settings command names it
  const char* sets;       // what turns the feature on, then the option chosen
  const char* valueName;  // what the setting reads back as
  const char* present;    // the option's own command
  const char* absent;     // a command of another option of the setting
};

const OwnValueCase kOwnValues[] = {
    {"rdmShiftDir",
     "--set RPD_IDC_FINISH_CHOICE_MARGIN=1 --set RPD_IDC_MARGIN_CHOICE_POSITION=IDS_MARGIN_LEFT",
     "IDS_MARGIN_LEFT", "@PJL SET SHIFTDIR=0\r", "SHIFTDIR=5"},
    {"rdmShiftDir",
     "--set RPD_IDC_FINISH_CHOICE_MARGIN=1 --set RPD_IDC_MARGIN_CHOICE_POSITION=IDS_MARGIN_TOP",
     "IDS_MARGIN_TOP", "@PJL SET SHIFTDIR=5\r", "SHIFTDIR=0"},
    {"rdmShiftDir",
     "--set RPD_IDC_FINISH_CHOICE_MARGIN=1 --set RPD_IDC_MARGIN_CHOICE_POSITION=IDS_MARGIN_RIGHT",
     "IDS_MARGIN_RIGHT", "@PJL SET SHIFTDIR=6\r", "SHIFTDIR=0"},
    {"rdmShiftDir",
     "--set RPD_IDC_FINISH_CHOICE_MARGIN=1 --set RPD_IDC_MARGIN_CHOICE_POSITION=IDS_MARGIN_BOTTOM",
     "IDS_MARGIN_BOTTOM", "@PJL SET SHIFTDIR=7\r", "SHIFTDIR=0"},
    {"rdmCoverInputTray",
     "--set RPD_IDC_BASIC_CHOICE_COVER=1 --set RPD_RADIOLIST_9=IDC_COVER_RADIO_SPRINT "
     "--set RPD_IDC_COVER_CHOICE_TRAY=IDS_SOURCE_MANUAL",
     "IDS_SOURCE_MANUAL", "@PJL SET COVERINPUTTRAY=4\r", "COVERINPUTTRAY=8"},
    {"rdmCoverInputTray",
     "--set RPD_IDC_BASIC_CHOICE_COVER=1 --set RPD_RADIOLIST_9=IDC_COVER_RADIO_SPRINT "
     "--set RPD_IDC_COVER_CHOICE_TRAY=IDS_SOURCE_MULTI",
     "IDS_SOURCE_MULTI", "@PJL SET COVERINPUTTRAY=8\r", "COVERINPUTTRAY=4"},
    {"rdmMPInputTray",
     "--set RPD_IDC_BASIC_CHOICE_MARKPAPER=1 --set RPD_IDC_MARK_CHOICE_TRAY=IDS_SOURCE_MANUAL",
     "IDS_SOURCE_MANUAL", "@PJL SET MPINPUTTRAY=4\r", "MPINPUTTRAY=8"},
    {"rdmMPInputTray",
     "--set RPD_IDC_BASIC_CHOICE_MARKPAPER=1 --set RPD_IDC_MARK_CHOICE_TRAY=IDS_SOURCE_MULTI",
     "IDS_SOURCE_MULTI", "@PJL SET MPINPUTTRAY=8\r", "MPINPUTTRAY=4"},
    {"rdmPrintMacro", "--set RPD_RADIOLIST_3=IDC_PRINTQUALITY_RADIO_PHOTO", "IDC_PRINTQUALITY_RADIO_PHOTO",
     "@PJL SET PRINTMACRO=1\r", "PRINTMACRO=2"},
    {"rdmPrintMacro", "--set RPD_RADIOLIST_3=IDC_PRINTQUALITY_RADIO_PHOTO_SP",
     "IDC_PRINTQUALITY_RADIO_PHOTO_SP", "@PJL SET PRINTMACRO=2\r", "PRINTMACRO=1"},
    {"rdmFuncSelectSort", "--set RPD_IDC_FINISH_CHOICE_SORT=IDS_SORT_ON", "IDS_SORT_ON", "@PJL SET SORT=ON\r",
     nullptr},
    {"rdmFuncSelectSort", "--set RPD_IDC_FINISH_CHOICE_SORT=IDS_SORT_OFF", "IDS_SORT_OFF", nullptr, "SORT="},
};

const JsonValue* FindSetting(const JsonValue& settings, const std::string& name) {
  for (const JsonValue& s : settings.items)
    if (s["name"].text == name) return &s;
  return nullptr;
}

class OwnValues : public FullModelHost {
 protected:
  OwnValues() : FullModelHost("own-values") {}
};

TEST_F(OwnValues, EachOptionReadsBackAsItselfAndPrintsItsOwnCommand) {
  for (const OwnValueCase& c : kOwnValues) {
    SCOPED_TRACE(c.valueName);
    const std::string sets = c.sets;
    HostResult read =
        Run("settings --root " + root + " --printer Full " + sets + " --json --show " + c.setting);
    ASSERT_EQ(read.exit, 0) << read.err;
    const JsonValue* setting = FindSetting(read.json["settings"], c.setting);
    ASSERT_NE(setting, nullptr) << read.out;
    EXPECT_EQ((*setting)["valueName"].text, c.valueName) << read.out;
    const std::string job = dir + "/own.prn";
    HostResult printed = Run("print --root " + root + " --printer Full builtin:blank " + sets + " -o " + job);
    ASSERT_EQ(printed.exit, 0) << printed.err;
    HostResult dump = DumpJobFile(job);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    const std::string raw = JobText(dump.json);
    if (c.present) EXPECT_NE(raw.find(c.present), std::string::npos) << CommandBlocks(dump.json);
    if (c.absent) EXPECT_EQ(raw.find(c.absent), std::string::npos) << CommandBlocks(dump.json);
  }
}

// Each paper prints on its own printable area at each resolution the sheet offers: the model's
// area where it gives one for that resolution (A4 and A3 at 1200 dpi), another resolution's area
// scaled where it does not, never the dots of another resolution.
struct PaperAreaCase {
  const char* paper;
  int dpi;
  long long width, length;  // the page-begin record's printable area, in dots
};

const PaperAreaCase kPaperAreas[] = {
    {"A4", 600, 4760, 6815}, {"A4", 1200, 9520, 13630},     {"A3", 1200, 13630, 19442},
    {"A5", 600, 3296, 4760}, {"A5", 1200, 6592, 9520},      {"A5", 200, 1098, 1586},
    {"A4", 200, 1586, 2271}, {"LETTER", 1200, 9800, 12800}, {"B4", 200, 1957, 2799},
};

class HostPaperArea : public FullModelHost {
 protected:
  HostPaperArea() : FullModelHost("paper-area") {}
  static void ExpectPage(const JsonValue& dump, int dpi, long long width, long long length) {
    const JsonValue& begin = dump["pages"].items.at(0)["records"].items.at(0);
    ASSERT_EQ(begin["name"].text, "page-begin");
    EXPECT_EQ(begin["xdpi"].number, dpi);
    EXPECT_EQ(begin["width"].number, width);
    EXPECT_EQ(begin["length"].number, length);
  }
};

TEST_F(HostPaperArea, EachPaperPrintsItsOwnAreaAtEachResolution) {
  const std::string job = dir + "/area.prn";
  for (const PaperAreaCase& c : kPaperAreas) {
    SCOPED_TRACE(std::string(c.paper) + " at " + std::to_string(c.dpi));
    HostResult printed =
        Run("print --root " + root + " --printer Full builtin:blank" +
            " --set RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION=IDS_RESOLUTION_" + std::to_string(c.dpi) +
            " --set RPD_IDC_PRESET_CHOICE_PAPERSIZE=IDS_PAPERSIZE_" + c.paper + " -o " + job);
    ASSERT_EQ(printed.exit, 0) << printed.err;
    HostResult dump = DumpJobFile(job);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    EXPECT_NE(JobText(dump.json).find("@PJL SET RESOLUTION=" + std::to_string(c.dpi) + "\r"),
              std::string::npos);
    ExpectPage(dump.json, c.dpi, c.width, c.length);
  }
}

// A standard user choosing 200 dpi and A5 on the sheet: the sheet's DEVMODE prints an A5 page at
// 200 dpi.
TEST_F(HostPaperArea, TheSheetsChoiceOfResolutionAndPaperPrintsItsArea) {
  ASSERT_EQ(Run("machine set " + root + " user.admin=0").exit, 0);
  const std::string out = dir + "/sheet.dm";
  HostResult sheet =
      Ui("open document\npage RPD_IDD_PRINTQUALITY\nset RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION \"200 "
         "dpi\"\n"
         "page 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 42\nok\n",
         " --out " + out);
  ASSERT_EQ(sheet.exit, 0) << sheet.err;
  ASSERT_EQ(sheet.json["result"].number, 1);
  HostResult dump = DumpBlankJob(out);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string raw = JobText(dump.json);
  EXPECT_NE(raw.find("@PJL SET RESOLUTION=200\r"), std::string::npos) << CommandBlocks(dump.json);
  EXPECT_NE(raw.find("@PJL SET PAPER=A5\r"), std::string::npos) << CommandBlocks(dump.json);
  ExpectPage(dump.json, 200, 1098, 1586);
}

INSTANTIATE_TEST_SUITE_P(Features, HostJobFeature, ::testing::ValuesIn(kFeatures),
                         [](const ::testing::TestParamInfo<FeatureCase>& info) {
                           return std::string(info.param.name);
                         });
}  // namespace
}  // namespace job_features_host_test
