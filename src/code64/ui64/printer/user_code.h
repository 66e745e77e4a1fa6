// The user (log) code of a printer: the code a server stored in printer data for its local
// queue, the user-code provider DLL named in the machine's registry, and the per-user INI
// record "QV71N856.ini" of the code. The provider and the INI record work only while the
// user-code build switch (IsUserCodeDefaultsEnabled) is on; while it is off each of their
// entry points returns at once.
// RefreshProviderUserCode and GetProviderUserCode are declared in job_credentials.h.
#pragma once
#include "kolt/user_code_provider.h"
#include "winsub/windows.h"

struct PrinterContext;

// The provider DLL while one query runs: loaded, its three exports, and its open data handle.
struct UserCodeProviderBinding {
  HMODULE module;
  UserCodeOpenData openData;
  UserCodeCloseData closeData;
  UserCodeGetClientCode getClientCode;
  HANDLE handle;
};

// The binding's answer when the registry names no DLL or the DLL lacks an export.
constexpr DWORD kUserCodeProviderMissing = 2;

// ---- Live in every build -------------------------------------------------------------------

// A local queue whose printer data "ServerUse" is set takes "UserCodeUse" into rdmLogCodeUse
// and "UserCode" into rdmLogCode and answers 1; a connection queue answers 0; any other local
// queue, and one whose printer data cannot be read, answers LoadUserCodeDefaults.
int LoadServerUserCode(PrinterContext* context);

// ---- Behind the user-code build switch ----------------------------------------------------

// Reads the registry value "ProviderDLL", loads the DLL and resolves its exports: 0, or
// kUserCodeProviderMissing with nothing loaded.
DWORD LoadUserCodeProvider(UserCodeProviderBinding* binding, PrinterContext* context);
// Loads the provider when none is and opens its data: 0, or the failing result with the
// provider closed and unloaded.
DWORD OpenUserCodeProvider(UserCodeProviderBinding* binding, PrinterContext* context);
// Closes the data handle when one is open, unloads the DLL and clears the binding.
void CloseUserCodeProvider(UserCodeProviderBinding* binding);
// Asks the provider for the client's code. On 0 or 232 the code (empty for 232) goes into
// rdmLogCode and rdmDllLogCode (written to printer data), rdmLogCodeUse and rdmUserCodeFIX
// say whether there is one, and the answer is 1; any other outcome changes nothing and
// answers 0. A local queue then records the code in the INI; the provider is unloaded.
int QueryUserCodeProvider(PrinterContext* context);
// QueryUserCodeProvider, then printer data "DllUserCodeUse" := its answer; the answer.
int QueryUserCodeProviderAndFlag(PrinterContext* context);
// Records rdmLogCodeUse and rdmLogCode in the INI (not for a connection whose server gives the
// code); 1, or 0 when its buffers cannot be allocated or a write of the record failed (its
// error left as the last error).
int SaveUserCode(PrinterContext* context);
// The device sheet's commit step: SaveUserCode, recording the provider's code when the code
// came from the provider while the code the user entered stays in the settings. 0 while the
// switch is off.
int RefreshUserCodeIni(PrinterContext* context);
// The installation step: LoadUserCodeDefaultsUi, 1 at once while the switch is off.
int LoadUserCodeDefaultsUiIfEnabled(PrinterContext* context, int deploymentCodeApplied);
// Brings the INI record and the settings' code into line at installation; deploymentCodeApplied
// says whether the installation applied a user code of the deployment INI to this context (the
// installer keeps that fact). 1, or 0 when its buffers cannot be allocated.
int LoadUserCodeDefaultsUi(PrinterContext* context, int deploymentCodeApplied);
// Printer data "DllUserCodeUse", one byte; 1 on success.
int WriteDllUserCodeUse(HANDLE printer, BYTE value);

// Asks the provider for the user code (when user-code defaults are on) and keeps whether it
// answered.
void RefreshProviderUserCode(PrinterContext* context);
// 1 when the user code came from the provider.
int GetProviderUserCode(PrinterContext* context);
