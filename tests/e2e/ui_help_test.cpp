// Context and page help on the fuller model through kolthost ui: a person presses F1, right-
// clicks controls and picks the help menu, presses the sheet's Help button; the "help" member
// lists what the HTML Help control was asked to show.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class UiHelpHost : public FullModelHost {
 protected:
  UiHelpHost() : FullModelHost("uihelp") {}
  static std::vector<std::string> Topics(const HostResult& r) {
    std::vector<std::string> topics;
    for (const JsonValue& h : r.json["help"].items)
      topics.push_back(h["topic"].type == JsonValue::kNull ? "null" : h["topic"].text);
    return topics;
  }
};

const std::string kPresetTopic = "kolt_rtf/IDH_TAB_PRESET.htm";

// The model's help is HTML Help: each help goes to the control with the topic of its help id.
TEST_F(UiHelpHost, HelpStepsShowTheTopicsOfTheirHelpIds) {
  struct Case {
    const char* script;
    std::vector<std::string> topics;
  };
  const Case cases[] = {
      // F1 on the paper-source combo (help id 10102).
      {"f1 RPD_IDC_PRESET_CHOICE_SOURCETRAY\n", {kPresetTopic + "#papertray"}},
      // A right click offers the help menu; its command helps the control (copies, 10112).
      {"choose 20004\ncontext RPD_IDC_PRESET_EDIT_COPIES\nwait 10\n", {kPresetTopic + "#copies"}},
      // The menu dismissed: nothing.
      {"choose 0\ncontext RPD_IDC_PRESET_EDIT_COPIES\n", {}},
      // A group frame has its group's topic: the menu's command helps it (orientation, 10109).
      {"choose 20004\ncontext RPD_IDC_PRESET_GROUP_ORIENTATION\nwait 10\n", {kPresetTopic + "#orientation"}},
      // A right click on the page's background helps the control under the point.
      {"choose 20004\ncontext RPD_IDC_PRESET_EDIT_COPIES 2 2\nwait 10\n", {kPresetTopic + "#copies"}},
      // The sheet's Help button: the page's own topic.
      {"help\n", {kPresetTopic}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    HostResult r = Ui(std::string("open document\n") + c.script + "cancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    EXPECT_EQ(Topics(r), c.topics);
    for (const JsonValue& h : r.json["help"].items) {
      EXPECT_EQ(h["kind"].text, "html");
      EXPECT_EQ(h["command"].number, 0);  // HH_DISPLAY_TOPIC
      EXPECT_EQ(h["ids"].type, JsonValue::kNull);
      // Without printer data "HelpFileName" the help file is named like the UI resource DLL.
      const std::string& file = h["file"].text;
      EXPECT_EQ(file.substr(file.size() - 4), ".chm") << file;
    }
  }
}

// F1 on a control of every page of both sheets shows that control's topic: the page's topic file
// with the control's anchor, or the topic of the feature the page belongs to.
TEST_F(UiHelpHost, HelpKeyOnAControlOfEveryPageShowsItsTopic) {
  struct Case {
    const char* sheet;
    int page;
    int control;
    const char* topic;
  };
  const Case cases[] = {
      {"document", 1001, 2009, "kolt_rtf/IDH_TAB_PRESET.htm#mediatype"},
      // The preset list, the first control a person meets.
      {"document", 1001, 2001, "kolt_rtf/IDH_TAB_PRESET.htm#customsetteingname"},
      {"document", 1002, 2036, "kolt_rtf/IDH_TAB_SETUP.htm#presetname"},
      {"document", 1003, 2078, "kolt_rtf/IDH_TAB_EDIT.htm#presetname"},
      {"document", 1004, 2095, "kolt_rtf/IDH_TAB_FINISH.htm#presetname"},
      {"document", 1005, 2109, "kolt_rtf/IDH_TAB_MISC.htm#presetname"},
      {"document", 1006, 2207, "kolt_rtf/IDH_TAB_PRINTQUALITY.htm#tonersavemode"},
      {"document", 1010, 2218, "kolt_rtf/IDH_DLG_PRESET_TOOLS.htm#printarea"},
      {"document", 4023, 2902, "kolt_rtf/IDH_TAB_UTILITY.htm#preview"},
      {"device", 1011, 2164, "kolt_rtf/IDH_DLG_PRESET_TOOLS_OPTION.htm#option"},
      // The user-code page has no topic file of its own: the tools topic tells the user code.
      {"device", 1008, 2301, "kolt_rtf/IDH_DLG_PRESET_TOOLS.htm#usercode"},
      {"device", 4019, 2868, "kolt_rtf/IDH_TAB_ADVANCED.htm#authentication"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(c.control));
    HostResult r = Ui(std::string("open ") + c.sheet + "\npage " + std::to_string(c.page) + "\nf1 " +
                      std::to_string(c.control) + "\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    EXPECT_EQ(Topics(r), std::vector<std::string>{c.topic});
  }
}

// The back and inside cover, service functions, default settings files and colour matching
// modes dialogs each have a Help button showing the dialog's own topic, as their siblings do.
TEST_F(UiHelpHost, TheHelpButtonOfEachDialogShowsItsOwnTopic) {
  struct Case {
    const char* open;  // the steps that open the dialog from the document sheet
    int depth;         // the windows then open
    const char* topic;
  };
  const Case cases[] = {
      {"page RPD_IDD_BASIC\nclick RPD_IDC_BASIC_BUTTON_COVER\n", 2, "koltDobb_rtf/IDH_TAB_COVERMARK.htm"},
      {"page RPD_IDD_BASIC\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick RPD_IDC_CVRMARK_BUTTON_BACKCOVER\n", 3,
       "koltDobb_rtf/IDH_DLG_COVERMARK_BACKCOVER.htm"},
      {"page RPD_IDD_BASIC\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick RPD_IDC_CVRMARK_BUTTON_REVERSECOVER\n", 3,
       "koltDobb_rtf/IDH_DLG_COVERMARK_DUPCOVER.htm"},
      {"page RPD_IDD_BASIC\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick RPD_IDC_CVRMARK_BUTTON_CHAPTER\n", 3,
       "koltDobb_rtf/IDH_DLG_COVERMARK_CHAPTER.htm"},
      {"page 1010\nclick RPD_IDC_INIT_BUTTON_EXTENSIONS\n", 2,
       "kolt_rtf/IDH_DLG_PRESET_TOOLS.htm#servicefunctions"},
      {"page 1010\nclick RPD_IDC_INIT_BUTTON_MIDFILES\n", 2,
       "kolt_rtf/IDH_DLG_PRESET_TOOLS.htm#defaultsettingsfiles"},
      {"page 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick RPD_IDC_PRINTQUALITY_BUTTON_STATUS\n", 2,
       "koltColor_rtf/IDH_DLG_PRINTQUALITY_MATCH_QCM.htm#matchingmodeswindow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    std::string script = std::string("open document\n") + c.open + "click 9\n";
    for (int i = 0; i < c.depth; ++i) script += "cancel\nwait 0\n";
    HostResult r = Ui(script);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    EXPECT_EQ(Topics(r), std::vector<std::string>{c.topic});
  }
}

// The help file F1 names was installed with the driver and holds the topic it asks for.
TEST_F(UiHelpHost, TheHelpFileF1NamesIsInstalledWithTheTopic) {
  HostResult r = Ui("open document\nf1 RPD_IDC_PRESET_CHOICE_SOURCETRAY\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json["help"].items.size(), 1u) << r.out;
  std::string file = r.json["help"].items[0]["file"].text;
  ASSERT_EQ(file.rfind("C:\\", 0), 0u) << file;
  std::string host = root + "/drives/c/" + file.substr(3);
  for (char& c : host)
    if (c == '\\') c = '/';
  std::ifstream in(host);
  ASSERT_TRUE(in.good()) << host;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t section = text.find("<section id=\"" + kPresetTopic + "\">");
  ASSERT_NE(section, std::string::npos);
  EXPECT_NE(text.find("id=\"papertray\"", section), std::string::npos);
}

// Without the HTML Help control nothing is shown and the sheet goes on.
TEST_F(UiHelpHost, MissingHtmlHelpControlShowsNothing) {
  ASSERT_EQ(Run("machine set " + root + " builtin.hhctrl.ocx=0").exit, 0);
  HostResult r = Ui("open document\nf1 RPD_IDC_PRESET_CHOICE_SOURCETRAY\nhelp\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(r.json["help"].items.empty());
  EXPECT_EQ(r.json["result"].number, 2);  // IDCANCEL
}

TEST_F(UiHelpHost, HelpStepsAreCheckedBeforeTheSheetOpens) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"f1", "f1: expected a control"},
      {"context 2029 5", "context: expected X and Y after the control"},
      {"context 2029 x 5", "context: 'x' is not a number"},
  };
  for (const Case& c : cases) {
    HostResult r = Ui(std::string("open document\n") + c.line + "\n");
    EXPECT_EQ(r.exit, 2) << c.line;
    EXPECT_NE(r.err.find(std::string(":2: ") + c.error), std::string::npos) << r.err;
  }
}
}  // namespace
