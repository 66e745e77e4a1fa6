// The limitation dialog of a printer of the fuller sample model, its controls as plain windows:
// the locked values and the selected preset shown when it opens, the N-up text of every kind
// the description enables, the confirmation that OK asks, the two check boxes with their own
// handling, and the limitation-status list rebuilt when painted.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/resource_strings.h"
#include "full_model_fixture.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "settings/item_store.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "ui64/features/limitation_hooks.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/page_lookups.h"
#include "winsub/host/user_host.h"
#include "winsub/resource_builder.h"
#include "winsub/ui_script.h"
#include "winsub/user.h"

namespace limitation_dialog_test {

constexpr char16_t kConfirmText[] = u"Keep the limitations?";

enum : WORD {
  kTrayEdit = 2996,
  kPrintTypeEdit = 2998,
  kMediaEdit = 3000,
  kResolutionBox = 3001,
  kNupEdit = 3004,
  kNupAllBox = 3005,
  kColorEdit = 3009,
  kStatusList = 3164,
};

class LimitationDialogTest : public FullModelTest<UiContextTest> {
 protected:
  LimitationDialogTest() : FullModelTest(kByTest) {}
  void PrepareMachine() override { winsub::user::ResetScript(); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FullModelTest::SetUp());
    std::u16string ini = UserIniPath(context_);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    dialog_ = MakeWindow(u"#32770", WS_POPUP, nullptr, 0);
    for (WORD id : {kTrayEdit, kPrintTypeEdit, kMediaEdit, kNupEdit, kColorEdit})
      MakeWindow(u"EDIT", WS_CHILD | ES_MULTILINE, dialog_, id);
    for (WORD id : {kResolutionBox, kNupAllBox})
      MakeWindow(u"BUTTON", WS_CHILD | BS_AUTOCHECKBOX, dialog_, id);
    page_ = ContextPage(context_, FindPageRecord(context_, kPage_RPD_IDD_DIALOG_LIMITATION));
    ASSERT_NE(page_, nullptr);
    page_->window = dialog_;
    for (int16_t i = 0; i < page_->controlCount; ++i) {
      ControlRecord* control = Control(page_, page_->controls[i].controlId);
      if (control) control->window = GetDlgItem(dialog_, control->controlId);
    }
  }
  void TearDown() override {
    if (page_) page_->window = nullptr;
    if (dialog_) DestroyWindow(dialog_);
    DestroyContext();
    winsub::user::ResetScript();
    FullModelTest::TearDown();
  }

