// The buttons of the dialogs a person reaches act, through kolthost: the page check finds no
// dead button on either sample; the overlay button makes an overlay stamp that reaches the job;
// the Utility page's preview box is kept in the DEVMODE; controls no setting keeps rest with a reason;
// choosing to print into an overlay file asks for the file to write; the maintenance dialog
// imports settings files as presets and exports the selected one; a change whose follow-up
// names a page of the sheet shows that tab and leaves the sheet usable.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "full_model_host.h"
#include "json_value.h"
#include "sample_printer_host.h"

namespace {

// The dead buttons of a page check's report, one "window id: button text" a line.
std::string DeadButtons(const JsonValue& report) {
  std::string out;
  for (const JsonValue& window : report["windows"].items)
    for (const JsonValue& finding : window["findings"].items)
      if (finding["category"].text == "deadButton")
        out +=
            std::to_string(static_cast<long long>(window["id"].number)) + ": " + finding["text"].text + "\n";
  return out;
}

// The window of the script's step at that line (1-based), or null.
const JsonValue* WindowAt(const HostResult& r, int line) {
  for (const JsonValue& step : r.json["steps"].items)
    if (step["line"].number == line && step.Has("window")) return &step["window"];
  return nullptr;
}

const JsonValue* Control(const JsonValue& window, long long id) {
  for (const JsonValue& c : window["controls"].items)
    if (c["id"].number == id) return &c;
  return nullptr;
}

class ButtonActionsFull : public FullModelHost {
 protected:
  ButtonActionsFull() : FullModelHost("button-actions") {}
  // A file of the machine's C: drive, with some bytes in it.
  void PutFile(const std::string& underDriveC, const std::string& text) {
    std::ofstream(root + "/drives/c/" + underDriveC, std::ios::binary) << text;
  }
};

TEST_F(ButtonActionsFull, ThePageCheckFindsNoDeadButton) {
  HostResult r = Run("ui check --root " + root + " --printer Full --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["totals"]["deadButton"].number, 0) << DeadButtons(r.json);
}

// The overlay button opens the overlay stamp dialog (not a file dialog); its name edit holds
// the stamp's name, its browse button chooses an existing overlay file; after OK the new stamp
// is listed and chosen, and the job printed with the sheet's settings names its kind and file.
TEST_F(ButtonActionsFull, TheOverlayButtonMakesAnOverlayStampThatReachesTheJob) {
  PutFile("Windows/Temp/form.rpo", "overlay");
  const std::string devmode = dir + "/overlay.dm";
  HostResult r =
      Ui("open document\n"
         "page 1003\n"
         "set RPD_IDC_EDIT_CHOICE_STAMP 1\n"
         "click 2407\n"
         "state\n"
         "click 2681\n"
         "state\n"
         "cancel\n"
         "set 2584 \"Letterhead\"\n"
         "set 2586 \"C:\\\\Windows\\\\Temp\\\\form.rpo\"\n"
         "ok\n"
         "state\n"
         "ok\n",
         " --out " + devmode);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* dialog = WindowAt(r, 5);
  ASSERT_NE(dialog, nullptr) << r.out.substr(0, 600);
  EXPECT_EQ((*dialog)["page"].number, 1037);
  const JsonValue* browse = WindowAt(r, 7);
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ((*browse)["page"].number, 4008);
  const JsonValue* page = WindowAt(r, 12);
  ASSERT_NE(page, nullptr);
  const JsonValue* list = Control(*page, 2089);
  ASSERT_NE(list, nullptr);
  const JsonValue& items = (*list)["items"];
  ASSERT_GE((*list)["selected"].number, 0);
  EXPECT_EQ(items.items[static_cast<size_t>((*list)["selected"].number)]["text"].text, "Letterhead");
  EXPECT_EQ(r.json["result"].number, 1);

  HostResult dump = DumpBlankJob(devmode);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string text = JobText(dump.json);
  EXPECT_NE(text.find("@PJL SET WMKIND=3"), std::string::npos) << text;
  EXPECT_NE(text.find("@PJL SET WDMWMIMAGE=\"C:\\Windows\\Temp\\form.rpo\""), std::string::npos) << text;
}

// The overlay dialog's Front and Page boxes are the overlay stamp's own: ticked, they are
// ticked again when the stamp is edited, and the job lays the overlay in front of the page on
// its page range only.
TEST_F(ButtonActionsFull, TheOverlayFrontAndPageBoxesAreKeptAndReachTheJob) {
  PutFile("Windows/Temp/form.rpo", "overlay");
  const std::string devmode = dir + "/overlay.dm";
  HostResult r =
      Ui("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick 2407\nset 2675 1\nset 2676 1\nset "
         "2584 \"Letterhead\"\n"
         "set 2586 \"C:\\\\Windows\\\\Temp\\\\form.rpo\"\nok\n"
         "click RPD_IDC_EDIT_BUTTON_STAMP\nstate\nok\nok\n",
         " --out " + devmode);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(r.json["result"].number, 1);
  const JsonValue* edited = WindowAt(r, 11);
  ASSERT_NE(edited, nullptr) << r.out.substr(0, 600);
  EXPECT_EQ((*edited)["page"].number, 1037);
  for (long long box : {2675, 2676}) {
    const JsonValue* control = Control(*edited, box);
    ASSERT_NE(control, nullptr) << box;
    EXPECT_TRUE((*control)["checked"].boolean) << box;
    EXPECT_TRUE((*control)["enabled"].boolean) << box;
  }

  HostResult dump = DumpBlankJob(devmode);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string text = JobText(dump.json);
  EXPECT_NE(text.find("@PJL SET WMKIND=3"), std::string::npos) << text;
  EXPECT_NE(text.find("@PJL SET WDMWMOPAQUE=1"), std::string::npos) << text;
  EXPECT_NE(text.find("@PJL SET WDMWMPAGE=1"), std::string::npos) << text;
}

// The image stamp dialog's First page only box is the stamp's page-range setting, as the text
// stamp's: ticked for a new image stamp, the job prints that stamp on its first page only.
TEST_F(ButtonActionsFull, TheImageStampFirstPageBoxReachesTheJob) {
  // A bitmap the dialog's OK accepts: one of the driver's own pictures.
  std::ifstream picture(SourcePath("data/ui/bitmaps/6190.bmp"), std::ios::binary);
  PutFile("Windows/Temp/logo.bmp", std::string(std::istreambuf_iterator<char>(picture), {}));
  const std::string devmode = dir + "/image.dm";
  HostResult r =
      Ui("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_IMAGESTAMP\n"
         "set RPD_IDC_STAMP_IMAGE_EDIT_NAME \"Logo\"\n"
         "set RPD_IDC_STAMP_IMAGE_EDIT_FILE \"C:\\\\Windows\\\\Temp\\\\logo.bmp\"\n"
         "set RPD_IDC_STAMP_IMAGE_CHOICE_PAGE 1\nok\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nok\n",
         " --out " + devmode);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(r.json["result"].number, 1);
  HostResult dump = DumpBlankJob(devmode);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string text = JobText(dump.json);
  EXPECT_NE(text.find("@PJL SET WMKIND=2"), std::string::npos) << text;
  EXPECT_NE(text.find("@PJL SET WDMWMPAGE=1"), std::string::npos) << text;
}

// The Utility page's preview box shows the preview setting: ticked and the sheet's OK, the
// DEVMODE the sheet hands back asks for a preview (rdmPreviewPrint 1), and the sheet opened on
// that DEVMODE shows the box ticked.
TEST_F(ButtonActionsFull, TheUtilityPreviewBoxIsKeptInTheDevmode) {
  const std::string devmode = dir + "/preview.dm";
  HostResult r = Ui("open document\npage 4023\nset 2902 1\nok\n", " --out " + devmode);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(r.json["result"].number, 1);
  HostResult dump = Run("devmode dump --in " + devmode + " --root " + root + " --printer Full --json");
  ASSERT_EQ(dump.exit, 0) << dump.err;
  long long preview = -1;
  for (const JsonValue& setting : dump.json["devmode"]["settings"].items)
    if (setting["name"].text == "rdmPreviewPrint") preview = static_cast<long long>(setting["value"].number);
  EXPECT_EQ(preview, 1);
  HostResult again = Ui("open document\npage 4023\nstate\ncancel\n", " --in " + devmode);
  ASSERT_EQ(again.exit, 0) << again.err;
  const JsonValue* window = WindowAt(again, 3);
  ASSERT_NE(window, nullptr);
  const JsonValue* box = Control(*window, 2902);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE((*box)["checked"].boolean);
}

// Controls that no setting of the model keeps rest, their mark saying why: the Utility page's
// image overlay and the device fonts of the font table a document's settings open.
TEST_F(ButtonActionsFull, ControlsNoSettingKeepsRestWithTheirReason) {
  const std::string notDeclared = "This printer's description offers no setting for this.";
  const std::string fontTable =
      "This is the printer's font table, shown here as it stands: it is changed on the printer's properties.";
  struct Case {
    const char* open;  // the steps that show the control's window
    int control;
    const std::string& reason;
    const char* close;
  };
  const Case cases[] = {
      {"page 4023\n", 2900, notDeclared, "cancel\n"},
      // The font table a document's settings open shows the printer's substitutes, not its own.
      {"page 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick 2136\npage 1029\nclick 2496\n", 2384,
       fontTable, "cancel\ncancel\ncancel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::string id = std::to_string(c.control);
    HostResult r =
        Ui(std::string("open document\n") + c.open + "state\nmark " + id + "\nclick " + id + "\n" + c.close);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    const JsonValue* window = nullptr;
    for (const JsonValue& step : r.json["steps"].items)
      if (step.Has("window")) window = &step["window"];
    ASSERT_NE(window, nullptr);
    const JsonValue* control = Control(*window, c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE((*control)["visible"].boolean);
    EXPECT_FALSE((*control)["enabled"].boolean);
    ASSERT_EQ((*control)["marks"].items.size(), 1u);
    EXPECT_EQ((*control)["marks"][0].text, "info");
    size_t reasons = 0, others = 0;
    for (const JsonValue& box : r.json["boxes"].items) (box["text"].text == c.reason ? reasons : others)++;
    EXPECT_EQ(reasons, 1u);
    EXPECT_EQ(others, 0u);
  }
}

// Choosing the overlay print type asks for the overlay file to write; the name given is kept
// as the file the overlay print writes.
TEST_F(ButtonActionsFull, ChoosingTheOverlayPrintTypeAsksForTheFileToWrite) {
  HostResult r =
      Ui("open document\n"
         "set RPD_IDC_PRESET_CHOICE_PRINTTYPE \"Overlay\"\n"
         "state\n"
         "file \"C:\\\\Windows\\\\Temp\\\\made.rpo\"\n"
         "ok\n"
         "state\n"
         "cancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* asked = WindowAt(r, 3);
  ASSERT_NE(asked, nullptr) << r.out.substr(0, 600);
  EXPECT_EQ((*asked)["page"].number, 4007);
  const JsonValue* after = WindowAt(r, 6);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ((*after)["page"].number, 1001);
}

// Import adds the chosen settings file as a preset named from the file; export writes the
// selected preset's settings into the file named.
TEST_F(ButtonActionsFull, TheMaintenanceDialogImportsAndExports) {
  ListStandardPreset();
  HostResult exported =
      Run("export --root " + root + " --printer Full 'C:\\Windows\\Temp\\office.rst' --mask 0x4");
  ASSERT_EQ(exported.exit, 0) << exported.err;
  HostResult r =
      Ui("open document\n"
         "click 2002\n"
         "click 2142\n"
         "state\n"
         "file \"C:\\\\Windows\\\\Temp\\\\office.rst\"\n"
         "ok\n"
         "state\n"
         "click 2705\n"
         "state\n"
         "file \"C:\\\\Windows\\\\Temp\\\\copy.rst\"\n"
         "ok\n"
         "cancel\n"
         "cancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* import = WindowAt(r, 4);
  ASSERT_NE(import, nullptr) << r.out.substr(0, 600);
  EXPECT_EQ((*import)["page"].number, 4001);
  const JsonValue* maintenance = WindowAt(r, 7);
  ASSERT_NE(maintenance, nullptr);
  EXPECT_EQ((*maintenance)["page"].number, 1007);
  const JsonValue* list = Control(*maintenance, 2139);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ((*list)["items"].items.size(), 2u) << r.out.substr(0, 600);
  const JsonValue* export_ = WindowAt(r, 9);
  ASSERT_NE(export_, nullptr);
  EXPECT_EQ((*export_)["page"].number, 4009);
  std::ifstream written(root + "/drives/c/Windows/Temp/copy.rst");
  EXPECT_TRUE(written.good());
}

// The smaller sample, installed as the demo installs it.
class ButtonActionsSample : public SamplePrinterHost {
 protected:
  ButtonActionsSample()
      : SamplePrinterHost("button-actions-sample", " --ini " + SourcePath("samples/QV48L855.ini")) {}
};

TEST_F(ButtonActionsSample, ThePageCheckFindsNoDeadButton) {
  HostResult r = Run("ui check --root " + root + " --printer P --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["totals"]["deadButton"].number, 0) << DeadButtons(r.json);
}

// The smaller sample's Utility page: it sends no notifications, and no setting of it holds an
// image overlay or a preview, so every field there would rest: the page is left out of the sheet,
// and a step that asks for it finds no such page.
TEST_F(ButtonActionsSample, TheUtilityPageWhoseEveryFieldRestsIsLeftOut) {
  auto run = [&](const std::string& script) {
    const std::string path = dir + "/utility.txt";
    return Run("ui --root " + root + " --printer P --script " + path + " --json", script,
               [&] { std::ofstream(path) << script; });
  };
  HostResult r = run("open document\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  std::vector<long long> pages;
  for (const JsonValue& page : r.json["pages"].items) pages.push_back(page.number);
  EXPECT_FALSE(pages.empty()) << r.out.substr(0, 400);
  EXPECT_EQ(std::count(pages.begin(), pages.end(), 4023), 0);
  HostResult asked = run("open document\npage 4023\ncancel\n");
  EXPECT_NE(asked.exit, 0);
  EXPECT_NE(asked.err.find("no page 4023"), std::string::npos) << asked.err;
}

// The smaller sample whose stapler, once ticked, names a page of the document sheet as the
// dialog to show next, as a model's stop action may: the page itself or another tab.
struct NamedPage {
  const char* name;
  long long shown;
};

class FollowUpPage : public prepared_folder::MachineHost, public ::testing::WithParamInterface<NamedPage> {
 protected:
  FollowUpPage() : MachineHost("follow-up-page") {}
  void Install() override {
    std::string model;
    {
      std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
      model.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string rule = "*Transact 3=StapleNeedsBigPaper: { { SmallPaper StapleOff } }";
    size_t at = model.find(rule);
    ASSERT_NE(at, std::string::npos);
    model.replace(
        at, rule.size(),
        std::string("*Action 110=ShowNamedPage: { ") + GetParam().name +
            " 0 }\n*Transact 3=StapleNeedsBigPaper: { { SmallPaper StapleOff } { NULL ShowNamedPage } }");
    const std::string path = dir + "/FOLLOWUP.RPD";
    HostResult r = Run("install --root " + root + " --printer P --model " + path + " --ini " +
                           SourcePath("samples/QV48L855.ini"),
                       model, [&] { std::ofstream(path, std::ios::binary) << model; });
    ASSERT_EQ(r.exit, 0) << r.err;
  }
};

// The page named shows as the sheet's tab, not as a dialog of its own without a frame or
// buttons: the sheet's OK still closes the sheet.
TEST_P(FollowUpPage, ANamedPageOfTheSheetShowsAsItsTabAndTheSheetStaysUsable) {
  const std::string path = dir + "/script.txt";
  const std::string script =
      "open document\n"
      "page 1004\n"
      "click RPD_IDC_FINISH_CHOICE_STAPLE\n"
      "state\n"
      "ok\n";
  HostResult r = Run("ui --root " + root + " --printer P --script " + path + " --json", script,
                     [&] { std::ofstream(path) << script; });
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* shown = WindowAt(r, 4);
  ASSERT_NE(shown, nullptr) << r.out.substr(0, 600);
  EXPECT_EQ((*shown)["page"].number, GetParam().shown);
  EXPECT_EQ(r.json["result"].number, 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, FollowUpPage,
                         ::testing::Values(NamedPage{"RPD_IDD_FINISH", 1004},
                                           NamedPage{"RPD_IDD_EDIT", 1003}),
                         [](const ::testing::TestParamInfo<NamedPage>& info) {
                           return std::string(info.param.name).substr(8);
                         });

}  // namespace
