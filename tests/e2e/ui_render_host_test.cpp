// kolthost ui render on the fuller model: the document sheet with a page selected, and dialogs
// its buttons open, as a person sees them, against reviewed pictures; the Edit page's preview box as the
// settings change it and its picture list's chosen entry; and the command's answers to input it cannot draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "picture_compare.h"
#include "sample_printer_host.h"
#include "winsub/host.h"

namespace {

class UiRenderHost : public FullModelHost {
 protected:
  UiRenderHost() : FullModelHost("uirender") {}
  HostResult Render(const std::string& options) {
    return Run("ui render --root " + root + " --printer Full " + options);
  }
  static bool Size(const std::string& path, uint32_t* width, uint32_t* height) {
    std::vector<uint8_t> rgb;
    return winsub::host::ReadPng(path, width, height, &rgb);
  }
  struct Box {
    uint32_t left, top, width, height;
  };
  // The box of the sheet's picture at path, written to out; false when either file fails.
  static bool Crop(const std::string& path, const Box& box, const std::string& out,
                   std::vector<uint8_t>* pixels = nullptr) {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!winsub::host::ReadPng(path, &width, &height, &rgb)) return false;
    if (box.left + box.width > width || box.top + box.height > height) return false;
    std::vector<uint8_t> part;
    for (uint32_t y = box.top; y < box.top + box.height; ++y) {
      auto row = rgb.begin() + 3 * (static_cast<size_t>(y) * width + box.left);
      part.insert(part.end(), row, row + 3 * box.width);
    }
    if (pixels) *pixels = part;
    return winsub::host::WritePng(out, box.width, box.height, part.data());
  }
  // The Edit page's preview box and its two-sided picture list, where the sheet draws them.
  static constexpr Box kPreviewBox{524, 281, 108, 91};
  static constexpr Box kTwoSidedList{292, 259, 126, 104};
};

struct UiRenderPage : UiRenderHost, ::testing::WithParamInterface<int> {};

// Pages 1001 (presets), 1002 (basic), 1003 (layout), 1004 (finishing) and 1006 (quality) with
// the default settings, pixel for pixel: the drawing is the same on every run, and a share of
// pixels let pass would hide a changed word or mark (the N-up layout's name beside its pictures
// is fewer than 0.5%).
TEST_P(UiRenderPage, MatchesItsReviewedPicture) {
  const std::string page = std::to_string(GetParam());
  const std::string png = dir + "/document_" + page + ".png";
  HostResult r = Render("--page " + page + " -o " + png);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(ComparePictureFiles(png, SourcePath("tests/golden/ui/document_" + page + ".png"),
                                PictureTolerance{0, 0.0}),
            "");
}

INSTANTIATE_TEST_SUITE_P(DocumentSheet, UiRenderPage, ::testing::Values(1001, 1002, 1003, 1004, 1006),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param);
                         });

