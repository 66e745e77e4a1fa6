// The page check presses OK as a person does, and an OK saves: a preset, a settings file, the
// printer's data. What the check may change is read before it runs and put back after it, so the
// printer it checked is left as it was: the files of the machine's C: drive and the printer's
// data.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "winsub/types.h"

struct KeptPrinterValue {
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

struct KeptPrinterState {
  bool read = false;                                  // the drive and the printer were read
  std::string drive;                                  // the host folder of the C: drive
  std::map<std::string, std::string> files;           // drive-relative path: contents
  std::vector<std::string> folders;                   // drive-relative folders
  std::map<std::u16string, KeptPrinterValue> values;  // the printer's data by value name
};

// The printer opened as an administrator, who may write its data; the machine's user is put back
// at once. Null when it cannot be opened.
HANDLE OpenAsAdministrator(const std::string& printerName);
// What the check may change, read before it runs; `read` false when it could not be read whole.
KeptPrinterState KeepPrinterState(const std::string& printerName);
// Every file and folder written, added or removed since, and every printer-data value, back as
// they were.
void PutPrinterStateBack(const std::string& printerName, const KeptPrinterState& kept);
