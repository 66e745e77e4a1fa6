// kolthost ui check's cut texts over hand-made dialogs: a label, a push button (a sheet's own
// "Overwrite Preset" is measured so), a summary box's lines and a report list's cells and column
// headers, each cut when its room is planted too small and whole when it has room; a box's lines
// under its bottom, cut when no scroll bar reaches them.
#include "through_dlls/ui_check_cut.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/commctrl.h"
#include "winsub/host/user_host.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"
#include "winsub/window_picture.h"

namespace {
const WORD kDialogId = 301;
const int kControlId = 40;

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class UiCheckCutTest : public MachineTest {
 protected:
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    if (module_) FreeLibrary(module_);
    MachineTest::TearDown();
  }
  // A shown dialog holding one control of the class, style, text and width (dialog units).
  HWND Show(const char16_t* className, DWORD style, const char16_t* text, int16_t cx, int16_t cy = 14) {
    winsub::user::DialogTemplate page;
    page.style = WS_POPUP | WS_CAPTION;
    page.cx = 300;
    page.cy = 120;
    page.caption = u"Fixture";
    winsub::user::DialogControl c;
    c.style = WS_CHILD | WS_VISIBLE | style;
    c.x = 5;
    c.y = 5;
    c.cx = cx;
    c.cy = className == std::u16string(u"SysListView32") ? 80 : cy;
    c.id = kControlId;
    c.className = className;
    c.text = text;
    page.controls.push_back(c);
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddDialog(builder, {kDialogId, u""}, page);
    std::ofstream(HostPath(u"C:\\Windows\\System32\\CUT.DLL"), std::ios::binary)
        << winsub::host::BuildResourceModule(builder);
    module_ = LoadLibraryW(u"CUT.DLL");
    EXPECT_NE(module_, nullptr);
    window_ = CreateDialogParamW(module_, MAKEINTRESOURCEW(kDialogId), nullptr, QuietProc, 0);
    EXPECT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
    return GetDlgItem(window_, kControlId);
  }
  // The lines the window's paint drew past their clip.
  std::vector<std::u16string> DrawnCut() {
    winsub::gdi::SetDrawingLog(true);
    winsub::host::ui::RenderWindow(window_);
    winsub::gdi::SetDrawingLog(false);
    std::vector<std::u16string> cut;
    for (const winsub::gdi::DrawRecord& d : winsub::gdi::DrawingLog())
      if (IsDrawnPastItsClip(d)) cut.push_back(d.text);
    return cut;
  }

  HWND window_ = nullptr;
  HMODULE module_ = nullptr;
};

TEST_F(UiCheckCutTest, ALabelOrAButtonTooNarrowForItsText) {
  struct Case {
    const char16_t* className;
    DWORD style;
    const char16_t* text;
    int16_t cx;
    bool cut;
  };
  const Case cases[] = {
      {u"STATIC", SS_LEFTNOWORDWRAP, u"Choose where the quality set is saved", 200, false},
      {u"STATIC", SS_LEFTNOWORDWRAP, u"Choose where the quality set is saved", 50, true},
      {u"BUTTON", BS_PUSHBUTTON, u"Overwrite Preset", 80, false},
      {u"BUTTON", BS_PUSHBUTTON, u"Overwrite Preset", 40, true},
      {u"BUTTON", BS_AUTOCHECKBOX, u"Save toner", 60, false},
      {u"BUTTON", BS_AUTOCHECKBOX, u"Save toner", 25, true},
      // A read-only summary box: without a scroll bar its lines past the bottom cannot be reached;
      // blank ones show nothing.
      {u"EDIT", ES_MULTILINE | ES_READONLY, u"Driver version: 9.01\r\n\r\n\r\n", 200, false},
      {u"EDIT", ES_MULTILINE | ES_READONLY, u"Driver version: 9.01\r\n--------\r\nAll rights reserved.", 200,
       true},
      {u"EDIT", ES_MULTILINE | ES_READONLY | WS_VSCROLL,
       u"Driver version: 9.01\r\n--------\r\nAll rights reserved.", 200, false},
  };
  for (const Case& c : cases) {
    HWND control = Show(c.className, c.style, c.text, c.cx);
    EXPECT_EQ(IsClipped(control, c.text), c.cut) << std::string(c.text, c.text + 8) << " " << c.cx;
    DestroyWindow(window_);
    window_ = nullptr;
    FreeLibrary(module_);
    module_ = nullptr;
  }
}