// Dialogs a button or a switch opens, drawn by the script's render step as a person sees them:
// the rotation switch in words, the version box holding every line, the limits each before the
// value it holds (with any N-up kept, every kind on a line of its own), the font table beside the device
// fonts (also as the document's font table), the options page's trays each with its paper, feed and paper
// type; and the service functions' boxes clear of their list's frame, an empty chapter list without numbered
// rows, the colour sliders' ticks over their whole range and the arrows' words, a size edit's unit beside it
// and the margin group titled for what it holds, an unnamed custom size's name field hinting the
// name the list gives it: these compare every pixel, since a box's line or a few ticks
// are fewer pixels than the default share lets pass.
struct DialogPicture {
  const char* name;
  const char* steps;  // from the open sheet to the dialog on top
  const char* close;  // what closes the dialog and the sheet
  bool everyPixel = false;
};
const DialogPicture kDialogPictures[] = {
    {"document_1012", "open document\npage 1010\nclick 2222", "cancel\ncancel"},
    {"device_4027", "open device\npage 1011\nclick 2296", "ok\ncancel"},
    {"device_4031", "open device\npage 4019\nclick 2877", "cancel\ncancel"},
    {"device_4031_every_nup",
     "open device\npage 4019\nclick 2877\nset RPD_IDC_LIMITATION_CHOICE_NUP 1\n"
     "set RPD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY 1",
     "cancel\ncancel"},
    {"device_1009", "open device\npage 4019\nclick 2873", "cancel\ncancel"},
    {"document_4004",
     "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick 2136\npage 1029\nclick 2496",
     "cancel\ncancel\ncancel"},
    {"device_1011", "open device\npage 1011", "cancel"},
    {"document_1065", "open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_EXTENSIONS", "cancel\ncancel",
     true},
    {"document_1042", "open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_COVER", "cancel\ncancel", true},
    {"document_1044",
     "open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick RPD_IDC_CVRMARK_BUTTON_CHAPTER",
     "cancel\ncancel\ncancel", true},
    {"document_1038",
     "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick 2136\npage 1038",
     "cancel\ncancel", true},
    {"document_1017", "open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE", "cancel\ncancel", true},
    // The empty user code field says in grey that no code is set.
    {"device_1008", "open device\npage 1008", "cancel", true},
    {"document_1024",
     "open document\npage 1003\nset RPD_IDC_FINISH_CHOICE_MARGIN 1\nclick RPD_IDC_FINISH_BUTTON_MARGIN",
     "cancel\ncancel", true},
    // Laid out as grids a person reads: each number's label names its unit (or its range), the
    // sliders wide enough to move, the right column's fields in one column; the command dialog's
    // buttons under the heading of what they choose; the version box's values as plain text.
    // A slider resting with its field is grey: ticks, signs and a flat thumb.
    {"document_1022",
     "open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_CHARSTAMP",
     "cancel\ncancel", true},
    {"document_4017",
     "open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT 1\nclick "
     "RPD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT",
     "cancel\ncancel", true},
    {"document_1040", "open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_COMMAND", "cancel\ncancel", true},
    {"document_1025", "open document\npage 1001\nclick RPD_IDC_PRESET_BUTTON_VERSION", "ok\ncancel", true},
    // Opened again once "By object" was OK'd: the resting boxes' marks stand right of the boxes,
    // clear of the sliders, as when "By object" is clicked in the dialog.
    // The save dialog's slot list: the chosen row highlighted from edge to edge, its picture on
    // the highlight too, and the set's name standing off the picture.
    {"document_1033",
     "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick 2136\npage 1021\nset "
     "RPD_RADIOLIST_13 2634\nok",
     "cancel\ncancel\ncancel", true},
    {"document_1038_by_object",
     "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick 2136\npage 1021\nset "
     "RPD_RADIOLIST_13 2634\nok\n"
     "set RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6371\nok\nclick 2136\npage 1038",
     "cancel\ncancel", true},
};
const PictureTolerance kEveryPixel{24, 0.0};

TEST_F(UiRenderHost, DialogsMatchTheirReviewedPictures) {
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  for (const DialogPicture& d : kDialogPictures) {
    SCOPED_TRACE(d.name);
    const std::string png = dir + "/" + d.name + ".png";
    const std::string script = dir + "/dialog.txt";
    std::ofstream(script) << d.steps << "\nrender " << png << "\n" << d.close << "\n";
    HostResult r = Run("ui --root " + root + " --printer Full --script " + script + " --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(ComparePictureFiles(png, SourcePath(std::string("tests/golden/ui/dialog_") + d.name + ".png"),
                                  d.everyPixel ? kEveryPixel : PictureTolerance{}),
              "");
  }
}

// A page named by its RPD name draws the same picture as by its id; the page alone is the
// sheet's picture without its frame, tabs and buttons (narrower than the sheet).
TEST_F(UiRenderHost, NamedPageAndPageOnly) {
  ASSERT_EQ(Render("--page 1002 -o " + dir + "/by_id.png").exit, 0);
  HostResult named = Render("--page RPD_IDD_BASIC -o " + dir + "/by_name.png");
  ASSERT_EQ(named.exit, 0) << named.err;
  EXPECT_EQ(ComparePictureFiles(dir + "/by_name.png", dir + "/by_id.png"), "");
  ASSERT_EQ(Render("--page 1002 --page-only -o " + dir + "/page.png").exit, 0);
  uint32_t sheetWidth = 0, sheetHeight = 0, pageWidth = 0, pageHeight = 0;
  ASSERT_TRUE(Size(dir + "/by_id.png", &sheetWidth, &sheetHeight));
  ASSERT_TRUE(Size(dir + "/page.png", &pageWidth, &pageHeight));
  // The sheet takes its size from its first page, so a taller page may stand out below it.
  EXPECT_LT(pageWidth, sheetWidth);
  EXPECT_GT(pageHeight, 0u);
}

