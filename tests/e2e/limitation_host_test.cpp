// Setting locks through kolthost ui on the fuller model's device sheet: the administrator's
// locks stored, the limitation dialog opened from the advanced page and left with OK (asked
// first), then Apply carries the locks into the preset files and keeps every stamp in its lock
// section; lifting the default lock and applying again takes the sections away. Cancel on the
// question keeps the dialog, and an Apply without the dialog touches nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/profile.h"
#include "winsub/wtext.h"

namespace {

constexpr int kLockStamps = 12;
// The companions of the paper source and the resolution (with its W/H pair).
const char16_t* const kLockedCompanions[] = {u"dmDefaultSourceLock", u"rdmDstResolutionBothLock",
                                             u"rdmDstResolutionWLock", u"rdmDstResolutionHLock"};
const char kOpenLimitation[] = "open device\npage 4019\nclick RPD_IDC_ADVANCED_CHOICE_LIMITATION_SETTING\n";

class LimitationHost : public FullModelHost {
 protected:
  LimitationHost() : FullModelHost("locks") {}
  void Prepare() override {
    // Locks are an administrator's.
    ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
    ListStandardPreset();
    ASSERT_TRUE(FindUserIni());
    ASSERT_NO_FATAL_FAILURE(AddStamps());
  }
  // The per-user INI and its sections: the one listing preset 0, and the language section
  // that holds "Count" of the lists' stamps ("StampCount").
  bool FindUserIni() {
    HostResult dump = Run("machine dump --root " + root + " --json");
    for (const JsonValue& ini : dump.json["inis"].items) {
      std::string current;
      for (const JsonValue& line : ini["lines"].items) {
        const std::string& text = line.text;
        if (!text.empty() && text[0] == '[') current = text.substr(1, text.size() - 2);
        if (text.rfind("PresetList0=", 0) != 0) continue;
        ini_ = winsub::Utf8ToUtf16(ini["path"].text);
        section_ = winsub::Utf8ToUtf16(current);
        return true;
      }
    }
    return false;
  }
  std::u16string Read(const std::u16string& file, const std::u16string& section, const std::u16string& key) {
    WCHAR text[512] = {};
    GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<missing>", text, 512, file.c_str());
    return text;
  }
  // Twelve stamps in the user's list, each a text stamp named by its index.
  void AddStamps() {
    ASSERT_TRUE(winsub::host::Attach(root));
    ASSERT_TRUE(WritePrivateProfileStringW(Language().c_str(), u"StampCount", u"12", ini_.c_str()));
    for (int i = 0; i < kLockStamps; ++i) {
      std::u16string name = u"Stamp " + winsub::Utf8ToUtf16(std::to_string(i));
      ASSERT_TRUE(
          WritePrivateProfileStringW(StampSection(i).c_str(), u"wdmWmCharName", name.c_str(), ini_.c_str()));
    }
    winsub::machine::Detach();
  }
  std::u16string Language() { return u"us"; }
  std::u16string StampSection(int index) {
    return u"Stamp" + winsub::Utf8ToUtf16(std::to_string(index)) + Language();
  }
  // The stamp lock sections that hold the stamp's text.
  std::vector<int> LockSections() {
    std::vector<int> found;
    EXPECT_TRUE(winsub::host::Attach(root));
    for (int i = 0; i < kLockStamps + 1; ++i)
      if (Read(ini_, StampSection(i) + u"Lock", u"wdmWmCharName") != u"<missing>") found.push_back(i);
    winsub::machine::Detach();
    return found;
  }
  std::u16string StandardPreset(const std::u16string& key) {
    EXPECT_TRUE(winsub::host::Attach(root));
    std::u16string value = Read(u"C:\\Windows\\Temp\\standard.rst", section_, key);
    winsub::machine::Detach();
    return value;
  }
  void SetLocks(const std::string& assignments) {
    HostResult r = Run("locks --root " + root + " --printer Full --as ui " + assignments);
    ASSERT_EQ(r.exit, 0) << r.err << r.out;
  }
  static std::vector<int> AllStamps() {
    std::vector<int> all;
    for (int i = 0; i < kLockStamps; ++i) all.push_back(i);
    return all;
  }

