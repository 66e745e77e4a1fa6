// DEVMODE conversion: the size answers and errors, the driver default, conversion of a
// printer never set up, and the install flag on every exit and thread.
#include "ui64/entry/convert_devmode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "ui64/entry/context_variant.h"
#include "ui64/entry/document_properties.h"
#include "ui64/session/devmode_sizes.h"
#include "ui_fixture.h"
#include "winsub/errors.h"

namespace {

// Marker put in the last error before a call. Finding it again afterwards shows that the call set
// no error of its own.
constexpr DWORD kUntouched = 4242;

// Each test fills DEVMODE buffers, calls ConvertDevModeWorker with the name from Name(), and then
// asks InstallWorkActive() whether the calling thread still counts as installing.
class ConvertDevmodeTest : public UiTest {
 protected:
  // The pointer leads into name_'s own buffer, so a test that wants another printer assigns name_
  // before the call and leaves it alone until the call returns.
  LPWSTR Name() { return const_cast<LPWSTR>(name_.c_str()); }
  std::u16string name_ = kUiPrinter;
};

TEST_F(ConvertDevmodeTest, SizeAnswers) {
  // The needed member is compared only when withNeeded is set, so the 0 in the row without a size
  // pointer is a filler.
  struct Case {
    DWORD mode;
    LONG size;
    bool withNeeded;
    int answer;
    DWORD error;
    LONG needed;
  };
  // The first two rows are one byte short: 3.51 needs 188 + 1016 = 1204 and gets 1203, the current
  // form needs 220 + 1016 = 1236 and gets 1235. Both fail, yet the size comes back corrected.
  const Case cases[] = {
      {CDM_CONVERT351, 1203, true, 0, ERROR_INSUFFICIENT_BUFFER, 1204},
      {CDM_DRIVER_DEFAULT, 1235, true, 0, ERROR_INSUFFICIENT_BUFFER, 1236},
      {CDM_CONVERT, 1236, false, 0, ERROR_INVALID_PARAMETER, 0},
      // Modes conversion does not know leave the last error alone.
      {3, 1236, true, 2, kUntouched, 1236},
      {99, 1236, true, 2, kUntouched, 1236},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> in = DevmodeBuffer(), out = DevmodeBuffer();
    // The input is the printer's own DEVMODE, so a refusal comes from the size, the missing
    // pointer or the mode and not from bad input.
    ASSERT_EQ(DocumentPropertiesWorker(nullptr, printer_, nullptr, AsDevmode(in), nullptr, DM_OUT_BUFFER), 1);
    // The size goes both ways: the caller's buffer size in, the required size out.
    LONG needed = c.size;
    // Set directly before the call, because the DocumentPropertiesWorker call above may change the
    // last error itself.
    SetLastError(kUntouched);
    EXPECT_EQ(
        ConvertDevModeWorker(Name(), AsDevmode(in), AsDevmode(out), c.withNeeded ? &needed : nullptr, c.mode),
        c.answer)
        << c.mode;
    EXPECT_EQ(GetLastError(), c.error) << c.mode;
    if (c.withNeeded) {
      EXPECT_EQ(needed, c.needed) << c.mode;
    }
    // The flag has to be down after the failing exits too, so it is asked in every round.
    EXPECT_EQ(InstallWorkActive(), 0);
  }
}

TEST_F(ConvertDevmodeTest, DriverDefaultOfAFreshPrinterIsTheModelDefault) {
  std::vector<BYTE> out = DevmodeBuffer();
  LONG needed = kDevmodeBytes;
  // The counts are the process's: only what the call opens and closes is its own.
  const auto openedBefore = winsub::spooler::CallCount("OpenPrinterW");
  const auto closedBefore = winsub::spooler::CallCount("ClosePrinter");
  // The driver default is built from the printer alone, so the input DEVMODE may be null.
  EXPECT_EQ(ConvertDevModeWorker(Name(), nullptr, AsDevmode(out), &needed, CDM_DRIVER_DEFAULT), 1);
  EXPECT_EQ(needed, static_cast<LONG>(kDevmodeBytes));
  EXPECT_EQ(AsDevmode(out)->dmSize, kPublicDevmodeBytes);
  EXPECT_EQ(IsDevmodeHeaderCurrent(out.data()), 1);
  EXPECT_EQ(InstallWorkActive(), 0);
  // Every printer the call opened is closed again.
  EXPECT_EQ(winsub::spooler::CallCount("OpenPrinterW") - openedBefore,
            winsub::spooler::CallCount("ClosePrinter") - closedBefore);
}

TEST_F(ConvertDevmodeTest, DriverDefaultOfAConnection) {
  ASSERT_TRUE(test_machine::AddConnection(u"\\\\srv\\Shared", u"\\\\srv", kUiDriver));
  // Name() now gives the connection's name instead of the local printer's; the rest of the call is
  // that of the local case.
  name_ = u"\\\\srv\\Shared";
  std::vector<BYTE> out = DevmodeBuffer();
  LONG needed = kDevmodeBytes;
  EXPECT_EQ(ConvertDevModeWorker(Name(), nullptr, AsDevmode(out), &needed, CDM_DRIVER_DEFAULT), 1);
  EXPECT_EQ(IsDevmodeHeaderCurrent(out.data()), 1);
  EXPECT_EQ(InstallWorkActive(), 0);
}

TEST_F(ConvertDevmodeTest, ConvertWithoutTheSettingsIniConvertsOnly) {
  std::vector<BYTE> in = DevmodeBuffer(), out = DevmodeBuffer();
  ASSERT_EQ(DocumentPropertiesWorker(nullptr, printer_, nullptr, AsDevmode(in), nullptr, DM_OUT_BUFFER), 1);
  // A marker value: finding 7 copies in the output shows that the caller's settings were carried
  // over.
  AsDevmode(in)->dmCopies = 7;
  // The output's own header decides its form: the 3.51 public size.
  AsDevmode(out)->dmSpecVersion = kSpecVersion188;
  AsDevmode(out)->dmSize = kDevmodeSize188;
  AsDevmode(out)->dmDriverVersion = AsDevmode(in)->dmDriverVersion;
  AsDevmode(out)->dmDriverExtra = kPrivateDevmodeBytes;
  // The buffer is offered at its full current size, and the answer shrinks to what the output's
  // header asks for: 188 + 1016 = 1204.
  LONG needed = kDevmodeBytes;
  // Cleared after the setup, so the loop below sees just the spooler calls of the conversion.
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(ConvertDevModeWorker(Name(), AsDevmode(in), AsDevmode(out), &needed, CDM_CONVERT), 1);
  EXPECT_EQ(needed, static_cast<LONG>(kDevmodeSize188 + kPrivateDevmodeBytes));
  EXPECT_EQ(AsDevmode(out)->dmCopies, 7);
  // rfind with position 0 can match only at the start, so this is a prefix test: no logged
  // function name may begin with "Set", which means the conversion stores nothing on the printer.
  for (const auto& call : winsub::spooler::CallLog())
    EXPECT_EQ(call.function.rfind("Set", 0), std::string::npos);
  EXPECT_EQ(InstallWorkActive(), 0);
}

TEST_F(ConvertDevmodeTest, Convert351FillsTheOldForm) {
  std::vector<BYTE> in = DevmodeBuffer(), out = DevmodeBuffer();
  ASSERT_EQ(DocumentPropertiesWorker(nullptr, printer_, nullptr, AsDevmode(in), nullptr, DM_OUT_BUFFER), 1);
  // Exactly the size this mode requires, so the call passes where one byte less is refused in
  // SizeAnswers.
  LONG needed = kDevmode351Bytes;
  EXPECT_EQ(ConvertDevModeWorker(Name(), AsDevmode(in), AsDevmode(out), &needed, CDM_CONVERT351), 1);
  EXPECT_EQ(needed, static_cast<LONG>(kDevmode351Bytes));
  EXPECT_EQ(AsDevmode(out)->dmSpecVersion, kDevmode351SpecVersion);
  EXPECT_EQ(AsDevmode(out)->dmSize, 188);
  EXPECT_EQ(AsDevmode(out)->dmDriverVersion, kDevmode351DriverVersion);
  EXPECT_EQ(AsDevmode(out)->dmDriverExtra, kPrivateDevmodeBytes);
}

TEST_F(ConvertDevmodeTest, TwoThreadsConvertingLeaveTheFlagClearedOnBoth) {
  // Runs on each thread with a counter of its own, so the counters need no lock; name_ is shared
  // but only read. A failed call and a flag left set both raise the counter. The flag is asked
  // inside the lambda because another thread could not see it.
  auto convert = [this](int rounds, int* flagSeen) {
    for (int i = 0; i < rounds; ++i) {
      std::vector<BYTE> out = DevmodeBuffer();
      LONG needed = kDevmodeBytes;
      if (ConvertDevModeWorker(Name(), nullptr, AsDevmode(out), &needed, CDM_DRIVER_DEFAULT) != 1)
        ++*flagSeen;
      *flagSeen += InstallWorkActive();
    }
  };
  int first = 0, second = 0;
  std::thread a(convert, 6, &first), b(convert, 6, &second);
  // Both joins come before the counters are read; until then the threads may still write to them.
  a.join();
  b.join();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(InstallWorkActive(), 0);
}

TEST_F(ConvertDevmodeTest, InstallFlagIsPerThreadAndNests) {
  EXPECT_EQ(InstallWorkActive(), 0);
  {
    InstallWorkScope outer;
    {
      InstallWorkScope inner;
      int other = -1;
      // Starting from -1, other can become 0 only through the new thread's own answer. The join
      // keeps the captured reference valid.
      std::thread([&other] { other = InstallWorkActive(); }).join();
      EXPECT_EQ(other, 0);
      // End() closes the inner scope early. The outer one still holds the flag at 1, and the check
      // after the block shows that the inner destructor does not close a second time, which would
      // drop the flag to 0 too soon.
      inner.End();
      EXPECT_EQ(InstallWorkActive(), 1);
    }
    EXPECT_EQ(InstallWorkActive(), 1);
  }
  EXPECT_EQ(InstallWorkActive(), 0);
  // Called with no scope open, this has to leave the thread's flag at 0.
  SetUserPathsInDataFolder(FALSE);
  EXPECT_EQ(InstallWorkActive(), 0);
}

}  // namespace