// The preview box shows the sheet as chosen: its orientation, the pages on it, its back when
// both sides print, and the stamp drawn into it. Each differs from the plain sheet.
TEST_F(UiRenderHost, PreviewShowsTheSheetAsChosen) {
  struct Case {
    const char* name;
    const char* steps;
  };
  const Case cases[] = {
      {"portrait", ""},
      {"landscape", "page 1001\nclick 2027\n"},
      {"two_up", "page 1003\nset RPD_IDC_EDIT_CHOICE_NUP 1\n"},
      {"four_up", "page 1003\nset RPD_IDC_EDIT_CHOICE_NUP 1\nset RPD_IDC_EDIT_CHOICE_NUP_KIND 30075\n"},
      {"two_sided", "page 1003\nset RPD_IDC_EDIT_CHOICE_DUPLEX 1\n"},
      {"stamp",
       "page 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick "
       "RPD_IDC_EDIT_BUTTON_CHARSTAMP\n"
       "set RPD_IDC_STAMP_CHAR_EDIT_CHAR \"DRAFT\"\nset RPD_IDC_STAMP_CHAR_EDIT_SIZE 200\nok\n"},
  };
  for (const Case& c : cases) {
    const std::string sheet = dir + "/preview_sheet_" + c.name + ".png";
    const std::string box = dir + "/preview_" + c.name + ".png";
    HostResult r = Ui(std::string("open document\n") + c.steps + "page 1002\nrender " + sheet + "\ncancel\n");
    ASSERT_EQ(r.exit, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out.find("\"done\": false"), std::string::npos) << c.name << ": " << r.out;
    ASSERT_TRUE(Crop(sheet, kPreviewBox, box)) << c.name;
    EXPECT_EQ(ComparePictureFiles(box, SourcePath(std::string("tests/golden/ui/preview_") + c.name + ".png")),
              "")
        << c.name;
    if (std::string(c.name) != "portrait")
      EXPECT_NE(ComparePictureFiles(box, dir + "/preview_portrait.png"), "") << c.name;
  }
}

// The Text Stamp dialog's preview draws the stamp being made at its size, before stamp printing
// is turned on, as the Edit page's preview does: "DRAFT" typed shows on the sheet, which stays
// plain while the stamp has no text.
TEST_F(UiRenderHost, TheStampDialogPreviewDrawsTheStampBeingMade) {
  static constexpr Box kDialogPreview{14, 33, 108, 91};
  struct Case {
    const char* name;
    const char* steps;
  };
  const Case cases[] = {
      {"plain", ""},
      {"draft", "set RPD_IDC_STAMP_CHAR_EDIT_CHAR \"DRAFT\"\nset RPD_IDC_STAMP_CHAR_EDIT_SIZE 200\n"},
  };
  for (const Case& c : cases) {
    const std::string dialog = dir + "/stamp_dialog_" + c.name + ".png";
    HostResult r = Ui(std::string("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick "
                                  "RPD_IDC_EDIT_BUTTON_CHARSTAMP\n") +
                      c.steps + "render " + dialog + "\ncancel\ncancel\n");
    ASSERT_EQ(r.exit, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out.find("\"done\": false"), std::string::npos) << c.name << ": " << r.out;
    ASSERT_TRUE(Crop(dialog, kDialogPreview, dir + "/stamp_preview_" + c.name + ".png")) << c.name;
  }
  std::vector<uint8_t> plain, draft;
  ASSERT_TRUE(Crop(dir + "/stamp_dialog_plain.png", kDialogPreview, dir + "/plain.png", &plain));
  ASSERT_TRUE(Crop(dir + "/stamp_dialog_draft.png", kDialogPreview, dir + "/draft.png", &draft));
  EXPECT_NE(plain, draft);
  EXPECT_EQ(ComparePictureFiles(dir + "/stamp_preview_draft.png",
                                SourcePath("tests/golden/ui/stamp_dialog_preview_draft.png")),
            "");
}

