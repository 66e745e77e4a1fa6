// The stamp and TrueType pages as the sheet makes them: a context of the sample printer with
// its per-user INI folder, a resource module of the pages a test names (the model's control
// rows, with the class a test gives to any id), a machine font list of the test's own, every
// settings-file load counted, and the pages made through the sheet's dialog procedure.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../sheet/sheet_fixture.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "ui64/sheet/sheet_session.h"
#include "winsub/machine.h"

// A face list of every kind: TrueType faces, their vertical forms, a raster face.
inline constexpr char kFontPagesFonts[] =
    "Arial=DejaVuSans.ttf\n@Arial=DejaVuSans.ttf\nSmall Fonts=SMALLE.FON\nCourier New=DejaVuSansMono.ttf\n"
    "Times New Roman=DejaVuSerif.ttf\n";

class FontPagesTest : public SheetTest {
 public:
  static inline int loads_ = 0;

 protected:
  void SetUp() override {
    SheetTest::SetUp();
    std::u16string ini = UserIniPath(context_);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    ASSERT_TRUE(winsub::machine::SetSetting("gdi.fonts", kFontPagesFonts));
    frame_ =
        CreateWindowExW(0, WC_DIALOG, u"frame", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    loads_ = 0;
    ObserveSettingsFileLoads(&CountLoad);
  }
  void TearDown() override {
    ObserveSettingsFileLoads(nullptr);
    for (HWND page : pages_) DestroyWindow(page);
    DestroyWindow(frame_);
    SheetTest::TearDown();
  }
  static void CountLoad(HANDLE, const WCHAR*, DWORD, PrinterContext*) { ++loads_; }

  // The module: the pages' templates (classes of ids in classes replaced, with their styles),
  // the sheet's strings and the test's strings; then the page session.
  struct ClassOf {
    std::u16string name;
    DWORD style;
    int16_t height = 40;  // dialog units
  };
  void BuildModule(const std::vector<WORD>& pageIds, const std::map<WORD, ClassOf>& classes,
                   const std::map<UINT, std::u16string>& strings) {
    winsub::host::ResourceModuleBuilder builder;
    for (WORD id : pageIds) {
      winsub::user::DialogTemplate dialog = TemplateOf(*Page(id));
      for (winsub::user::DialogControl& control : dialog.controls) {
        auto found = classes.find(static_cast<WORD>(control.id));
        if (found == classes.end()) continue;
        control.className = found->second.name;
        control.style |= found->second.style;
        control.cy = found->second.height;
      }
      winsub::host::AddDialog(builder, {id, {}}, dialog);
    }
    AddStrings(builder);
    for (const auto& [id, text] : strings) winsub::host::AddString(builder, id, text);
    LoadModule(winsub::host::BuildResourceModule(builder));
    ASSERT_EQ(InitPageSession(context_, nullptr), 1);
  }
  HWND MakePage(WORD id) {
    context_->currentPageId = id;
    HWND page = CreateDialogParamW(context_->resourceModule, MAKEINTRESOURCEW(id), frame_, &DialogProc,
                                   reinterpret_cast<LPARAM>(context_));
    if (page) pages_.push_back(page);
    return page;
  }
  ControlRecord* Control(WORD pageId, WORD controlId) {
    return const_cast<ControlRecord*>(FindControlById(context_, Page(pageId), controlId));
  }
  void SetText(WORD settingId, const std::u16string& text) {
    SetItemText(context_, FindItemById(context_, settingId), text.c_str());
  }
  std::u16string Text(WORD settingId) {
    WCHAR text[1025] = {};
    GetItemTextById(context_, settingId, text, 1025);
    return text;
  }
  // The rows of a combo or list box.
  static std::vector<std::u16string> Rows(HWND window) { return winsub::host::ui::Read(window).items; }

  HWND frame_ = nullptr;
  std::vector<HWND> pages_;
};
