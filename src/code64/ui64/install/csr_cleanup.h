// What client-side rendering queues leave behind: settings-INI sections named
// "\\CSR|server\printer", the same in the rsr files, the installer and deployment INIs, and
// job-credential registry values named after such queues.
#pragma once
#include "winsub/registry.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"

// The settings INI a clean-up works on: the data folder's, or the per-user folder's.
enum : int { kCsrIniShared = 0, kCsrIniUser = 1 };
// Answers of GetCsrCorrectionState.
enum : int { kCsrStateClean = 0, kCsrStateFailed = 1, kCsrStateDue = 2 };
// Which installer file StripCsrFromInstallerIni cleans.
enum : int { kCsrInstallerIni = 0, kCsrDeploymentIni = 1 };

// 2 when the kind's settings INI exists without "CSRIniCorrectDone" in section "COMMON"; 0
// when the key is there, the file is missing or no printer information is given; 1 when the
// path cannot be built.
int GetCsrCorrectionState(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int kind);
// Strips the kind's settings INI and the rsr files beside it; with mark, a complete walk
// writes "CSRIniCorrectDone", without it deletes that key. 0 when it ran, 1 when the paths
// could not be built.
int StripCsrFromSettingsFiles(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int kind, int mark);
// Drops every "[\\CSR|" section of the file with its lines. 1 when the file was read (and,
// when something was dropped, replaced), 0 otherwise.
int StripCsrSections(const WCHAR* path);
// kCsrDeploymentIni: "KOLT.ini" of the system directory; kCsrInstallerIni: "QV71N856.ini"
// of the printer's data folder. The result of StripCsrSections, 0 without printer.
int StripCsrFromInstallerIni(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int which);

// Deletes every value of the key whose ANSI name begins with "\\CSR|"; 1 when the key could
// be opened and walked.
int DeleteCsrRegistryValues(const WCHAR* keyPath, HKEY root);
// The job-credential keys of the user and of the machine in their fixed order, stopping at
// the first key that cannot be walked; 1 when every key was.
int DeleteCsrUserValues();
int DeleteCsrMachineValues();
// The value named exactly after the printer from each job-credential key of the user,
// respectively of the machine, where there is one; 1 for a name, 0 for a null name.
int DeletePrinterUserValues(const WCHAR* printerName);
int DeletePrinterMachineValues(const WCHAR* printerName);