// A picture list's chosen entry keeps its picture in sight: a light tint inside a frame, not a
// dark band. Inside the frame, dark ink covers only the picture's own lines. (The two-sided list
// rests greyed until two-sided printing is on.)
TEST_F(UiRenderHost, ChosenPictureIsFramedNotHidden) {
  const std::string sheet = dir + "/list_sheet.png";
  const std::string list = dir + "/two_sided_list.png";
  const std::string duplex = dir + "/duplex.dm";
  ASSERT_EQ(Run("devmode default --root " + root +
                " --printer Full --set RPD_IDC_EDIT_CHOICE_DUPLEX=1 --out " + duplex)
                .exit,
            0);
  ASSERT_EQ(Render("--page 1003 --in " + duplex + " -o " + sheet).exit, 0);
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(Crop(sheet, kTwoSidedList, list, &rgb));
  EXPECT_EQ(ComparePictureFiles(list, SourcePath("tests/golden/ui/two_sided_list.png")), "");
  size_t dark = 0, inside = 0;
  for (uint32_t y = 4; y + 4 < kTwoSidedList.height; ++y) {
    for (uint32_t x = 4; x + 4 < kTwoSidedList.width; ++x, ++inside) {
      const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * kTwoSidedList.width + x)];
      if (p[0] + p[1] + p[2] < 3 * 96) ++dark;
    }
  }
  EXPECT_LT(dark * 10, inside) << dark << " of " << inside << " pixels dark";
  // A person tells the bindings apart at a glance: the binding's rings run down the left edge of
  // the first picture and across the top edge of the second, in sight over the chosen tint.
  struct Span {
    uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;
    size_t count = 0;
  };
  Span rings[2];
  const uint32_t entry = kTwoSidedList.height / 2;
  for (uint32_t y = 1; y + 1 < kTwoSidedList.height; ++y)
    for (uint32_t x = 1; x + 1 < kTwoSidedList.width; ++x) {
      const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * kTwoSidedList.width + x)];
      // The rings' blue: neither the tint's pale blue nor the chosen entry's navy frame.
      if (p[0] > 40 || p[1] < 50 || p[2] < 140) continue;
      Span& s = rings[y < entry ? 0 : 1];
      s.left = std::min(s.left, x);
      s.right = std::max(s.right, x);
      s.top = std::min(s.top, y);
      s.bottom = std::max(s.bottom, y);
      ++s.count;
    }
  ASSERT_GE(rings[0].count, 20u) << "the left binding's rings are missing";
  ASSERT_GE(rings[1].count, 20u) << "the top binding's rings are missing";
  EXPECT_GT(rings[0].bottom - rings[0].top, 3 * (rings[0].right - rings[0].left)) << "not down an edge";
  EXPECT_GT(rings[1].right - rings[1].left, 2 * (rings[1].bottom - rings[1].top)) << "not across an edge";
  EXPECT_LT(rings[0].right, kTwoSidedList.width / 2) << "the left binding's rings stand right of the middle";
  EXPECT_LT(rings[1].bottom - entry, entry / 3) << "the top binding's rings stand below the top";
  // Their colour aside, the pictures differ too, however the entries are laid over each other:
  // the sheets fan out from the bound edge, to the right in one and downwards in the other.
  auto black = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * kTwoSidedList.width + x)];
    return p[0] + p[1] + p[2] == 0;
  };
  size_t apart = SIZE_MAX;
  for (uint32_t down = entry - 4; down <= entry + 4; ++down)
    for (uint32_t across = 0; across <= 4; ++across) {
      size_t differ = 0;
      for (uint32_t y = 3; y + down + 1 < kTwoSidedList.height; ++y)
        for (uint32_t x = 3; x + across + 3 < kTwoSidedList.width; ++x)
          differ += black(x + across, y) != black(x + 2, y + down);
      apart = std::min(apart, differ);
    }
  EXPECT_GE(apart, 170u) << "the two bindings draw the same sheets";
}

