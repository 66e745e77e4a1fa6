// Print type through kolthost ui on the fuller model: the preset page's Settings button opens
// the print-type dialog, where a person types, pastes from the scripted clipboard and answers
// the confirmation. Each scenario ends with the dialog kept or closed, the boxes it showed, the
// edits as they stand, and the print type and job character set of the DEVMODE handed out; the
// job-merge scenarios leave the folder settings and the folder as they found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "job_dump.h"
#include "json_value.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/profile.h"
#include "winsub/wtext.h"

namespace print_type_host_test {

constexpr int kPrintTypeDialog = 1019;
constexpr int kPresetPage = 1001;
// Controls of the print-type dialog.
constexpr int kUserId = 2416;
constexpr int kMergeName = 2418;
constexpr int kMergeFileLine = 2430;
constexpr int kJobPassword = 2420;
// Option codes of the preset page's print types (stored values 1 and 5: locked print with its job
// password, job merge).
const char kLockedPrint[] = "30039";
const char kJobMerge[] = "30037";
// The held print's option code (stored value 8).
const char kHeldPrint[] = "30040";
// rdmCharSet's codes: the model's default, and the code of the Japanese ANSI code page the suite
// runs under (so that a set character set shows).
constexpr long long kDefaultCharSet = 2;
constexpr long long kShiftJisCharSet = 1;

const char kPasswordsDiffer[] = "The passwords do not match. Enter the password again.";
const char kMergeFileExists[] = "A job-merge file of this name exists. Enter another name.";
const char kMergeNameRefused[] =
    "This name holds a character that a file name cannot take. Enter another name.";

const std::string k300Digits(300, '7');

struct Scenario {
  const char* what;
  const char* printType;  // option code chosen on the preset page
  // The job-merge folder setting written before the run (null: as installed), and a file made
  // below the machine's drives first (null: none).
  const char* mergeFolder;
  const char* existingFile;
  std::string steps;  // in the print-type dialog, after the Settings button
  std::vector<std::string> boxes;
  int pageAfter;                          // the dialog kept, or the preset page
  std::map<int, std::string> editsAfter;  // while the dialog is kept
  long long charSet;                      // rdmCharSet handed out
};

class PrintTypeHost : public FullModelHost {
 protected:
  PrintTypeHost() : FullModelHost("printtype") {}
  void Prepare() override {
    ASSERT_EQ(Run("machine set " + root + " codepage=932").exit, 0);
    ASSERT_TRUE(FindMergeSettings());
  }
  // The settings INI and section whose job-merge keys the dialog reads.
  bool FindMergeSettings() {
    HostResult dump = Run("machine dump --root " + root + " --json");
    for (const JsonValue& ini : dump.json["inis"].items) {
      std::string section;
      for (const JsonValue& line : ini["lines"].items) {
        const std::string& text = line.text;
        if (!text.empty() && text[0] == '[') section = text.substr(1, text.size() - 2);
        if (section != "Full" || text.rfind("DrvDefJobMergeFileExt=", 0) != 0) continue;
        ini_ = winsub::Utf8ToUtf16(ini["path"].text);
        return true;
      }
    }
    return false;
  }
  std::u16string MergeFolder() {
    EXPECT_TRUE(winsub::host::Attach(root));
    WCHAR text[512] = {};
    GetPrivateProfileStringW(u"Full", u"DrvDefJobMergePath", u"<missing>", text, 512, ini_.c_str());
    winsub::machine::Detach();
    return text;
  }
  void SetMergeFolder(const char* folder) {
    ASSERT_TRUE(winsub::host::Attach(root));
    EXPECT_TRUE(WritePrivateProfileStringW(u"Full", u"DrvDefJobMergePath",
                                           winsub::Utf8ToUtf16(folder).c_str(), ini_.c_str()));
    winsub::machine::Detach();
  }
  std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(folder)) return names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      names.push_back(entry.path().string());
    return names;
  }

  std::u16string ini_;
};

std::string Script(const Scenario& s) {
  std::string script = std::string("open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE ") + s.printType +
                       "\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\n" + s.steps;
  // A dialog closed from inside a step ends its loop at the next wait; the state is then the
  // window beneath it.
  script += "wait 0\nstate\n";
  if (s.pageAfter == kPrintTypeDialog) script += "cancel\n";
  return script + "ok\n";
}

const JsonValue* LastWindow(const JsonValue& run) {
  const JsonValue* window = nullptr;
  for (const JsonValue& step : run["steps"].items)
    if (step.Has("window")) window = &step["window"];
  return window;
}

