// Default settings files at installation: the driver directory's install list and default
// settings file, and the import of one default settings file (device items, presets, quality
// files, custom sizes, stamps) into the printer's settings and the user INI.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Flags of the quality-file installer (the preset installer's bits, kPresetInstall…).
enum : DWORD {
  kQualityInstallAdd = 0x1,   // add each copy to the user's quality list
  kQualityInstallCopy = 0x2,  // put each per-user copy in place
  kQualityInstallConditions = 0x10,
  kQualityInstallDelete = 0x20,
  kQualityInstallMark = 0x100,  // first installation: retry, mark the file's section done
  kQualityInstallKeepCopy = 0x1000,
};

// 1 when both the presets and the quality files of the file were installed.
int InstallDefaultsFromFile(const WCHAR* file, const WCHAR* section, DWORD flags, PrinterContext* context);
// 1 on success; 0 when the user INI path has no drive letter.
int InstallDefaultQualityFiles(const WCHAR* file, const WCHAR* section, DWORD flags, PrinterContext* context);
// The file's settings and device items into the context. 1.
int LoadDefaultRstFile(const WCHAR* file, const WCHAR* section, PrinterContext* context);
// The file's custom sizes and stamps into the user INI. 1.
int ImportFreeSizesFromFile(const WCHAR* file, const WCHAR* section, PrinterContext* context);
int ImportStampsFromFile(const WCHAR* file, const WCHAR* section, PrinterContext* context);
// The driver-directory INI's "Installfiles%u" copied into place. 1.
int InstallListFiles(const WCHAR* driverIni, PrinterContext* context);