// A greyed picture list reads as off the way a disabled list does: its frame and its scroll
// arrows stay, greyed, its chosen entry stays framed, and its pictures are drawn in greys, not in
// their colours, their coloured marks darker than their outlines. The Edit
// page's two-sided list is greyed while two-sided printing is off, as it is by default.
TEST_F(UiRenderHost, GreyedPictureListKeepsItsFrameAndArrowsAndGreysItsPictures) {
  const std::string sheet = dir + "/greyed_sheet.png";
  ASSERT_EQ(Render("--page 1003 -o " + sheet).exit, 0);
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(Crop(sheet, kTwoSidedList, dir + "/greyed_list.png", &rgb));
  const uint32_t width = kTwoSidedList.width, height = kTwoSidedList.height;
  auto at = [&](uint32_t x, uint32_t y) { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; };
  const uint8_t* face = at(width / 2, height - 2);  // the list's fill under its entry
  auto differs = [&](const uint8_t* p) { return p[0] != face[0] || p[1] != face[1] || p[2] != face[2]; };
  // The frame: the outer line of the list is drawn all round.
  size_t frame = 0;
  for (uint32_t x = 0; x < width; ++x) frame += differs(at(x, 0)) + differs(at(x, height - 1));
  EXPECT_GE(frame, 2 * width - 4) << "the list's frame is missing";
  // The bar: its arrows stand in the last column strip of the list.
  const uint32_t bar = 17;  // the vertical bar's width on the rendering machine
  size_t arrows = 0;
  for (uint32_t y = 1; y + 1 < height; ++y)
    for (uint32_t x = width - 1 - bar; x + 1 < width; ++x) arrows += differs(at(x, y));
  EXPECT_GE(arrows, static_cast<size_t>(bar) * 4) << "the list's scroll arrows are missing";
  // The entry: no pixel keeps a colour (the chosen blue, the pages' tints).
  size_t coloured = 0;
  for (uint32_t y = 1; y + 1 < height; ++y)
    for (uint32_t x = 1; x + 1 + bar < width; ++x) {
      const uint8_t* p = at(x, y);
      const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
      if (high - low > 12) ++coloured;
    }
  EXPECT_EQ(coloured, 0u) << "pixels of the greyed list keep their colour";
  // The chosen entry (the first, binding on the left) stays framed, as a greyed list keeps its
  // selection: a line inside the list's top edge and down its left, unlike the face below.
  size_t top = 0, left = 0;
  for (uint32_t x = 1; x + 2 + bar < width; ++x) top += differs(at(x, 1));
  for (uint32_t y = 1; y < height / 3; ++y) left += differs(at(1, y));
  EXPECT_EQ(top, static_cast<size_t>(width - 3 - bar)) << "the chosen entry's frame is missing";
  EXPECT_EQ(left, static_cast<size_t>(height / 3 - 1)) << "the chosen entry's frame is missing";
  // The binding's rings, a strong colour across the page outline, stay darker than the outline's
  // black turned grey, so left and top binding read apart: at least five rings of twelve pixels
  // down the chosen page's left edge and across the top of the next.
  size_t outline = 0, binding = 0;
  for (uint32_t y = 1; y + 1 < height; ++y)
    for (uint32_t x = 1; x + 1 + bar < width; ++x) {
      const uint8_t* p = at(x, y);
      const int sum = p[0] + p[1] + p[2];
      if (sum == 106 + 104 + 100) ++outline;
      if (sum < 106 + 104 + 100 - 30) ++binding;
    }
  EXPECT_GT(outline, 0u) << "no page outline in the face's grey of black";
  EXPECT_GE(binding, 2u * 5 * 12) << "the binding's rings wash into the outline";
}

// Bad input exits 2 before any window opens; a page the sheet lacks or a file that cannot be
// written exits 1.
TEST_F(UiRenderHost, AnswersWhatItCannotDraw) {
  struct Case {
    std::string options;
    int exit;
  };
  const std::string png = " -o " + dir + "/x.png";
  for (const Case& c :
       {Case{"--page RPD_IDD_NO_SUCH_PAGE" + png, 2}, Case{"--page 0" + png, 2}, Case{"--page 1002", 2},
        Case{"-o " + dir + "/x.png", 2}, Case{"--page 1002 --sheet neither" + png, 2},
        Case{"--page 1011" + png, 1}, Case{"--page 1002 -o " + dir + "/no/such/folder/x.png", 1}}) {
    HostResult r = Render(c.options);
    EXPECT_EQ(r.exit, c.exit) << c.options << ": " << r.err;
    EXPECT_FALSE(r.err.empty()) << c.options;
  }
  EXPECT_EQ(Run("ui render --root " + dir + "/nowhere --printer Full --page 1002" + png).exit, 2);
}

