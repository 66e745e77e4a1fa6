// The progress window of an interactive device acquisition: the status dialog with the
// acquisition message, shown and closed through the interface DLL's variant.
#include "ui64/dialogs/bidi_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/resource_strings.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "ui64/entry/context_variant.h"
#include "ui_context_fixture.h"
#include "winsub/host/user_host.h"
#include "winsub/resource_builder.h"
#include "winsub/user.h"

namespace {

// SetUp gives the template's static control this id and no text, so whatever ItemText reads back
// from it was put there by the code under test.
constexpr DWORD kBidiStatusTextItem = 5005;
constexpr char16_t kBidiProgressText[] = u"Reading the printer's configuration";

// Both tests need the message string and the dialog template from one module; a fatal failure in
// SetUp keeps the test body from running without them.
class BidiProgressTest : public UiContextTest {
 protected:
  void SetUp() override {
    // A fatal assertion in the base SetUp returns only from that function; the wrapper makes this
    // one stop too, before context_ is used.
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    // A resource module with the status dialog and the acquisition message.
    winsub::host::ResourceModuleBuilder builder;
    ASSERT_TRUE(winsub::host::AddString(builder, kMessage_BidiProgress, kBidiProgressText));
    winsub::user::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    dialog.cx = 200;
    dialog.cy = 60;
    winsub::user::DialogControl text;
    text.style = WS_CHILD | WS_VISIBLE;
    text.cx = 180;
    text.cy = 12;
    text.id = kBidiStatusTextItem;
    text.className = u"STATIC";
    dialog.controls.push_back(text);
    winsub::host::AddDialog(builder, {kPage_RPD_IDD_DLG_STATUS, {}}, dialog);
    const std::u16string path = u"C:\\drivers\\KOLTSTAT.DLL";
    // The module file has to be on the drive before GetResourceModuleAt is given its path.
    ASSERT_TRUE(test_machine::WriteDriveFile(path, winsub::host::BuildResourceModule(builder)));
    ASSERT_NE(GetResourceModuleAt(context_, path.c_str()), nullptr);
  }
  static std::u16string ItemText(HWND window) {
    // The buffer starts zeroed and its 128 characters are well above the message's 35, so a
    // mismatch is never due to truncation.
    WCHAR text[128] = {};
    GetDlgItemTextW(window, kBidiStatusTextItem, text, 128);
    return text;
  }
};

TEST_F(BidiProgressTest, TheVariantShowsAndClosesTheStatusDialog) {
  const LibraryVariant* variant = InterfaceLibraryVariant();
  // Both entries are checked before the first call, since calling through a null pointer would end
  // the whole test run instead of failing one test.
  ASSERT_NE(variant->showBidiProgress, nullptr);
  ASSERT_NE(variant->closeBidiProgress, nullptr);
  HWND window = variant->showBidiProgress(context_, nullptr, kMessage_BidiProgress);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ItemText(window), kBidiProgressText);
  EXPECT_EQ(winsub::user::DialogTemplateId(window), kPage_RPD_IDD_DLG_STATUS);
  variant->closeBidiProgress(context_, window);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(BidiProgressTest, ShowBidiProgressUsesTheAcquisitionMessage) {
  HWND window = ShowBidiProgress(context_, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ItemText(window), kBidiProgressText);
  // The window was opened with context_ but is closed with a null context: closing must work from
  // the window handle alone.
  CloseBidiProgress(nullptr, window);
  EXPECT_FALSE(IsWindow(window));
  // Closing nothing is harmless.
  CloseBidiProgress(nullptr, nullptr);
}

}  // namespace