  HWND MakeWindow(const char16_t* className, DWORD style, HWND parent, WORD id) {
    HWND window = CreateWindowExW(0, className, u"", style | WS_VISIBLE, 0, 0, 200, 40, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(window, nullptr) << id;
    return window;
  }
  ControlRecord* Control(const PageRecord* page, WORD id) {
    return ContextControl(context_, FindControlById(context_, page, id));
  }
  // The context's strings: these (id -> text).
  void UseStrings(const std::map<UINT, std::u16string>& strings) {
    winsub::host::ResourceModuleBuilder builder;
    for (const auto& [id, text] : strings) ASSERT_TRUE(winsub::host::AddString(builder, id, text));
    const std::u16string path = u"C:\\drivers\\LIMITS" + std::u16string(1, u'A' + modules_++) + u".DLL";
    ASSERT_TRUE(test_machine::WriteDriveFile(path, winsub::host::BuildResourceModule(builder)));
    ReleaseResourceModules(context_);
    ASSERT_NE(GetResourceModuleAt(context_, path.c_str()), nullptr);
  }
  static const ValueSymbol& Symbol(const char* name) {
    const ValueSymbol* symbol = FindOptionValueByName(name);
    EXPECT_NE(symbol, nullptr) << name;
    static const ValueSymbol none{};
    return symbol ? *symbol : none;
  }
  // The stored value of the option of that name in the setting's value list.
  static INT_PTR StoredOf(WORD settingId, const char* name) {
    const ValueSymbol* symbol = FindOptionValue(settingId, Symbol(name).optionCode);
    EXPECT_NE(symbol, nullptr) << name;
    return symbol ? static_cast<INT_PTR>(symbol->storedValue) : -1;
  }
  static std::u16string Shown(HWND window) { return winsub::host::ui::Read(window).text; }
  std::u16string Shown(WORD id) { return Shown(GetDlgItem(dialog_, id)); }
  int Hook(ControlRecord* control, DWORD message, uint64_t wParam) {
    return LimitationControlHook(context_, page_, control, message, wParam, 0, nullptr);
  }
  int Click(WORD id, bool checked) {
    ControlRecord* control = Control(page_, id);
    SendMessageW(control->window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    return Hook(control, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED));
  }
  std::u16string Text(WORD settingId) {
    WCHAR text[600] = {};
    GetItemTextById(context_, settingId, text, 600);
    return text;
  }
  void StapleOn(bool on) {
    SetMappedValue(context_, FindRpdName("RPD_IDC_FINISH_CHOICE_STAPLE")->settingId, on ? 1 : 0);
  }
  std::u16string NupKinds(const std::vector<const char*>& names) {
    std::u16string text;
    for (const char* name : names) text += (text.empty() ? u"" : u"\r\n") + NameOf(name);
    return text;
  }
  static std::u16string NameOf(const char* symbol) {
    std::string name(symbol);
    return u"<" + std::u16string(name.begin(), name.end()) + u">";
  }
  // Each N-up kind's string is its symbol's name in angle brackets.
  std::map<UINT, std::u16string> NupStrings() {
    std::map<UINT, std::u16string> strings;
    for (const char* name : kNupKinds) strings[Symbol(name).optionCode] = NameOf(name);
    return strings;
  }

  static constexpr const char* kNupKinds[] = {"IDS_NUP_2IN1", "IDS_NUP_4IN1", "IDS_NUP_9IN1", "IDS_NUP_16IN1",
                                              "IDS_NUP_POSTER"};
  HWND dialog_ = nullptr;
  PageRecord* page_ = nullptr;
  int modules_ = 0;
};

// Opening the dialog shows each locked value as its option's string and loads the selected
// preset's name and comment; without a selected preset both are empty.
TEST_F(LimitationDialogTest, OpeningShowsTheLockedValuesAndThePreset) {
  const struct {
    WORD edit;
    WORD locked;
    WORD naming;
    const char* symbol;
    std::u16string text;
  } rows[] = {
      {kTrayEdit, kSetting_wdmLock001Info, kSetting_dmDefaultSource, "IDS_SOURCE_TRAY3", u"Third tray"},
      {kMediaEdit, kSetting_wdmLock002Info, kSetting_rdmMediaType, "IDS_MEDIATYPE_THICK", u"Thick paper"},
      {kPrintTypeEdit, kSetting_wdmLock006Info, kSetting_rdmPrnMethod, "IDS_PRINTTYPE_PROOF", u"Proof print"},
      {kColorEdit, kSetting_wdmLock008Info, kSetting_dmColor, "IDS_MONO", u"Black and white"},
      {kNupEdit, kSetting_wdmLock003Info, kSetting_rdmNUPPOSTKind, "IDS_NUP_4IN1", u"Four on one"}};
  std::map<UINT, std::u16string> strings;
  for (const auto& row : rows) {
    strings[Symbol(row.symbol).optionCode] = row.text;
    SetItemValue(context_, row.locked, StoredOf(row.naming, row.symbol));
  }
  UseStrings(strings);
  SetItemValue(context_, kSetting_rdmLock000InfoBitNupKindAll, 0);
  const std::u16string ini = UserIniPath(context_);
  const std::u16string section = GetUserIniSection(context_);
  ASSERT_TRUE(IniPutString(section.c_str(), u"PresetList1Name", u"Office", ini.c_str()));
  // A comment of 400 characters comes whole: the item holds 512.
  const std::u16string comment = u"Two-sided drafts " + std::u16string(383, u'x');
  ASSERT_TRUE(IniPutString(section.c_str(), u"PresetList1Comment", comment.c_str(), ini.c_str()));

  for (INT_PTR preset : {120, 118}) {
    SCOPED_TRACE(preset);
    SetMappedValue(context_, kSetting_rdmPresetNo, preset);
    EXPECT_EQ(Hook(nullptr, WM_INITDIALOG, 0), 0);
    for (const auto& row : rows) EXPECT_EQ(Shown(row.edit), row.text) << row.symbol;
    EXPECT_EQ(Text(kSetting_wdmPresetName), preset == 120 ? u"Office" : u"");
    EXPECT_EQ(Text(kSetting_wdmPresetComment), preset == 120 ? comment : u"");
  }
}

// With the N-up lock on every kind the text lists the kinds one a line, in list order, and
// leaves out a kind the description disables (the poster while the stapler is on).
TEST_F(LimitationDialogTest, AllKindsListOnlyTheKindsTheDescriptionEnables) {
  UseStrings(NupStrings());
  SetItemValue(context_, kSetting_rdmLock000InfoBitNupKindAll, 1);
  StapleOn(false);
  EXPECT_EQ(Hook(nullptr, WM_INITDIALOG, 0), 0);
  EXPECT_EQ(Shown(kNupEdit),
            NupKinds({"IDS_NUP_2IN1", "IDS_NUP_4IN1", "IDS_NUP_9IN1", "IDS_NUP_16IN1", "IDS_NUP_POSTER"}));
  StapleOn(true);
  EXPECT_EQ(Hook(nullptr, WM_INITDIALOG, 0), 0);
  EXPECT_EQ(Shown(kNupEdit), NupKinds({"IDS_NUP_2IN1", "IDS_NUP_4IN1", "IDS_NUP_9IN1", "IDS_NUP_16IN1"}));
}

// OK asks string 12034 with a warning and OK/Cancel. Cancel consumes the OK (the dialog stays
// with its contents) and changes nothing; OK keeps the locked resolution and marks the
// limitation edited for the sheet's apply, and lets the dialog close. A sheet without leave to
// change the printer cannot store locks: its OK marks nothing.
TEST_F(LimitationDialogTest, OkAsksFirstAndOnlyOkMarksTheLimitationEdited) {
  UseStrings({{kMessage_LimitationConfirm, kConfirmText}});
  InterfaceSession* session = GetInterfaceSession(context_);
  ASSERT_NE(session, nullptr);
  session->mayChangePrinter = 1;  // an administrator's device sheet
  SetItemValue(context_, kSetting_rdmLockDstResolutionBoth, 600);
  SetItemValue(context_, kSetting_wdmLock007Info, 300);
  SetWindowTextW(GetDlgItem(dialog_, kTrayEdit), u"as shown");

  winsub::user::QueueBoxAnswer(IDCANCEL);
  EXPECT_EQ(Hook(nullptr, WM_COMMAND, IDOK), 1);
  EXPECT_EQ(session->limitationChanged, 0u);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmLock007Info), 300);
  EXPECT_EQ(Shown(kTrayEdit), u"as shown");

  winsub::user::QueueBoxAnswer(IDOK);
  EXPECT_EQ(Hook(nullptr, WM_COMMAND, IDOK), 0);
  EXPECT_EQ(session->limitationChanged, 1u);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmLock007Info), 600);

  std::vector<winsub::user::BoxRecord> boxes = winsub::user::BoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  for (const winsub::user::BoxRecord& box : boxes) {
    EXPECT_EQ(box.text, kConfirmText);
    EXPECT_EQ(box.style & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(box.style & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
  }
  // Cancel of the dialog itself asks nothing.
  EXPECT_EQ(Hook(nullptr, WM_COMMAND, IDCANCEL), 0);
  EXPECT_EQ(winsub::user::BoxLog().size(), 2u);

  session->limitationChanged = 0;
  session->mayChangePrinter = 0;
  winsub::user::QueueBoxAnswer(IDOK);
  EXPECT_EQ(Hook(nullptr, WM_COMMAND, IDOK), 0);
  EXPECT_EQ(session->limitationChanged, 0u);
}

// The resolution box sets its lock bit from its checked state; the all-kinds box acts only when
// its state differs from the bit, and then shows the N-up text again.
TEST_F(LimitationDialogTest, TheCheckBoxesSetTheirLockBits) {
  UseStrings(NupStrings());
  for (bool checked : {true, false}) {
    EXPECT_EQ(Click(kResolutionBox, checked), 1);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmLock000InfoBitResolution), checked ? 1 : 0);
  }
  StapleOn(false);
  SetItemValue(context_, kSetting_wdmLock003Info, StoredOf(kSetting_rdmNUPPOSTKind, "IDS_NUP_9IN1"));
  SetItemValue(context_, kSetting_rdmLock000InfoBitNupKindAll, 0);
  EXPECT_EQ(Click(kNupAllBox, false), 0);
  EXPECT_EQ(Click(kNupAllBox, true), 1);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmLock000InfoBitNupKindAll), 1);
  EXPECT_EQ(Shown(kNupEdit),
            NupKinds({"IDS_NUP_2IN1", "IDS_NUP_4IN1", "IDS_NUP_9IN1", "IDS_NUP_16IN1", "IDS_NUP_POSTER"}));
  EXPECT_EQ(Click(kNupAllBox, true), 0);
  EXPECT_EQ(Click(kNupAllBox, false), 1);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmLock000InfoBitNupKindAll), 0);
  EXPECT_EQ(Shown(kNupEdit), NameOf("IDS_NUP_9IN1"));
  // A command of another control reaches the box's record: not the box's own.
  EXPECT_EQ(Hook(Control(page_, kNupAllBox), WM_COMMAND, MAKEWPARAM(kResolutionBox, BN_CLICKED)), 0);
}

// The status dialog's list is rebuilt when painted, and its own refresh still runs (0); other
// pages and a null page are not the row's.
TEST_F(LimitationDialogTest, TheStatusListIsRebuiltWhenPainted) {
  UseStrings({{1001, u"Paper source: "}});
  PageRecord* status =
      ContextPage(context_, FindPageRecord(context_, kPage_RPD_IDD_DIALOG_LIMITATION_STATUS));
  ASSERT_NE(status, nullptr);
  ControlRecord* list = Control(status, kStatusList);
  ASSERT_NE(list, nullptr);
  HWND window = MakeWindow(u"EDIT", WS_CHILD | ES_MULTILINE, dialog_, kStatusList);
  list->window = window;
  EXPECT_EQ(LimitationControlHook(context_, status, list, WM_PAINT, 0, 0, nullptr), 0);
  EXPECT_NE(Shown(window).find(u"Paper source: "), std::u16string::npos);
  list->window = nullptr;
  EXPECT_EQ(LimitationControlHook(context_, nullptr, list, WM_PAINT, 0, 0, nullptr), 0);
}

}  // namespace limitation_dialog_test