// A script's render step draws the topmost window where the script stands: the sheet on the
// page it shows, as ui render draws it; a picture that cannot be written is a step not done.
TEST_F(UiRenderHost, ScriptStepDrawsTheTopmostWindow) {
  ASSERT_EQ(Render("--page 1002 -o " + dir + "/rendered.png").exit, 0);
  const std::string script = dir + "/render.txt";
  std::ofstream(script) << "open document\npage 1002\nrender " + dir + "/step.png\ncancel\n";
  HostResult r = Run("ui --root " + root + " --printer Full --script " + script + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("\"step\": \"render\", \"file\": "), std::string::npos) << r.out;
  EXPECT_EQ(ComparePictureFiles(dir + "/step.png", dir + "/rendered.png"), "");
  std::ofstream(script) << "open document\nrender " + dir + "/no/such/folder/x.png\ncancel\n";
  r = Run("ui --root " + root + " --printer Full --script " + script + " --json");
  EXPECT_NE(r.out.find("\"done\": false"), std::string::npos) << r.out;
}

// The smaller model's Initial Settings page: its model declares none of the page's switches, so
// they are not shown, and the greyed buttons among them (Paper Position with its information
// mark) go with them; no mark is left beside another button.
class UiRenderSampleHost : public SamplePrinterHost {
 protected:
  UiRenderSampleHost() : SamplePrinterHost("uirendersample") {}
};

// The smaller model's pages where it offers less than the fuller one: the Edit page's two-sided
// row alone, the Finishing page's stapler and punch without positions, Initial Settings.
TEST_F(UiRenderSampleHost, PagesMatchTheirReviewedPictures) {
  for (const char* page : {"1003", "1004", "1010"}) {
    const std::string name = std::string("sample_document_") + page + ".png";
    const std::string png = dir + "/" + name;
    HostResult r = Run("ui render --root " + root + " --printer P --page " + page + " -o " + png);
    ASSERT_EQ(r.exit, 0) << page << r.err;
    EXPECT_EQ(ComparePictureFiles(png, SourcePath("tests/golden/ui/" + name)), "") << page;
  }
}
// The name beside the two-sided pictures stands level with the chosen one, so it reads as that
// picture's caption: beside the first picture for a binding at the left, beside the second for
// one at the top.
TEST_F(UiRenderSampleHost, BindingNameStandsBesideTheChosenPicture) {
  // Where the sheet draws the list's entries, and the room between the list and the preview.
  static constexpr uint32_t kListTop = 95, kEntry = 51, kTextLeft = 422, kTextRight = 570;
  const int pictures[] = {6190, 6192};  // bound at the left, at the top
  const std::string script = dir + "/binding.txt";
  {
    std::ofstream steps(script);
    steps << "open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_DUPLEX 1\n";
    for (int chosen = 0; chosen < 2; ++chosen)
      steps << "set RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE " << pictures[chosen] << "\nrender " << dir << "/binding_"
            << chosen << ".png\n";
    steps << "cancel\n";
  }
  HostResult r = Run("ui --root " + root + " --printer P --script " + script + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.out.find("\"done\": false"), std::string::npos) << r.out;
  for (int chosen = 0; chosen < 2; ++chosen) {
    SCOPED_TRACE(chosen);
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(
        winsub::host::ReadPng(dir + "/binding_" + std::to_string(chosen) + ".png", &width, &height, &rgb));
    uint32_t first = UINT32_MAX, last = 0;
    for (uint32_t y = kListTop; y < kListTop + 2 * kEntry && y < height; ++y)
      for (uint32_t x = kTextLeft; x < kTextRight && x < width; ++x) {
        const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        if (p[0] + p[1] + p[2] > 3 * 64) continue;
        first = std::min(first, y);
        last = std::max(last, y);
      }
    ASSERT_LE(first, last) << "no name beside the pictures";
    const uint32_t middle = (first + last) / 2;
    EXPECT_GE(middle, kListTop + chosen * kEntry);
    EXPECT_LT(middle, kListTop + (chosen + 1) * kEntry);
  }
}
}  // namespace
