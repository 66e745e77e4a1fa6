// A context of the sample printer and one page window of the dialog class holding it, which the
// context's page table lists alone: the ground of the control-kind tests.
#pragma once
#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "ui_context_fixture.h"
#include "winsub/ui_script.h"
#include "winsub/user.h"

class OnePageTest : public UiContextTest {
 protected:
  OnePageTest() : UiContextTest(kByTest) {}
  // The context and the page window (at the screen's top-left) of page pageId.
  void OpenPage(WORD pageId, DWORD style, int width, int height) {
    winsub::user::ResetScript();
    context_ = InterfaceContext(printer_);
    ASSERT_NE(context_, nullptr);
    page_.pageId = pageId;
    page_.window = CreateWindowExW(0, u"#32770", u"page", style, 0, 0, width, height, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(page_.window, nullptr);
    SetWindowLongPtrW(page_.window, DWLP_USER, reinterpret_cast<LONG_PTR>(context_));
    savedPages_ = context_->pages;
    pages_ = {1, &page_};
    context_->pages = &pages_;
  }
  void TearDown() override {
    if (page_.window) DestroyWindow(page_.window);
    if (context_) context_->pages = savedPages_;
    DestroyContext();
    winsub::user::ResetScript();
    UiContextTest::TearDown();
  }

  PageRecord page_{};
  TableVector<PageRecord> pages_{};
  TableVector<PageRecord>* savedPages_ = nullptr;
};
