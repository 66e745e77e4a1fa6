/*
 * Connects a printer context to the job-credential plug-in and moves the matching settings to and
 * from printer data. The session wrappers pass an operation code to RunJobCredentialOperation, and
 * their guarded twins first ask IsJobCredentialEnabled. What they share is the binding in the
 * context's work area: calls on an open session need its store and interface table, so they belong
 * between an open and a close. Transfers to printer data need no session and follow the credential
 * row table instead. The start-document exchange has no context and builds its own cycle from the
 * printer handle.
 */
#include "ui64/printer/job_credentials.h"

#include "bus/module_bus.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "plugins/clear_job_credential_item.h"
#include "plugins/job_credential_binding.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "ui64/printer/printer_data_writes.h"
#include "ui64/printer/user_code.h"
#include "winsub/modules.h"

namespace {
// The authentication values (user name, password, network key) take part only while build
// feature 0 is built in.
constexpr DWORD kAuthenticationMask = 0x3800;
// The start-document exchange: the mode set around a size query of the user name.
constexpr DWORD kStartDocMode = 3;
constexpr int kUserCodeChars = 33;
// The same bit as kCredentialUserCode.
constexpr DWORD kUserCodeMask = 0x1;

// A non-null answer says only that the context has a work area, not that a session is open.
// CanOpenJobCredentialSession needs this form because it loads the plug-in into a binding that is
// still closed.
JobCredentialBinding* BindingOf(PrinterContext* context) {
  return context && context->workArea ? &context->workArea->jobCredential : nullptr;
}

// The open session's binding, or null.
JobCredentialBinding* OpenBinding(PrinterContext* context) {
  JobCredentialBinding* binding = BindingOf(context);
  return binding && binding->store && binding->interfaceTable ? binding : nullptr;
}

// The open session's binding when its interface has modes and properties, or null.
JobCredentialBinding* ModalBinding(PrinterContext* context) {
  JobCredentialBinding* binding = OpenBinding(context);
  return binding && binding->version > kLastVersionWithoutModes ? binding : nullptr;
}

// Strips the authentication bits while their build feature is off: kJobCredentialSettingsMask,
// 14495 or 0x389F, then becomes 0x9F.
DWORD TakingPart(PrinterContext* context, DWORD mask) {
  return IsBuildFeatureOn(context, kAuthenticationBuildFeature, 0) ? mask : mask & ~kAuthenticationMask;
}

// The option item a type's setting lives in, or null for a type without one.
OptionItem* SettingItemOf(PrinterContext* context, DWORD type) {
  const JobCredentialRow* row = FindJobCredentialRow(type);
  if (!row || !row->settingId || type >= kJcProductWord) return nullptr;
  return FindItemById(context, row->settingId);
}

using ItemTransfer = int (*)(HANDLE, PrinterContext*, OptionItem*);

// An unknown type fails with 0, while a known type without a setting counts as done and touches
// nothing. If the setting's item is missing, the null item reaches the transfer, and both
// transfers used here answer 0 for it. The context must not be null, which the callers check.
int TransferType(PrinterContext* context, DWORD type, ItemTransfer transfer) {
  const JobCredentialRow* row = FindJobCredentialRow(type);
  if (!row) return 0;
  if (!row->settingId || type >= kJcProductWord) return 1;
  return transfer(context->printerHandle, context, SettingItemOf(context, type));
}

// One failed value turns the answer to 0 but does not stop the loop, so the remaining values are
// still transferred and nothing is rolled back. A mask that selects no row answers 1.
int TransferMasked(PrinterContext* context, DWORD mask, ItemTransfer transfer) {
  if (!context) return 0;
  mask = TakingPart(context, mask);
  int all = 1;
  const JobCredentialRow* rows = GetJobCredentialRows();
  for (int i = 0; i < kJobCredentialRowCount; ++i)
    if ((rows[i].maskBit & mask) && !TransferType(context, rows[i].valueId, transfer)) all = 0;
  return all;
}

// The plug-in of a printer handle, for the start-document exchange, without a context: the
// exchange needs modes, which exist only above the version without them.
bool LoadForStartDoc(HANDLE printer, JobCredentialCycle& cycle) {
  return LoadJobCredentialCycle(printer, cycle) && cycle.version > kLastVersionWithoutModes;
}

void ExchangeAtStartDoc(const JobCredentialCycle& cycle) {
  // Without the authentication lock flag the plug-in's mode is never touched.
  if (!(GetJobCredentialLockFlags(cycle.table, cycle.store) & kJobCredentialLockAuthentication)) return;
  SetJobCredentialMode(cycle.table, cycle.store, kStartDocMode, 0);
  // Only asked, never used: the plug-in prepares the value for the job.
  DWORD needed = 0;
  cycle.table->getValue(cycle.store, kJcAuthenticationUserName, kJobCredentialKindText, nullptr, 0, &needed);
  // The arguments are swapped against the first call, so the bits set there are cleared again and
  // the mode covers only the query.
  SetJobCredentialMode(cycle.table, cycle.store, 0, kStartDocMode);
}
}  // namespace

