// Deployment: the administrator's deployment INI ("KOLT.ini" in the system directory, one
// section per printer) and the driver-directory INI's deployment keys, applied to a printer
// while it is installed. Each applied key is consumed (deleted), and markers record what ran,
// so that a second installation falls back to the driver directory's default settings file.
#pragma once
#include "ui64/install/data_folder.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// One key of a printer's deployment section: its name, the value that leaves the setting
// alone ("not set") and the characters a read takes (terminator included).
struct DeploymentKey {
  const WCHAR* name;
  const WCHAR* notSet;
  DWORD readChars;
};
enum : int {
  kDeployDefaultRst,
  kDeploySetUserCode,
  kDeploySetUserID,
  kDeploySetOwnerID,
  kDeploySetAuthenticationMode,
  kDeploySetAuthenticationSecureMode,
  kDeploySetAuthenticationNetworkKey,
  kDeploySetAuthenticationUserName,
  kDeployKOLTDirectory,
  kDeployKOLTDirectoryClient,
  kDeploySpoolDirectory,
  kDeploySpoolDirectoryAll,
  kDeploymentKeyCount
};
extern const DeploymentKey kDeploymentKeys[kDeploymentKeyCount];

// Bits of the session's authentication flags that ApplyDeploymentIdentity sets.
enum : BYTE {
  kAuthModeApplied = 0x01,
  kAuthSecureModeApplied = 0x02,
  kAuthNetworkKeyApplied = 0x04,
  kAuthNetworkKeyCleared = 0x08,
  kAuthUserNameApplied = 0x10,
  kAuthUserNameCleared = 0x20,
};

// ---- Paths ----
// The deployment INI's path, kept in the context's session; empty without a system directory.
const WCHAR* DeploymentIniPath(PrinterContext* context);
// The same into dst (kDeploymentPathChars); answers dst.
WCHAR* DeploymentIniPathTo(WCHAR* dst);

// ---- Queries (1 or 0) ----
// 1 when the section sets nothing (the spool keys do not count); 0 also for a null section or
// when memory runs out.
int IsDeploymentSectionEmpty(const WCHAR* iniPath, const WCHAR* section);
// HasDeploymentSettings, HasDriverIniDeploymentSettings and HasDeploymentSection are declared
// in install/install_data.h.
int DeploymentSectionHasSettings(PrinterContext* context);
// 1 when "DrvInstSet" of the section is neither 0 nor missing.
int IsDrvInstSet(const WCHAR* iniPath, const WCHAR* section);

// ---- Readers of "DefaultRst" (dst: kDeploymentPathChars) ----
// Each 1 when a non-empty value was read; 0 when the INI path has no drive letter.
int ReadDeploymentDefaultRst(WCHAR* dst, PrinterContext* context);
int ReadDeploymentDefaultRstEx(WCHAR* dst, PrinterContext* context, const PRINTER_INFO_2W* printerInfo);
// The user INI's reader is GetDefaultRstPath (persistence/lists/default_presets.h).

// ---- Markers ----
// WriteBatchInstallDone is declared in services/printer_services.h.
int WriteDrvInstSet(const WCHAR* iniPath, const WCHAR* section, int value);
// "BatchInstallDone" = value into the INI's section and, with alsoPrinterData, printer data.
int MarkBatchInstallDone(const WCHAR* iniPath, const WCHAR* section, int value, int alsoPrinterData,
                         PrinterContext* context);

// ---- Import steps, in the installation worker's order ----
int ApplyDriverIniDirectories(HANDLE printer, const WCHAR* section, PrinterContext* context,
                              const PRINTER_INFO_2W* printerInfo);
int ApplyDeploymentDirectories(HANDLE printer, const WCHAR* section, const PRINTER_INFO_2W* printerInfo);
// InstallDefaultSettings is declared in install/install_data.h.
// 1 when a default file was installed or the section was empty; 0 without the deployment INI
// or when its section names no usable "DefaultRst".
int ImportDeploymentDefaults(PrinterContext* context);
// Loads the deployment's default settings file into the context and the user INI; 1 on success.
int ImportDeploymentIni(DWORD flags, PrinterContext* context, int userReinstall);
// Consumes "DefaultRst" of the printer's section once ImportDeploymentIni recorded its file and
// the installation marked the printer; a key without a value stays, as before.
void ConsumeDeploymentDefaultRst(PrinterContext* context);
// The driver directory's default settings file, where the deployment applied none. 1.
int ApplyDriverIniDefaultRst(DWORD flags, int installType, PrinterContext* context);
// changed: 1 when "SetUserCode" set or cleared the code. 1.
int ApplyDeploymentUserCode(const WCHAR* iniPath, const WCHAR* section, int* changed,
                            PrinterContext* context);
// 1 when any key other than "not set" was present.
int ApplyDeploymentIdentity(const WCHAR* iniPath, const WCHAR* section, PrinterContext* context);
// deleteMode 1: the keys are deleted only when the file can be opened; 0 creates it.
// ApplySpoolDirectorySettings consumes its keys only after the folder is stored; 1 when both
// were done, 0 when a write failed (the keys then stay for the next installation).
int ApplySpoolDirectorySettings(const WCHAR* iniPath, const WCHAR* section, PrinterContext* context,
                                int deleteMode);
int ApplyDirectorySettings(HANDLE printer, const WCHAR* section, const WCHAR* iniPath,
                           const PRINTER_INFO_2W* printerInfo, int deleteMode);
// The installer INI's user-code keys: mode 0 from the installer defaults, 2 from the deployment.
int WriteInstallerUserCode(const WCHAR* printerName, int mode, PrinterContext* context);

// ---- Context creation ----
// After a kind-0 context loaded the stored settings: when the deployment marked the printer
// (DrvInstSet), the imported job-credential values go to the plug-in and the mark is cleared.
void HandOverDeployedCredentials(PrinterContext* context);
