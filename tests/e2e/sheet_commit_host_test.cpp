// What koltui hands back and keeps when a person applies a sheet or an application asks for a
// DEVMODE: the device sheet's Apply republishing the printer and reporting its result, the
// network key emptied in the job-credential plug-in and on its page, and the DEVMODE of a
// DM_COPY request with the private header, the compact block and no secrets.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"
#include "winsub/files.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace {

constexpr long long kSetResult = 9;  // CPSFUNC_SET_RESULT

class SheetCommitHost : public FullModelHost {
 protected:
  SheetCommitHost() : FullModelHost("commit") {}
  void Prepare() override {
    ASSERT_EQ(Run("fake install --root " + root + " --printer Full jc").exit, 0);
    Ready();
    ASSERT_TRUE(winsub::host::Attach(root));
  }
  static std::string Held(int id) {
    return winsub::machine::GetSetting("fake.jc.value." + std::to_string(id), "<absent>");
  }
  std::vector<unsigned char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// OK on the device sheet reports the sheet's result to the common property sheet UI when it
// stored what the person chose. A standard user may not write printer data: the controls of
// what printer data keeps (the memory choice, the options page's defaults button) are shown
// disabled, the change is refused, and the OK that stored nothing reports no result.
TEST_F(SheetCommitHost, DeviceOkReportsOnlyWhatItStored) {
  struct Case {
    bool admin;
    bool enabled;
    bool reported;
  };
  for (const Case& c : {Case{true, true, true}, Case{false, false, false}}) {
    SCOPED_TRACE(c.admin ? "administrator" : "standard user");
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + std::string(c.admin ? "1" : "0")).exit, 0);
    HostResult r = Ui("open device\nstate\nset RPD_IDC_OPTION_CHOICE_TOTALRAM 30134\nok\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    const JsonValue& steps = r.json["steps"];
    std::map<long long, bool> enabled;
    for (const JsonValue& control : steps.items[1]["window"]["controls"].items)
      enabled[static_cast<long long>(control["id"].number)] = control["enabled"].boolean;
    EXPECT_EQ(enabled[2282], c.enabled);  // RPD_IDC_OPTION_CHOICE_TOTALRAM
    EXPECT_EQ(enabled[2295], c.enabled);  // RPD_IDC_OPTION_BUTTON_DEFAULT
    EXPECT_TRUE(enabled[2296]);           // the version button only shows
    EXPECT_EQ(steps.items[2]["done"].boolean, c.enabled);
    int results = 0;
    for (const JsonValue& call : r.json["sheetFunctions"].items)
      if (call["function"].number == kSetResult) {
        ++results;
        EXPECT_EQ(call["lParam1"].number, 0);
        EXPECT_EQ(call["lParam2"].number, 1);
      }
    EXPECT_EQ(results > 0, c.reported) << r.out.substr(0, 400);
  }
}

// An OK whose per-user save fails says why in an error box and leaves the sheet open: nothing
// reports success, a Cancel then ends it as cancelled with the stored settings as they were, and
// once the file can be written an OK stores as before.
TEST_F(SheetCommitHost, ADocumentOkWhoseSaveFailsSaysSoAndReportsNoSuccess) {
  ListStandardPreset();
  std::string ini, section;
  ASSERT_TRUE(FindUserIni(&ini, &section));
  std::u16string path = winsub::Utf8ToUtf16(ini);
  std::string host = root + "/drives/c/" + ini.substr(3);
  for (char& c : host)
    if (c == '\\') c = '/';
  // The job actions' key taken out of the file: the OK has a value to store, and a save that
  // would change nothing writes nothing.
  std::vector<unsigned char> bytes = Bytes(host);
  std::string text(bytes.begin(), bytes.end());
  size_t key = text.find("\r\nrdmAction=");
  ASSERT_NE(key, std::string::npos);
  text.erase(key, text.find("\r\n", key + 2) - key);
  std::ofstream(host, std::ios::binary | std::ios::trunc) << text;
  const std::vector<unsigned char> before = Bytes(host);
  ASSERT_FALSE(before.empty()) << host;
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  HostResult r = Ui("open document\nset 2017 \"A3\"\nok\nstate\ncancel\n", " --out " + dir + "/out.dm");
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  ASSERT_EQ(r.json["boxes"].items.size(), 1u) << r.out.substr(0, 600);
  EXPECT_EQ(r.json["boxes"][0]["text"].text.rfind("The settings could not be saved: Access is denied.", 0),
            0u)
      << r.json["boxes"][0]["text"].text;
  EXPECT_EQ(r.json["boxes"][0]["style"].number, 0x10);           // MB_OK | MB_ICONERROR
  EXPECT_EQ(r.json["steps"][3]["window"]["page"].number, 1001);  // the OK did not close the sheet
  EXPECT_EQ(r.json["result"].number, 2);                         // IDCANCEL
  EXPECT_EQ(r.json["devmode"].type, JsonValue::kNull);
  for (const JsonValue& call : r.json["sheetFunctions"].items)
    EXPECT_NE(call["function"].number, kSetResult) << r.out.substr(0, 600);
  EXPECT_EQ(Bytes(host), before);

  r = Ui("open document\nset 2017 \"A3\"\nok\n", " --out " + dir + "/out.dm");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(r.json["boxes"].items.empty()) << r.out.substr(0, 600);
  EXPECT_EQ(r.json["result"].number, 1);                            // IDOK
  EXPECT_EQ(r.json["devmode"]["public"]["dmPaperSize"].number, 8);  // A3
  EXPECT_NE(Bytes(host), before);
}

