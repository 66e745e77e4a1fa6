// Printer events and driver upgrades: the answers, the per-user INI a deletion clears, the
// rights a deletion falls back to, and the thread's identity around each event.
#include "ui64/entry/printer_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "ui64/entry/context_variant.h"
#include "ui_context_fixture.h"
#include "winsub/errors.h"
#include "winsub/security.h"

namespace {

// Sends printer events and driver upgrades to their workers for the sample printer and checks the
// answers, the spooler calls, the per-user INI and the thread's token. The tests seed printer data
// or INI entries first, run one worker call, then read the same places back. The fixture takes the
// INI path and section from a short-lived context, so the tests look where that context points.
class PrinterEventsTest : public UiContextTest {
 protected:
  PrinterEventsTest() : UiContextTest(kByTest) {}
  LPWSTR Name() { return const_cast<LPWSTR>(name_.c_str()); }
  // The per-user INI and section of the printer, as the calling user sees them.
  void UserIni(std::u16string* path, std::u16string* section) {
    PrinterContext* context = MakeContext(printer_);
    // A failed assertion leaves only this helper, with both strings still empty; the caller
    // therefore checks the path before it uses it.
    ASSERT_NE(context, nullptr);
    *path = UserIniPath(context);
    *section = PrinterNameWithServer(context);
    EndContext(context);
  }
  static bool Impersonating() {
    HANDLE token = nullptr;
    // The call fails when the thread carries no token of its own, which is read as not
    // impersonating. TRUE has the access check use the process's identity, so an impersonated
    // user's rights do not affect the answer.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return false;
    CloseHandle(token);
    return true;
  }
  std::u16string name_ = kUiPrinter;
};

TEST_F(PrinterEventsTest, UnknownEventsDoNothing) {
  for (INT code : {0, 5, 6, 7, 99, -1}) {
    // Counts are cleared for each code, so a zero below belongs to this event alone.
    winsub::spooler::ResetCallCounts();
    EXPECT_TRUE(PrinterEventWorker(Name(), code, 0, 0)) << code;
    EXPECT_EQ(winsub::spooler::CallCount("OpenPrinterW"), 0u) << code;
    EXPECT_EQ(winsub::spooler::CallCount("RevertToPrinterSelf"), 0u) << code;
  }
}

TEST_F(PrinterEventsTest, KnownEventsAnswer) {
  struct Case {
    INT code;
    BOOL answer;
  };
  const Case cases[] = {{PRINTER_EVENT_INITIALIZE, TRUE},
                        {PRINTER_EVENT_ADD_CONNECTION, TRUE},
                        {PRINTER_EVENT_DELETE_CONNECTION, TRUE},
                        {PRINTER_EVENT_DELETE, TRUE}};
  for (const Case& c : cases) {
    EXPECT_EQ(PrinterEventWorker(Name(), c.code, 0, 0), c.answer) << c.code;
    // The install marker must be back at 0 after each event, whatever work it did.
    EXPECT_EQ(InstallWorkActive(), 0) << c.code;
  }
  // With a missing printer the two setup events fail, while both deletions still answer TRUE.
  std::u16string missing = u"No such printer";
  EXPECT_FALSE(PrinterEventWorker(const_cast<LPWSTR>(missing.c_str()), PRINTER_EVENT_INITIALIZE, 0, 0));
  EXPECT_FALSE(PrinterEventWorker(const_cast<LPWSTR>(missing.c_str()), PRINTER_EVENT_ADD_CONNECTION, 0, 0));
  EXPECT_TRUE(PrinterEventWorker(const_cast<LPWSTR>(missing.c_str()), PRINTER_EVENT_DELETE, 0, 0));
  EXPECT_TRUE(PrinterEventWorker(const_cast<LPWSTR>(missing.c_str()), PRINTER_EVENT_DELETE_CONNECTION, 0, 0));
}

TEST_F(PrinterEventsTest, UpgradeTakesLevelOneOnly) {
  DRIVER_UPGRADE_INFO_1 info = {Name(), nullptr};
  struct Case {
    DWORD level;
    bool withInfo;
    BOOL answer;
  };
  const Case cases[] = {{2, true, FALSE}, {1, false, FALSE}, {0, true, FALSE}, {1, true, TRUE}};
  for (const Case& c : cases) {
    // Clearing the error first proves that a refused call set ERROR_INVALID_PARAMETER itself.
    SetLastError(0);
    EXPECT_EQ(UpgradePrinterWorker(c.level, c.withInfo ? reinterpret_cast<LPBYTE>(&info) : nullptr), c.answer)
        << c.level;
    if (!c.answer) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.level;
    }
  }
}

TEST_F(PrinterEventsTest, DeleteWithUseRightsOnlyStillCleansUp) {
  test_machine::SetAdministrator(false);
  std::u16string iniPath, section;
  UserIni(&iniPath, &section);
  ASSERT_FALSE(iniPath.empty());
  // The INI's folder must exist before the writes; cutting at the last backslash leaves the path
  // without the file name.
  ASSERT_TRUE(test_machine::MakeDriveDirectory(iniPath.substr(0, iniPath.rfind(u'\\'))));
  ASSERT_TRUE(IniPutString(section.c_str(), u"BatchInstallDone", u"1", iniPath.c_str()));
  ASSERT_TRUE(IniPutString(section.c_str(), u"DrvInstVersion", u"9.01", iniPath.c_str()));
  EXPECT_TRUE(PrinterEventWorker(Name(), PRINTER_EVENT_DELETE, 0, 0));
  // The default is -1, so 0 means the entry no longer holds the 1 written above and did not just
  // fall back to the default.
  EXPECT_EQ(IniGetInt(section.c_str(), u"BatchInstallDone", -1, iniPath.c_str()), 0u);
  WCHAR version[32];
  IniGetString(section.c_str(), u"DrvInstVersion", u"<none>", version, 32, iniPath.c_str());
  EXPECT_EQ(std::u16string(version), u"");
}

TEST_F(PrinterEventsTest, AddConnectionAfterABatchInstallInstallsNothing) {
  DWORD done = 1;
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"BatchInstallDone"), REG_BINARY,
                            reinterpret_cast<BYTE*>(&done), sizeof done),
            ERROR_SUCCESS);
  // The log is emptied after the seeding, because the SetPrinterDataW above would otherwise count
  // as a write of the event.
  winsub::spooler::ResetCallLog();
  EXPECT_TRUE(PrinterEventWorker(Name(), PRINTER_EVENT_ADD_CONNECTION, 0, 0));
  for (const auto& call : winsub::spooler::CallLog())
    EXPECT_EQ(call.function.rfind("Set", 0), std::string::npos);
}

TEST_F(PrinterEventsTest, IdentityAfterEachEventEqualsTheOneBefore) {
  // The plain pass catches an event that leaves an impersonation behind; the second catches one
  // that reverts and does not restore the caller's token.
  for (bool impersonating : {false, true}) {
    if (impersonating) {
      ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    }
    for (INT code : {PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_DELETE, PRINTER_EVENT_ADD_CONNECTION,
                     PRINTER_EVENT_DELETE_CONNECTION}) {
      PrinterEventWorker(Name(), code, 0, 0);
      EXPECT_EQ(Impersonating(), impersonating) << code;
    }
    if (impersonating) RevertToSelf();
  }
}

}  // namespace
