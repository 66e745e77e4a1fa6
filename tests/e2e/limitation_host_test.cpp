// Setting locks through kolthost ui on the fuller model's device sheet: the administrator opens
// the limitation dialog from the advanced page, ticks the lock boxes, leaves it with OK (asked
// first) and applies with the sheet's OK (these sheets have no Apply button). The apply sends
// the lock events in order (traced by the module dispatch), carries the locks into the preset
// files, keeps every stamp in its lock section and publishes the locked tray in printer data;
// lifting the default lock and applying again takes the sections away. Cancel on the question
// keeps the dialog and its boxes, and an apply without the dialog touches nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/profile.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {

constexpr int kLockStamps = 12;
// The companions of the paper source and the resolution (with its W/H pair).
const char16_t* const kLockedCompanions[] = {u"dmDefaultSourceLock", u"rdmDstResolutionBothLock",
                                             u"rdmDstResolutionWLock", u"rdmDstResolutionHLock"};
const char kOpenLimitation[] = "open device\npage 4019\nclick RPD_IDC_ADVANCED_CHOICE_LIMITATION_SETTING\n";
const char kTickTrayAndDefaults[] =
    "set RPD_IDC_LIMITATION_CHOICE_SOURCETRAY 1\nset RPD_IDC_LIMITATION_CHOICE_DOCUMENT_DEFAULT 1\n";
// OK on the dialog (the question answered OK), then the sheet's OK, which applies.
const char kAcceptAndApply[] = "answer IDOK\nok\nok\n";
// Every lock box of the dialog ticked, the defaults' among them.
const char kTickEveryBox[] =
    "set RPD_IDC_LIMITATION_CHOICE_SOURCETRAY 1\nset RPD_IDC_LIMITATION_CHOICE_PRINT_TYPE 1\n"
    "set RPD_IDC_LIMITATION_CHOICE_MEDIATYPE 1\nset RPD_IDC_LIMITATION_CHOICE_RESOLUTION 1\n"
    "set RPD_IDC_LIMITATION_CHOICE_NUP 1\nset RPD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY 1\n"
    "set RPD_IDC_LIMITATION_CHOICE_DUPLEX 1\nset RPD_IDC_LIMITATION_CHOICE_COLOR 1\n"
    "set RPD_IDC_LIMITATION_CHOICE_DOCUMENT_DEFAULT 1\n";

