/*
 * Writes and reads printer-data values made of a single repeated byte, so that a reader can tell a
 * whole value from a mixture of two writes. The writing verbs share WriteValue, and every verb
 * opens its own printer handle and reports through a flushed line, which reaches a waiting test at
 * once.
 */
#include "printer_data_verbs.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "winsub/errors.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {
HANDLE OpenPrinter(const char* printer, ACCESS_MASK access) {
  std::u16string name = winsub::Utf8ToUtf16(printer);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE handle = nullptr;
  return OpenPrinterW(name.data(), &handle, &defaults) ? handle : nullptr;
}

DWORD WriteValue(HANDLE printer, const char* name, size_t size, char fill) {
  std::u16string value = winsub::Utf8ToUtf16(name);
  std::vector<BYTE> data(size, static_cast<BYTE>(fill));
  return SetPrinterDataW(printer, value.data(), REG_BINARY, data.data(), static_cast<DWORD>(size));
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}
}  // namespace

int WritePrinterDataVerb(char** args) {
  HANDLE printer = OpenPrinter(args[0], PRINTER_ALL_ACCESS);
  if (printer == nullptr) {
    Say("error " + std::to_string(GetLastError()));
    return 1;
  }
  DWORD rc = WriteValue(printer, args[1], std::strtoul(args[2], nullptr, 0), args[3][0]);
  ClosePrinter(printer);
  Say(rc == 0 ? "ok" : "error " + std::to_string(rc));
  return rc == 0 ? 0 : 1;
}

int ChurnPrinterDataVerb(char** args) {
  HANDLE printer = OpenPrinter(args[0], PRINTER_ALL_ACCESS);
  if (printer == nullptr) {
    Say("error " + std::to_string(GetLastError()));
    return 1;
  }
  // Base 0 lets SIZE be given in decimal, or in hex with a 0x prefix.
  size_t size = std::strtoul(args[2], nullptr, 0);
  Say("churning");
  for (unsigned long i = 0;; ++i) {
    DWORD rc = WriteValue(printer, args[1], size, i % 2 ? 'B' : 'A');
    if (rc != 0) {
      ClosePrinter(printer);
      Say("error " + std::to_string(rc));
      return 1;
    }
  }
}

int ReadPrinterDataVerb(char** args) {
  HANDLE printer = OpenPrinter(args[0], PRINTER_ACCESS_USE);
  if (printer == nullptr) {
    Say("error " + std::to_string(GetLastError()));
    return 1;
  }
  std::u16string value = winsub::Utf8ToUtf16(args[1]);
  DWORD needed = 0, type = 0;
  // Asks for the size with no buffer. An empty value succeeds here with needed 0, skips the second
  // call and is printed as "0 -".
  DWORD rc = GetPrinterDataW(printer, value.data(), &type, nullptr, 0, &needed);
  std::vector<BYTE> data(needed);
  // Another process may rewrite the value between the two calls; if it has grown, this call fails
  // too and its code is reported as the error.
  if (rc == ERROR_MORE_DATA) rc = GetPrinterDataW(printer, value.data(), &type, data.data(), needed, &needed);
  ClosePrinter(printer);
  if (rc != 0) {
    Say("error " + std::to_string(rc));
    // A failed read is an answer for the test to judge, so the exit code stays 0, unlike a failed
    // open.
    return 0;
  }
  for (BYTE b : data)
    if (b != data[0]) {
      Say("torn");
      return 0;
    }
  Say(std::to_string(needed) + " " + (needed ? static_cast<char>(data[0]) : '-'));
  return 0;
}
