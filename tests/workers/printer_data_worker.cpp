// A second process for printer-data tests. Every run has a watchdog, so that it never
// outlives its test.
//   printer_data_worker ROOT write PRINTER NAME SIZE BYTE      one value of SIZE bytes of BYTE
//   printer_data_worker ROOT churn PRINTER NAME SIZE           alternate 'A' and 'B' values until killed
//   printer_data_worker ROOT read PRINTER NAME                 print "SIZE BYTE" or "torn" or "error N"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {
const unsigned kWatchdogSeconds = 30;

HANDLE Open(const std::string& printer, ACCESS_MASK access) {
  std::u16string name = winsub::Utf8ToUtf16(printer);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE handle = nullptr;
  return OpenPrinterW(name.data(), &handle, &defaults) ? handle : nullptr;
}

DWORD Write(HANDLE printer, const std::string& name, size_t size, char fill) {
  std::u16string value = winsub::Utf8ToUtf16(name);
  std::vector<BYTE> data(size, static_cast<BYTE>(fill));
  return SetPrinterDataW(printer, value.data(), REG_BINARY, data.data(), static_cast<DWORD>(size));
}

int Read(HANDLE printer, const std::string& name) {
  std::u16string value = winsub::Utf8ToUtf16(name);
  DWORD needed = 0, type = 0;
  DWORD rc = GetPrinterDataW(printer, value.data(), &type, nullptr, 0, &needed);
  if (rc != ERROR_MORE_DATA) {
    std::printf("error %u\n", rc);
    return 0;
  }
  std::vector<BYTE> data(needed);
  rc = GetPrinterDataW(printer, value.data(), &type, data.data(), needed, &needed);
  if (rc != 0) {
    std::printf("error %u\n", rc);
    return 0;
  }
  for (BYTE b : data)
    if (b != data[0]) {
      std::printf("torn\n");
      return 0;
    }
  std::printf("%u %c\n", needed, needed ? data[0] : '-');
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  alarm(kWatchdogSeconds);
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() < 4 || !winsub::host::Attach(a[0])) {
    std::fprintf(stderr, "printer_data_worker: bad arguments\n");
    return 2;
  }
  const std::string& verb = a[1];
  if (verb == "read") {
    HANDLE printer = Open(a[2], PRINTER_ACCESS_USE);
    if (printer == nullptr) return 3;
    int rc = Read(printer, a[3]);
    ClosePrinter(printer);
    return rc;
  }
  HANDLE printer = Open(a[2], PRINTER_ALL_ACCESS);
  if (printer == nullptr) return 3;
  size_t size = a.size() >= 5 ? std::strtoul(a[4].c_str(), nullptr, 0) : 0;
  if (verb == "write" && a.size() == 6) {
    int rc = Write(printer, a[3], size, a[5][0]) == 0 ? 0 : 4;
    ClosePrinter(printer);
    return rc;
  }
  if (verb == "churn" && a.size() == 5) {
    std::printf("churning\n");
    std::fflush(stdout);
    for (unsigned long i = 0;; ++i)
      if (Write(printer, a[3], size, i % 2 ? 'B' : 'A') != 0) return 4;
  }
  ClosePrinter(printer);
  return 2;
}