class LimitationHost : public FullModelHost {
 protected:
  LimitationHost() : FullModelHost("locks") {}
  void Prepare() override {
    // Locks are an administrator's; the module dispatch traces each event it sends.
    ASSERT_EQ(Run("machine set " + root + " user.admin=1 trace.modules=1").exit, 0);
    ListStandardPreset();
    ASSERT_TRUE(FindUserIni());
    Step("limitation: twelve stamps", [&] { AddStamps(); });
  }
  // The per-user INI and its sections: the one listing preset 0, and the language section
  // that holds "Count" of the lists' stamps ("StampCount").
  bool FindUserIni() {
    std::string path, section;
    if (!FullModelHost::FindUserIni(&path, &section)) return false;
    ini_ = winsub::Utf8ToUtf16(path);
    section_ = winsub::Utf8ToUtf16(section);
    return true;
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
  std::u16string LockSectionText(int index) {
    EXPECT_TRUE(winsub::host::Attach(root));
    std::u16string text = Read(ini_, StampSection(index) + u"Lock", u"wdmWmCharName");
    winsub::machine::Detach();
    return text;
  }
  // The listed stamps whose lock sections hold the stamp's text.
  std::vector<int> LockSections() {
    std::vector<int> found;
    for (int i = 0; i < kLockStamps; ++i)
      if (LockSectionText(i) != u"<missing>") found.push_back(i);
    return found;
  }
  std::u16string StandardPreset(const std::u16string& key) {
    EXPECT_TRUE(winsub::host::Attach(root));
    std::u16string value = Read(u"C:\\Windows\\Temp\\standard.rst", section_, key);
    winsub::machine::Detach();
    return value;
  }
  // A printer-data value of the printer as kolthost printer-data shows it (hex for binary
  // data); empty when the printer has no such value.
  std::string PrinterData(const std::string& name) {
    HostResult r = Run("printer-data --root " + root + " --printer Full --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const JsonValue& value : r.json.items)
      if (value["name"].text == name) return value["type"].text == "REG_DWORD" ? "" : value["value"].text;
    return "";
  }
  // The lock events, in the order the module dispatch sent them.
  static std::vector<int> LockEvents(const std::string& trace) {
    std::vector<int> events;
    std::istringstream lines(trace);
    std::string line;
    const std::string prefix = "modules: event ";
    while (std::getline(lines, line)) {
      if (line.rfind(prefix, 0) != 0) continue;
      int event = std::atoi(line.c_str() + prefix.size());
      if (event >= 59 && event <= 62) events.push_back(event);
    }
    return events;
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
  static bool AllStepsDone(const HostResult& r) {
    for (const JsonValue& step : r.json["steps"].items)
      if (!step["done"].boolean) return false;
    return !r.json["steps"].items.empty();
  }

  std::u16string ini_, section_;
};

// Ticking the paper source and the defaults: the apply sends 60, 59 and 61, keeps every stamp
// in its lock section, leaves the lock in the preset file (the key holds the locked tray, its
// companion the file's earlier value) and publishes the lock bits and the locked tray in
// printer data. Unticking the defaults and applying sends 60, 59 and 62 and deletes the
// sections; the tray stays locked.
TEST_F(LimitationHost, TickedLocksAreAppliedInOrderAndStored) {
  HostResult r = Ui(std::string(kOpenLimitation) + kTickTrayAndDefaults + kAcceptAndApply);
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600) << r.out.substr(0, 600);
  EXPECT_TRUE(AllStepsDone(r)) << r.out.substr(0, 600);
  EXPECT_EQ(LockEvents(r.err), (std::vector<int>{60, 59, 61}));
  EXPECT_EQ(LockSections(), AllStamps());
  EXPECT_EQ(LockSectionText(11), u"Stamp 11");
  EXPECT_NE(StandardPreset(u"dmDefaultSourceLock"), u"<missing>");
  // Bits 0 (defaults) and 1 (tray) of the first lock byte.
  EXPECT_EQ(PrinterData("rdmLock000InfoBit"), "03");
  std::u16string lockedTray = StandardPreset(u"dmDefaultSource");
  std::string published = PrinterData("LockTrayData");
  ASSERT_EQ(published.size(), 8u) << published;
  EXPECT_EQ(winsub::Utf8ToUtf16(std::to_string(std::stoi(published.substr(0, 2), nullptr, 16))), lockedTray);

  r = Ui(std::string(kOpenLimitation) + "set RPD_IDC_LIMITATION_CHOICE_DOCUMENT_DEFAULT 0\n" +
         kAcceptAndApply);
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600) << r.out.substr(0, 600);
  EXPECT_TRUE(AllStepsDone(r)) << r.out.substr(0, 600);
  EXPECT_EQ(LockEvents(r.err), (std::vector<int>{60, 59, 62}));
  EXPECT_TRUE(LockSections().empty());
  EXPECT_EQ(PrinterData("rdmLock000InfoBit"), "02");
  EXPECT_NE(StandardPreset(u"dmDefaultSourceLock"), u"<missing>");
}

// The dialog opens with the boxes of the stored locks ticked.
TEST_F(LimitationHost, TheDialogShowsTheStoredLocksTicked) {
  SetLocks("--raw rdmLock000InfoBitTray=1 --raw rdmLock001InfoBitColor=1");
  HostResult r = Ui(std::string(kOpenLimitation) + "state\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600);
  std::vector<std::string> ticked;
  for (const JsonValue& step : r.json["steps"].items)
    for (const JsonValue& control : step["window"]["controls"].items)
      if (control["checked"].boolean) ticked.push_back(control["name"].text);
  EXPECT_EQ(ticked, (std::vector<std::string>{"RPD_IDC_LIMITATION_CHOICE_SOURCETRAY",
                                              "RPD_IDC_LIMITATION_CHOICE_COLOR"}));
}

// The boxes ticked at the script's last state step; whether that step showed the Limitation dialog.
bool TickedInLastState(const HostResult& r, std::vector<std::string>* ticked) {
  bool dialogShown = false;
  for (const JsonValue& step : r.json["steps"].items) {
    if (step["step"].text != "state") continue;
    dialogShown = step["window"]["page"].number == 4031;
    ticked->clear();
    for (const JsonValue& control : step["window"]["controls"].items)
      if (control["checked"].boolean) ticked->push_back(control["name"].text);
  }
  return dialogShown;
}

// Restore Defaults clears every ticked box: the defaults lock nothing.
TEST_F(LimitationHost, RestoreDefaultsClearsTheTickedBoxes) {
  SetLocks("--raw rdmLock000InfoBitTray=1 --raw rdmLock001InfoBitColor=1");
  HostResult r = Ui(std::string(kOpenLimitation) + kTickEveryBox +
                    "click RPD_IDC_LIMITATION_BUTTON_DEFAULT\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600);
  std::vector<std::string> ticked;
  bool dialogShown = TickedInLastState(r, &ticked);
  EXPECT_TRUE(dialogShown) << r.out.substr(0, 600);
  EXPECT_TRUE(ticked.empty()) << ticked.size() << " " << (ticked.empty() ? "" : ticked[0]);
}

// The status summary names the print mode as the Print Quality page's heading does.
TEST_F(LimitationHost, TheStatusSummaryNamesThePrintModeAsThePageDoes) {
  HostResult r = Ui(std::string(kOpenLimitation) +
                    "click RPD_IDC_LIMITATION_BUTTON_STATUS\nstate\ncancel\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600);
  std::string summary;
  for (const JsonValue& step : r.json["steps"].items)
    for (const JsonValue& control : step["window"]["controls"].items)
      if (control["name"].text == "RPD_IDC_LIMITATION_STATUS_EDIT_LIST") summary = control["text"].text;
  ASSERT_FALSE(summary.empty()) << r.out.substr(0, 600);
  EXPECT_NE(summary.find("Print mode: Standard"), std::string::npos);
  EXPECT_EQ(summary.find("Print macro"), std::string::npos);
}

// Cancel on the question keeps the dialog open with the boxes as ticked; leaving it with Cancel
// and applying sends no lock event and stores no lock, as does an apply without the dialog.
TEST_F(LimitationHost, WithoutAnAcceptedDialogApplyKeepsNoLock) {
  HostResult r =
      Ui(std::string(kOpenLimitation) + kTickTrayAndDefaults + "answer IDCANCEL\nok\nstate\ncancel\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600) << r.out.substr(0, 600);
  std::vector<std::string> ticked;
  bool dialogShown = TickedInLastState(r, &ticked);
  EXPECT_TRUE(dialogShown) << r.out.substr(0, 600);
  EXPECT_EQ(ticked, (std::vector<std::string>{"RPD_IDC_LIMITATION_CHOICE_SOURCETRAY",
                                              "RPD_IDC_LIMITATION_CHOICE_DOCUMENT_DEFAULT"}));
  EXPECT_TRUE(LockEvents(r.err).empty());
  EXPECT_TRUE(LockSections().empty());
  EXPECT_EQ(PrinterData("rdmLock000InfoBit"), "00");
  EXPECT_EQ(PrinterData("LockTrayData"), "");

  r = Ui("open device\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600);
  EXPECT_TRUE(LockEvents(r.err).empty());
  EXPECT_TRUE(LockSections().empty());
}

// A lock section left for a stamp the list does not hold (beyond "StampCount") is neither
// rewritten when the defaults are locked nor deleted when they are unlocked.
TEST_F(LimitationHost, ALockSectionBeyondTheStampCountIsLeftAsItWas) {
  ASSERT_TRUE(winsub::host::Attach(root));
  ASSERT_TRUE(WritePrivateProfileStringW((StampSection(kLockStamps) + u"Lock").c_str(), u"wdmWmCharName",
                                         u"stale", ini_.c_str()));
  winsub::machine::Detach();
  HostResult r = Ui(std::string(kOpenLimitation) + kTickTrayAndDefaults + kAcceptAndApply);
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600);
  EXPECT_EQ(LockSections(), AllStamps());
  EXPECT_EQ(LockSectionText(kLockStamps), u"stale");
  r = Ui(std::string(kOpenLimitation) + "set RPD_IDC_LIMITATION_CHOICE_DOCUMENT_DEFAULT 0\n" +
         kAcceptAndApply);
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600);
  EXPECT_TRUE(LockSections().empty());
  EXPECT_EQ(LockSectionText(kLockStamps), u"stale");
}

// After the administrator locked the paper source and the defaults, a standard user's device
// sheet offers no way to the limitations; its OK stores nothing: the lock byte, LockTrayData and
// the administrator's stamp lock sections stay as they were, and no lock event is sent.
TEST_F(LimitationHost, AStandardUserCannotLiftTheLocks) {
  HostResult r = Ui(std::string(kOpenLimitation) + kTickTrayAndDefaults + kAcceptAndApply);
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600);
  std::string published = PrinterData("LockTrayData");
  ASSERT_EQ(PrinterData("rdmLock000InfoBit"), "03");
  ASSERT_EQ(Run("machine set " + root + " user.admin=0").exit, 0);

  // The switch is greyed for a user who may not change the printer: the click opens no
  // limitations, and the sheet's OK keeps the locks.
  r = Ui(std::string(kOpenLimitation) + "state\nok\n", " --user bob");
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600) << r.out.substr(0, 600);
  long long page = 0;
  for (const JsonValue& step : r.json["steps"].items)
    if (step.Has("window")) page = step["window"]["page"].number;
  EXPECT_EQ(page, 4019);
  // The printer's default tray when it was locked: the model's default, the automatic tray
  // (stored 7).
  EXPECT_EQ(published, "07000000");
  EXPECT_TRUE(LockEvents(r.err).empty());
  EXPECT_EQ(PrinterData("rdmLock000InfoBit"), "03");
  EXPECT_EQ(PrinterData("LockTrayData"), published);
  EXPECT_EQ(LockSections(), AllStamps());
}

namespace locked_tray {
// The stored tray codes of the paper sources the tests name.
constexpr int kTray1 = 1;
constexpr int kTrayAuto = 7;

// A DEVMODE file's paper source, asked for through its public field.
void AskForTray(const std::string& path, int tray) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  ASSERT_GE(bytes.size(), sizeof(DEVMODEW));
  auto* devmode = reinterpret_cast<DEVMODEW*>(bytes.data());
  devmode->dmDefaultSource = static_cast<SHORT>(tray);
  devmode->dmFields |= DM_DEFAULTSOURCE;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<long>(bytes.size()));
}

// The paper source of the DEVMODE the sheet gave back.
double ReturnedTray(const HostResult& r) { return r.json["devmode"]["public"]["dmDefaultSource"].number; }

// The text a control of the sheet showed at the script's "state" step.
std::string ShownText(const HostResult& r, const std::string& control) {
  for (const JsonValue& step : r.json["steps"].items)
    for (const JsonValue& shown : step["window"]["controls"].items)
      if (shown["name"].text == control) return shown["text"].text;
  return "<missing>";
}
}  // namespace locked_tray