// ---- Wrappers --------------------------------------------------------------------------------

DWORD NotifyJobCredential(PrinterContext* context) {
  return RunJobCredentialOperation(context, kJcClearUserCodeFlags, 0);
}

// A 0 means either success or a switch that is off; a caller who must tell them apart has to ask
// IsJobCredentialEnabled itself.
DWORD NotifyJobCredentialIfEnabled(PrinterContext* context) {
  return IsJobCredentialEnabled() ? NotifyJobCredential(context) : 0;
}

// Pair this with CloseJobCredentialSession. Whether it worked can also be seen from the binding,
// as IsAuthWriteLocked does.
DWORD OpenJobCredentialSession(PrinterContext* context) {
  return RunJobCredentialOperation(context, kJcLoadOpen, 0);
}

DWORD OpenJobCredentialSessionIfEnabled(PrinterContext* context) {
  return IsJobCredentialEnabled() ? OpenJobCredentialSession(context) : 0;
}

DWORD CloseJobCredentialSession(PrinterContext* context) {
  return RunJobCredentialOperation(context, kJcCloseUnload, 0);
}

DWORD CloseJobCredentialSessionIfEnabled(PrinterContext* context) {
  return IsJobCredentialEnabled() ? CloseJobCredentialSession(context) : 0;
}

DWORD ReadJobCredentialsInSession(PrinterContext* context, DWORD mask) {
  return RunJobCredentialOperation(context, kJcReadOpen, mask);
}

DWORD ReadJobCredentialItemGuarded(PrinterContext* context, DWORD mask) {
  return IsJobCredentialEnabled() ? ReadJobCredentialsInSession(context, mask) : 0;
}

DWORD WriteJobCredentialsInSession(PrinterContext* context, DWORD mask) {
  return RunJobCredentialOperation(context, kJcWriteOpen, mask);
}

DWORD WriteJobCredentialItemsGuarded(PrinterContext* context, DWORD mask) {
  return IsJobCredentialEnabled() ? WriteJobCredentialsInSession(context, mask) : 0;
}

DWORD ClearJobCredentialsInSession(PrinterContext* context, DWORD mask) {
  return RunJobCredentialOperation(context, kJcEmptyAndWrite, mask);
}

// The guarded form of ClearJobCredentialsInSession under another name: the masked settings are
// emptied as well as written.
DWORD JobCredentialOp400Guarded(PrinterContext* context, DWORD mask) {
  return IsJobCredentialEnabled() ? ClearJobCredentialsInSession(context, mask) : 0;
}

void ReadJobCredentialCycle(PrinterContext* context, DWORD mask) {
  ReadJobCredentialsIfEnabled(context, mask);
}

// ---- Values in the context and in printer data -----------------------------------------------

DWORD ClearJobCredentialItems(PrinterContext* context, DWORD mask) {
  // The 0 returned is fixed and says nothing about what was cleared. With the authentication
  // feature off, those items keep their values, because TakingPart removes their bits before the
  // walk.
  if (!context) return 0;
  mask = TakingPart(context, mask);
  const JobCredentialRow* rows = GetJobCredentialRows();
  for (int i = 0; i < kJobCredentialRowCount; ++i)
    if (rows[i].maskBit & mask) ClearJobCredentialItem(context, rows[i].valueId);
  return 0;
}

DWORD ClearJobCredentialItemsIfEnabled(PrinterContext* context, DWORD mask) {
  return IsJobCredentialEnabled() ? ClearJobCredentialItems(context, mask) : 0;
}

// Takes a value type, not a mask bit, and goes straight to TransferType without the build-feature
// filter that the masked form applies.
int LoadJobCredentialItem(PrinterContext* context, DWORD type) {
  return context ? TransferType(context, type, ReadItemFromPrinterDataByName) : 0;
}

int LoadJobCredentialItems(PrinterContext* context, DWORD mask) {
  return TransferMasked(context, mask, ReadItemFromPrinterDataByName);
}

int SaveJobCredentialItem(PrinterContext* context, DWORD type) {
  return context ? TransferType(context, type, WriteItemToPrinterDataByName) : 0;
}

int SaveJobCredentialItems(PrinterContext* context, DWORD mask) {
  return TransferMasked(context, mask, WriteItemToPrinterDataByName);
}

// ---- The open session's own calls -----------------------------------------------------------

DWORD DeleteJobCredentialValue(PrinterContext* context, int type) {
  // The 0 given without a session looks the same as a 0 from deleteValue.
  JobCredentialBinding* binding = OpenBinding(context);
  if (!binding) return 0;
  return binding->interfaceTable->deleteValue(binding->store, static_cast<DWORD>(type));
}

