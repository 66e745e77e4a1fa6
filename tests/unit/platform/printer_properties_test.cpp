// The spooler's dialog calls over the configuration file's property sheets: PrinterProperties
// with and without the right to change the printer, DocumentPropertiesW with DM_PROMPT, and
// SetPrinterW's directory publication.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/host/user_host.h"
#include "winsub/modules.h"
#include "winsub/prsht.h"
#include "winsub/resource_builder.h"
#include "winsub/spooler.h"
#include "winsub/ui_script.h"

namespace ui = winsub::host::ui;

namespace {
// Each test queues what the user will press, then makes the spooler call that opens the sheet,
// because the call does not return until the sheet is closed. The fixture installs a printer whose
// driver has the configuration file KOLTUI.DLL, and talks to that file through exported functions:
// one sets how the next sheet behaves, another returns the flags the file was last given. The open
// printer handle is kept in printer_, so that TearDown closes whatever a test leaves behind.
constexpr WORD kPageTemplate = 100;

class PrinterPropertiesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Clears the UI script and the publication log, so that a step or an entry from an earlier
    // test in the same process cannot count here. The publication test compares the whole log.
    winsub::user::ResetScript();
    winsub::spooler::ResetPublicationLog();
    ASSERT_TRUE(test_machine::InstallDriver(u"Sheet Driver", "model"));
    ASSERT_TRUE(test_machine::AddPrinter(u"Office", u"Sheet Driver"));
    ASSERT_TRUE(winsub::host::InstallFile(SHEET_CONFIG_PATH, test_machine::kDriverDir + u"KOLTUI.DLL"));
    winsub::host::ResourceModuleBuilder builder;
    winsub::user::DialogTemplate page;
    page.style = WS_CHILD | DS_CONTROL;
    page.cx = 200;
    page.cy = 100;
    winsub::host::AddDialog(builder, {kPageTemplate, u""}, page);
    ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\Windows\\System32\\SHEETPAGES.DLL",
                                             winsub::host::BuildResourceModule(builder)));
    // Held for the test, so that what the configuration file remembers outlives each call.
    config_ = LoadLibraryW((test_machine::kDriverDir + u"KOLTUI.DLL").c_str());
    ASSERT_NE(config_, nullptr);
    // The exports are looked up by name. The asserts below stop the test before a missing one
    // could be called through a null pointer.
    setUp_ = winsub::ProcAs<void (*)(int, int)>(GetProcAddress(config_, "SheetConfigSetUp"));
    lastFlags_ = winsub::ProcAs<DWORD (*)()>(GetProcAddress(config_, "SheetConfigLastFlags"));
    ASSERT_NE(setUp_, nullptr);
    ASSERT_NE(lastFlags_, nullptr);
  }
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    // Has to run before FreeLibrary, since the function lives in the module being freed. A file
    // without this export is simply skipped.
    if (auto release = winsub::ProcAs<void (*)()>(GetProcAddress(config_, "SheetConfigRelease"))) release();
    FreeLibrary(config_);
    test_machine::SetAdministrator(false);
    // Applies to every test of the fixture: an error recorded while the script ran fails the test
    // even if its own checks passed.
    EXPECT_TRUE(winsub::user::RecordedErrors().empty());
    MachineTest::TearDown();
  }
  // Sets the user's role before opening, so that the handle is opened under that role. It
  // overwrites printer_ without closing it, so a caller that opens in a loop must close the old
  // handle first.
  HANDLE OpenAs(bool administrator) {
    test_machine::SetAdministrator(administrator);
    printer_ = test_machine::OpenPrinterHandle(u"Office", administrator);
    return printer_;
  }
  // Only queues the press, so it must come before the call that shows the sheet. The button is
  // captured by value because the step runs after Press has returned.
  static void Press(int button) {
    ui::QueueStep([button](HWND sheet) { EXPECT_TRUE(ui::PressSheetButton(sheet, button)); });
  }

  HMODULE config_ = nullptr;
  void (*setUp_)(int, int) = nullptr;
  DWORD (*lastFlags_)() = nullptr;
  HANDLE printer_ = nullptr;
};