// The value beside a lock box is the one the lock keeps, from the printer's defaults: what is
// typed into it (a sign, quotes, a huge number, a double-byte character) is refused, the box
// keeps the value, and the locks store the values shown.
TEST_F(LimitationHost, TypingIntoAValueBoxIsRefusedAndTheShownValueIsKept) {
  struct Box {
    const char* name;
    const char* shown;
  };
  const Box boxes[] = {{"RPD_IDC_LIMITATION_EDIT_SOURCETRAY", "Automatic tray"},
                       {"RPD_IDC_LIMITATION_EDIT_PRINT_TYPE", "Normal print"},
                       {"RPD_IDC_LIMITATION_EDIT_MEDIATYPE", "Normal"},
                       {"RPD_IDC_LIMITATION_EDIT_NUP", "2 pages per sheet"},
                       {"RPD_IDC_LIMITATION_EDIT_COLOR", "Colour"}};
  const char* const typed[] = {"-5", "\\\"Tray 9\\\"", "99999999999999999999", "\u8868"};
  std::string script = std::string(kOpenLimitation) +
                       "set RPD_IDC_LIMITATION_CHOICE_SOURCETRAY 1\nset RPD_IDC_LIMITATION_CHOICE_COLOR 1\n";
  for (const char* text : typed)
    for (const Box& box : boxes) script += std::string("type ") + box.name + " \"" + text + "\"\n";
  HostResult r = Ui(script + "state\n" + kAcceptAndApply);
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600) << r.out.substr(0, 600);
  for (const Box& box : boxes) EXPECT_EQ(locked_tray::ShownText(r, box.name), box.shown) << box.name;
  EXPECT_EQ(PrinterData("LockTrayData"), "07000000");
  EXPECT_EQ(PrinterData("LockColorData"), "02000000");
}

