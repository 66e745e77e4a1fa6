// The sheet's pages and the dialog procedure driven through real windows: which pages a sheet
// gets, the save-preset buttons on the frame, the end of a modal dialog and the colour
// messages' answer.
#include "ui64/sheet/sheet_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sheet_fixture.h"
#include "test_machine.h"
#include "ui64/change/control_values.h"
#include "ui64/sheet/sheet_session.h"
#include "winsub/commctrl.h"

namespace {

// The sample model again, with one rule more: the edit page hides while the paper is A4 (the
// default).
std::string ModelHidingEditPage() {
  // Binary mode passes the sample's bytes on unchanged, line ends included, so the installed model
  // differs from the sample only by the appended rule.
  std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text + "\n*Exclusive: {\n  RPD_IDD_EDIT IsA4 NULL NULL NULL NULL NULL NULL\n}\n";
}

using SheetPagesTest = SheetTest;

// The sheet runs modally inside RunSheet, so the tab order can be read only from a step queued
// beforehand. That step also cancels the sheet, which lets RunSheet return and gives the
// CPSUI_CANCEL expected below.
TEST_F(SheetPagesTest, DocumentSheetShowsTemplatedPagesTheDescriptionDoesNotHide) {
  struct Case {
    bool hideEditPage;
    std::vector<WORD> templates;
    std::vector<WORD> shown;
  };
  // The hiding case stays last because it replaces the context, and a case after it would run on
  // the changed model.
  const Case cases[] = {
      {false, {1001, 1002, 1003}, {1001, 1002, 1003}},
      // A device page's template and a page without a template change nothing.
      {false, {1001, 1003, 1011}, {1001, 1003}},
      {true, {1001, 1002, 1003}, {1001, 1002}},
  };
  for (const Case& c : cases) {
    if (c.hideEditPage) {
      DestroyContext();
      ASSERT_TRUE(test_machine::InstallDriver(u"Hiding driver", ModelHidingEditPage()));
      ASSERT_TRUE(test_machine::AddPrinter(u"Hiding", u"Hiding driver"));
      ASSERT_NO_FATAL_FAILURE(ReplaceContext(Open(u"Hiding")));
    }
    // The module is loaded into whichever context is current, so this has to follow the
    // replacement above.
    UseResourceModule(c.templates);
    std::vector<WORD> seen;
    winsub::host::ui::QueueStep([&](HWND sheet) {
      seen = TabPages(sheet);
      winsub::host::ui::PressSheetButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(RunSheet(kDocumentSheet), CPSUI_CANCEL);
    EXPECT_EQ(seen, c.shown);
    EXPECT_EQ(pagesAdded_, static_cast<int>(c.shown.size()));
  }
}

// Each case takes a different way to having no dialog template. CreateSheetPages must then report
// 0 pages and leave no page handles or windows behind.
TEST_F(SheetPagesTest, WithoutUsableResourceModuleNoPageIsAddedAndNothingIsLeft) {
  struct Case {
    const char* what;
    std::string moduleBytes;  // empty: no module at all
  };
  winsub::host::ResourceModuleBuilder stringsOnly;
  AddStrings(stringsOnly);
  const Case cases[] = {
      {"no module", ""},
      {"damaged module", "not a module at all"},
      {"module without templates", winsub::host::BuildResourceModule(stringsOnly)},
  };
  long long windowsBefore = winsub::user::LiveWindows();
  for (const Case& c : cases) {
    // LoadModule frees a module the context still holds, so the handle is cleared after it is
    // freed here. Otherwise it would be freed twice, and the first case would not really be
    // without a module.
    if (context_->resourceModule) FreeLibrary(context_->resourceModule);
    context_->resourceModule = nullptr;
    if (!c.moduleBytes.empty()) LoadModule(c.moduleBytes);
    // A value CreateSheetPages is not expected to return, so the 0 checked below shows that the
    // sheet function ran and added nothing.
    pagesAdded_ = -1;
    RunSheet(kDocumentSheet);
    EXPECT_EQ(pagesAdded_, 0) << c.what;
    EXPECT_EQ(winsub::controls::LivePropertySheetPages(), 0) << c.what;
    EXPECT_EQ(winsub::user::LiveWindows(), windowsBefore) << c.what;
  }
}

// The deferred layout of a new page: children reaching past the client less 3 are scaled into
// it (left and right by width over the largest right, top and bottom likewise), children that
// fit stay; every child is shown, the page enabled and no longer initialising.
TEST_F(SheetPagesTest, TheDeferredLayoutScalesTheChildrenIntoThePage) {
  struct Case {
    const char* what;
    RECT second;  // the second child; the first lies at 10, 10 - 60, 40
    RECT firstAfter, secondAfter;
  };
  // The page below is 103 by 83, which leaves 100 by 80 for the children. In the first case the
  // second child ends exactly on that limit and nothing moves. Too wide: the largest right is 200,
  // so horizontal edges are multiplied by 100/200 (10 to 5, 60 to 30, 200 to 100) while vertical
  // ones stay. Too tall: the largest bottom is 160, so vertical edges are multiplied by 80/160 (40
  // to 20, 160 to 80).
  const Case cases[] = {
      {"fits", {50, 50, 100, 80}, {10, 10, 60, 40}, {50, 50, 100, 80}},
      {"too wide", {50, 20, 200, 40}, {5, 10, 30, 40}, {25, 20, 100, 40}},
      {"too tall", {20, 50, 40, 160}, {10, 5, 60, 20}, {20, 25, 40, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The page starts disabled and its children are made without WS_VISIBLE, so the checks at the
    // end can pass only if the layout enables and shows them.
    HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP | WS_DISABLED, 0, 0, 103, 83, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    auto child = [&](const RECT& r) {
      return CreateWindowExW(0, u"STATIC", u"", WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             page, nullptr, nullptr, nullptr);
    };
    HWND first = child(RECT{10, 10, 60, 40});
    HWND second = child(c.second);
    Session()->pageInitialising = 1;
    FitPageChildren(context_, page);
    auto rectOf = [&](HWND window) {
      RECT rect{};
      GetWindowRect(window, &rect);
      // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points brings it
      // into the page's client area, where the expected values are given.
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
      return rect;
    };
    for (auto [window, expected] : {std::pair{first, c.firstAfter}, std::pair{second, c.secondAfter}}) {
      RECT rect = rectOf(window);
      EXPECT_EQ(rect.left, expected.left);
      EXPECT_EQ(rect.top, expected.top);
      EXPECT_EQ(rect.right, expected.right);
      EXPECT_EQ(rect.bottom, expected.bottom);
      // IsWindowVisible is false for a child while its parent is hidden, as this page is, so the
      // child's own style bit counts too.
      EXPECT_TRUE(IsWindowVisible(window) || (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE));
    }
    EXPECT_TRUE(IsWindowEnabled(page));
    EXPECT_EQ(Session()->pageInitialising, 0u);
    DestroyWindow(page);
  }
}

// The module does hold a template for the page, and the direct call bypasses SheetUi, which would
// have set the callback. The second call covers a null context.
TEST_F(SheetPagesTest, NoPagesWithoutTheSheetCallback) {
  UseResourceModule({1001});
  EXPECT_EQ(CreateSheetPages(context_, kDocumentSheet), 0);
  EXPECT_EQ(CreateSheetPages(nullptr, kDocumentSheet), 0);
}

TEST_F(SheetPagesTest, SavePresetButtonsReplaceOrJoinOk) {
  struct Case {
    DWORD wanted;
    WORD okBecomes;
    const std::u16string* okText;
    bool newButton;
  };
  // The two top change bits ask for the buttons: 0x80000000 for saving as new, 0x40000000 for
  // overwriting. A single request turns OK into that button; with both, OK becomes the overwrite
  // button and a further one is added for saving as new.
  const Case cases[] = {
      {0xC0000000, kCommandOverwritePreset, &kOverwriteText, true},
      {0x80000000, kCommandSaveNewPreset, &kSaveNewText, false},
      {0x40000000, kCommandOverwritePreset, &kOverwriteText, false},
  };
  UseResourceModule({1001});
  // The preset module asks for the buttons of a context that is bound already.
  InitPageSession(context_, nullptr);
  for (const Case& c : cases) {
    // The previous case leaves 0x00800000 set, which would satisfy the check after the run by
    // itself, so every case starts from no bits.
    ClearChangeBits(context_, 0xFFFFFFFF);
    MarkChanged(context_, c.wanted);
    RECT okBefore{}, okAfter{}, cancel{}, added{};
    bool oldOkGone = false;
    std::u16string okText, addedText;
    winsub::host::ui::QueueStep([&](HWND sheet) {
      HWND ok = GetDlgItem(sheet, c.okBecomes);
      oldOkGone = GetDlgItem(sheet, IDOK) == nullptr;
      okText = winsub::host::ui::Read(ok).text;
      GetWindowRect(ok, &okAfter);
      GetWindowRect(GetDlgItem(sheet, IDCANCEL), &cancel);
      // OK has already changed when the step runs, so its former place is worked out from Cancel:
      // 75 wide, ending 6 to the left of it.
      okBefore = {cancel.left - 6 - 75, cancel.top, cancel.left - 6, cancel.bottom};
      HWND extra = c.newButton ? GetDlgItem(sheet, kCommandSaveNewPreset) : nullptr;
      if (extra) {
        GetWindowRect(extra, &added);
        addedText = winsub::host::ui::Read(extra).text;
      }
      winsub::host::ui::PressSheetButton(sheet, IDCANCEL);
    });
    RunSheet(kDocumentSheet);
    EXPECT_TRUE(oldOkGone);
    EXPECT_EQ(okText, *c.okText);
    // OK keeps its right edge and grows by a third.
    EXPECT_EQ(okAfter.right, okBefore.right);
    EXPECT_EQ(okAfter.right - okAfter.left, 100);
    // The requests are used up by the sheet: both top bits are gone and 0x00800000 is set in their
    // place.
    EXPECT_EQ(GetChangeState(context_) & 0xC0800000, 0x00800000u);
    if (!c.newButton) continue;
    EXPECT_EQ(addedText, kSaveNewText);
    // The added button lies as far left of OK as OK lies left of Cancel. With Cancel at 300, OK
    // spans 194 to 294, and the new button starts at 2 * 194 - 300 = 88 and ends at 188, again
    // leaving a gap of 6.
    EXPECT_EQ(added.left, 2 * okAfter.left - cancel.left);
    EXPECT_EQ(added.top, cancel.top);
    EXPECT_EQ(added.right - added.left, 100);
  }
}

// A dialog of the page table run modally with the dialog procedure, as the sub-dialog opener
// runs it.
class ModalDialogTest : public SheetTest {
 protected:
  // The page id goes into the context as well as selecting the template. The context itself
  // reaches DialogProc as the lParam of WM_INITDIALOG, and the result is the value the dialog was
  // ended with.
  INT_PTR Run(WORD pageId) {
    context_->currentPageId = pageId;
    return DialogBoxParamW(context_->resourceModule, MAKEINTRESOURCEW(pageId), nullptr, &DialogProc,
                           reinterpret_cast<LPARAM>(context_));
  }
};

TEST_F(ModalDialogTest, EndsWithTheCommandAndTheAcceptFlagForgettingItsWindows) {
  struct Case {
    WORD command;
    DWORD accepted;
  };
  const Case cases[] = {{IDOK, 1}, {IDCANCEL, 0}, {IDYES, 1}, {IDNO, 0}, {IDCLOSE, 1}};
  const WORD dialog = kPage_RPD_IDD_DIALOG_UNIT;
  UseResourceModule({dialog});
  for (const Case& c : cases) {
    // Neither possible answer is 7, so a refusal too has to write its 0 rather than leave the flag
    // alone.
    context_->workArea->dialogAcceptedFlag = 7;
    bool hadWindow = false;
    winsub::host::ui::QueueStep([&](HWND window) {
      // Checked before the command is sent, because ending the dialog clears the window from the
      // page record.
      hadWindow = Page(dialog)->window == window;
      SendMessageW(window, WM_COMMAND, c.command, 0);
    });
    EXPECT_EQ(Run(dialog), c.command);
    EXPECT_TRUE(hadWindow);
    EXPECT_EQ(context_->workArea->dialogAcceptedFlag, c.accepted) << c.command;
    const PageRecord* page = Page(dialog);
    // The page record outlives the dialog, so a handle kept in it or in its control rows would
    // refer to a destroyed window.
    EXPECT_EQ(page->window, nullptr);
    for (int16_t i = 0; i < page->controlCount; ++i) EXPECT_EQ(page->controls[i].window, nullptr);
  }
}

TEST_F(ModalDialogTest, OkWaitsForAQueuedNumericAlert) {
  const WORD dialog = kPage_RPD_IDD_DIALOG_UNIT;
  UseResourceModule({dialog});
  bool openAfterFirstOk = false;
  winsub::host::ui::QueueStep([&](HWND window) {
    // The alert is posted and so waits in the queue, while the OK after it is sent and handled at
    // once. The dialog therefore meets OK with the alert still pending and has to stay open.
    PostMessageW(window, kMessageDeferredAlert, Page(dialog)->controls[0].controlId, 0);
    SendMessageW(window, WM_COMMAND, IDOK, 0);
    openAfterFirstOk = IsWindow(window) && winsub::user::ModalWindow() == window;
  });
  // The second OK is what finally ends the dialog and lets Run return.
  winsub::host::ui::QueueStep([&](HWND window) { SendMessageW(window, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(Run(dialog), IDOK);
  EXPECT_TRUE(openAfterFirstOk);
}

// The last argument is 0, so the procedure never receives a context for this window. The context
// here only supplies the module with the template, and Cancel must still close the dialog with its
// own id as the result.
TEST_F(ModalDialogTest, WindowWithoutContextStillEnds) {
  const WORD dialog = kPage_RPD_IDD_DIALOG_UNIT;
  UseResourceModule({dialog});
  winsub::host::ui::QueueStep([&](HWND window) { SendMessageW(window, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(DialogBoxParamW(context_->resourceModule, MAKEINTRESOURCEW(dialog), nullptr, &DialogProc, 0),
            IDCANCEL);
}

}  // namespace