std::string EditText(const JsonValue& window, int id) {
  for (const JsonValue& control : window["controls"].items)
    if (control["id"].number == id) return control["value"].text;
  return "<missing>";
}

std::string ControlText(const JsonValue& window, int id) {
  for (const JsonValue& control : window["controls"].items)
    if (control["id"].number == id) return control["text"].text;
  return "<missing>";
}

long long SettingValue(const JsonValue& devmode, const std::string& name) {
  for (const JsonValue& setting : devmode["settings"].items)
    if (setting["name"].text == name) return setting["value"].number;
  return -1;
}

TEST_F(PrintTypeHost, EachScenarioEndsAsThePersonSeesIt) {
  const std::string setPassword = "set RPD_IDC_PRINTTYPE_EDIT_PASSWORD \"1234\"\n";
  const std::string confirm = "set RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD ";
  const std::string longFolder = "C:\\" + std::string(297, 'f');
  const Scenario scenarios[] = {
      {"OK without touching the password asks nothing",
       kLockedPrint,
       nullptr,
       nullptr,
       "ok\n",
       {},
       kPresetPage,
       {},
       kDefaultCharSet},
      {"an emptied password never asks",
       kLockedPrint,
       nullptr,
       nullptr,
       setPassword + "set RPD_IDC_PRINTTYPE_EDIT_PASSWORD \"\"\nok\n",
       {},
       kPresetPage,
       {},
       kDefaultCharSet},
      {"a password typed again wrongly is emptied and the dialog stays",
       kLockedPrint,
       nullptr,
       nullptr,
       setPassword + "ok\n" + confirm + "\"9999\"\nok\n",
       {kPasswordsDiffer},
       kPrintTypeDialog,
       {{kJobPassword, ""}},
       kDefaultCharSet},
      {"a password typed again rightly closes the dialog",
       kLockedPrint,
       nullptr,
       nullptr,
       setPassword + "ok\n" + confirm + "\"1234\"\nok\n",
       {},
       kPresetPage,
       {},
       kDefaultCharSet},
      {"a cancelled confirmation empties the password and the dialog stays",
       kLockedPrint,
       nullptr,
       nullptr,
       setPassword + "ok\ncancel\n",
       {},
       kPrintTypeDialog,
       {{kJobPassword, ""}},
       kDefaultCharSet},
      {"Cancel forgets the edited password: OK on the dialog opened again asks nothing",
       kLockedPrint,
       nullptr,
       nullptr,
       setPassword + "cancel\nwait 0\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\nok\n",
       {},
       kPresetPage,
       {},
       kDefaultCharSet},
      {"letters and digits paste into the user ID and are there when the dialog opens again",
       kLockedPrint,
       nullptr,
       nullptr,
       "clip \"ab12\"\npaste RPD_IDC_PRINTTYPE_EDIT_USERID2\nok\nwait 0\nclick "
       "RPD_IDC_PRESET_BUTTON_PRINTTYPE\n",
       {},
       kPrintTypeDialog,
       {{kUserId, "ab12"}},
       kDefaultCharSet},
      {"a hyphen, a double-byte character or no text pastes nothing; passwords take no paste",
       kLockedPrint,
       nullptr,
       nullptr,
       "clip \"a-b\"\npaste RPD_IDC_PRINTTYPE_EDIT_USERID2\nclip \"\xe3\x81\x82"
       "b\"\n"
       "paste RPD_IDC_PRINTTYPE_EDIT_USERID2\nclip \"\"\npaste RPD_IDC_PRINTTYPE_EDIT_USERID2\n"
       "clip \"abc\"\npaste RPD_IDC_PRINTTYPE_EDIT_PASSWORD\n",
       {},
       kPrintTypeDialog,
       {{kUserId, ""}, {kJobPassword, ""}},
       kDefaultCharSet},
      {"300 digits are judged whole: longer than the user ID takes, the paste is refused",
       kLockedPrint,
       nullptr,
       nullptr,
       "clip \"" + k300Digits + "\"\npaste RPD_IDC_PRINTTYPE_EDIT_USERID2\n",
       {},
       kPrintTypeDialog,
       {{kUserId, ""}},
       kDefaultCharSet},
      {"the job password takes the model's four digits as they are typed",
       kLockedPrint,
       nullptr,
       nullptr,
       "type RPD_IDC_PRINTTYPE_EDIT_PASSWORD \"1\\\"34ab12\"\n",
       {},
       kPrintTypeDialog,
       {{kJobPassword, "1341"}},
       kDefaultCharSet},
      {"the confirmation takes the password's four digits as they are typed",
       kLockedPrint,
       nullptr,
       nullptr,
       setPassword + "ok\ntype RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"12a34\\\"56\"\nok\n",
       {},
       kPresetPage,
       {},
       kDefaultCharSet},
      {"a user ID typed past 8 characters keeps the first 8",
       kLockedPrint,
       nullptr,
       nullptr,
       "type RPD_IDC_PRINTTYPE_EDIT_USERID2 \"abcdefghij\"\n",
       {},
       kPrintTypeDialog,
       {{kUserId, "abcdefgh"}},
       kDefaultCharSet},
      {"report in the installed folder, which exists, is refused",
       kJobMerge,
       nullptr,
       "c/Windows/Temp/Rmp/report.rmp",
       "set RPD_IDC_PRINTTYPE_EDIT_NAME \"report\"\nok\n",
       {kMergeFileExists},
       kPrintTypeDialog,
       {{kMergeName, "report"}},
       kDefaultCharSet},
      {"a name with a slash is refused before any file is looked at",
       kJobMerge,
       nullptr,
       nullptr,
       "clip \"re/port\"\npaste RPD_IDC_PRINTTYPE_EDIT_NAME\nok\n",
       {kMergeNameRefused},
       kPrintTypeDialog,
       {{kMergeName, "re/port"}},
       kDefaultCharSet},
      {"<OSDRIVE> takes the Windows drive",
       kJobMerge,
       "<OSDRIVE>\\x",
       "c/x/report.rmp",
       "set RPD_IDC_PRINTTYPE_EDIT_NAME \"report\"\nok\n",
       {kMergeFileExists},
       kPrintTypeDialog,
       {},
       kDefaultCharSet},
      {"a new name closes the dialog and sets the job's character set",
       kJobMerge,
       nullptr,
       "c/Windows/Temp/Rmp/report.rmp",
       "set RPD_IDC_PRINTTYPE_EDIT_NAME \"summary\"\nok\n",
       {},
       kPresetPage,
       {},
       kShiftJisCharSet},
      {"a folder setting of 300 characters is read as its first 260",
       kJobMerge,
       longFolder.c_str(),
       nullptr,
       "set RPD_IDC_PRINTTYPE_EDIT_NAME \"report\"\nok\n",
       {},
       kPresetPage,
       {},
       kShiftJisCharSet},
      {"without a name the character set stays",
       kJobMerge,
       nullptr,
       nullptr,
       "ok\n",
       {},
       kPresetPage,
       {},
       kDefaultCharSet},
      {"Restore Defaults empties a typed name",
       kJobMerge,
       nullptr,
       nullptr,
       "type RPD_IDC_PRINTTYPE_EDIT_NAME \"report\"\nclick RPD_IDC_PRINTTYPE_BUTTON_DEFAULT\n",
       {},
       kPrintTypeDialog,
       {{kMergeName, ""}},
       kDefaultCharSet},
      {"Restore Defaults empties a typed user ID",
       kLockedPrint,
       nullptr,
       nullptr,
       "type RPD_IDC_PRINTTYPE_EDIT_USERID2 \"ab12\"\nclick RPD_IDC_PRINTTYPE_BUTTON_DEFAULT\n",
       {},
       kPrintTypeDialog,
       {{kUserId, ""}},
       kDefaultCharSet},
  };
  const std::u16string installedFolder = MergeFolder();
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    if (s.mergeFolder) ASSERT_NO_FATAL_FAILURE(SetMergeFolder(s.mergeFolder));
    std::string drives = root + "/drives/";
    if (s.existingFile) {
      std::filesystem::path file = drives + s.existingFile;
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << "x";
    }
    const std::vector<std::string> filesBefore = FilesBelow(drives + "c/Windows/Temp");
    const std::u16string folderBefore = MergeFolder();

    HostResult r = Ui(Script(s), " --out " + dir + "/out.dm");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    std::vector<std::string> boxes;
    for (const JsonValue& box : r.json["boxes"].items) boxes.push_back(box["text"].text);
    EXPECT_EQ(boxes, s.boxes);
    const JsonValue* window = LastWindow(r.json);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ((*window)["page"].number, s.pageAfter);
    for (const auto& [id, text] : s.editsAfter) EXPECT_EQ(EditText(*window, id), text) << id;
    const JsonValue& devmode = r.json["devmode"];
    EXPECT_EQ(SettingValue(devmode, "rdmPrnMethod"), std::string(s.printType) == kLockedPrint ? 1 : 5);
    EXPECT_EQ(SettingValue(devmode, "rdmCharSet"), s.charSet);
    // The checks only look: no file made, no folder setting written.
    EXPECT_EQ(FilesBelow(drives + "c/Windows/Temp"), filesBefore);
    EXPECT_EQ(MergeFolder(), folderBefore);

    if (s.existingFile) std::filesystem::remove(drives + s.existingFile);
    if (s.mergeFolder) ASSERT_NO_FATAL_FAILURE(SetMergeFolder(winsub::Utf16ToUtf8(installedFolder).c_str()));
  }
}

