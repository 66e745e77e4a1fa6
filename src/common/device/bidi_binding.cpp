// The bidirectional DLL bound for one probe or one pass, the switches in the per-user INI that
// keep it unloaded, and the failure status a pass leaves for the settings API.
#include "device/bidi_acquire.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "kolt/api_state.h"
#include "winsub/errors.h"
#include "winsub/modules.h"

// ---- Switches ------------------------------------------------------------------------------

int ReadBidiSupportSwitch(PrinterContext* context, const WCHAR* switchName) {
  // Every early 0 reads as "switched off" to the callers, so a context without a usable INI path
  // or language section acquires nothing.
  if (!context || !switchName) return 0;
  const WCHAR* ini = UserIniPath(context);
  // Only a drive path names a file; any other would be looked up relative to somewhere.
  if (!ini || !ini[0] || ini[1] != u':') return 0;
  WCHAR path[kUserIniPathChars];
  WideCopyCut(path, kUserIniPathChars, ini);
  const WCHAR* section = CopyLanguageCode(context);
  if (!section || !section[0]) return 0;
  // A missing key counts as on through the default 1; any stored value but 1, such as 2, counts as
  // off.
  return IniGetInt(section, switchName, 1, path) == 1 ? 1 : 0;
}

// When this is 0, AcquirePass answers success without loading the DLL.
int IsBidiSupported(PrinterContext* context) {
  return ReadBidiSupportSwitch(context, u"bIsBIDISupportForKOLT");
}

// When this is 0, IsModelAccepted takes every device model.
int IsBidiSupportedForModel(PrinterContext* context) {
  return ReadBidiSupportSwitch(context, u"bIsBIDISupportForKOLTModel");
}

// ---- Binding -------------------------------------------------------------------------------

int LoadBidiBinding(PrinterContext* context, BidiBinding* binding) {
  if (!binding) return 0;
  *binding = BidiBinding{};
  if (!context) return 0;
  // DriverDirFile builds in the work area's directory buffer; the copy keeps the path.
  WCHAR path[kDriverDirectoryChars];
  const WCHAR* file = DriverDirFile(context, kBidiDllName);
  if (!file || !file[0]) return 0;
  WideCopyCut(path, kDriverDirectoryChars, file);
  HMODULE module = LoadLibraryW(path);
  if (!module) return 0;
  auto initialize = winsub::ProcAs<BidiInitializeFunction>(GetProcAddress(module, kBidiInitializeExport));
  BidiApiTable table{};
  // Size and version must be in place before the initializer is handed the table.
  table.header.size = sizeof(BidiApiTable);
  table.header.version = kBidiApiVersion;
  if (!initialize || !initialize(&table)) {
    // FreeLibrary may change the thread's last error, so the cause of the failure is kept across
    // it for GetBidiError.
    DWORD error = GetLastError();
    FreeLibrary(module);
    SetLastError(error);
    return 0;
  }
  // The binding is filled only after the initializer succeeded; until then it stays cleared, and
  // FreeBidiBinding does nothing with it.
  binding->module = module;
  binding->table = table;
  return 1;
}

// The table's functions live in the DLL, so devices must be closed before this call. Clearing the
// binding afterwards makes a second call harmless.
void FreeBidiBinding(BidiBinding* binding) {
  if (!binding || !binding->module) return;
  FreeLibrary(binding->module);
  *binding = BidiBinding{};
}

int ProbeBidiDevice(PrinterContext* context, DWORD) {
  BidiBinding binding;
  if (!LoadBidiBinding(context, &binding)) return 0;
  int answers = 0;
  HANDLE device = nullptr;
  INT ok = 0;
  const WCHAR* name = PrinterNameWithServer(context);
  // The device counts as answering only when open returns nonzero and also sets ok.
  if (binding.table.open && name) answers = binding.table.open(name, &device, &ok) && ok ? 1 : 0;
  // Tested by the handle rather than by the answer, so a device opened without its ok flag is
  // closed too.
  if (device && binding.table.close) binding.table.close(device);
  FreeBidiBinding(&binding);
  return answers;
}

// ---- Failure status ------------------------------------------------------------------------

const BidiErrorRow BidiErrorMap[] = {
    {2, 200},   {7, 200},  {14, 201}, {10, 202}, {5, 200},  {103, 200}, {59, 200},
    {101, 200}, {102, 0},  {55, 200}, {56, 201}, {57, 200}, {8, 200},   {9, 200},
    {58, 200},  {60, 200}, {1, 200},  {6, 200},  {17, 200}, {18, 200},  {0, 0},
};

DWORD GetBidiError() { return GetLastError(); }

// The search ends at error 0, not at status 0: error 102 properly maps to 0, while error 14 gives
// 201. Error 0 itself is never matched and comes out as 200.
INT MapBidiError(DWORD error) {
  for (const BidiErrorRow* row = BidiErrorMap; row->error; ++row)
    if (static_cast<DWORD>(row->error) == error) return row->status;
  return kBidiStatusUnlisted;
}

// The last error is read before anything else can change it; callers likewise record a failure
// before they close the device or free the DLL.
void RecordBidiFailure(PrinterContext* context) {
  DWORD error = GetBidiError();
  if (!context || !context->workArea || GetLibraryVariant()->settingsForm.skipsDeviceQueryStatus) return;
  auto* state = static_cast<ApiStateBlock*>(context->workArea->apiState);
  if (state) state->lastDeviceQueryStatus = static_cast<DWORD>(MapBidiError(error));
}
