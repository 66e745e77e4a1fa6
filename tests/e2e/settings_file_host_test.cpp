// kolthost export, import and presets over the sample model, as an outside acceptance test
// reads them: settings carried from one printer to another through a file, the statuses of a
// load, what --save stores, and the user's preset list, stamps and custom sizes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host_run.h"
#include "machine_fixture.h"
#include "prepared_folder.h"
#include "winsub/host.h"

namespace {
using T = JsonValue::Type;

struct HostSettingsFiles : ::testing::Test {
  std::string dir, root;
  void SetUp() override {
    char pattern[] = "/tmp/kolt-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/machine";
    // Printers P and Q of the sample model, and the folder the files go to.
    prepared_folder::FolderSetup setup(dir, dir + "/stderr");
    for (const std::string printer : {"P", "Q"}) {
      HostResult r = setup.Run("settings --root " + root + " --printer " + printer + " --model " +
                               SourcePath("samples/KOLTFEND.RPD") + " --show dmCopies --json");
      ASSERT_EQ(r.exit, 0) << r.err;
    }
    setup.Step("folder C:\\Files", [&] { ASSERT_EQ(mkdir((root + "/drives/c/Files").c_str(), 0755), 0); });
    setup.Finish();
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  HostResult Run(const std::string& command, const std::string& printer, const std::string& options) {
    return RunKolthost(command + " --root " + root + " --printer " + printer + " " + options + " --json",
                       dir + "/stderr");
  }
  std::string HostFile(const std::string& name) const { return root + "/drives/c/Files/" + name; }
  std::string Read(const std::string& name) const {
    std::stringstream text;
    text << std::ifstream(HostFile(name), std::ios::binary).rdbuf();
    return text.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(HostFile(name), std::ios::binary) << bytes;
  }
  // The file with the value of key replaced.
  void Replace(const std::string& name, const std::string& key, const std::string& value) const {
    std::string text = Read(name);
    size_t at = text.find("\r\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    size_t end = text.find("\r\n", at + 2);
    text.replace(at + 2, end - at - 2, key + "=" + value);
    Write(name, text);
  }
  void SetAdministrator() {
    ASSERT_TRUE(winsub::host::Attach(root));
    ASSERT_TRUE(winsub::host::SetSetting("user.admin", "1"));
  }
};

// The settings of a report by name.
const JsonValue& Setting(const JsonValue& report, const std::string& name) {
  static const JsonValue missing;
  for (const JsonValue& s : report["settings"].items)
    if (s["name"].text == name) return s;
  return missing;
}

TEST_F(HostSettingsFiles, AFileExportedFromOnePrinterLoadsIntoAnother) {
  HostResult out = Run("export", "P",
                       "--set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_TRANSPARENCY --raw dmCopies=7 "
                       "'C:\\Files\\a.rst'");
  ASSERT_EQ(out.exit, 0) << out.err;
  EXPECT_EQ(out.json["file"].text, "C:\\Files\\a.rst");
  EXPECT_EQ(out.json["mask"].number, 2);
  EXPECT_EQ(out.json["result"].number, 1);
  // A full save: the driver's name as the section, the header first.
  EXPECT_EQ(Read("a.rst").rfind("[MELVO fendal LT K3300 KOLT]\r\nRstVersion=330\r\nRstMachine=114\r\n", 0),
            0u);

  HostResult in = Run("import", "Q", "'C:\\Files\\a.rst' --show dmCopies rdmMediaType");
  ASSERT_EQ(in.exit, 0) << in.err;
  EXPECT_EQ(in.json["mask"].number, 1);
  EXPECT_EQ(in.json["result"].number, 1);
  EXPECT_EQ(in.json["status"].number, 0);
  EXPECT_EQ(in.json["statusText"].text, "loaded");
  ASSERT_EQ(in.json["settings"].items.size(), 2u);
  EXPECT_EQ(Setting(in.json, "dmCopies")["value"].number, 7);
  EXPECT_EQ(Setting(in.json, "rdmMediaType")["valueName"].text, "IDS_MEDIATYPE_TRANSPARENCY");
  // The settings have the settings command's form.
  EXPECT_EQ(Setting(in.json, "dmCopies")["rpdName"].type, T::kString);
  EXPECT_EQ(Setting(in.json, "dmCopies")["locked"].type, T::kBool);
}

TEST_F(HostSettingsFiles, ALoadThatTakesNothingSaysWhyAndExits1) {
  ASSERT_EQ(Run("export", "P", "'C:\\Files\\a.rst'").exit, 0);
  Write("b.rst", Read("a.rst"));
  Replace("b.rst", "RstMachine", "115");
  struct Case {
    const char* file;
    const char* options;
    int status;
    const char* text;
  } cases[] = {
      {"b.rst", "", 1, "header mismatch"},
      // The tray lock on and another tray chosen than the file's.
      {"a.rst", "--raw rdmLock000InfoBitTray=1 --raw dmDefaultSource=1", 3, "locked setting differs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HostResult in =
        Run("import", "Q", std::string("'C:\\Files\\") + c.file + "' " + c.options + " --show dmCopies");
    EXPECT_EQ(in.exit, 1);
    EXPECT_EQ(in.err,
              std::string("kolthost: import: ") + c.text + " (status " + std::to_string(c.status) + ")\n");
    EXPECT_EQ(in.json["status"].number, c.status);
    EXPECT_EQ(in.json["statusText"].text, c.text);
  }
}

TEST_F(HostSettingsFiles, InputTheSystemCannotTakeIsRefusedWithNothingWritten) {
  const char* refused[][2] = {
      {"import", "'C:\\Files\\none.rst'"},  // a load would create it
      {"import", "'C:\\Files'"},
      {"import", "a.rst"},
      {"export", "a.rst"},
      {"export", "'C:\\Files\\a.rst' --mask 0x1"},
      {"import", "'C:\\Files\\a.rst' --mask 0x2"},
      {"export", "'C:\\Files\\a.rst' --mask zz"},
      {"export", "'C:\\Files\\a.rst' 'C:\\Files\\b.rst'"},
      {"presets add", "'C:\\Files\\none.rst'"},
      {"presets apply", "0"},
      {"presets apply", "x"},
      // The list would give back a name or comment without its quotes or end blanks, and a
      // line break would write a line of its own into the per-user INI.
      {"presets add", "'C:\\Files\\p.rsr' --name '\"Office\"'"},
      {"presets add", "'C:\\Files\\p.rsr' --name 'Office '"},
      {"presets add", "'C:\\Files\\p.rsr' --name Office --comment \"$(printf 'one\\nPresetList0Name=two')\""},
  };
  Write("p.rsr", "");
  for (const auto& [command, options] : refused) {
    SCOPED_TRACE(std::string(command) + " " + options);
    HostResult r = Run(command, "Q", options);
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(std::string("kolthost: ") + command + ": ", 0), 0u) << r.err;
  }
  struct stat info;
  EXPECT_NE(stat(HostFile("none.rst").c_str(), &info), 0);
}

TEST_F(HostSettingsFiles, ImportSaveStoresWhatWasLoadedForThatPrinterOnly) {
  SetAdministrator();
  ASSERT_EQ(Run("export", "P", "--raw rdmPrnMethod=1 'C:\\Files\\m.rst'").exit, 0);
  // Without --save a fresh context still has the stored value.
  ASSERT_EQ(Run("import", "Q", "'C:\\Files\\m.rst' --show rdmPrnMethod").exit, 0);
  EXPECT_EQ(Setting(Run("settings", "Q", "--show rdmPrnMethod").json, "rdmPrnMethod")["value"].number, 0);

  HostResult in = Run("import", "Q", "'C:\\Files\\m.rst' --save --show rdmPrnMethod");
  ASSERT_EQ(in.exit, 0) << in.err;
  EXPECT_EQ(Setting(Run("settings", "Q", "--show rdmPrnMethod").json, "rdmPrnMethod")["value"].number, 1);
  EXPECT_EQ(Setting(Run("settings", "P", "--show rdmPrnMethod").json, "rdmPrnMethod")["value"].number, 0);
}

TEST_F(HostSettingsFiles, PresetsAreAddedListedAndApplied) {
  HostResult empty = Run("presets", "Q", "");
  ASSERT_EQ(empty.exit, 0) << empty.err;
  EXPECT_EQ(empty.json["presets"].type, T::kArray);
  EXPECT_TRUE(empty.json["presets"].items.empty());
  EXPECT_TRUE(empty.json["quality"].items.empty());
  EXPECT_EQ(empty.json["stampCount"].number, 0);
  ASSERT_EQ(empty.json["customSizes"].items.size(), 10u);
  EXPECT_EQ(empty.json["customSizes"][9]["slot"].number, 9);

  // A preset file holds the printer's own section; its preset items are what a preset sets.
  ASSERT_EQ(Run("export", "Q", "--raw rdmShiftMarginX=12 'C:\\Files\\p.rsr' --mask 0x8004").exit, 0);
  HostResult added = Run("presets add", "Q", "'C:\\Files\\p.rsr' --name Margin --comment 'twelve dots'");
  ASSERT_EQ(added.exit, 0) << added.err;
  EXPECT_EQ(added.json["index"].number, 0);
  EXPECT_EQ(added.json["count"].number, 1);
  // Without a name the preset is "NoName", and a comment without a name is dropped.
  HostResult unnamed = Run("presets add", "Q", "'C:\\Files\\p.rsr' --comment lost");
  EXPECT_EQ(unnamed.json["index"].number, 1);

  HostResult list = Run("presets", "Q", "");
  ASSERT_EQ(list.json["presets"].items.size(), 2u);
  const JsonValue& first = list.json["presets"][0];
  EXPECT_EQ(first["index"].number, 0);
  EXPECT_EQ(first["path"].text, "C:\\Files\\p.rsr");
  EXPECT_EQ(first["name"].text, "Margin");
  EXPECT_EQ(first["comment"].text, "twelve dots");
  EXPECT_EQ(list.json["presets"][1]["name"].text, "NoName");
  EXPECT_EQ(list.json["presets"][1]["comment"].text, "");
  // The list is the user's for that printer.
  EXPECT_TRUE(Run("presets", "P", "").json["presets"].items.empty());

  HostResult applied = Run("presets apply", "Q", "0 --show rdmShiftMarginX dmCopies");
  ASSERT_EQ(applied.exit, 0) << applied.err;
  EXPECT_EQ(applied.json["index"].number, 0);
  EXPECT_EQ(applied.json["status"].number, 0);
  EXPECT_EQ(Setting(applied.json, "rdmShiftMarginX")["value"].number, 12);
  EXPECT_EQ(Run("presets apply", "Q", "2").exit, 2) << "beyond the list";
}

TEST_F(HostSettingsFiles, AFullListRefusesTheSeventeenthPreset) {
  ASSERT_EQ(Run("export", "Q", "'C:\\Files\\p.rsr' --mask 0x8004").exit, 0);
  for (int i = 0; i < 16; ++i)
    ASSERT_EQ(Run("presets add", "Q", "'C:\\Files\\p.rsr'").json["count"].number, i + 1);
  HostResult full = Run("presets add", "Q", "'C:\\Files\\p.rsr'");
  EXPECT_EQ(full.exit, 1);
  EXPECT_EQ(full.out, "");
  EXPECT_EQ(full.err, "kolthost: presets add: the preset list is full (16 presets)\n");
  EXPECT_EQ(Run("presets", "Q", "").json["presets"].items.size(), 16u);
}

TEST_F(HostSettingsFiles, AFullImportKeepsTheFilesStampAndCustomSizeInTheUsersLists) {
  // An active stamp beyond the (empty) list, and custom size slot 2 as the output paper.
  ASSERT_EQ(Run("export", "P",
                "--raw rdmFuncSelectWaterMark=1 --raw rdmWmKind=1 --raw rdmWmID=3 'C:\\Files\\s.rst'")
                .exit,
            0);
  Replace("s.rst", "rdmOutPaperSize", "386");
  Replace("s.rst", "wdmFreeSizeName", "Card");
  Replace("s.rst", "wdmFreeSizeWidth", "1000");
  Replace("s.rst", "wdmFreeSizeLength", "2000");
  ASSERT_EQ(Run("import", "Q", "'C:\\Files\\s.rst' --show rdmWmID").exit, 0);

  HostResult lists = Run("presets", "Q", "");
  EXPECT_EQ(lists.json["stampCount"].number, 1) << "the stamp is appended";
  const JsonValue& slot = lists.json["customSizes"][2];
  EXPECT_EQ(slot["slot"].number, 2);
  EXPECT_EQ(slot["name"].text, "Card");
  EXPECT_EQ(slot["width"].number, 1000);
  EXPECT_EQ(slot["length"].number, 2000);
  EXPECT_EQ(lists.json["customSizes"][1]["name"].text, "");
}

}  // namespace
