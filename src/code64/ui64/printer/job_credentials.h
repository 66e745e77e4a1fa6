// The interface DLL's side of the job-credential plug-in: the wrappers over the common binding's
// operation codes, the values kept in printer data under their setting names, the emptying of
// the values before a DEVMODE leaves the driver, the language hand-over and the exchange at
// document start. A session lives from an open wrapper to its close within one operation.
#pragma once
// Callers that refresh the provider's user code around a credential exchange find it here too.
#include "ui64/printer/user_code.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// The masks of the values exchanged: every value with a setting, and the three driver
// identification values.
constexpr DWORD kJobCredentialSettingsMask = 14495;
constexpr DWORD kJobCredentialDriverInfoMask = 0x700;
// Single values' bits of those masks.
constexpr DWORD kCredentialUserCode = 0x1;
constexpr DWORD kCredentialOwnerName = 0x2;
constexpr DWORD kCredentialJobPassword = 0x4;
constexpr DWORD kCredentialUserId = 0x8;
constexpr DWORD kCredentialStoredPassword = 0x80;
constexpr DWORD kCredentialUserName = 0x800;
constexpr DWORD kCredentialNetworkKey = 0x2000;
// The longest user id, in bytes of ANSI text.
constexpr int kUserIdBytes = 8;
// The build feature the authentication values take part under.
constexpr WORD kAuthenticationBuildFeature = 0;
// Modes, properties and lock flags exist only above this interface version.
constexpr WORD kLastVersionWithoutModes = 516;

// ---- Wrappers over the binding's operations (0 for success, else the failed step's result).
// The guarded forms do nothing and answer 0 while the job-credential switch is off.
DWORD NotifyJobCredential(PrinterContext* context);  // clears the provider-user-code state bytes
DWORD NotifyJobCredentialIfEnabled(PrinterContext* context);
DWORD OpenJobCredentialSession(PrinterContext* context);  // loads the DLL, opens the printer's store
DWORD OpenJobCredentialSessionIfEnabled(PrinterContext* context);
DWORD CloseJobCredentialSession(PrinterContext* context);  // closes the store, unloads the DLL
DWORD CloseJobCredentialSessionIfEnabled(PrinterContext* context);
// Through the open session: read the masked values into their settings, write the masked
// settings, empty the masked settings and write them; silent without a session.
DWORD ReadJobCredentialsInSession(PrinterContext* context, DWORD mask);
DWORD ReadJobCredentialItemGuarded(PrinterContext* context, DWORD mask);
DWORD WriteJobCredentialsInSession(PrinterContext* context, DWORD mask);
DWORD WriteJobCredentialItemsGuarded(PrinterContext* context, DWORD mask);
DWORD ClearJobCredentialsInSession(PrinterContext* context, DWORD mask);
DWORD JobCredentialOp400Guarded(PrinterContext* context, DWORD mask);
// A whole read cycle of the mask (load, open, read, close, unload): the DEVMODE merge's step.
void ReadJobCredentialCycle(PrinterContext* context, DWORD mask);

// ---- Values in the context and in printer data ----
// Empties the settings of each masked type (the telephone line becomes 0); the driver
// identification types have no setting and are left alone. 0.
DWORD ClearJobCredentialItems(PrinterContext* context, DWORD mask);
DWORD ClearJobCredentialItemsIfEnabled(PrinterContext* context, DWORD mask);
// Each masked type's setting read from, or written to, printer data under the setting's name.
// 1 when every one succeeded; a type without a setting counts as done.
int LoadJobCredentialItem(PrinterContext* context, DWORD type);
int LoadJobCredentialItems(PrinterContext* context, DWORD mask);
int SaveJobCredentialItem(PrinterContext* context, DWORD type);
int SaveJobCredentialItems(PrinterContext* context, DWORD mask);

// ---- The open session's own calls (0 without a session) ----
// The stored value of a type dropped: DeleteValue's result.
DWORD DeleteJobCredentialValue(PrinterContext* context, int type);
// The language of rdmLanguageID handed over as record code; the plug-in's result.
DWORD SendJobCredentialLanguage(PrinterContext* context, DWORD code);
DWORD SendLanguageIfEnabled(PrinterContext* context);
// SetMode and GetProperty, only for an interface above version 516.
DWORD SetJobCredentialModeInSession(PrinterContext* context, DWORD setBits, DWORD clearBits);
DWORD GetJobCredentialPropertyInSession(PrinterContext* context, DWORD propertyId, DWORD* value);

// ---- Whole exchanges ----
// 1 when a session is open or can be opened (one opened here is closed again); 1 when the
// exchange is not built in; 0 when the DLL cannot be loaded or opened. The DLL is unloaded.
int CanOpenJobCredentialSession(PrinterContext* context);
// The server's or the INI's user code into rdmUserCode, and to the plug-in when one is set. 1.
int TakeServerLogCode(PrinterContext* context);
// The driver identification values written to the plug-in, after the server's user code
// where no session can be opened.
void SyncJobCredentialDriverInfo(PrinterContext* context);
// The exchange at the start of a document: with a plug-in above version 516 whose lock flags
// hold 0x100, mode 3 set, a size query of the authentication user name, mode 3 cleared.
// Every failure ends it silently.
void CallJobCredentialAtStartDoc(HANDLE printer);