// After the administrator locked the paper source (the printer's, the automatic tray) and the
// defaults, a standard user's document sheet opens with the automatic tray, and an application's
// DEVMODE made before the lock, asking for Tray 1, comes back with the automatic tray.
TEST_F(LimitationHost, AStandardUsersDocumentSheetKeepsTheLockedTray) {
  using namespace locked_tray;
  std::string caller = dir + "/caller.dm";
  HostResult held =
      Run("spooler docprops --root " + root + " --printer Full --json --mode out --out " + caller);
  ASSERT_EQ(held.exit, 0) << held.err;
  ASSERT_NO_FATAL_FAILURE(AskForTray(caller, kTray1));
  HostResult r = Ui(std::string(kOpenLimitation) + kTickTrayAndDefaults + kAcceptAndApply);
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600);
  ASSERT_EQ(PrinterData("LockTrayData"), "07000000");
  ASSERT_EQ(Run("machine set " + root + " user.admin=0").exit, 0);

  r = Ui("open document\nstate\nok\n", " --user bob --out " + dir + "/sheet.dm");
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600) << r.out.substr(0, 600);
  EXPECT_EQ(ShownText(r, "RPD_IDC_PRESET_CHOICE_SOURCETRAY"), "Automatic tray");
  EXPECT_EQ(ReturnedTray(r), kTrayAuto);

  r = Ui("open document\nok\n", " --user bob --in " + caller + " --out " + dir + "/application.dm");
  ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600) << r.out.substr(0, 600);
  EXPECT_EQ(ReturnedTray(r), kTrayAuto);
}

