// The user print macro's quality set: which stored values name a set in each deliverable, the
// path and mask the settings-file load is given, and the set's name read back under a merge
// that keeps disabled values (not in the graphics DLL).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../settings_fixture.h"
#include "deliverable_forms.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "settings/services/setting_services.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "wide_text.h"

namespace macro_presets_test {

namespace {

// One call of the settings-file load as the observer saw it. The path is held as a string of its
// own, so a test can compare it after the load has returned.
struct LoadRequest {
  HANDLE printer;
  std::u16string path;
  DWORD mask;
  PrinterContext* context;
};
std::vector<LoadRequest> gLoads;

// A null path is recorded as "<null>", which keeps it apart from the empty path that a set without
// a file is expected to give.
void RecordLoad(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context) {
  gLoads.push_back({printer, path ? path : u"<null>", mask, context});
}

// Only the settings form is filled in; the remaining fields are value-initialized. The koltexc
// rows of both tables have no such object and register a null variant instead.
const LibraryVariant kUi = {.settingsForm = InterfaceForm()};
const LibraryVariant kGr = {.settingsForm = GraphicsForm()};

class MacroPresetTest : public SettingsTest {
 protected:
  // The order matters: the context must be open before its INI path can be asked for, and the
  // directory must exist before Put writes the list into it.
  void SetUp() override {
    SettingsTest::SetUp();
    gLoads.clear();
    ObserveSettingsFileLoads(RecordLoad);
    ASSERT_NE(Open(), nullptr);
    std::u16string ini = UserIniPath(context_);
    // Cutting at the last backslash leaves the directory of the INI file.
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    // The per-user list: sets 0, 7 and 128 point to files; set 5 has a name but no file.
    for (const char16_t* n : {u"0", u"7", u"128"}) {
      // For "7" this writes QualityList7 with the path ending in q7.rsr, and QualityList7Name with
      // "Set 7".
      std::u16string key = std::u16string(u"QualityList") + n;
      Put(key, u"C:\\Users\\kolt\\q" + std::u16string(n) + u".rsr");
      Put(key + u"Name", u"Set " + std::u16string(n));
    }
    Put(u"QualityList5Name", u"Set 5");
  }
  // The observer and the variant are registered outside the fixture, so they are taken back here
  // or they would carry over into later tests.
  void TearDown() override {
    ObserveSettingsFileLoads(nullptr);
    RegisterLibraryVariant(nullptr);
    SettingsTest::TearDown();
  }
  // A failed ASSERT leaves only this helper; the test calling it runs on with the failure
  // recorded.
  void Put(const std::u16string& key, const std::u16string& text) {
    ASSERT_TRUE(IniPutString(GetUserIniSection(context_), key.c_str(), text.c_str(), UserIniPath(context_)));
  }
  std::u16string SetName() {
    WCHAR name[64] = {};
    GetItemTextById(context_, kSetting_wdmUserSetName, name, 64);
    return name;
  }
};

// A stored value is 32 plus the set number: 37 is set 5, which still causes one load, with an
// empty path. Without a variant the sets end at 39, so 160, which is set 128, loads only in the
// koltui and koltgr forms. The macro switch counts as on at exactly 1.
TEST_F(MacroPresetTest, StoredMacroNamesTheSetInEachForm) {
  struct Case {
    const char* name;
    const LibraryVariant* variant;
    INT_PTR useMacro, stored;
    const char16_t* path;  // null: nothing is loaded
  } cases[] = {
      {"first set", nullptr, 1, 32, u"C:\\Users\\kolt\\q0.rsr"},
      {"last set", nullptr, 1, 39, u"C:\\Users\\kolt\\q7.rsr"},
      {"set without a file", nullptr, 1, 37, u""},
      {"below the sets", nullptr, 1, 31, nullptr},
      {"above the sets", nullptr, 1, 40, nullptr},
      {"macro off", nullptr, 0, 32, nullptr},
      {"macro 2", nullptr, 2, 32, nullptr},
      {"160 in koltexc", nullptr, 1, 160, nullptr},
      {"160 in koltui", &kUi, 1, 160, u"C:\\Users\\kolt\\q128.rsr"},
      {"160 in koltgr", &kGr, 1, 160, u"C:\\Users\\kolt\\q128.rsr"},
      {"first set in koltgr", &kGr, 1, 32, u"C:\\Users\\kolt\\q0.rsr"},
  };
  for (const Case& c : cases) {
    RegisterLibraryVariant(c.variant);
    SetItemValue(context_, kSetting_rdmUseUserMacro, c.useMacro);
    SetItemValue(context_, kSetting_rdmUserPrintMacro, c.stored);
    // Had the store refused or changed the value, a row expecting no load could pass for the wrong
    // reason.
    ASSERT_EQ(GetItemValue(context_, kSetting_rdmUserPrintMacro), c.stored) << c.name;
    gLoads.clear();
    LoadUserMacroPreset(context_);
    if (!c.path) {
      EXPECT_TRUE(gLoads.empty()) << c.name;
      continue;
    }
    // This has to stop the test, since the checks below read the first element.
    ASSERT_EQ(gLoads.size(), 1u) << c.name;
    EXPECT_EQ(gLoads[0].path, c.path) << c.name;
    EXPECT_EQ(gLoads[0].mask, 0x1010u) << c.name;
    EXPECT_EQ(gLoads[0].printer, context_->printerHandle) << c.name;
    EXPECT_EQ(gLoads[0].context, context_) << c.name;
  }
}

// The name is read back when the keep-disabled flag is among the merge flags, whatever else is set
// beside it, and never in the graphics form. It does not depend on the file: 37 gives "Set 5"
// although that set has no path.
TEST_F(MacroPresetTest, NameReadBackUnderAKeepDisabledMerge) {
  struct Case {
    const char* name;
    const LibraryVariant* variant;
    DWORD mergeFlags;
    INT_PTR stored;
    const char16_t* setName;
  } cases[] = {
      {"koltexc", nullptr, kMergeKeepDisabledValues, 32, u"Set 0"},
      {"koltexc, other flags", nullptr, kMergeClampScales, 32, u"before"},
      {"koltui", &kUi, kMergeKeepDisabledValues | kMergeClampScales, 160, u"Set 128"},
      {"koltgr", &kGr, kMergeKeepDisabledValues, 160, u"before"},
      {"a name without a file", nullptr, kMergeKeepDisabledValues, 37, u"Set 5"},
  };
  for (const Case& c : cases) {
    RegisterLibraryVariant(c.variant);
    // Each row starts from a known name, so "before" at the end proves that nothing was written
    // and no earlier row's name shows through.
    SetItemText(context_, FindItemById(context_, kSetting_wdmUserSetName), u"before");
    SetItemValue(context_, kSetting_rdmUseUserMacro, 1);
    SetItemValue(context_, kSetting_rdmUserPrintMacro, c.stored);
    // The flags are put straight into the work area; no merge is run.
    context_->workArea->mergeState = c.mergeFlags;
    LoadUserMacroPreset(context_);
    EXPECT_EQ(SetName(), c.setName) << c.name;
  }
}

}  // namespace

}  // namespace macro_presets_test
