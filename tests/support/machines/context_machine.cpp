/*
 * Builds a machine with one model driver on top of the base fixture's fresh root. Set-up goes from
 * machine to clock to locks to driver, and tear-down undoes it from the caches outwards. Each
 * handle a test gets comes through OpenAnother, which notes it in opened_ for tear-down to close.
 */
#include "context_machine.h"

#include "context/context_cache.h"
#include "description/image_cache.h"
#include "foundation/locks.h"
#include "test_machine.h"
#include "winsub/host.h"

const char16_t ContextTest::kDataFile[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KOLTMODEL.RPD";

const char ContextTest::kDescription[] =
    "*FileVersion: 9.01\n*UIResDLLName: \"QV48L8RS.DLL\"\n"
    "*OpenUI *RPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
    "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"@PJL SET PAPER=A4<0D0A>\"\n"
    "*CloseUI: *RPD_IDC_PRESET_CHOICE_PAPERSIZE\n";

void ContextTest::SetUp() {
  MachineTest::SetUp();
  ASSERT_TRUE(winsub::host::UseManualClock(1000000, 1700000000000LL));
  InitLibraryLocks();
  InstallDriver(kDescription);
}

// The caches are emptied while the library locks still exist, and the handles are closed while the
// machine is still attached; the base tear-down then detaches it and deletes its root. opened_
// needs no clearing, as gtest makes a new fixture object for each test.
void ContextTest::TearDown() {
  FreeImageCache();
  FlushContextCache(1);
  TermLibraryLocks();
  for (HANDLE printer : opened_) ClosePrinter(printer);
  MachineTest::TearDown();
}

namespace {
const char16_t kDriverName[] = u"MELVO fendal LT K3300 KOLT";
}  // namespace

// ASSERT_TRUE needs a function that returns void, so the helpers that return a value use
// EXPECT_TRUE instead and go on after a failure.
void ContextTest::InstallDriver(const std::string& description) {
  ASSERT_TRUE(test_machine::InstallDriver(kDriverName, description, u"KOLTMODEL.RPD"));
}

// A failed open is reported but still returned as null. A handle in opened_ belongs to the
// fixture, so a test that closes one itself would have it closed twice.
HANDLE ContextTest::OpenAnother(const std::u16string& name) {
  HANDLE printer = test_machine::OpenPrinterHandle(name);
  EXPECT_NE(printer, nullptr);
  if (printer) opened_.push_back(printer);
  return printer;
}

HANDLE ContextTest::AddPrinter(const std::u16string& name, const std::string& devmode) {
  EXPECT_TRUE(test_machine::AddPrinter(name, kDriverName, devmode));
  return OpenAnother(name);
}

HANDLE ContextTest::AddConnectionQueue(const std::u16string& name) {
  EXPECT_TRUE(test_machine::AddConnection(name, u"\\\\srv", kDriverName));
  return OpenAnother(name);
}

void ContextTest::Advance(unsigned long long ms) { ASSERT_TRUE(winsub::host::AdvanceClock(ms)); }

PrinterContext* ContextTest::Acquire(HANDLE printer, WORD flags, DWORD mode, int variant) {
  return CreatePrinterContext(printer, printer, nullptr, flags, mode, variant, nullptr, nullptr);
}

void ContextTest::WriteFileBytes(const std::u16string& path, const std::string& bytes, long long unixMs) {
  EXPECT_TRUE(test_machine::WriteDriveFile(path, bytes, unixMs));
}

std::string ContextTest::ReadFileBytes(const std::u16string& path) {
  return test_machine::ReadDriveFile(path);
}

bool ContextTest::FileExists(const std::u16string& path) { return test_machine::DriveFileExists(path); }
