// The deployment's spool folder under failed and cut writes: the folder goes into printer data
// and its keys are consumed from the deployment INI. After every run of the fault matrix the
// printer holds the old state, the new one, or the folder stored with its keys still waiting,
// which the next installation finishes; a run that did not finish answers 0.
#include <gtest/gtest.h>

#include <string>

#include "context/printer_context.h"
#include "faults.h"
#include "foundation/ini_access.h"
#include "test_machine.h"
#include "ui64/install/deployment.h"
#include "ui_context_fixture.h"
#include "winsub/spooler.h"

namespace deployment_faults_test {

namespace {

constexpr char16_t kIni[] = u"C:\\Windows\\System32\\KOLT.ini";
constexpr char16_t kAbsent[] = u"<absent>";

// What the printer holds: its spool folder and whether the deployment's key still waits.
struct SpoolState {
  std::u16string folder;
  bool keyWaits;
  bool operator==(const SpoolState& other) const = default;
};

class DeploymentFaultsTest : public UiContextTest {
 protected:
  void PrepareMachine() override { ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\spool")); }
  // The printer as a deployment finds it: no folder, the key waiting.
  void Reset() {
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SpoolDirectory"));
    ASSERT_TRUE(IniPutString(kUiPrinter, u"SpoolDirectory", u"%SYSTEMDRIVE%\\spool", kIni));
  }
  SpoolState State() {
    WCHAR text[300] = {};
    DWORD needed = 0;
    DWORD result = GetPrinterDataW(printer_, const_cast<LPWSTR>(u"SpoolDirectory"), nullptr,
                                   reinterpret_cast<LPBYTE>(text), sizeof text - sizeof(WCHAR), &needed);
    WCHAR key[300] = {};
    IniGetString(kUiPrinter, u"SpoolDirectory", kAbsent, key, 300, kIni);
    return {result == ERROR_SUCCESS ? std::u16string(text) : std::u16string(kAbsent),
            key != std::u16string(kAbsent)};
  }
  int Apply() { return ApplySpoolDirectorySettings(kIni, kUiPrinter, context_, 0); }
};

TEST_F(DeploymentFaultsTest, TheSpoolFolderIsStoredBeforeItsKeysAreConsumed) {
  const SpoolState old = {kAbsent, true};
  const SpoolState done = {u"C:\\spool", false};
  const SpoolState waiting = {u"C:\\spool", true};
  for (const WriterFaultRow& row : kWriterFaultMatrix) {
    SCOPED_TRACE(row.what);
    Reset();
    int answer = -1;
    auto check = [&] {
      SpoolState state = State();
      EXPECT_TRUE(state == old || state == done || state == waiting)
          << "folder " << std::string(state.folder.begin(), state.folder.end()) << " key " << state.keyWaits;
      if (row.fault.kind != FaultKind::kKillBeforeWrite && state != done) EXPECT_EQ(answer, 0);
      // The next installation finishes what this one left.
      if (state != done) {
        EXPECT_EQ(Apply(), 1);
        EXPECT_EQ(State(), done);
      }
      Reset();
    };
    FaultLoopResult result = FailEach(
        row.fault,
        [&] {
          answer = Apply();
          return answer == 1;
        },
        check);
    EXPECT_TRUE(result.succeeded);
  }
}

}  // namespace

}  // namespace deployment_faults_test
