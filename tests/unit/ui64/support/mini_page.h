// A miniature page over a two-node description, for the tests of the option-change path and
// the page framework: a printer whose description has two settings (duplex, a switch, and the
// media type, a list) with the rules a test gives; the context's page table replaced by two
// pages (1003 with a handful of bound controls, 1004 empty) whose dialog comes from a resource
// module of the test's own strings; the interface variant registered with one recording
// feature module; what the option change asks of the page's window recorded (the refresh also
// runs).
#pragma once
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "context_machine.h"
#include "description/image_cache.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/resource_strings.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "ui64/change/alert_state.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/entry/context_variant.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/page_messages.h"
#include "winsub/host/user_host.h"
#include "winsub/resource_builder.h"
#include "winsub/user.h"

// The two settings of the description.
inline constexpr char kMiniSettings[] =
    "*OpenUI *RPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
    "*DefaultRPD_IDC_PRESET_CHOICE_MEDIATYPE: IDS_MEDIATYPE_NORMAL\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL: \"N\"\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_THICK: \"K\"\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_TRANSPARENCY: \"T\"\n"
    "*CloseUI: *RPD_IDC_PRESET_CHOICE_MEDIATYPE\n"
    "*OpenUI *RPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n*DefaultRPD_IDC_EDIT_CHOICE_DUPLEX: False\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX True: \"D\"\n*CloseUI: *RPD_IDC_EDIT_CHOICE_DUPLEX\n";

// Controls of the miniature page 1003 (ids as the real pages use them).
enum : WORD {
  kMiniDuplex = 2150,        // check box on the duplex node
  kMiniMedia = 2009,         // combo box on the media node
  kMiniNumericEdit = 2029,   // numeric edit on the duplex node
  kMiniEmfSpool = 2478,      // on the media node: hidden whenever bound
  kMiniOptionChoice = 2164,  // on the media node: never disabled by a refresh
  kMiniInfoStatic = 2006,    // on the media node, with an information text
  kMiniIconList = 2001,      // the preset icon list, without a node
  kMiniPlainButton = 2003,   // without a node
};
inline constexpr WORD kMiniPageId = kPage_RPD_IDD_EDIT;
inline constexpr WORD kMiniSecondPageId = kPage_RPD_IDD_FINISH;
inline constexpr WORD kMiniInfoText = 2004;

// The fixture's state is public: a test's callbacks (plain functions) read and drive it.
class MiniPageTest : public ContextTest {
 public:
  // What the recording module and the page's window saw.
  struct HookCall {
    UINT message;
    WPARAM wParam;
    WORD controlId;  // 0 for no control
  };
  struct DialogCall {
    WORD pageId;
    int kind;
    bool guardPending;  // the alert guard was set for the changed node while it was open
  };

  void SetUp() override {
    ContextTest::SetUp();
    current_ = this;
    winsub::user::ResetScript();
    variant_ = *InterfaceLibraryVariant();
    variant_.featureModules = kRecordingModules;
    RegisterLibraryVariant(&variant_);
  }
  void TearDown() override {
    Close();
    RegisterLibraryVariant(nullptr);
    current_ = nullptr;
    ContextTest::TearDown();
  }

  // A new printer over the two settings and rules, with the miniature pages and their dialog,
  // strings added to its resource module (id -> text). Nothing without a context.
  PrinterContext* Open(const std::string& rules, const std::map<UINT, std::u16string>& strings = {}) {
    Close();
    // A new description of the same length must not be taken for the last one's cached image.
    FreeImageCache();
    InstallDriver(std::string("*FileVersion: 9.01\n") + kMiniSettings + rules);
    HANDLE printer = AddPrinter(u"M" + std::u16string(1, static_cast<char16_t>(u'0' + printers_++)));
    context_ = Acquire(printer);
    if (!context_) return nullptr;
    InstallResourceModule(strings);
    BuildPages();
    GetInterfaceSession(context_);
    page_->window = CreateDialogParamW(context_->resourceModule, MAKEINTRESOURCEW(kMiniPageId), nullptr,
                                       MiniDialogProc, reinterpret_cast<LPARAM>(context_));
    for (ControlRecord& control : controls_) control.window = GetDlgItem(page_->window, control.controlId);
    events_.clear();
    commands_.clear();
    return context_;
  }
  void Close() {
    if (!context_) return;
    if (page_ && page_->window) DestroyWindow(page_->window);
    context_->pages = savedPages_;
    DestroyPrinterContext(context_, kDestroyNowReason);
    context_ = nullptr;
    page_ = nullptr;
  }