  std::u16string ini_, section_;
};

// Locking the paper source and the defaults: OK (answered OK) and Apply keep every stamp in its
// lock section and leave the locks in the preset file; lifting the default lock and applying
// again deletes the sections.
TEST_F(LimitationHost, ApplyAfterTheDialogKeepsEveryStampWhileTheDefaultsAreLocked) {
  SetLocks("--set rdmLock000InfoBitTray=1 --set rdmLock000InfoBitDefault=1");
  HostResult r = Ui(std::string(kOpenLimitation) + "answer IDOK\nok\napply\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(LockSections(), AllStamps());
  EXPECT_NE(StandardPreset(u"dmDefaultSourceLock"), u"<missing>");

  SetLocks("--set rdmLock000InfoBitDefault=0");
  r = Ui(std::string(kOpenLimitation) + "answer IDOK\nok\napply\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_TRUE(LockSections().empty());
}

// Cancel on the question keeps the dialog open with what it shows; leaving it with Cancel and
// applying sends nothing, as does an Apply without the dialog.
TEST_F(LimitationHost, WithoutAnAcceptedDialogApplyKeepsNoStamp) {
  SetLocks("--set rdmLock000InfoBitTray=1 --set rdmLock000InfoBitDefault=1");
  HostResult r = Ui(std::string(kOpenLimitation) + "answer IDCANCEL\nok\nstate\ncancel\napply\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  bool dialogShown = false;
  for (const JsonValue& step : r.json["steps"].items)
    if (step["step"].text == "state") dialogShown = step["window"]["page"].number == 4031;
  EXPECT_TRUE(dialogShown) << r.out.substr(0, 600);
  EXPECT_TRUE(LockSections().empty());

  r = Ui("open device\napply\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_TRUE(LockSections().empty());
}

// A scenario export after locking, through the settings-file page: twelve presets and three
// quality sets, the paper source and the resolution locked. The copies are named with 0 to 9, A
// and B and carry no companion key of a locked group; the user's own files keep theirs.
class LockedExportHost : public LimitationHost {
 protected:
  void Prepare() override {
    ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
    ListStandardPreset();
    ASSERT_TRUE(FindUserIni());
    for (int i = 1; i < 12; ++i) {
      std::string name = "P" + std::to_string(i);
      std::string file = "'C:\\Windows\\Temp\\" + name + ".rst'";
      ASSERT_EQ(Run("export --root " + root + " --printer Full " + file + " --mask 0x4").exit, 0);
      ASSERT_EQ(Run("presets add --root " + root + " --printer Full " + file + " --name " + name).exit, 0);
    }
    ASSERT_TRUE(winsub::host::Attach(root));
    for (int i = 0; i < 3; ++i) {
      std::u16string n = winsub::Utf8ToUtf16(std::to_string(i));
      std::u16string file = u"C:\\Windows\\Temp\\Q" + n + u".rst";
      winsub::machine::Detach();
      ASSERT_EQ(
          Run("export --root " + root + " --printer Full '" + winsub::Utf16ToUtf8(file) + "' --mask 0x10")
              .exit,
          0);
      ASSERT_TRUE(winsub::host::Attach(root));
      ASSERT_TRUE(WritePrivateProfileStringW(section_.c_str(), (u"QualityList" + n).c_str(), file.c_str(),
                                             ini_.c_str()));
      ASSERT_TRUE(WritePrivateProfileStringW(section_.c_str(), (u"QualityList" + n + u"Name").c_str(),
                                             n.c_str(), ini_.c_str()));
    }
    ASSERT_TRUE(WritePrivateProfileStringW(section_.c_str(), u"QualityCount", u"3", ini_.c_str()));
    // The ten custom-size slots as the first use saves them (an export copies each one).
    for (int slot = 0; slot < 10; ++slot) {
      std::u16string name = u"FreeSize" + winsub::Utf8ToUtf16(std::to_string(slot)) + Language();
      ASSERT_TRUE(WritePrivateProfileStringW(name.c_str(), u"wdmFreeSizeWidth", u"0", ini_.c_str()));
    }
    winsub::machine::Detach();
  }
  // The machine's path of a file below the root's drive folders.
  std::u16string MachinePath(const std::string& host) {
    std::string below = host.substr((root + "/drives/").size());
    std::string path = std::string(1, char(std::toupper(below[0]))) + ":" + below.substr(1);
    std::replace(path.begin(), path.end(), '/', '\\');
    return winsub::Utf8ToUtf16(path);
  }
  std::string BackupFolder() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/drives"))
      if (entry.is_directory() && entry.path().filename().string().find("locked") != std::string::npos &&
          entry.path().parent_path().filename() == "kolt")
        return entry.path();
    return "";
  }
};

TEST_F(LockedExportHost, TheCopiesLoseTheLockedCompanionsAndTheUsersFilesKeepThem) {
  SetLocks("--set rdmLock000InfoBitTray=1 --set rdmLock000InfoBitResolution=1");
  ASSERT_NE(StandardPreset(u"dmDefaultSourceLock"), u"<missing>");
  HostResult r =
      Ui("open document\npage 1005\nclick RPD_IDC_OTHERS_BUTTON_SAVE_RESTORE\nfile locked\nfilebutton "
         "5001\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::string folder = BackupFolder();
  ASSERT_FALSE(folder.empty()) << r.out.substr(0, 3000);
  std::vector<std::string> presets, qualities;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename();
    if (name.size() == 12 && name.substr(9) == "rsd") presets.push_back(name.substr(7, 1));
    if (name.size() == 12 && name.substr(9) == "rsq") qualities.push_back(name.substr(7, 1));
  }
  std::sort(presets.begin(), presets.end());
  std::sort(qualities.begin(), qualities.end());
  EXPECT_EQ(presets, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B"}));
  EXPECT_EQ(qualities, (std::vector<std::string>{"0", "1", "2"}));
  // Every copy, read in its language section: no companion of the two locked groups.
  ASSERT_TRUE(winsub::host::Attach(root));
  int copies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename();
    if (name.substr(name.size() - 3) == "rsb") continue;
    ++copies;
    std::u16string copy = MachinePath(entry.path().string());
    // A preset copy holds the locked setting itself, only not its companion.
    if (name.substr(name.size() - 3) == "rsd")
      EXPECT_NE(Read(copy, Language(), u"dmDefaultSource"), u"<missing>");
    for (const char16_t* key : kLockedCompanions)
      EXPECT_EQ(Read(copy, Language(), key), u"<missing>") << name;
  }
  winsub::machine::Detach();
  EXPECT_EQ(copies, 15);
  ASSERT_TRUE(winsub::host::Attach(root));
  EXPECT_NE(Read(u"C:\\Windows\\Temp\\standard.rst", section_, u"dmDefaultSourceLock"), u"<missing>");
  int qualityCompanions = 0;
  for (const char16_t* key : kLockedCompanions)
    if (Read(u"C:\\Windows\\Temp\\Q0.rst", section_, key) != u"<missing>") ++qualityCompanions;
  EXPECT_GT(qualityCompanions, 0);
  winsub::machine::Detach();
}

}  // namespace