// A text box or a list whose lines run under its bottom cuts them unless a scroll bar reaches
// them: a list without a bar, and a box whose bar is planted with no travel, cut; a box whose
// own bar follows its lines, or whose lines fit, cuts nothing.
TEST_F(UiCheckCutTest, ABoxCutsLinesNoScrollBarReaches) {
  const char16_t* summary = u"Paper size: A4\r\nCopies: 1\r\nSort: Off\r\nStaple: Off";
  struct Case {
    const char16_t* className;
    DWORD style;
    int entries;         // list boxes: how many
    bool plantStillBar;  // the bar is set to a range its page covers
    bool cut;
  };
  const Case cases[] = {
      {u"EDIT", ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, false, false},
      {u"EDIT", ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, true, true},
      {u"LISTBOX", 0, 1, false, false},
      {u"LISTBOX", 0, 5, false, true},
      {u"LISTBOX", WS_VSCROLL, 5, false, false},
      {u"LISTBOX", WS_VSCROLL, 5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.className, c.className + 4) << " style 0x" << std::hex
                                    << c.style << std::dec << " entries " << c.entries << " plant "
                                    << c.plantStillBar);
    bool list = std::u16string(c.className) == u"LISTBOX";
    HWND control = Show(c.className, c.style, list ? u"" : summary, 200);
    for (int i = 0; i < c.entries; ++i)
      SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tray"));
    if (c.plantStillBar) {
      SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 5, 0, 0};
      SetScrollInfo(control, SB_VERT, &info, FALSE);
    }
    EXPECT_EQ(IsClipped(control, list ? u"" : summary), c.cut);
    DestroyWindow(window_);
    window_ = nullptr;
    FreeLibrary(module_);
    module_ = nullptr;
  }
}

// A line wider than its box (a list's entry, a line of an edit that does not wrap) is cut
// unless the box's own horizontal bar spans it; an edit that wraps cuts nothing across. The
// planted fault: a bar whose extent is shorter than the line.
TEST_F(UiCheckCutTest, ABoxCutsLinesWiderThanItWithNoHorizontalBar) {
  const char16_t* line = u"Upper tray: plain paper, A4, portrait, collated";
  struct Case {
    const char16_t* className;
    DWORD style;
    int extent;  // list boxes: the horizontal extent given, 0 for none
    bool cut;
  };
  const Case cases[] = {
      {u"LISTBOX", 0, 0, true},
      {u"LISTBOX", WS_HSCROLL, 0, true},
      {u"LISTBOX", WS_HSCROLL, 400, false},
      {u"LISTBOX", WS_HSCROLL, 90, true},
      {u"EDIT", ES_MULTILINE | ES_READONLY, 0, false},
      {u"EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL, 0, true},
      {u"EDIT", ES_MULTILINE | ES_READONLY | WS_HSCROLL, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.className, c.className + 4) << " style 0x" << std::hex
                                    << c.style << std::dec << " extent " << c.extent);
    bool list = std::u16string(c.className) == u"LISTBOX";
    HWND control = Show(c.className, c.style, list ? u"" : line, 60, 40);
    if (list) SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    if (c.extent > 0) SendMessageW(control, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(c.extent), 0);
    EXPECT_EQ(IsClipped(control, list ? u"" : line), c.cut);
    DestroyWindow(window_);
    window_ = nullptr;
    FreeLibrary(module_);
    module_ = nullptr;
  }
}

// A report list's cell ("Automatic tray") and its column header ("Paper type") in columns of the
// width given, in pixels.
TEST_F(UiCheckCutTest, AReportListCutsACellOrAHeaderInANarrowColumn) {
  for (int width : {120, 30}) {
    HWND list = Show(u"SysListView32", LVS_REPORT, u"", 200);
    char16_t tray[] = u"Automatic tray", paper[] = u"Paper type";
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = width;
    column.pszText = tray;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    column.pszText = paper;
    SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = tray;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    std::vector<std::u16string> cut = DrawnCut();
    if (width == 120) {
      EXPECT_TRUE(cut.empty()) << cut.size();
    } else {
      bool cell = false, header = false;
      for (const std::u16string& text : cut) {
        cell = cell || text == tray;
        header = header || text == paper;
      }
      EXPECT_TRUE(cell);
      EXPECT_TRUE(header);
    }
    DestroyWindow(window_);
    window_ = nullptr;
    FreeLibrary(module_);
    module_ = nullptr;
  }
}

}  // namespace