  ControlRecord* Control(WORD controlId) {
    for (ControlRecord& control : controls_)
      if (control.controlId == controlId) return &control;
    return nullptr;
  }
  static WORD Key(const char* rpdName) { return FindRpdName(rpdName)->key; }
  static INT_PTR Code(const char* valueName) { return FindOptionValueByName(valueName)->optionCode; }
  const DescItem* Node(WORD controlId) {
    return static_cast<const DescItem*>(Control(controlId)->constraintNode);
  }
  INT_PTR Value(WORD settingId) { return GetMappedValue(context_, settingId); }
  bool Raised(DWORD event) const {
    for (DWORD seen : events_)
      if (seen == event) return true;
    return false;
  }
  // The information or lock mark beside a control, or null.
  HWND MarkOf(WORD controlId) {
    const ControlRecord* control = Control(controlId);
    for (HWND child = GetWindow(page_->window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (GetWindowLongPtrW(child, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(control) &&
          GetDlgCtrlID(child) != controlId)
        return child;
    return nullptr;
  }

  PrinterContext* context_ = nullptr;
  PageRecord* page_ = nullptr;
  std::vector<DWORD> events_;
  std::vector<WORD> commands_;
  std::vector<HookCall> hookCalls_;
  std::vector<DialogCall> dialogCalls_;
  int refreshes_ = 0;
  INT_PTR dialogAnswer_ = IDOK;  // what the follow-up dialog ends with
  // Runs inside the follow-up dialog (as a control of it would), or null.
  void (*insideDialog_)(MiniPageTest* test) = nullptr;

 private:
  static inline MiniPageTest* current_ = nullptr;

  static int RecordEvent(PrinterContext*, DWORD event, void*, void*) {
    if (current_) current_->events_.push_back(event);
    return 0;
  }
  static int RecordCommand(PrinterContext*, WORD command, void*) {
    if (current_) current_->commands_.push_back(command);
    return 0;
  }
  static inline const FeatureModuleEntry kRecordingModules[kFeatureModuleCount] = {
      {0, nullptr, RecordCommand, nullptr, RecordEvent}};

  static INT_PTR RecordDialog(PrinterContext* context, WORD pageId, int kind) {
    const AlertState* alerts = FindAlertState(context);
    current_->dialogCalls_.push_back({pageId, kind, alerts && alerts->alertGuard.pending != 0});
    if (current_->insideDialog_) current_->insideDialog_(current_);
    return current_->dialogAnswer_;
  }
  // The page answers what the option change asks as the sheet's dialog procedure does.
  static INT_PTR CALLBACK MiniDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      return TRUE;
    }
    auto* context = reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!current_ || !context || !current_->page_) return FALSE;
    switch (message) {
      case kMessageRefreshPage:
        ++current_->refreshes_;
        RefreshPage(context, current_->page_, static_cast<int>(wParam));
        return TRUE;
      case kMessageOpenFollowUp:
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, RecordDialog(context, LOWORD(wParam), HIWORD(wParam)));
        return TRUE;
      case kMessageValueRefused: {
        const auto* control = reinterpret_cast<const ControlRecord*>(lParam);
        current_->hookCalls_.push_back({message, wParam, control ? control->controlId : WORD{0}});
        return TRUE;
      }
      default:
        return FALSE;
    }
  }

  void InstallResourceModule(const std::map<UINT, std::u16string>& strings) {
    winsub::host::ResourceModuleBuilder builder;
    for (const auto& [id, text] : strings) ASSERT_TRUE(winsub::host::AddString(builder, id, text));
    winsub::user::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    dialog.cx = 300;
    dialog.cy = 200;
    int y = 4;
    for (const ControlRecord& control : kControls) {
      winsub::user::DialogControl item;
      item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ClassStyle(control.kind);
      item.x = 40;
      item.y = static_cast<int16_t>(y);
      item.cx = 100;
      item.cy = 12;
      item.id = control.controlId;
      item.className = ClassOf(control.kind);
      dialog.controls.push_back(item);
      y += 16;
    }
    winsub::host::AddDialog(builder, {kMiniPageId, {}}, dialog);
    const std::u16string path = u"C:\\drivers\\KOLTMINI.DLL";
    ASSERT_TRUE(test_machine::WriteDriveFile(path, winsub::host::BuildResourceModule(builder)));
    ASSERT_NE(GetResourceModuleAt(context_, path.c_str()), nullptr);
  }

  static std::u16string ClassOf(WORD kind) {
    switch (kind) {
      case kControlComboBox:
        return u"COMBOBOX";
      case kControlNumericEdit:
        return u"EDIT";
      case kControlStaticText:
        return u"STATIC";
      case kControlIconList:
        return u"LISTBOX";
      default:
        return u"BUTTON";
    }
  }
  static DWORD ClassStyle(WORD kind) {
    if (kind == kControlCheckBox) return BS_AUTOCHECKBOX;
    if (kind == kControlComboBox) return CBS_DROPDOWNLIST;
    return 0;
  }

  // The records of page 1003 as the sheet start-up binds them: item and node by key.
  void BuildPages() {
    WORD duplex = Key("RPD_IDC_EDIT_CHOICE_DUPLEX");
    WORD media = Key("RPD_IDC_PRESET_CHOICE_MEDIATYPE");
    controls_.assign(std::begin(kControls), std::end(kControls));
    for (ControlRecord& control : controls_) {
      if (control.key == kDuplexKeyMark) control.key = duplex;
      if (control.key == kMediaKeyMark) control.key = media;
      if (!control.key) continue;
      control.optionItem = FindItemByKey(context_, control.key);
      control.constraintNode = FindControlNode(control.key, context_);
    }
    pages_[0] = {kMiniPageId, 0,
                 0x0001,      "RPD_IDD_EDIT",
                 0,           controls_.data(),
                 0,           static_cast<int16_t>(controls_.size()),
                 nullptr,     0};
    pages_[1] = {kMiniSecondPageId, 0, 0x0001, "RPD_IDD_FINISH", 0, nullptr, 0, 0, nullptr, 0};
    table_ = {2, pages_};
    savedPages_ = context_->pages;
    context_->pages = &table_;
    page_ = &pages_[0];
  }

  // Stand-ins for the two keys, replaced when the page is built.
  static constexpr WORD kDuplexKeyMark = 0xFFF1;
  static constexpr WORD kMediaKeyMark = 0xFFF2;
  static constexpr ControlRecord Row(WORD key, WORD id, WORD kind, WORD infoText) {
    ControlRecord row{};
    row.key = key;
    row.controlId = id;
    row.kind = kind;
    row.commandId = id;
    row.infoTextId = infoText;
    return row;
  }
  static inline const ControlRecord kControls[] = {
      Row(kDuplexKeyMark, kMiniDuplex, kControlCheckBox, 0),
      Row(kMediaKeyMark, kMiniMedia, kControlComboBox, 0),
      Row(kDuplexKeyMark, kMiniNumericEdit, kControlNumericEdit, 0),
      Row(kMediaKeyMark, kMiniEmfSpool, kControlCheckBox, 0),
      Row(kMediaKeyMark, kMiniOptionChoice, kControlCheckBox, 0),
      Row(kMediaKeyMark, kMiniInfoStatic, kControlStaticText, kMiniInfoText),
      Row(0, kMiniIconList, kControlIconList, 0),
      Row(0, kMiniPlainButton, kControlPictureButton, 0),
  };

  LibraryVariant variant_{};
  std::vector<ControlRecord> controls_;
  PageRecord pages_[2]{};
  TableVector<PageRecord> table_{};
  TableVector<PageRecord>* savedPages_ = nullptr;
  int printers_ = 0;
};
