/*
 * Gives tests a simulated Windows machine with one printer driver installed, a clock moved by
 * hand, and helpers for printers, contexts and files. SetUp readies the clock, the library locks
 * and the driver before a test adds a printer. AddPrinter names the driver that InstallDriver
 * registered and opens its handle through OpenAnother, which records it for TearDown to close. The
 * file helpers turn a Windows path into a host path with HostPath and then use host file calls.
 */
#include "context_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <fstream>
#include <sstream>

#include "description/image_cache.h"
#include "foundation/locks.h"
#include "winsub/host.h"
#include "winsub/machine.h"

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

void ContextTest::TearDown() {
  // The caches are emptied while the library locks still exist. The handles are closed after that,
  // because a cached context keeps the printer handle it was created with.
  FreeImageCache();
  FlushContextCache(1);
  TermLibraryLocks();
  for (HANDLE printer : opened_) ClosePrinter(printer);
  MachineTest::TearDown();
}

void ContextTest::InstallDriver(const std::string& description) {
  std::string file = root_ + "/driver-file.bin";
  std::string data = root_ + "/model.rpd";
  std::ofstream(file, std::ios::binary) << "driver";
  std::ofstream(data, std::ios::binary) << description;
  winsub::host::DriverSpec spec;
  spec.name = u"MELVO fendal LT K3300 KOLT";
  spec.driver = {file, u"KOLTGR.DLL"};
  spec.data = {data, u"KOLTMODEL.RPD"};
  spec.config = {file, u"KOLTUI.DLL"};
  // The admin setting is "1" only around AddDriver and then gets its former value back, or "0" if
  // it had none.
  std::string admin = winsub::machine::GetSetting("user.admin", "0");
  winsub::machine::SetSetting("user.admin", "1");
  ASSERT_TRUE(winsub::host::AddDriver(spec));
  winsub::machine::SetSetting("user.admin", admin);
}

HANDLE ContextTest::OpenAnother(const std::u16string& name) {
  // OpenPrinterW takes a writable name, so the const argument is copied first.
  std::u16string copy = name;
  HANDLE printer = nullptr;
  EXPECT_TRUE(OpenPrinterW(copy.data(), &printer, nullptr));
  if (printer) opened_.push_back(printer);
  return printer;
}

HANDLE ContextTest::AddPrinter(const std::u16string& name) {
  winsub::host::PrinterSpec spec;
  spec.name = name;
  spec.driver = u"MELVO fendal LT K3300 KOLT";
  EXPECT_TRUE(winsub::host::AddPrinter(spec));
  return OpenAnother(name);
}

void ContextTest::Advance(unsigned long long ms) { ASSERT_TRUE(winsub::host::AdvanceClock(ms)); }

PrinterContext* ContextTest::Acquire(HANDLE printer, WORD flags, DWORD mode, int variant) {
  return CreatePrinterContext(printer, printer, nullptr, flags, mode, variant, nullptr, nullptr);
}

void ContextTest::WriteFileBytes(const std::u16string& path, const std::string& bytes, long long unixMs) {
  std::string host = HostPath(path);
  // The temporary stream closes at the end of this statement, so the bytes are written before the
  // times are set below.
  std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
  if (unixMs) {
    // Access and modification time get the same value, split into seconds and nanoseconds: 1500 ms
    // becomes 1 s and 500000000 ns. Zero skips this and leaves the time of the write.
    struct timespec times[2] = {{unixMs / 1000, (unixMs % 1000) * 1000000},
                                {unixMs / 1000, (unixMs % 1000) * 1000000}};
    utimensat(AT_FDCWD, host.c_str(), times, 0);
  }
}

std::string ContextTest::ReadFileBytes(const std::u16string& path) {
  std::ifstream in(HostPath(path), std::ios::binary);
  std::stringstream text;
  // A missing file and an empty one both give an empty string; FileExists tells them apart.
  text << in.rdbuf();
  return text.str();
}

bool ContextTest::FileExists(const std::u16string& path) {
  struct stat st {};
  return stat(HostPath(path).c_str(), &st) == 0;
}