// The marks beside a control in a state step, joined ("lock"), "<missing>" without the control.
std::string MarksOf(const JsonValue& step, const std::string& control) {
  for (const JsonValue& shown : step["window"]["controls"].items) {
    if (shown["name"].text != control) continue;
    std::string marks;
    for (const JsonValue& mark : shown["marks"].items) marks += (marks.empty() ? "" : " ") + mark.text;
    return marks;
  }
  return "<missing>";
}

// A locked setting is marked where the person meets it: the label of the paper source carries
// the lock mark on the ordinary pages, and the mark clicked says why the setting holds. Before
// the lock, and for a setting not locked, there is no mark to click.
TEST_F(LimitationHost, ALockedSettingsLabelCarriesTheLockMarkAndTellsWhy) {
  const std::string script =
      "open document\nstate\nmark RPD_IDC_PRESET_STATIC_SOURCETRAY\nmark RPD_IDC_PRESET_STATIC_MEDIATYPE\n"
      "page 1002\nstate\ncancel\n";
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "not locked");
    if (locked) {
      HostResult admin =
          Ui(std::string(kOpenLimitation) + "set RPD_IDC_LIMITATION_CHOICE_SOURCETRAY 1\n" + kAcceptAndApply);
      ASSERT_EQ(admin.exit, 0) << admin.err.substr(0, 600);
    }
    HostResult r = Ui(script);
    ASSERT_EQ(r.exit, 0) << r.err.substr(0, 600) << r.out.substr(0, 600);
    const JsonValue& steps = r.json["steps"];
    const std::string mark = locked ? "lock" : "";
    EXPECT_EQ(MarksOf(steps[1], "RPD_IDC_PRESET_STATIC_SOURCETRAY"), mark);
    EXPECT_EQ(MarksOf(steps[1], "RPD_IDC_PRESET_STATIC_MEDIATYPE"), "");
    EXPECT_EQ(MarksOf(steps[5], "RPD_IDC_BASIC_STATIC_SOURCETRAY"), mark);
    EXPECT_EQ(steps[2]["done"].boolean, locked);
    EXPECT_FALSE(steps[3]["done"].boolean);
    const JsonValue& boxes = r.json["boxes"];
    ASSERT_EQ(boxes.items.size(), locked ? 1u : 0u) << r.out.substr(0, 600);
    if (locked) {
      EXPECT_EQ(boxes[0]["text"].text, "This setting is locked by the administrator.");
      EXPECT_EQ(boxes[0]["caption"].text, "Full");
    }
  }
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
    Step("locked export: quality sets and custom sizes", [&] { AddQualitiesAndSizes(); });
  }
  void AddQualitiesAndSizes() {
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
