// The INI files that tie the driver to its installation: the installer INI in the data folder,
// the driver-directory INI shipped with the driver (deployment defaults, default lists, model
// sections, programs to run), the install INI and the model database INI in the system
// directory. ApplyInstallerDefaults is declared in installer_defaults.h, RefreshModelDatabase
// in install_data.h.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// The installer INI's name in the data folder.
inline constexpr const WCHAR* kInstallerIniName = u"QV71N856.ini";

// The installer's choices for one printer, as read from the installer INI or taken from the
// user's locale.
constexpr int kInstallerUserCodeChars = 9;
struct InstallerDefaults {
  WORD displayLanguage;
  WORD defaultPaper;  // 1 Letter, 9 A4
  WORD defaultUnit;   // 0 millimetres, 1 inches
  WORD localeDigit;   // 1, 2, 5 or 0
  BYTE userCode;
  BYTE userCodeFixed;
  WCHAR userCodeText[kInstallerUserCodeChars];
};

// 1 when the printer's section held values waiting to be applied (KoltInstDone 0 with a
// DispLang); they are read into values and the section is marked applied.
int ReadInstallerDefaults(PrinterContext* context, InstallerDefaults* values);
// The display language, paper, unit and locale digit of the user's locale; always 1.
int LocaleDefaults(PrinterContext* context, InstallerDefaults* values);
// Writes the printer's current language, paper, unit and user code as waiting installer values,
// in one write of the printer's section, and reads them back; 1, or 0 when a path cannot be
// built or the write failed (the section then holds its old values).
int WriteInstallerDefaults(const WCHAR* section, PrinterContext* context);

// Copy modes of CopyDriverIniUserDefaults.
enum : int {
  kCopyDeploymentKeys = 0,    // every driver-directory key, PresetRefresh from printer data
  kCopyDefaultRst = 1,        // DefaultRst = text
  kCopyMissingKeys = 2,       // only keys the driver-directory INI leaves empty
  kWriteDefaultAndBatch = 3,  // DefaultRst and BatchInstRst = text (null deletes)
  kWriteBatchInstRst = 4,     // BatchInstRst = text (null deletes)
};
int CopyDriverIniUserDefaults(PrinterContext* context, int mode, const WCHAR* text);
// The per-user job folders RMP and PREVIEW into the per-user settings INI; 0 when its path or
// the printer's name is unknown.
int SetUserJobFolders(HANDLE printer);

// Copy steps of the printer-information propagation.
int CopyPrinterListsFromDriverIni(const WCHAR* target, const WCHAR* source, PrinterContext* context,
                                  const PRINTER_INFO_2W* printerInfo);
int CopyRstVersionKey(const WCHAR* target, const WCHAR* source, PrinterContext* context);
int CopyPrinterInformationKey(const void* ignored, const WCHAR* target, const WCHAR* source);
// Copy modes of CopyDefaultFreeSizes: 1 leaves the driver-directory INI unmarked when it cannot
// be opened.
int CopyDefaultFreeSizes(const WCHAR* target, const WCHAR* driverIni, PrinterContext* context,
                         const DRIVER_INFO_3W* driverInfo, int mode);
// Colour-matching defaults of the deployment; only with build-flags bit 2, which this build
// leaves clear, so the answer is 0 and nothing is written.
int AppendColourMatchingDefaults(const WCHAR* target, const void* ignored, PrinterContext* context,
                                 const PRINTER_INFO_2W* printerInfo, const DRIVER_INFO_3W* driverInfo);

// Rebuilds the custom-size or stamp list of the settings INI from the driver-directory INI when
// it is damaged; 1, or 0 when a path or section is unknown.
int RepairUserLists(PrinterContext* context);

// The model's registration in the model database INI ("qevdb.ini" in the system directory).
int RegisterModelDatabase(PrinterContext* context);
int RegisterNumberedModels(PrinterContext* context);
int RefreshNumberedModels(PrinterContext* context);
// LoadDll32 and Version32 of the model's section of the install INI; 0 without a model entry.
int ReadInstallIniModelValues(WCHAR* loadDll, DWORD loadDllChars, WCHAR* version, DWORD versionChars,
                              PrinterContext* context);
// LoadDll, ResDll and Version of the model's section of the model database INI at path.
int ReadModelDatabaseValues(WCHAR* loadDll, DWORD loadDllChars, WCHAR* resDll, DWORD resDllChars,
                            WCHAR* version, DWORD versionChars, const WCHAR* path, PrinterContext* context);
// The first character that is not a blank; null for null.
const WCHAR* SkipLeadingSpaces(const WCHAR* text);

// Runs the programs of section "Expand File" of the driver-directory INI, hidden, one after the
// other.
void RunExpandFilePrograms(PrinterContext* context);

// 1 when RstVersion of the file's language section is missing (missing = 1) or differs in its
// hundreds from the model's settings-file version.
int IsUserIniVersionStale(const WCHAR* file, const void* ignored, int* missing, PrinterContext* context);
