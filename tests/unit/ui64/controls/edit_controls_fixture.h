// A page of the sample printer's context with controls bound to real option items and to
// description nodes the test makes (a numeric range or a String record of its own), each
// control in a window of the class its kind drives and initialised through the kind table.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "one_page_fixture.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/page_refresh.h"
#include "winsub/commctrl.h"
#include "winsub/host/user_host.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"

class EditControlsTest : public OnePageTest {
 protected:
  static constexpr DWORD kLengthFlag = 0x80000000;
  static constexpr int kMostControls = 16;

  void SetUp() override {
    UiTest::SetUp();
    OpenPage(kPage_RPD_IDD_EDIT, WS_VISIBLE, 400, 300);
    if (HasFatalFailure()) return;
    // The records stay where they are: windows keep pointers to them.
    controls_.reserve(kMostControls);
    page_.controls = controls_.data();
    context_->currentPageId = page_.pageId;
  }

  // A numeric node: minimum, maximum, then the unit text's string id, the text limit and the
  // decimal scale.
  const DescItem* NumericNode(LONG minimum, LONG maximum, WORD unitId = 0, WORD textLength = 0,
                              WORD scale = 0) {
    NumericRange& range = ranges_.emplace_back();
    range.word[0] = static_cast<int16_t>(unitId);
    range.word[1] = static_cast<int16_t>(textLength);
    range.word[2] = static_cast<int16_t>(scale);
    range.minimum = minimum;
    range.maximum = maximum;
    DescItem& node = nodes_.emplace_back();
    node.type = kUiNumeric;
    node.values = &range;
    return &node;
  }
  const DescItem* StringNode(WORD lengthLimit, WORD charClass = 0, WORD displayFlags = 0) {
    StringSpec& spec = specs_.emplace_back();
    spec.lengthLimit = lengthLimit;
    spec.charClass = charClass;
    spec.displayFlags = displayFlags;
    DescItem& node = nodes_.emplace_back();
    node.type = kUiString;
    node.values = &spec;
    return &node;
  }

  static const char16_t* ClassOf(WORD kind) {
    switch (kind) {
      case 23:
      case 81:
      case 82:
      case 84:
        return u"SCROLLBAR";
      case 85:
        return TRACKBAR_CLASSW;
      default:
        return u"EDIT";
    }
  }
  static DWORD StyleOf(WORD kind) {
    switch (kind) {
      case 23:
      case 81:
        return SBS_VERT;
      case 82:
      case 84:
        return SBS_HORZ;
      default:
        return ES_AUTOHSCROLL;
    }
  }

  // A control of the kind bound to the setting's item (none for setting 0) and the node, its
  // window made and the control initialised as the sheet does.
  ControlRecord& Bind(WORD controlId, WORD kind, WORD settingId, const DescItem* node, DWORD flags = 0,
                      DWORD style = 0) {
    EXPECT_LT(controls_.size(), static_cast<size_t>(kMostControls));
    ControlRecord& control = controls_.emplace_back();
    page_.controlCount = static_cast<int16_t>(controls_.size());
    control.controlId = controlId;
    control.kind = kind;
    control.flags = flags;
    control.constraintNode = node;
    control.optionItem = settingId ? FindItemById(context_, settingId) : nullptr;
    control.window =
        CreateWindowExW(0, ClassOf(kind), u"", WS_CHILD | WS_VISIBLE | StyleOf(kind) | style, 20,
                        20 + 24 * static_cast<int>(controls_.size()), 200, 20, page_.window,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)), nullptr, nullptr);
    InitControl(context_, &page_, &control);
    return control;
  }

  // A UI resource module holding the strings (id -> text), loaded into the context.
  void UseStrings(const std::vector<std::pair<UINT, std::u16string>>& strings) {
    winsub::host::ResourceModuleBuilder builder;
    for (const auto& [id, text] : strings) ASSERT_TRUE(winsub::host::AddString(builder, id, text));
    const std::u16string path = u"C:\\edits\\EDITRES.DLL";
    ASSERT_TRUE(test_machine::WriteDriveFile(path, winsub::host::BuildResourceModule(builder)));
    if (context_->resourceModule) FreeLibrary(context_->resourceModule);
    context_->resourceModule = LoadLibraryW(path.c_str());
    ASSERT_NE(context_->resourceModule, nullptr);
  }

  void SetValue(WORD settingId, INT_PTR value) { SetMappedValue(context_, settingId, value); }
  INT_PTR Value(WORD settingId) { return GetMappedValue(context_, settingId); }
  void Inches() { SetItemValue(context_, kSetting_rdmDspUnit, 1); }
  void Millimetres() { SetItemValue(context_, kSetting_rdmDspUnit, 0); }
  // A language that writes decimals with a comma.
  void CommaLanguage() { SetItemValue(context_, kSetting_rdmLanguageID, 2); }
  // The items read as untouched again, as after a page refresh.
  void Settle() { ClearItemChangeBits(context_); }

  static std::u16string Text(HWND window) {
    WCHAR buffer[1025] = {};
    GetWindowTextW(window, buffer, 1025);
    return buffer;
  }
  // The user's text arrives: the window text, then the edit's change notification.
  INT_PTR Type(ControlRecord& control, const std::u16string& text, WORD code = EN_CHANGE) {
    SetWindowTextW(control.window, text.c_str());
    return RunKindCommand(context_, &page_, &control, MAKEWPARAM(control.controlId, code),
                          reinterpret_cast<LPARAM>(control.window));
  }
  INT_PTR LoseFocus(ControlRecord& control) {
    return RunKindMessage(context_, &page_, &control, WM_KILLFOCUS, 0, 0);
  }
  // The backspaces posted to a window since the last call (taken off the queue).
  int PostedBackspaces(HWND window) {
    int count = 0;
    MSG msg{};
    while (PeekMessageW(&msg, window, WM_CHAR, WM_CHAR, PM_REMOVE))
      if (msg.wParam == 8) ++count;
    return count;
  }

  std::vector<ControlRecord> controls_;
  std::deque<NumericRange> ranges_;
  std::deque<StringSpec> specs_;
  std::deque<DescItem> nodes_;
};