DWORD SendJobCredentialLanguage(PrinterContext* context, DWORD code) {
  JobCredentialBinding* binding = OpenBinding(context);
  // setData is tested on its own because an open session does not prove that the interface table
  // has this entry.
  if (!binding || !binding->interfaceTable->setData) return 0;
  JobCredentialLanguageRecord record = {sizeof record, 0, 0};
  // Only the low byte of the mapped value is the language number, so 0x0105 would give 5.
  // LanguagePrimaryId then returns the primary part and fills in the sublanguage.
  auto number = static_cast<int>(GetMappedValue(context, kSetting_rdmLanguageID) & 0xFF);
  record.primaryLanguage = LanguagePrimaryId(number, &record.subLanguage);
  return binding->interfaceTable->setData(binding->store, code, &record);
}

DWORD SendLanguageIfEnabled(PrinterContext* context) {
  return IsJobCredentialEnabled() ? SendJobCredentialLanguage(context, kJobCredentialLanguageData) : 0;
}

DWORD SetJobCredentialModeInSession(PrinterContext* context, DWORD setBits, DWORD clearBits) {
  JobCredentialBinding* binding = ModalBinding(context);
  if (!binding) return 0;
  return SetJobCredentialMode(binding->interfaceTable, binding->store, setBits, clearBits);
}

// Without a session, or at version 516 and below, value is left untouched, so the caller should
// initialise it.
DWORD GetJobCredentialPropertyInSession(PrinterContext* context, DWORD propertyId, DWORD* value) {
  JobCredentialBinding* binding = ModalBinding(context);
  if (!binding) return 0;
  return GetJobCredentialProperty(binding->interfaceTable, binding->store, propertyId, value);
}

// ---- Whole exchanges -------------------------------------------------------------------------

int CanOpenJobCredentialSession(PrinterContext* context) {
  // A switched-off exchange counts as openable, which keeps SyncJobCredentialDriverInfo from
  // falling back to the server's code.
  if (!IsJobCredentialEnabled()) return 1;
  JobCredentialBinding* binding = BindingOf(context);
  if (!binding) return 0;
  // A session the caller holds open answers for itself and stays usable.
  if (OpenBinding(context)) return 1;
  // The plug-in calls answer 0 for success, so a nonzero result here means that nothing was
  // loaded.
  if (LoadJobCredentialPlugin(binding, context)) return 0;
  int answer = OpenJobCredentialStore(context) == 0 ? 1 : 0;
  // Close and unload also run after a failed open, since the plug-in is loaded by then. The store
  // goes first because closing it needs the plug-in still in memory.
  CloseJobCredentialStore(context);
  UnloadJobCredentialPlugin(binding, context);
  return answer;
}

int TakeServerLogCode(PrinterContext* context) {
  // Each path answers 1, so the result does not tell whether a code was taken.
  if (!LoadServerUserCode(context) || !(GetItemValue(context, kSetting_rdmLogCodeUse) & 0xFF)) return 1;
  WCHAR code[kUserCodeChars];
  // Starts empty so that a failed read leaves an empty code rather than stray characters.
  code[0] = 0;
  GetItemTextById(context, kSetting_rdmLogCode, code, kUserCodeChars);
  // An empty code is stored too and so clears rdmUserCode, but only a non-empty one is written to
  // the plug-in.
  SetItemText(context, FindItemById(context, kSetting_rdmUserCode), code);
  if (code[0]) WriteJobCredentialsIfEnabled(context, kUserCodeMask);
  return 1;
}

void SyncJobCredentialDriverInfo(PrinterContext* context) {
  // The user-code state bytes are cleared before the server's code is taken. The driver
  // information write below is attempted whichever way this test goes.
  if (!CanOpenJobCredentialSession(context)) {
    NotifyJobCredentialIfEnabled(context);
    TakeServerLogCode(context);
  }
  WriteJobCredentialsIfEnabled(context, kJobCredentialDriverInfoMask);
}

void CallJobCredentialAtStartDoc(HANDLE printer) {
  // The build feature is asked with a null context because only a printer handle exists at this
  // point.
  if (!IsJobCredentialEnabled() || !IsBuildFeatureOn(nullptr, kAuthenticationBuildFeature, 0)) return;
  auto* info = static_cast<PRINTER_INFO_2W*>(AllocPrinterInfo(printer, 2));
  auto* name = static_cast<WCHAR*>(AllocMem(kPrinterNameChars * sizeof(WCHAR)));
  JobCredentialCycle cycle;
  // Both buffers are tested first, so the plug-in is not loaded when memory ran out.
  if (info && name && LoadForStartDoc(printer, cycle)) {
    name[0] = 0;
    CsrPrinterNameEx(printer, name, kPrinterNameChars, info);
    HANDLE store = nullptr;
    // The cycle receives the store only when open answered 0 and also gave a handle.
    if (cycle.table->open(name, &store) == 0 && store) {
      cycle.store = store;
      ExchangeAtStartDoc(cycle);
    }
  }
  // Reached on every path past the first test, even when loading was never tried, so a freshly
  // constructed cycle must be valid input here.
  EndJobCredentialCycle(cycle);
  FreeMem(name);
  FreeMem(info);
}