// The network key on the advanced page of the device sheet, with user authentication and the
// network key turned on by an administrator: a key typed again wrongly shows 12014 and keeps
// the sheet on the advanced page with the key emptied; typed again rightly, OK closes the sheet.
class NetworkKeyHost : public FullModelHost {
 protected:
  NetworkKeyHost() : FullModelHost("networkkey") {}
  void Prepare() override {
    ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
    // The key is kept by the printer's job-credential plug-in (without one its edit rests), which
    // shows the key it keeps at the next sheet: each case replaces the edit's whole text.
    ASSERT_EQ(Run("fake install --root " + root + " --printer Full jc").exit, 0);
    HostResult r = Run("locks --root " + root +
                       " --printer Full --as ui --set rdmPrnFuncAuthenticationMode=1 --set "
                       "rdmPrnFuncAuthenticationSecureMode=1");
    ASSERT_EQ(r.exit, 0) << r.err;
    // The first device sheet asks for the installed options once; that is not this test's box.
    r = Ui("open device\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
};

TEST_F(NetworkKeyHost, AKeyTypedAgainWronglyKeepsTheAdvancedPageWithTheKeyEmptied) {
  const char kKeysDiffer[] = "The network keys do not match. Enter the network key again.";
  struct Case {
    const char* again;
    std::vector<std::string> boxes;
    bool sheetOpen;
  };
  const Case cases[] = {{"key2", {kKeysDiffer}, true}, {"key1", {}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.again);
    HostResult r = Ui(std::string("open device\npage 4019\nfocus RPD_IDC_ADVANCED_EDIT_NETWORK_KEY\n"
                                  "set RPD_IDC_ADVANCED_EDIT_NETWORK_KEY \"key1\"\nok\n"
                                  "type RPD_IDC_NETWORK_KEY_INPUT_EDIT_KEY \"") +
                      c.again + "\"\nok\nwait 0\nstate\n" + (c.sheetOpen ? "cancel\n" : ""));
    ASSERT_EQ(r.exit, c.sheetOpen ? 0 : 1) << r.err << r.out.substr(0, 600);
    std::vector<std::string> boxes;
    for (const JsonValue& box : r.json["boxes"].items) boxes.push_back(box["text"].text);
    EXPECT_EQ(boxes, c.boxes);
    const JsonValue* window = LastWindow(r.json);
    ASSERT_NE(window, nullptr);
    if (!c.sheetOpen) {
      EXPECT_EQ(window->type, JsonValue::kNull);
      EXPECT_EQ(r.json["result"].number, 1);
      continue;
    }
    EXPECT_EQ((*window)["page"].number, 4019);
    EXPECT_EQ(EditText(*window, 2988), "");
  }
}

// The authentication dialog, opened from the device options page's button while user
// authentication is on, with the job-credential fake holding a stored user name: a password
// typed again wrongly shows 12013 and keeps the dialog with the password emptied; OK with an
// empty user name deletes the stored user name (value 9) from the fake. The sheet is cancelled,
// so what reaches the fake is the dialog's own doing.
class AuthenticationHost : public FullModelHost {
 protected:
  AuthenticationHost() : FullModelHost("authentication") {}
  void Prepare() override {
    ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
    HostResult r =
        Run("locks --root " + root + " --printer Full --as ui --set rdmPrnFuncAuthenticationMode=1");
    ASSERT_EQ(r.exit, 0) << r.err;
    r = Run("fake install --root " + root + " --printer Full jc");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  std::string MachineSetting(const std::string& name) {
    EXPECT_TRUE(winsub::machine::Attach(root));
    std::string value = winsub::machine::GetSetting(name, "<missing>");
    winsub::machine::Detach();
    return value;
  }
};

TEST_F(AuthenticationHost, OkConfirmsThePasswordAndDeletesAnEmptiedUserName) {
  const char kOpen[] = "open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_AUTHENTICATION\n";
  const char kPasswordsDiffer[] = "The authentication passwords do not match. Enter the password again.";
  struct Case {
    const char* what;
    const char* steps;
    std::vector<std::string> boxes;
    int pageAfter;
    const char* userNameStored;  // the fake's value 9 afterwards ("1": missing)
  };
  const Case cases[] = {
      {"a password typed again wrongly",
       "type RPD_IDC_AUTHENTICATION_EDIT_PASSWORD \"pw1\"\nok\n"
       "type RPD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD \"pw2\"\nok\n",
       {kPasswordsDiffer},
       4022,
       "0"},
      {"an empty user name", "set RPD_IDC_AUTHENTICATION_EDIT_USER \"\"\nok\n", {}, 1010, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Run("machine set " + root + " fake.jc.value.9=olduser fake.jc.missing.9=0 fake.jc.log=").exit,
              0);
    HostResult r = Ui(std::string(kOpen) + c.steps + "wait 0\nstate\n" +
                      (c.pageAfter == 4022 ? "cancel\n" : "") + "cancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    std::vector<std::string> boxes;
    for (const JsonValue& box : r.json["boxes"].items) boxes.push_back(box["text"].text);
    EXPECT_EQ(boxes, c.boxes);
    const JsonValue* window = LastWindow(r.json);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ((*window)["page"].number, c.pageAfter);
    if (c.pageAfter == 4022) EXPECT_EQ(EditText(*window, 2892), "");
    EXPECT_EQ(MachineSetting("fake.jc.missing.9"), c.userNameStored);
    const bool deleted = MachineSetting("fake.jc.log").find("delete 9\n") != std::string::npos;
    EXPECT_EQ(deleted, std::string(c.userNameStored) == "1");
  }
}

// The hidden-function dialog, opened from the extensions button of the device options page. A
// row's switch flips with the space bar on the selected row. OK writes the ZTF and RDF save
// switches as ZTFSave and RDFSave at once (a switch that is off deletes its value) and, with the
// disk limit asked, opens the disk-limit dialog, whose OK writes the limit as DiskLimit. The
// administrator's program opened the printer with full access, so the sheet may write printer
// data; a standard user's writes are refused and the dialog closes as for anyone.
class HiddenFunctionHost : public FullModelHost {
 protected:
  HiddenFunctionHost() : FullModelHost("hiddenfunc") {}
  // The printer's values of the two dialogs as text ("<missing>" when absent).
  std::map<std::string, std::string> DialogData() {
    std::map<std::string, std::string> values{
        {"ZTFSave", "<missing>"}, {"RDFSave", "<missing>"}, {"DiskLimit", "<missing>"}};
    HostResult r = Run("printer-data --root " + root + " --printer Full --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const JsonValue& value : r.json.items) {
      auto found = values.find(value["name"].text);
      if (found == values.end()) continue;
      const JsonValue& data = value["value"];
      found->second = data.type == JsonValue::kNumber ? std::to_string(data.number) : data.text;
    }
    return values;
  }
};

// The rows of the ZTF save, RDF save and disk-limit switches (rdmHidden2Func3, 4 and 5) by their
// item data.
const char kZtfRow[] = "30366";
const char kRdfRow[] = "30367";
const char kDiskLimitRow[] = "30368";
constexpr int kDeviceOptionsPage = 1010;
constexpr int kHiddenFunctionDialog = 1065;

std::string Flip(const char* row) {
  return std::string("set RPD_IDC_HIDDEN_FUNC ") + row + "\ntype RPD_IDC_HIDDEN_FUNC \" \"\n";
}

TEST_F(HiddenFunctionHost, OkWritesTheSwitchesAndTheDiskLimitToPrinterData) {
  const char kOpen[] = "open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_EXTENSIONS\n";
  const std::string kAskLimit = "ok\nset RPD_IDC_DISKLIMIT_EDIT_DISKLIMIT ";
  const char kMissing[] = "<missing>";
  struct Case {
    const char* what;
    bool admin;
    std::string steps;  // in the hidden-function dialog
    int pageAfter;      // the dialog kept, or the device options page
    std::map<std::string, std::string> data;
  };
  // The list shows only the switches this printer offers, in the model's order: the first
  // unnamed slots are left out, so the ZTF save switch (the 36th slot) no longer stands 36th and
  // the cases below prove each row still switches its own setting.
  HostResult shown = Ui(std::string(kOpen) + "state\ncancel\nwait 0\ncancel\n");
  ASSERT_EQ(shown.exit, 0) << shown.err;
  const JsonValue* dialog = LastWindow(shown.json);
  ASSERT_NE(dialog, nullptr);
  std::vector<long long> rows;
  for (const JsonValue& control : (*dialog)["controls"].items)
    if (control["id"].number == 2817)
      for (const JsonValue& item : control["items"].items) rows.push_back(item["data"].number);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], 30335);  // the printer's default font, the first function it offers
  EXPECT_EQ(std::count(rows.begin(), rows.end(), 30331), 0);  // a slot with no name
  // Switches 13 and 14 both re-check after a refused preset: one row says so, not two alike.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), 30344), 1);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), 30345), 0);
  auto ztf = std::find(rows.begin(), rows.end(), std::stoll(kZtfRow));
  ASSERT_NE(ztf, rows.end());
  EXPECT_LT(ztf - rows.begin(), 35);
  EXPECT_NE(std::find(rows.begin(), rows.end(), std::stoll(kDiskLimitRow)), rows.end());

  // The cases run in order on one printer; every sheet starts with the switches off.
  const Case cases[] = {
      {"Cancel writes nothing",
       true,
       Flip(kZtfRow) + Flip(kRdfRow) + "cancel\n",
       kDeviceOptionsPage,
       {{"ZTFSave", kMissing}, {"RDFSave", kMissing}, {"DiskLimit", kMissing}}},
      {"the three switches on and a limit typed",
       true,
       Flip(kZtfRow) + Flip(kRdfRow) + Flip(kDiskLimitRow) + kAskLimit + "\"2048\"\nok\n",
       kDeviceOptionsPage,
       {{"ZTFSave", "1"}, {"RDFSave", "1"}, {"DiskLimit", "2048"}}},
      {"a switch off deletes its value, and a limit not asked stays",
       true,
       Flip(kZtfRow) + "ok\n",
       kDeviceOptionsPage,
       {{"ZTFSave", "1"}, {"RDFSave", kMissing}, {"DiskLimit", "2048"}}},
      {"a cancelled disk-limit dialog keeps this one, the switches already written",
       true,
       Flip(kRdfRow) + Flip(kDiskLimitRow) + "ok\ncancel\n",
       kHiddenFunctionDialog,
       {{"ZTFSave", kMissing}, {"RDFSave", "1"}, {"DiskLimit", "2048"}}},
      {"a standard user's writes are refused, and the dialogs close",
       false,
       Flip(kZtfRow) + Flip(kDiskLimitRow) + kAskLimit + "\"4096\"\nok\n",
       kDeviceOptionsPage,
       {{"ZTFSave", kMissing}, {"RDFSave", "1"}, {"DiskLimit", "2048"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Run("machine set " + root + (c.admin ? " user.admin=1" : " user.admin=0")).exit, 0);
    const bool kept = c.pageAfter == kHiddenFunctionDialog;
    HostResult r =
        Ui(std::string(kOpen) + c.steps + "wait 0\nstate\n" + (kept ? "cancel\nwait 0\ncancel\n" : "ok\n"),
           " --full-access");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    EXPECT_EQ(r.json["boxes"].items.size(), 0u);
    EXPECT_EQ(r.json["result"].number, kept ? 2 : 1);
    const JsonValue* window = LastWindow(r.json);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ((*window)["page"].number, c.pageAfter);
    EXPECT_EQ(DialogData(), c.data);
  }
}

// A row still switches its own function into the job with the unnamed slots before it left out:
// the drop-all-drawing row (the 19th slot) leaves the printed page without a drawn record.
TEST_F(HiddenFunctionHost, ATickedRowReachesTheJob) {
  const char kDropDrawingRow[] = "30349";
  const std::string devmode = dir + "/row.dm";
  const std::string job = dir + "/row.prn";
  for (bool ticked : {false, true}) {
    SCOPED_TRACE(ticked ? "ticked" : "clear");
    std::string steps = "open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_EXTENSIONS\n";
    if (ticked) steps += Flip(kDropDrawingRow);
    HostResult r = Ui(steps + "ok\nok\n", " --out " + devmode);
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(r.json["result"].number, 1);
    HostResult printed =
        Run("print --root " + root + " --printer Full builtin:text --devmode " + devmode + " -o " + job);
    ASSERT_EQ(printed.exit, 0) << printed.err;
    HostResult dump = DumpJobFile(job, false);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    EXPECT_EQ(dump.out.find("char-run") == std::string::npos, ticked) << dump.out.substr(0, 600);
  }
}

// The user ID and the document name typed in the print-type dialog are the person's own: the
// document sheet's OK hands them to the job-credential plug-in, which gives them to the job, and
// the DEVMODE handed back to the application carries neither. In this model the name edit of
// the dialog holds rdmDocumentName.
class PrintTypeCredentialsHost : public FullModelHost {
 protected:
  PrintTypeCredentialsHost() : FullModelHost("ptcredentials") {}
  void Prepare() override { ASSERT_EQ(Run("fake install --root " + root + " --printer Full jc").exit, 0); }
  std::string Held(int valueId) {
    EXPECT_TRUE(winsub::machine::Attach(root));
    std::string value = winsub::machine::GetSetting("fake.jc.value." + std::to_string(valueId), "<absent>");
    winsub::machine::Detach();
    return value;
  }
};

std::string SettingText(const JsonValue& devmode, const std::string& name) {
  for (const JsonValue& setting : devmode["settings"].items)
    if (setting["name"].text == name) return setting["value"].text;
  return "<missing>";
}

TEST_F(PrintTypeCredentialsHost, TheTypedUserIdAndDocumentNameReachThePluginAndNotTheDevmode) {
  struct Case {
    const char* printType;
    const char* control;
    const char* typed;
    int valueId;  // the plug-in's value of the setting
    const char* setting;
  };
  const Case cases[] = {
      {kLockedPrint, "RPD_IDC_PRINTTYPE_EDIT_USERID2", "ab12", 4, "rdmUserID"},
      {kJobMerge, "RPD_IDC_PRINTTYPE_EDIT_NAME", "summary", 5, "rdmDocumentName"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    std::string script = std::string("open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE ") + c.printType +
                         "\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\ntype " + c.control + " \"" + c.typed +
                         "\"\nok\nwait 0\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\nstate\nok\nwait 0\nok\n";
    HostResult r = Ui(script, " --out " + dir + "/out.dm");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    // The session keeps what was typed: the dialog opened again shows it.
    const JsonValue* window = LastWindow(r.json);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ((*window)["page"].number, kPrintTypeDialog);
    EXPECT_EQ(EditText(*window, c.valueId == 4 ? kUserId : kMergeName), c.typed);
    // Under the merge file's name: what to type and what file it makes where, in words.
    if (c.valueId == 5)
      EXPECT_EQ(
          ControlText(*window, kMergeFileLine),
          "Type a name only, such as report: the job is saved as a new file, report.rmp, in the Rmp folder "
          "of Windows' temporary files.");
    EXPECT_EQ(Held(c.valueId), c.typed);
    EXPECT_EQ(SettingText(r.json["devmode"], c.setting), "");
  }
}

// Each print type chosen on the sheet reaches the job as itself: the DEVMODE handed back holds the
// type's print method, the job names the printer's method for it, and the user ID, a locked
// print's password and the document name typed into the dialog (without the job-credential
// plug-in nothing else holds them) are in the job exactly for the types that ask for them.
// The dialog shows the chosen type's fields, each beside its label, and nothing of the other
// types: what it shows is each visible label's text and each visible field's name, beside the
// buttons and the border every type shares. Each shown field is open for typing, also when the
// dialog was opened for another type first (its fields hidden, and greyed with them, then). The
// title names the type the fields are for.
TEST_F(PrintTypeHost, EachPrintTypeShowsOnlyTheFieldsItAsksFor) {
  const std::set<int> shared = {1, 2, 9, 2421, 2430};
  const std::string userId = "RPD_IDC_PRINTTYPE_EDIT_USERID2";
  // Another type's dialog opened and cancelled first, in the same sheet.
  auto after = [](const char* printType) {
    return std::string("set RPD_IDC_PRESET_CHOICE_PRINTTYPE ") + printType +
           "\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\ncancel\nwait 0\n";
  };
  const std::string afterLocked = after(kLockedPrint);
  const std::string share = "RPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA";
  struct Case {
    const char* printType;
    const char* title;
    std::set<std::string> shown;
    std::string before = "";
  };
  const Case cases[] = {
      {kLockedPrint, "Locked print", {"User ID:", userId, "Password:", "RPD_IDC_PRINTTYPE_EDIT_PASSWORD"}},
      {"30038", "Proof print", {"User ID:", userId}},
      {"30043",
       "Stored print",
       {"Owner:", "RPD_IDC_PRINTTYPE_EDIT_OWNER", "Document name:", "RPD_IDC_PRINTTYPE_EDIT_DOCUMENT",
        "Password:", "RPD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED"}},
      {kJobMerge, "Merged print", {"Merge into file:", "RPD_IDC_PRINTTYPE_EDIT_NAME"}},
      {kHeldPrint, "Held print", {"User ID:", userId, "Document name:", "RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD"}},
      {"30041",
       "Store on the printer",
       {"User ID:", userId, "Document name:", "RPD_IDC_PRINTTYPE_EDIT_NAME_SAVE",
        "Password:", "RPD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE", share}},
      {"30042",
       "Print and store",
       {"User ID:", userId, "Document name:", "RPD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE",
        "Password:", "RPD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE", share}},
      {"30043",
       "Stored print",
       {"Owner:", "RPD_IDC_PRINTTYPE_EDIT_OWNER", "Document name:", "RPD_IDC_PRINTTYPE_EDIT_DOCUMENT",
        "Password:", "RPD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED"},
       afterLocked},
      {"30041",
       "Store on the printer",
       {"User ID:", userId, "Document name:", "RPD_IDC_PRINTTYPE_EDIT_NAME_SAVE",
        "Password:", "RPD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE", share},
       after(kJobMerge)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printType + c.before);
    HostResult r = Ui("open document\n" + c.before + "set RPD_IDC_PRESET_CHOICE_PRINTTYPE " + c.printType +
                      "\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\nstate\ncancel\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    const JsonValue* window = LastWindow(r.json);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ((*window)["page"].number, kPrintTypeDialog);
    EXPECT_EQ((*window)["title"].text, c.title);
    std::set<std::string> shown;
    for (const JsonValue& control : (*window)["controls"].items) {
      if (!control["visible"].boolean || shared.count(static_cast<int>(control["id"].number))) continue;
      bool label = control["name"].text.find("_STATIC_") != std::string::npos;
      shown.insert(label ? control["text"].text : control["name"].text);
      EXPECT_TRUE(control["enabled"].boolean) << control["name"].text;
    }
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(PrintTypeHost, EachPrintTypeReachesTheJobWithTheFieldsItAsksFor) {
  const std::string userId = "type RPD_IDC_PRINTTYPE_EDIT_USERID2 \"ab12\"\n";
  const std::string userIdLine = "@PJL SET USERID=\"ab12\"\r\n";
  const std::string holdLine = "@PJL SET HOLDJOBNAME=\"report\"\r\n";
  struct Case {
    const char* printType;
    long long method;  // rdmPrnMethod handed back
    bool dialog;       // its Settings button opens the dialog
    std::string typing;
    std::vector<std::string> lines;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"30036", 0, false, "", {"@PJL SET PRNMETHOD=0\r\n"}, {"USERID", "HOLDJOBNAME"}},
      {kLockedPrint,
       1,
       true,
       userId + "set RPD_IDC_PRINTTYPE_EDIT_PASSWORD \"1234\"\nok\nset RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD "
                "\"1234\"\n",
       {"@PJL SET PRNMETHOD=3\r\n", userIdLine, "@PJL SET JOBPASSWORD=\"1234\"\r\n"},
       {"HOLDJOBNAME"}},
      {"30038", 2, true, userId, {"@PJL SET PRNMETHOD=2\r\n", userIdLine}, {"HOLDJOBNAME", "JOBPASSWORD"}},
      {"30043",
       3,
       true,
       "type RPD_IDC_PRINTTYPE_EDIT_OWNER \"ann\"\n",
       {"@PJL SET PRNMETHOD=7\r\n"},
       {"USERID", "HOLDJOBNAME", "JOBPASSWORD"}},
      {kJobMerge,
       5,
       true,
       "type RPD_IDC_PRINTTYPE_EDIT_NAME \"summary\"\n",
       {"@PJL SET PRNMETHOD=1\r\n"},
       {"USERID", "HOLDJOBNAME"}},
      {kHeldPrint,
       8,
       true,
       userId + "type RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD \"report\"\n",
       {"@PJL SET PRNMETHOD=4\r\n", userIdLine, holdLine},
       {"JOBPASSWORD"}},
      {"30041", 9, true, userId, {"@PJL SET PRNMETHOD=5\r\n", userIdLine}, {"HOLDJOBNAME"}},
      {"30042", 10, true, userId, {"@PJL SET PRNMETHOD=6\r\n", userIdLine}, {"HOLDJOBNAME"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printType);
    std::string devmode = dir + "/out.dm", job = dir + "/job.prn";
    std::string script =
        std::string("open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE ") + c.printType + "\n";
    if (c.dialog) script += "click RPD_IDC_PRESET_BUTTON_PRINTTYPE\n" + c.typing + "ok\nwait 0\n";
    HostResult r = Ui(script + "ok\n", " --out " + devmode);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    EXPECT_EQ(SettingValue(r.json["devmode"], "rdmPrnMethod"), c.method);
    HostResult printed =
        Run("print --root " + root + " --printer Full builtin:shapes -o " + job + " --devmode " + devmode);
    ASSERT_EQ(printed.exit, 0) << printed.err;
    std::ifstream in(job, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& line : c.lines) EXPECT_NE(bytes.find(line), std::string::npos) << line;
    for (const std::string& word : c.absent) EXPECT_EQ(bytes.find(word), std::string::npos) << word;
  }
}

}  // namespace print_type_host_test
