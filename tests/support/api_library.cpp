/*
 * Puts a driver, its DLL and a printer into the test machine, then loads that DLL and fills a
 * table of function pointers from its exports. Install comes first: it keeps the setup that
 * WriteModelIni and printerName read, and it copies the DLL to the path Load opens. Unload drops
 * the module and the table together.
 */
#include "api_library.h"

#include <fstream>
#include <sstream>

#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/modules.h"

namespace {
const std::u16string kDllName = u"KOLTEXC.DLL";

// The pointer type is deduced from the slot, so the table's declarations decide the cast. A
// missing export leaves its slot null.
template <class F>
bool Resolve(HMODULE module, const char* name, F* slot) {
  *slot = winsub::ProcAs<F>(GetProcAddress(module, name));
  return *slot != nullptr;
}
}  // namespace

bool ApiLibrary::Install(const ApiPrinterSetup& setup) {
  // Stored before the other steps because WriteModelIni takes the file name from it. A later
  // failure does not undo the steps already done.
  setup_ = setup;
  std::ifstream in(setup.modelHostPath, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  if (!test_machine::InstallDriver(setup.driver, text.str(), setup.modelFileName)) return false;
  if (!winsub::host::InstallFile(setup.dllHostPath, test_machine::kDriverDir + kDllName)) return false;
  if (!setup.configHostPath.empty() &&
      !winsub::host::InstallFile(setup.configHostPath, test_machine::kDriverDir + u"KOLTUI.DLL"))
    return false;
  if (!WriteModelIni(setup.modelIni)) return false;
  return test_machine::AddPrinter(setup.printer, setup.driver, setup.storedDevmode);
}

bool ApiLibrary::WriteModelIni(const std::string& text) {
  std::u16string path = test_machine::kDriverDir + setup_.modelIniName;
  if (text.empty()) {
    // Removing a file that does not exist counts as success.
    if (!test_machine::DriveFileExists(path)) return true;
    return DeleteFileW(path.c_str()) != FALSE;
  }
  return test_machine::WriteDriveFile(path, text);
}

bool ApiLibrary::Load() {
  // Frees an earlier module first, so a repeated Load does not lose its handle.
  Unload();
  module_ = LoadLibraryW((test_machine::kDriverDir + kDllName).c_str());
  if (!module_) return false;
  // The chain stops at the first missing export. The DLL then stays loaded until Unload, with the
  // remaining slots null.
  return Resolve(module_, "KOLTDrvCheckAPIVer", &api_.checkApiVer) &&
         Resolve(module_, "KOLTDrvEnable", &api_.enable) &&
         Resolve(module_, "KOLTDrvDisable", &api_.disable) && Resolve(module_, "KOLTDrvInit", &api_.init) &&
         Resolve(module_, "KOLTDrvGetCaps", &api_.getCaps) &&
         Resolve(module_, "KOLTDrvSetStatus", &api_.setStatus) &&
         Resolve(module_, "KOLTDrvGetStatus", &api_.getStatus) &&
         Resolve(module_, "KOLTDrvGetDevmode", &api_.getDevmode) &&
         Resolve(module_, "KOLTDrvGetDevmodeEx", &api_.getDevmodeEx) &&
         Resolve(module_, "KOLTDrvSaveQualityData", &api_.saveQualityData) &&
         Resolve(module_, "KOLTDrvRestoreQualityData", &api_.restoreQualityData) &&
         Resolve(module_, "KOLTDrvGetLastError", &api_.getLastError) &&
         Resolve(module_, "ExcGetExclusive", &api_.exc.getExclusive) &&
         Resolve(module_, "ExcFreeExclusive", &api_.exc.freeExclusive) &&
         Resolve(module_, "ExcSetCommandBase", &api_.exc.setCommandBase) &&
         Resolve(module_, "ExcGetCommandBase", &api_.exc.getCommandBase) &&
         Resolve(module_, "ExcUpdateCommand", &api_.exc.updateCommand) &&
         Resolve(module_, "ExcGetCommandChange", &api_.exc.getCommandChange) &&
         Resolve(module_, "ExcGetCommandValue", &api_.exc.getCommandValue) &&
         Resolve(module_, "ExcGetPrinterOption", &api_.exc.getPrinterOption) &&
         Resolve(module_, "ExcGetPrinterValue", &api_.exc.getPrinterValue) &&
         Resolve(module_, "ExcGetWaterMarkList", &api_.exc.getWaterMarkList) &&
         Resolve(module_, "ExcGetIniFileName", &api_.exc.getIniFileName) &&
         Resolve(module_, "ExcGetDriverDevmode", &api_.exc.getDriverDevmode);
}

void ApiLibrary::Unload() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  // The pointers lead into the freed module, so they must go with it.
  api_ = {};
}

std::string ApiLibrary::printerName() const {
  std::string name;
  // Keeps the low byte of each character, which is right for ASCII names such as "ApiPrinter".
  for (char16_t c : setup_.printer) name.push_back(static_cast<char>(c));
  return name;
}

ApiPrinterSetup SampleApiPrinter(const std::string& dllHostPath, const std::string& apiLevel) {
  ApiPrinterSetup setup;
  setup.dllHostPath = dllHostPath;
  setup.modelHostPath = SourcePath("samples/KOLTFEND.RPD");
  setup.modelFileName = u"KOLTFEND.RPD";
  // Level "20" gives a [KOLTAPI] section with KOLTAPIVer=20. An empty level leaves the text empty,
  // and Install then removes any existing INI.
  if (!apiLevel.empty()) setup.modelIni = "[KOLTAPI]\r\nKOLTAPIVer=" + apiLevel + "\r\n";
  return setup;
}