TEST_F(PrinterPropertiesTest, DeviceSheetWithoutPermissionForAUserWhoMayNotChangeThePrinter) {
  struct Case {
    bool administrator;
    DWORD flags;
  };
  // An administrator's sheet gets flags 0 and another user's gets DPS_NOPERMISSION, yet both calls
  // succeed: a missing right changes the sheet but does not prevent it.
  for (const Case c : {Case{true, 0}, Case{false, DPS_NOPERMISSION}}) {
    SCOPED_TRACE(c.administrator);
    setUp_(1, 0);
    ASSERT_NE(OpenAs(c.administrator), nullptr);
    Press(IDOK);
    EXPECT_TRUE(winsub::spooler::PrinterProperties(nullptr, printer_));
    EXPECT_EQ(lastFlags_(), c.flags);
    ClosePrinter(printer_);
    // Nulled so that TearDown does not close the same handle again.
    printer_ = nullptr;
  }
}

TEST_F(PrinterPropertiesTest, FalseWhenNoSheetCanBeShown) {
  // With no page to add there is no sheet, so no press is queued.
  setUp_(0, 0);
  ASSERT_NE(OpenAs(true), nullptr);
  EXPECT_FALSE(winsub::spooler::PrinterProperties(nullptr, printer_));
  // A configuration file without the export shows nothing either.
  ASSERT_TRUE(winsub::host::InstallFile(STUB_CONFIG_PATH, test_machine::kDriverDir + u"KOLTUI.DLL"));
  EXPECT_FALSE(winsub::spooler::PrinterProperties(nullptr, printer_));
}

TEST_F(PrinterPropertiesTest, PromptAnswersAsTheUserLeftTheDocumentSheet) {
  struct Case {
    int addPage;
    int reportAtDestroy;  // the sheet reports a result, as after an Apply
    int button;
    LONG answer;
  };
  // The third row is the special one: Cancel after a reported result still answers IDOK, because
  // the changes were already applied. In the last row no page is added, and the answer is -1.
  const Case cases[] = {
      {1, 0, IDOK, IDOK}, {1, 0, IDCANCEL, IDCANCEL}, {1, 1, IDCANCEL, IDOK}, {0, 0, 0, -1}};
  ASSERT_NE(OpenAs(true), nullptr);
  std::u16string name = u"Office";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    setUp_(c.addPage, c.reportAtDestroy);
    // Button 0 queues nothing, since no sheet would come to use up the step.
    if (c.button) Press(c.button);
    std::vector<BYTE> out(1024);
    DWORD mode = DM_PROMPT | DM_OUT_BUFFER;
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                  nullptr, mode),
              c.answer);
    // The mode reaches the configuration file unchanged, even in the row where no sheet is shown.
    EXPECT_EQ(lastFlags_(), mode);
  }
}

TEST_F(PrinterPropertiesTest, DirectoryPublicationIsAcceptedAndNoted) {
  struct Case {
    bool administrator;
    DWORD action;
    BOOL answer;
    DWORD error;
  };
  // The last row repeats an action accepted in the first, so only the missing right can be what
  // refuses it.
  const Case cases[] = {{true, DSPRINT_UPDATE, TRUE, 0},
                        {true, DSPRINT_PUBLISH, TRUE, 0},
                        {true, 8, FALSE, ERROR_INVALID_PARAMETER},
                        {false, DSPRINT_UPDATE, FALSE, ERROR_ACCESS_DENIED}};
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ASSERT_NE(OpenAs(c.administrator), nullptr);
    PRINTER_INFO_7W info = {nullptr, c.action};
    SetLastError(0);
    EXPECT_EQ(SetPrinterW(printer_, 7, reinterpret_cast<LPBYTE>(&info), 0), c.answer);
    if (c.answer) {
      // Only accepted calls are expected in the log, as printer name and decimal action. The rows
      // give "Office 2" and then "Office 1", so a refused call that was noted would fail the
      // comparison after the loop.
      expected.push_back("Office " + std::to_string(c.action));
    } else {
      EXPECT_EQ(GetLastError(), c.error);
    }
    ClosePrinter(printer_);
    printer_ = nullptr;
  }
  EXPECT_EQ(winsub::spooler::PublicationLog(), expected);
  // Levels other than 2 and 7 stay refused.
  ASSERT_NE(OpenAs(true), nullptr);
  // The handle is an administrator's, so the refusal comes from the level and not from a missing
  // right.
  EXPECT_FALSE(SetPrinterW(printer_, 5, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}
}  // namespace