// The printers folder opens the device sheet with what the user may do. The sheet asks the
// spooler to republish the printer at each of its calls and after the commit: an
// administrator's handle gets every request through, a standard user's none.
TEST_F(SheetCommitHost, OnlyAnAdministratorsSheetRepublishesThePrinter) {
  for (bool admin : {true, false}) {
    SCOPED_TRACE(admin);
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + std::string(admin ? "1" : "0")).exit, 0);
    HostResult r = Ui("open device\nset RPD_IDC_OPTION_CHOICE_TOTALRAM 30134\nok\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    const std::vector<JsonValue>& published = r.json["publications"].items;
    EXPECT_EQ(published.empty(), !admin) << r.out.substr(0, 400);
    for (const JsonValue& request : published) EXPECT_EQ(request.text, "Full 2");  // DSPRINT_UPDATE
  }
}

// With authentication off (the printer's default) an OK of the device sheet keeps no network
// key: the one the plug-in held and the one just typed are emptied.
TEST_F(SheetCommitHost, WithoutAuthenticationTheDeviceOkEmptiesTheNetworkKey) {
  ASSERT_TRUE(winsub::host::SetSetting("fake.jc.value.11", "old"));
  HostResult r = Ui("open device\npage 4019\nset 2988 \"typed\"\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  EXPECT_EQ(r.json["result"].number, 1);
  EXPECT_EQ(Held(11), "");
}

// A DM_COPY request: the DEVMODE handed out carries the private header and the exported compact
// block, and none of the secrets the input held or the plug-in holds, which the plug-in keeps.
TEST_F(SheetCommitHost, TheDevmodeHandedOutCarriesTheHeaderAndNoSecrets) {
  ASSERT_TRUE(winsub::host::SetSetting("fake.jc.value.1", "24680"));
  ASSERT_TRUE(winsub::host::SetSetting("fake.jc.value.3", "fakepw"));
  ASSERT_TRUE(winsub::host::SetSetting("fake.jc.value.8", "fakestore"));
  std::string in = dir + "/in.dm", out = dir + "/out.dm";
  HostResult r =
      Run("devmode default --root " + root + " --printer Full --as ui --raw rdmUserCode=13579" +
          " --raw rdmJOBPassword=jobpw77 --raw rdmOwnerName=alice77 --raw rdmStoredPassword=store77" +
          " --out " + in);
  ASSERT_EQ(r.exit, 0) << r.err;
  std::vector<unsigned char> input = Bytes(in);
  ASSERT_NE(std::string(input.begin(), input.end()).find("jobpw77"), std::string::npos);
  r = Run("spooler docprops --root " + root + " --printer Full --json --mode in,out,copy --in " + in +
          " --out " + out);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["answer"].number, 1);
  std::vector<unsigned char> bytes = Bytes(out);
  ASSERT_GE(bytes.size(), 1236u);
  EXPECT_EQ(std::string(bytes.begin() + 276, bytes.begin() + 283), "ZCOMMON");
  EXPECT_EQ(bytes[284], 5);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 285, bytes.begin() + 317),
            std::vector<unsigned char>(32, 0));
  EXPECT_TRUE(bytes[317 + 7] & 0x02) << "the capability block";
  std::string text(bytes.begin(), bytes.end());
  for (const char* secret : {"13579", "jobpw77", "alice77", "store77", "24680", "fakepw", "fakestore"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  EXPECT_EQ(Held(1), "24680");
  EXPECT_EQ(Held(3), "fakepw");
  EXPECT_EQ(Held(8), "fakestore");
}

}  // namespace
