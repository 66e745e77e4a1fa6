// kolthost ui inside the sheets' file dialogs on the fuller model: the buttons that open them,
// what the hook refuses or asks, and what the accepted dialog leaves on the machine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

// The buttons of the document sheet that open the file dialogs.
const char kSettingsFiles[] = "page 1005\nclick RPD_IDC_OTHERS_BUTTON_SAVE_RESTORE\n";
const char kSeveralFiles[] = "page 1005\nclick RPD_IDC_OTHERS_BUTTON_MAINTENANCE\n";
// The overlay file to write is asked for as the overlay print type is chosen.
const char kOverlayFile[] = "page 1001\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE \"Overlay\"\n";
const char kSpoolFolder[] = "page 1010\nclick RPD_IDC_INIT_BUTTON_MIDFILES\n";
const char kDocuments[] = "C:\\Users\\User\\Documents\\";

class UiFileDialogHost : public FullModelHost {
 protected:
  UiFileDialogHost() : FullModelHost("uifile") {}
  HostResult Ui(const std::string& steps) {
    std::string path = dir + "/script.txt";
    std::ofstream(path) << "open document\n" << steps << "cancel\n";
    return Run("ui --root " + root + " --printer Full --script " + path + " --json");
  }
  // The documents folder of the machine's user, on the host.
  std::string Documents(const std::string& name) { return root + "/drives/c/Users/User/Documents/" + name; }
  bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
  }
  void WriteFile(const std::string& path, const std::string& text) {
    std::string folder = path.substr(0, path.rfind('/'));
    std::system(("mkdir -p " + folder).c_str());
    std::ofstream(path) << text;
  }
};

// The texts of the boxes the run showed.
std::vector<std::string> Boxes(const HostResult& r) {
  std::vector<std::string> texts;
  for (const JsonValue& box : r.json["boxes"].items) texts.push_back(box["text"].text);
  return texts;
}

