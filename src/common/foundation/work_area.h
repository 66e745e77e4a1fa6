// The zero-filled per-context block of cached names, paths and printer facts.
// The fields the path, file, lock and language helpers read are declared here, in the
// order the area holds them; the context cache adds the rest between them.
#pragma once
#include "winsub/windows.h"

enum : int {
  kLanguageCodeChars = 32,
  kDriverNameChars = 32,
  kModelsEntryChars = 33,
  kScratchTextChars = 1025,
  kPrinterNameChars = 261,
  kUserIniPathChars = 260,
  kDriverIniPathChars = 261,
  kDriverDirectoryChars = 785,
};

// Mode-word bit: per-user paths are built in the data folder instead of the per-user
// directory (set while the interface DLL converts or installs).
constexpr DWORD kModeUserPathsInDataFolder = 0x40000;

struct ContextWorkArea {
  WCHAR languageCode[kLanguageCodeChars];
  WCHAR driverName[kDriverNameChars];
  WCHAR modelsEntry[kModelsEntryChars];
  WCHAR scratchText[kScratchTextChars];  // also the help-file name while its language is found
  WCHAR userIniPath[kUserIniPathChars];
  WCHAR printerName[kPrinterNameChars];  // with server; connection names rewritten
  WCHAR driverIniPath[kDriverIniPathChars];
  WCHAR driverDirectory[kDriverDirectoryChars];
  SHORT defaultPaperSize;  // 1 Letter, 9 A4
  SHORT defaultUnitInch;   // 1 inch, 0 metric
  SHORT localeCode;        // 1, 2, 5 or 0
  DWORD mutexUseFlag;
  DWORD adminCheckFlag;
  DWORD modeWord;
  LONG connectionState;    // 0 unknown, 1 client connection, 2 not
  LONG attributesCached;
  DWORD attributes;
  DRIVER_INFO_3W* driverInfo;   // the caller's block copied at creation, or null
  PRINTER_INFO_2W* printerInfo; // the caller's block copied at creation, or null
  WCHAR plainPrinterName[kPrinterNameChars];
  WCHAR csrPrinterName[kPrinterNameChars];
};
