// A page of the test's own controls over a small description, for the tests of the control
// kinds: a printer whose description has a three-value media list, a one-value list and the
// three colour-balance settings (each with a range of its own); a page window of the dialog
// class holding the context, made the context's only page; controls added by the test as
// windows of their kind's class, bound to their key's item and node; strings of the test's own
// in the UI resource module.
#pragma once
#include <gtest/gtest.h>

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
#include "ui64/controls/control_kinds.h"
#include "ui64/entry/context_variant.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/page_lookups.h"
#include "winsub/resource_builder.h"
#include "winsub/ui_script.h"
#include "winsub/user.h"

inline const std::string kKindPageSettings =
    "*FileVersion: 9.01\n"
    "*OpenUI *RPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
    "*DefaultRPD_IDC_PRESET_CHOICE_MEDIATYPE: IDS_MEDIATYPE_NORMAL\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL: \"N\"\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_THICK: \"K\"\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_TRANSPARENCY: \"T\"\n"
    "*CloseUI: *RPD_IDC_PRESET_CHOICE_MEDIATYPE\n"
    "*OpenUI *RPD_Tray1MediaType: PickOne\n"
    "*DefaultRPD_Tray1MediaType: IDS_MEDIATYPE_NORMAL\n"
    "*RPD_Tray1MediaType IDS_MEDIATYPE_NORMAL: \"N\"\n"
    "*CloseUI: *RPD_Tray1MediaType\n"
    "*OpenUI *RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER: Numeric\n"
    "*NumericValue: 1 \"0 0 -50 50 0 0 1 1\"\n"
    "*CloseUI: *RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER\n"
    "*OpenUI *RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG: Numeric\n"
    "*NumericValue: 1 \"0 0 -5 5 0 0 1 1\"\n"
    "*CloseUI: *RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG\n"
    "*OpenUI *RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB: Numeric\n"
    "*NumericValue: 1 \"0 0 0 20 0 0 1 1\"\n"
    "*CloseUI: *RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB\n";

class KindPageTest : public ContextTest {
 public:
  void SetUp() override {
    ContextTest::SetUp();
    winsub::user::ResetScript();
    variant_ = *InterfaceLibraryVariant();
    RegisterLibraryVariant(&variant_);
  }
  void TearDown() override {
    Close();
    RegisterLibraryVariant(nullptr);
    winsub::user::ResetScript();
    ContextTest::TearDown();
  }

  // A printer over the description and the rules with the strings in its resource module,
  // and the empty page; null without a context.
  PrinterContext* Open(const std::map<UINT, std::u16string>& strings = {}, const std::string& rules = {}) {
    // A new description of the same length must not be taken for the last one's cached image.
    FreeImageCache();
    InstallDriver(kKindPageSettings + rules);
    HANDLE printer = AddPrinter(u"K" + std::u16string(1, static_cast<char16_t>(u'0' + printers_++)));
    context_ = Acquire(printer);
    if (!context_) return nullptr;
    InstallResourceModule(strings);
    page_.pageId = kPage_RPD_IDD_EDIT;
    context_->currentPageId = page_.pageId;
    page_.name = "RPD_IDD_EDIT";
    page_.window = CreateWindowExW(0, u"#32770", u"page", WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                   nullptr, nullptr);
    SetWindowLongPtrW(page_.window, DWLP_USER, reinterpret_cast<LONG_PTR>(context_));
    savedPages_ = context_->pages;
    table_ = {1, &page_};
    context_->pages = &table_;
    return context_;
  }
  void Close() {
    if (!context_) return;
    if (page_.window) DestroyWindow(page_.window);
    page_.window = nullptr;
    context_->pages = savedPages_;
    DestroyPrinterContext(context_, kDestroyNowReason);
    context_ = nullptr;
    controls_.clear();
    page_ = {};
  }

  // A control on the page bound to the setting of the RPD name (none for null), with a window
  // of the class; the page's control list grows with it (records never move).
  ControlRecord* Add(WORD controlId, WORD kind, const char* rpdName = nullptr,
                     const char16_t* className = u"STATIC", DWORD style = 0) {
    if (controls_.capacity() == 0) controls_.reserve(kMaxControls);
    if (controls_.size() == kMaxControls) return nullptr;
    ControlRecord& control = controls_.emplace_back();
    control.controlId = controlId;
    control.commandId = controlId;
    control.kind = kind;
    if (rpdName) {
      control.key = FindRpdName(rpdName)->key;
      control.optionItem = FindItemByKey(context_, control.key);
      control.constraintNode = FindControlNode(control.key, context_);
    }
    control.window = CreateWindowExW(
        0, className, u"", WS_CHILD | WS_VISIBLE | style, 10, 10 + 24 * static_cast<int>(controls_.size()),
        120, 20, page_.window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)), nullptr, nullptr);
    page_.controls = controls_.data();
    page_.controlCount = static_cast<int16_t>(controls_.size());
    return &control;
  }
  static std::u16string TextOf(HWND window) {
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    return std::u16string(text);
  }
  static INT_PTR Code(const char* valueName) { return FindOptionValueByName(valueName)->optionCode; }

  PrinterContext* context_ = nullptr;
  PageRecord page_{};

 private:
  void InstallResourceModule(const std::map<UINT, std::u16string>& strings) {
    winsub::host::ResourceModuleBuilder builder;
    for (const auto& [id, text] : strings) ASSERT_TRUE(winsub::host::AddString(builder, id, text));
    const std::u16string path = u"C:\\drivers\\KOLTKIND.DLL";
    ASSERT_TRUE(test_machine::WriteDriveFile(path, winsub::host::BuildResourceModule(builder)));
    ASSERT_NE(GetResourceModuleAt(context_, path.c_str()), nullptr);
  }

  LibraryVariant variant_{};
  // Reserved once: windows hold their records, so the records never move.
  static constexpr size_t kMaxControls = 32;
  std::vector<ControlRecord> controls_;
  TableVector<PageRecord> table_{};
  TableVector<PageRecord>* savedPages_ = nullptr;
  int printers_ = 0;
};