bool Showed(const HostResult& r, const std::string& text) {
  for (const std::string& box : Boxes(r))
    if (box.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(UiFileDialogHost, TheHookRefusesAsksAndAccepts) {
  struct Case {
    const char* name;
    std::string steps;
    const char* box;   // a text the run shows, or null for none
    const char* path;  // the file dialog's answer, or null for none
    long long button;
  };
  const std::string longName(259, 'n');
  const Case cases[] = {
      {"a name without extension is saved with one",
       std::string(kSettingsFiles) + "file x\nfilebutton 5001\n", nullptr, "x.rst", 5001},
      {"a name of 259 characters is refused",
       std::string(kSettingsFiles) + "file " + longName + "\nfilebutton 5001\ncancel\n",
       "This name cannot be used", nullptr, 2},
      {"a missing file does not load", std::string(kSettingsFiles) + "file gone\nfilebutton 5002\ncancel\n",
       "cannot be loaded", nullptr, 2},
      {"a missing file is not deleted", std::string(kSettingsFiles) + "file gone\nfilebutton 5003\ncancel\n",
       "The file to delete does not exist.", nullptr, 2},
      {"a deletion is asked and done", std::string(kSettingsFiles) + "answer IDOK\nfile x\nfilebutton 5003\n",
       "Delete this file?", "x.rst", 5003},
      {"an overlay name with another extension is asked and changed",
       std::string(kOverlayFile) + "answer IDOK\nfile x.bmp\nok\n", "Change the extension?", "x.rpo", 1},
      {"a name with a pattern keeps the dialog open",
       std::string(kSettingsFiles) + "file *.bmp\nok\ncancel\n", nullptr, nullptr, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostResult r = Ui(c.steps);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    if (c.box)
      EXPECT_TRUE(Showed(r, c.box)) << r.out.substr(0, 600);
    else
      EXPECT_TRUE(Boxes(r).empty()) << r.out.substr(0, 600);
    const JsonValue& files = r.json["files"];
    ASSERT_EQ(files.items.size(), 1u) << r.out.substr(0, 600);
    if (c.path)
      EXPECT_EQ(files[0]["path"].text, std::string(kDocuments) + c.path);
    else
      EXPECT_EQ(files[0]["path"].type, JsonValue::kNull);
    EXPECT_EQ(files[0]["button"].number, c.button);
  }
  // The save wrote the file and the deletion took it away again.
  EXPECT_FALSE(Exists(Documents("x.rst")));
}

// The file dialogs list the folder's files of their type beside its folders: a settings file in
// Documents is offered by Maintenance's Load and by Settings Files, and choosing it names it.
TEST_F(UiFileDialogHost, TheFileListsOfferTheFolderFilesOfTheirType) {
  WriteFile(Documents("office.rst"), "not read\r\n");
  WriteFile(Documents("notes.txt"), "not a settings file\r\n");
  constexpr long long kFiles = 1120, kName = 1152;
  struct Case {
    std::string opens, closes;
  } const cases[] = {
      {"click RPD_IDC_PRESET_BUTTON_MAINTENANCE\nclick RPD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD\n",
       "cancel\ncancel\n"},
      {kSeveralFiles, "cancel\n"},
      {kSettingsFiles, "cancel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opens);
    HostResult r = Ui(c.opens + "state\nset 1120 \"office.rst\"\nstate\n" + c.closes);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    const JsonValue* listed = nullptr;
    const JsonValue* named = nullptr;
    for (const JsonValue& step : r.json["steps"].items) {
      if (step["step"].text != "state") continue;
      for (const JsonValue& control : step["window"]["controls"].items) {
        if (control["id"].number == kFiles && !listed) listed = &control;
        if (control["id"].number == kName) named = &control;
      }
    }
    ASSERT_NE(listed, nullptr) << r.out.substr(0, 600);
    std::vector<std::string> items;
    for (const JsonValue& item : (*listed)["items"].items) items.push_back(item["text"].text);
    EXPECT_EQ(items, (std::vector<std::string>{"office.rst"}));
    EXPECT_TRUE((*listed)["visible"].boolean);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ((*named)["text"].text, "office.rst");
  }
}

TEST_F(UiFileDialogHost, SaveWritesTheSettingsFileAndLoadReadsItBack) {
  HostResult saved = Ui(std::string(kSettingsFiles) + "file kept\nfilebutton 5001\n");
  ASSERT_EQ(saved.exit, 0) << saved.err;
  EXPECT_TRUE(Exists(Documents("kept.rst")));
  HostResult loaded = Ui(std::string(kSettingsFiles) + "file kept\nfilebutton 5002\n");
  ASSERT_EQ(loaded.exit, 0) << loaded.err;
  EXPECT_TRUE(Boxes(loaded).empty());
  EXPECT_EQ(loaded.json["files"][0]["button"].number, 5002);
}

TEST_F(UiFileDialogHost, ReadOnlyAndDamagedSettingsFilesStay) {
  ASSERT_EQ(Ui(std::string(kSettingsFiles) + "file locked\nfilebutton 5001\n").exit, 0);
  std::string locked = Documents("locked.rst");
  std::ofstream(locked, std::ios::app) << "\r\n[Full]\r\nReadonly=1\r\n";
  HostResult r = Ui(std::string(kSettingsFiles) + "file locked\nfilebutton 5002\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(Showed(r, "read-only")) << r.out.substr(0, 600);
  // A settings file whose header is not one keeps the dialog open.
  WriteFile(Documents("bad.rst"), "not a settings file\r\n");
  r = Ui(std::string(kSettingsFiles) + "file bad\nfilebutton 5002\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["files"][0]["path"].type, JsonValue::kNull);
  EXPECT_TRUE(Exists(Documents("bad.rst")));
}

TEST_F(UiFileDialogHost, SeveralNamesAreEachTestLoadedAsPresets) {
  // Full settings files, which the open dialog's trial load with the preset mask refuses: the
  // first refusal keeps the dialog open.
  for (const char* name : {"a", "b", "c"})
    ASSERT_EQ(Ui(std::string(kSettingsFiles) + "file " + name + "\nfilebutton 5001\n").exit, 0);
  HostResult r = Ui(std::string(kSeveralFiles) + "answer IDOK\nfile a b c\nok\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(Showed(r, "cannot be loaded")) << r.out.substr(0, 600);
  const JsonValue& window = r.json["steps"][6]["window"];
  EXPECT_EQ(window["page"].number, 4001);
  ASSERT_EQ(r.json["files"].items.size(), 1u);
  EXPECT_EQ(r.json["files"][0]["page"].number, 4001);
  EXPECT_EQ(r.json["files"][0]["path"].type, JsonValue::kNull);
}

TEST_F(UiFileDialogHost, AFolderItemPastTheListIsIgnored) {
  HostResult r = Ui(std::string(kSettingsFiles) + "folder 40\nfolder 1\nfile y\nfilebutton 5001\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& steps = r.json["steps"];
  EXPECT_FALSE(steps[3]["done"].boolean);
  EXPECT_TRUE(steps[4]["done"].boolean);
  // Item 1 of C:\Users\User\Documents is C:\Users.
  EXPECT_EQ(r.json["files"][0]["path"].text, "C:\\Users\\y.rst");
}

// The spool folder's dialog as it opens: the every-printer box, the path the folder list has
// open (its rows down to the chosen one, each a level deeper) and the folder the edit names.
struct SpoolView {
  bool checked = false;
  std::vector<std::string> folders;
  std::string edit;
};

SpoolView ViewOf(const JsonValue& window) {
  SpoolView view;
  for (const JsonValue& c : window["controls"].items) {
    if (c["id"].number == 2897) view.checked = c["checked"].boolean;
    if (c["id"].number == 1152) view.edit = c["text"].text;
    if (c["id"].number != 1121) continue;
    for (size_t i = 0; i < c["items"].items.size() && static_cast<long long>(i) <= c["selected"].number;
         ++i) {
      EXPECT_EQ(c["items"][i]["data"].number, static_cast<long long>(i));
      view.folders.push_back(c["items"][i]["text"].text);
    }
  }
  return view;
}

TEST_F(UiFileDialogHost, TheSpoolFolderIsStoredForEveryPrinterAndTheDefaultEmptiesIt) {
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  std::system(("mkdir -p " + root + "/drives/c/Windows/temp").c_str());
  // For every printer, the folder of item 1 (C:\Windows). The dialog closes through Cancel:
  // the folder is stored, not chosen.
  HostResult r = Ui(std::string(kSpoolFolder) + "filebutton 2897\nfolder 1\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  ASSERT_EQ(r.json["files"].items.size(), 1u);
  EXPECT_EQ(r.json["files"][0]["page"].number, 4015);
  EXPECT_EQ(r.json["files"][0]["path"].type, JsonValue::kNull);
  // Opened again, it starts in the driver's stored folder with the box checked.
  r = Ui(std::string(kSpoolFolder) + "state\nfilebutton 2887\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  SpoolView stored = ViewOf(r.json["steps"][3]["window"]);
  EXPECT_TRUE(stored.checked);
  EXPECT_EQ(stored.folders, (std::vector<std::string>{"C:\\", "Windows"}));
  EXPECT_EQ(stored.edit, "C:\\Windows");
  // The default folder emptied the value: the dialog starts in the default, the box clear.
  r = Ui(std::string(kSpoolFolder) + "state\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  SpoolView emptied = ViewOf(r.json["steps"][3]["window"]);
  EXPECT_FALSE(emptied.checked);
  EXPECT_EQ(emptied.folders, (std::vector<std::string>{"C:\\", "Windows", "temp"}));
  EXPECT_EQ(emptied.edit, "C:\\Windows\\temp");
}

TEST_F(UiFileDialogHost, AFailedDialogChoosesNothing) {
  ASSERT_EQ(Run("machine set " + root + " commdlg.error=65535").exit, 0);
  HostResult r = Ui(std::string(kSettingsFiles));
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json["files"].items.size(), 1u);
  EXPECT_EQ(r.json["files"][0]["path"].type, JsonValue::kNull);
  EXPECT_EQ(r.json["files"][0]["button"].number, 0);
}
}  // namespace
