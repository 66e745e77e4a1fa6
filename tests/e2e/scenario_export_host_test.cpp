// The scenario export through kolthost ui on the fuller model's settings-file page: a save
// with three presets and two quality sets at a fixed local time leaves the file list and the
// backup folder the reviewed golden shows; a delete of the export takes exactly those away.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "golden_text.h"
#include "json_value.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/profile.h"
#include "winsub/wtext.h"

namespace {

// 2020-03-14 09:26:53, local time being UTC.
const char kExportClock[] = " clock.mode=manual clock.time=1584178013000 clock.utc_offset=0";
// Each script line ends in a newline, so a test appends its own file-dialog commands and a closing
// cancel directly to this prefix.
const char kExportSettingsFiles[] = "open document\npage 1005\nclick RPD_IDC_OTHERS_BUTTON_SAVE_RESTORE\n";
const char kExportListFile[] = "C:\\Users\\User\\Documents\\scenario.lst";

// Prepare builds the state both tests start from. Helpers that call winsub attach this process to
// the machine under root and detach again before the next kolthost run.
class ScenarioExportHost : public FullModelHost {
 protected:
  ScenarioExportHost() : FullModelHost("scenario") {}
  // The clock is set first because the save stamps its backup folder with it: 09:26:53 on
  // 2020-03-14 gives 20200314092653 before the file name. With a running clock, BackupOnHost would
  // find nothing.
  void Prepare() override {
    ASSERT_EQ(Run("machine set " + root + kExportClock).exit, 0);
    ListStandardPreset();
    for (const char* name : {"Draft", "Booklet"}) AddListedFile("presets add", name, "0x4");
    ASSERT_NO_FATAL_FAILURE(AddQualitySets());
  }
  // The export has to come first, since adding a preset whose file does not exist is refused. The
  // command may be two words, as in "presets add". An ASSERT in here ends just this helper, not
  // the loop that calls it.
  void AddListedFile(const std::string& command, const std::string& name, const std::string& mask) {
    std::string file = "'C:\\Windows\\Temp\\" + name + ".rst'";
    ASSERT_EQ(Run("export --root " + root + " --printer Full " + file + " --mask " + mask).exit, 0);
    ASSERT_EQ(Run(command + " --root " + root + " --printer Full " + file + " --name " + name).exit, 0);
  }
  // The quality items of two files listed by hand in the user's INI, as the quality page
  // leaves them.
  void AddQualitySets() {
    // These files are exported but not listed by any command, so ListQualitySets writes their
    // entries straight into the INI.
    for (const char* name : {"Fine", "Fast"})
      ASSERT_EQ(Run("export --root " + root + " --printer Full 'C:\\Windows\\Temp\\" + std::string(name) +
                    ".rst' --mask 0x10")
                    .exit,
                0);
    std::string ini, section;
    ASSERT_TRUE(FindUserIni(&ini, &section));
    Step("scenario: two quality sets and custom sizes", [&] { ListQualitySets(ini, section); });
  }
  // Once attached, the writes are checked with EXPECT rather than ASSERT, so a failed write is
  // reported and Detach is still reached.
  void ListQualitySets(const std::string& ini, const std::string& section) {
    ASSERT_TRUE(winsub::host::Attach(root));
    std::u16string file = winsub::Utf8ToUtf16(ini), printer = winsub::Utf8ToUtf16(section);
    // Entries count from 0 and QualityCount holds how many there are, so a third set would need
    // QualityList2, QualityList2Name and a count of 3.
    const char16_t* keys[][2] = {
        {u"QualityList0", u"C:\\Windows\\Temp\\Fine.rst"},
        {u"QualityList0Name", u"Fine"},
        {u"QualityList1", u"C:\\Windows\\Temp\\Fast.rst"},
        {u"QualityList1Name", u"Fast"},
        {u"QualityCount", u"2"},
    };
    // The ten custom-size slots as the first use saves them (an export copies each one).
    for (int slot = 0; slot < 10; ++slot) {
      // A slot is a section of its own, apart from the printer's section: slot 3 becomes
      // [FreeSize3us].
      std::u16string name = winsub::Utf8ToUtf16("FreeSize" + std::to_string(slot) + "us");
      EXPECT_TRUE(WritePrivateProfileStringW(name.c_str(), u"wdmFreeSizeName", u"", file.c_str()));
      EXPECT_TRUE(WritePrivateProfileStringW(name.c_str(), u"wdmFreeSizeWidth", u"0", file.c_str()));
    }
    for (const auto& key : keys)
      EXPECT_TRUE(WritePrivateProfileStringW(printer.c_str(), key[0], key[1], file.c_str()));
    winsub::machine::Detach();
  }
  // A key of the machine's INI file, read through winsub.
  std::string Key(const std::string& file, const std::string& section, const std::string& key) {
    // A failed attach gives a different text from an absent key, so it cannot pass where a test
    // expects "<missing>".
    if (!winsub::host::Attach(root)) return "<no machine>";
    WCHAR text[512] = {};
    // The default text comes back when the file, the section or the key is absent. A value longer
    // than 511 characters would be cut to fit the buffer with its terminator.
    GetPrivateProfileStringW(winsub::Utf8ToUtf16(section).c_str(), winsub::Utf8ToUtf16(key).c_str(),
                             u"<missing>", text, 512, winsub::Utf8ToUtf16(file).c_str());
    winsub::machine::Detach();
    return winsub::Utf16ToUtf8(text);
  }
  // Searches the host folders by the stamped name and returns the host path, or an empty string
  // when there is no such folder; the second test relies on that empty result.
  std::string BackupOnHost() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/drives"))
      if (entry.is_directory() && entry.path().filename() == "20200314092653scenario") return entry.path();
    return "";
  }
  static std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before they are compared
    // with a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ScenarioExportHost, TheSaveLeavesTheGoldenExportAndTheDeleteTakesItAway) {
  // The script ends in cancel, yet the files are expected on disk: the save takes effect at button
  // 5001, not when the sheet is accepted.
  HostResult r = Ui(std::string(kExportSettingsFiles) + "file scenario\nfilebutton 5001\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::string folder = BackupOnHost();
  // This must stop the test, because listing an empty path in Files would throw.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(Files(folder), (std::vector<std::string>{"RQOO28T0.rsd", "RQOO28T1.rsb", "RQOO28T1.rsd",
                                                     "RQOO28T2.rsd", "RQOO28U0.rsq", "RQOO28U1.rsq"}));

  // The same folder as the machine names it, with a trailing backslash so that file names can be
  // appended.
  const std::string backup = "C:\\_kolt\\kolt\\20200314092653scenario\\";
  // Numbering starts at 1 here, unlike the user's INI. Reading one key past the end proves the
  // length: three presets leave Deficonfiles4 missing, two quality sets leave Defqualityfiles3
  // missing.
  const char* listed[][2] = {
      {"Deficonfiles1", "%sysdir%RQOO28T0.rsd"},
      {"Deficonfiles2", "%sysdir%RQOO28T1.rsd"},
      {"Deficonfiles3", "%sysdir%RQOO28T2.rsd"},
      {"Deficonfiles4", "<missing>"},
      {"Defqualityfiles1", "%sysdir%RQOO28U0.rsq"},
      {"Defqualityfiles2", "%sysdir%RQOO28U1.rsq"},
      {"Defqualityfiles3", "<missing>"},
  };
  for (const auto& key : listed) EXPECT_EQ(Key(backup + "RQOO28T1.rsb", "us", key[0]), key[1]) << key[0];
  // The list file holds full paths: the .rsb as DefaultRst, then the three presets and the two
  // quality sets under one running number. Together they are the six files found in the folder.
  const char* files[][2] = {
      {"DefaultRst", "RQOO28T1.rsb"},  {"OtherFiles1", "RQOO28T0.rsd"}, {"OtherFiles2", "RQOO28T1.rsd"},
      {"OtherFiles3", "RQOO28T2.rsd"}, {"OtherFiles4", "RQOO28U0.rsq"}, {"OtherFiles5", "RQOO28U1.rsq"},
  };
  for (const auto& key : files)
    EXPECT_EQ(Key(kExportListFile, "ScenarioInstallData", key[0]), backup + key[1]) << key[0];
  EXPECT_EQ(Key(kExportListFile, "ScenarioInstallData", "OtherFiles6"), "<missing>");

  // The dump has to be taken before the delete below, while the export is still on the machine.
  HostResult dump = Run("machine dump --root " + root + " --json");
  ASSERT_EQ(dump.exit, 0) << dump.err;
  EXPECT_EQ(GoldenDifference(dump.out, "tests/golden/scenario_export/machine_dump.json"), "");

  // The answer is given ahead of button 5003, so it is in place when the delete asks for
  // confirmation.
  r = Ui(std::string(kExportSettingsFiles) + "answer IDOK\nfile scenario\nfilebutton 5003\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_FALSE(std::filesystem::exists(folder));
  // Just the stamped folder goes; the folder that holds the backups stays.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder).parent_path()));
  EXPECT_FALSE(std::filesystem::exists(root + "/drives/c/Users/User/Documents/scenario.lst"));
  EXPECT_FALSE(std::filesystem::exists(root + "/drives/c/Users/User/Documents/scenario.rst"));
  // The export worked on copies, so deleting it must leave the quality set's own file alone.
  EXPECT_TRUE(std::filesystem::exists(root + "/drives/c/Windows/Temp/Fine.rst"));
}

}  // namespace

TEST_F(ScenarioExportHost, AnEmptyStampSectionFailsTheExportAndRemovesTheBackupFolder) {
  std::string ini, section;
  ASSERT_TRUE(FindUserIni(&ini, &section));
  ASSERT_TRUE(winsub::host::Attach(root));
  // The count claims one stamp, but the test writes no stamp entry to go with it.
  EXPECT_TRUE(WritePrivateProfileStringW(u"us", u"StampCount", u"1", winsub::Utf8ToUtf16(ini).c_str()));
  winsub::machine::Detach();
  HostResult r = Ui(std::string(kExportSettingsFiles) + "file scenario\nfilebutton 5001\ncancel\n");
  // The command still exits with 0, so the failed export shows only in the files checked below.
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(BackupOnHost(), "");
  EXPECT_TRUE(std::filesystem::exists(root + "/drives/c/_kolt/kolt"));
  // The settings file itself is saved; no file list names a backup.
  EXPECT_TRUE(std::filesystem::exists(root + "/drives/c/Users/User/Documents/scenario.rst"));
  EXPECT_FALSE(std::filesystem::exists(root + "/drives/c/Users/User/Documents/scenario.lst"));
}
