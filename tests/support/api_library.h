// The settings API as an outside application sees it: a printer installed in the machine
// root with a given model file and model INI, KOLTEXC.DLL loaded from its driver directory
// through LoadLibraryW and every export resolved.
#pragma once
#include <string>

#include "kolt/koltdrv.h"
#include "kolt/koltexc.h"
#include "winsub/windows.h"

// The settings-check family.
struct ExcExports {
  PFN_ExcGetExclusive getExclusive;
  PFN_ExcFreeExclusive freeExclusive;
  PFN_ExcSetCommandBase setCommandBase;
  PFN_ExcGetCommandBase getCommandBase;
  PFN_ExcUpdateCommand updateCommand;
  PFN_ExcGetCommandChange getCommandChange;
  PFN_ExcGetCommandValue getCommandValue;
  PFN_ExcGetPrinterOption getPrinterOption;
  PFN_ExcGetPrinterValue getPrinterValue;
  PFN_ExcGetWaterMarkList getWaterMarkList;
  PFN_ExcGetIniFileName getIniFileName;
  PFN_ExcGetDriverDevmode getDriverDevmode;
};

struct ApiExports {
  KOLTDrvCheckAPIVerProc checkApiVer;
  KOLTDrvEnableProc enable;
  KOLTDrvDisableProc disable;
  KOLTDrvInitProc init;
  KOLTDrvGetCapsProc getCaps;
  KOLTDrvSetStatusProc setStatus;
  KOLTDrvGetStatusProc getStatus;
  KOLTDrvGetDevmodeProc getDevmode;
  KOLTDrvGetDevmodeExProc getDevmodeEx;
  KOLTDrvSaveQualityDataProc saveQualityData;
  KOLTDrvRestoreQualityDataProc restoreQualityData;
  KOLTDrvGetLastErrorProc getLastError;
  ExcExports exc;
};

struct ApiPrinterSetup {
  std::string dllHostPath;    // the built koltexc
  std::string modelHostPath;  // the model description file (e.g. a sample model)
  std::u16string modelFileName = u"KOLT.RPD";
  // A configuration DLL installed as the driver's interface file; a stand-in when empty.
  std::string configHostPath;
  // Text of the model INI in the driver directory; none is written when it is empty.
  std::string modelIni;
  std::u16string modelIniName = u"QV48L855.ini";
  std::u16string driver = u"KOLT API Driver";
  std::u16string printer = u"ApiPrinter";
  // DEVMODE bytes the spooler keeps for the printer (none when empty).
  std::string storedDevmode;
};

// The sample model's printer with the library built at dllHostPath; the model INI names the
// API level as KOLTAPIVer when apiLevel is not empty.
ApiPrinterSetup SampleApiPrinter(const std::string& dllHostPath, const std::string& apiLevel = "20");

class ApiLibrary {
 public:
  ApiLibrary() = default;
  ~ApiLibrary() { Unload(); }
  ApiLibrary(const ApiLibrary&) = delete;
  ApiLibrary& operator=(const ApiLibrary&) = delete;

  // Installs driver, model INI, DLL and printer; false when any step fails.
  bool Install(const ApiPrinterSetup& setup);
  // Loads the DLL from the driver directory and resolves every export; false when the DLL or
  // an export is missing.
  bool Load();
  void Unload();
  // Rewrites (or with empty text removes) the model INI.
  bool WriteModelIni(const std::string& text);

  const ApiExports& api() const { return api_; }
  // The printer name as the API takes it (ANSI).
  std::string printerName() const;

 private:
  ApiPrinterSetup setup_;
  HMODULE module_ = nullptr;
  ApiExports api_ = {};
};
