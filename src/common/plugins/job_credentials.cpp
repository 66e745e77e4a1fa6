// The job-credential DLL bound to a printer context: loading and unloading it, its store, and
// the batches that move values between the store and their option items.
#include "plugins/job_credentials.h"

#include <cstring>

#include "bus/module_bus.h"
#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "plugins/job_credential_binding.h"
#include "settings/devmode/environment_setters.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/errors.h"
#include "winsub/modules.h"
#include "winsub/wtext.h"

namespace {
// Moves a fixed set of values between a DLL's store and option items, driven by one table whose
// order is also the order of a batch. Control runs in stages: load the DLL and obtain an interface
// table, open a store through it, read or write single values, close the store, then unload. The
// stages share the JobCredentialBinding in the context's work area, and each must precede the
// next. A single-value call with no open store does nothing and returns 0.
// RunJobCredentialOperation offers the stages singly or as a full cycle, and the functions after
// it are built on it.
const JobCredentialRow kRows[kJobCredentialRowCount] = {
    {kJcUserCode, 0x1, kSetting_rdmUserCode, 18, 1},
    {kJcOwnerName, 0x2, kSetting_rdmOwnerName, 34, 1},
    {kJcJobPassword, 0x4, kSetting_rdmJOBPassword, 18, 1},
    {kJcUserId, 0x8, kSetting_rdmUserID, 18, 1},
    {kJcDocumentName, 0x10, kSetting_rdmDocumentName, 34, 1},
    {kJcTelNo, 0x20, kSetting_rdmTelNo, 130, 1},
    {kJcTelLine, 0x40, kSetting_rdmTelLine, 32, 1},
    {kJcStoredPassword, 0x80, kSetting_rdmStoredPassword, 18, 1},
    {kJcProductWord, 0x100, 0, 32, 0},
    {kJcDriverVersion, 0x200, kSetting_wdmDriverVersion, 32, 0},
    {kJcLanguage, 0x400, kSetting_rdmLanguageID, 0, 0},
    {kJcAuthenticationUserName, 0x800, kSetting_wdmAuthenticationUserName, 258, 1},
    {kJcAuthenticationPassword, 0x1000, kSetting_wdmAuthenticationPassword, 386, 1},
    {kJcAuthenticationNetworkKey, 0x2000, kSetting_wdmAuthenticationNetworkKey, 66, 1},
};

// No credential comes near this size; a larger needed size is the DLL's fault, and a block
// of that size is not taken on its word.
constexpr DWORD kLargestCredentialBytes = 0x10000;

constexpr WCHAR kProductWord[] = u"KOLT";
// Counted in characters, so it must stay equal to the kJcDriverVersion row's buffer: 32 bytes are
// 16 WCHARs.
constexpr DWORD kDriverVersionCapacity = 16;

// Gives null for a null context or one without a work area; callers test the result before using
// it.
JobCredentialBinding* BindingOf(PrinterContext* context) {
  return context && context->workArea ? &context->workArea->jobCredential : nullptr;
}

// The open store's binding, or null when no store is open.
JobCredentialBinding* OpenBinding(PrinterContext* context) {
  JobCredentialBinding* binding = BindingOf(context);
  return binding && binding->store && binding->interfaceTable ? binding : nullptr;
}

void ClearUserCodeFlags(PrinterContext* context) {
  SetUserCodeGetOff(context);
  SetUserCodeDllOff(context);
}

// Visits rows in table order, so mask 0x5 handles kJcUserCode and then kJcJobPassword. Results of
// the single calls are dropped: one value that fails does not stop the rest, and the caller is not
// told. The operation matters to writes alone, where kJcEmptyAndWrite empties the item first.
void ForEachMasked(PrinterContext* context, DWORD mask, DWORD operation, bool read) {
  for (const JobCredentialRow& row : kRows) {
    if (!(row.maskBit & mask)) continue;
    if (read)
      ReadJobCredentialValue(context, row.valueId);
    else
      WriteJobCredentialValue(context, row.valueId, operation);
  }
}

// The Windows language id of rdmLanguageID's option code.
DWORD LanguageValue(PrinterContext* context) {
  WORD subLanguage = 0;
  auto code = static_cast<int>(GetMappedValue(context, kSetting_rdmLanguageID) & 0xFF);
  WORD primary = LanguagePrimaryId(code, &subLanguage);
  // A language id keeps the sublanguage above the low ten bits: primary 9 with sublanguage 1 gives
  // (1 << 10) | 9 = 1033.
  return (static_cast<DWORD>(subLanguage) << 10) | primary;
}

void EmptyItem(PrinterContext* context, const JobCredentialRow& row) {
  // The product word has no item behind it, and the language has no empty state, so both are still
  // sent as they are.
  if (!row.settingId || row.valueId == kJcLanguage) return;
  OptionItem* item = FindItemById(context, row.settingId);
  if (!item) return;
  // This item holds a number, so it goes back to its described default instead of to an empty
  // text.
  if (row.valueId == kJcTelLine)
    WriteItemValue(context, item, static_cast<INT_PTR>(DescItemDefault(row.settingId, context)));
  else
    SetItemText(context, item, u"");
}

// The text a row sends, into its buffer of row.bufferBytes.
void FillText(PrinterContext* context, const JobCredentialRow& row, WCHAR* text) {
  // Bytes become characters here, terminator included: an 18-byte row holds 8 characters and the
  // closing zero.
  int capacity = static_cast<int>(row.bufferBytes / sizeof(WCHAR));
  switch (row.valueId) {
    case kJcTelLine:
      // _itow takes no size. The longest 32-bit decimal has 11 characters with its sign, which
      // fits the row's 16.
      _itow(static_cast<int>(GetItemValue(context, kSetting_rdmTelLine)), text, 10);
      break;
    case kJcProductWord:
      lstrcpynW(text, kProductWord, capacity);
      break;
    case kJcDriverVersion: {
      GetItemTextById(context, kSetting_wdmDriverVersion, text, capacity);
      DriverVersionTextEventParams params = {text, kDriverVersionCapacity};
      // Handlers receive the buffer itself and may change the text in place, so the item's text
      // must be in it before the broadcast and the terminator is set again after it.
      BroadcastModuleEvent(context, kModuleEventDriverVersionText, &params);
      text[capacity - 1] = 0;
      break;
    }
    default:
      GetItemTextById(context, row.settingId, text, capacity);
      break;
  }
}

// The fetched text into the row's item; an empty text leaves the item as it is.
void StoreText(PrinterContext* context, const JobCredentialRow& row, const WCHAR* text) {
  if (!text[0]) return;
  OptionItem* item = FindItemById(context, row.settingId);
  if (!item) return;
  // The store keeps the line as text while the item is numeric; _wtoi turns "3" into 3 and a text
  // without leading digits into 0.
  if (row.valueId == kJcTelLine)
    WriteItemValue(context, item, _wtoi(text));
  else
    SetItemText(context, item, text);
}
}  // namespace

const JobCredentialRow* GetJobCredentialRows() { return kRows; }

// Returns null for an id outside the table, which callers must check before using the row.
const JobCredentialRow* FindJobCredentialRow(DWORD valueId) {
  for (const JobCredentialRow& row : kRows)
    if (row.valueId == valueId) return &row;
  return nullptr;
}

// Loads the DLL if the binding has none, then negotiates an interface. Returns 0 with
// interfaceTable set, or an error code with the module released again, even when it was already
// loaded before the call.
DWORD LoadJobCredentialPlugin(JobCredentialBinding* binding, PrinterContext* context) {
  if (!binding) return ERROR_INVALID_PARAMETER;
  if (!binding->module) {
    // Wiping the binding is right just for a fresh load. With a module present it would lose the
    // module handle and the table that still has to be given back.
    std::memset(binding, 0, sizeof *binding);
    const WCHAR* path = DriverDirFile(context, kJobCredentialDllName);
    if (!path || !path[0]) return ERROR_MOD_NOT_FOUND;
    binding->module = LoadLibraryW(path);
    if (!binding->module) return GetLastError();
  }
  // A reload replaces the interface: the earlier one is given back first, so that the DLL
  // can release it.
  if (binding->interfaceTable && binding->disposeInterface)
    binding->disposeInterface(binding->interfaceTable);
  // Cleared before the lookups because a failure below ends in UnloadJobCredentialPlugin, which
  // would otherwise dispose of the same table a second time.
  binding->interfaceTable = nullptr;
  binding->getInterface = winsub::ProcAs<JobCredentialGetInterface>(
      GetProcAddress(binding->module, kJobCredentialGetInterfaceExport));
  binding->disposeInterface = winsub::ProcAs<JobCredentialDisposeInterface>(
      GetProcAddress(binding->module, kJobCredentialDisposeInterfaceExport));
  DWORD result = ERROR_PROC_NOT_FOUND;
  if (!binding->getInterface || !binding->disposeInterface) {
    result = GetLastError();
    // A last error of 0 would read as success and leave the caller with a binding that has no
    // interface.
    if (!result) result = ERROR_PROC_NOT_FOUND;
  } else {
    // The list ends with a zero. Versions are tried in its order and the first that yields a table
    // wins; binding->version keeps that number for later feature checks. If none does, the last
    // attempt's error is returned.
    for (const WORD* version = kJobCredentialVersions; *version; ++version) {
      binding->version = *version;
      JobCredentialInterface* table = nullptr;
      result = binding->getInterface(*version, &table);
      if (!result && !table) result = ERROR_INVALID_DATA;  // success without a table is none
      if (!result) {
        binding->interfaceTable = table;
        break;
      }
    }
  }
  if (result) UnloadJobCredentialPlugin(binding, context);
  return result;
}

// Close the store before calling this: the table is gone afterwards, and CloseJobCredentialStore
// could then just forget the handle without telling the DLL. Repeated calls are harmless because
// the fields are cleared, and the result is 0 in each case.
DWORD UnloadJobCredentialPlugin(JobCredentialBinding* binding, PrinterContext*) {
  if (!binding) return 0;
  if (binding->getInterface && binding->disposeInterface && binding->interfaceTable) {
    // The dispose function lives in the DLL, so it has to run before FreeLibrary.
    binding->disposeInterface(binding->interfaceTable);
    binding->interfaceTable = nullptr;
    binding->getInterface = nullptr;
    binding->disposeInterface = nullptr;
  }
  if (binding->module) {
    FreeLibrary(binding->module);
    binding->module = nullptr;
  }
  // Entries of a module that is gone must not be called again.
  binding->getInterface = nullptr;
  binding->disposeInterface = nullptr;
  binding->interfaceTable = nullptr;
  return 0;
}

DWORD OpenJobCredentialStore(PrinterContext* context) {
  JobCredentialBinding* binding = BindingOf(context);
  if (!binding) return ERROR_INVALID_PARAMETER;
  // An open store is kept and counts as success, so repeated calls do not leak a handle.
  if (binding->store) return 0;
  if (!binding->interfaceTable || !binding->interfaceTable->open) return ERROR_INVALID_HANDLE;
  // The handle is taken only from a successful open: a failed one may leave anything there.
  HANDLE store = nullptr;
  DWORD result = binding->interfaceTable->open(CsrPrinterName(context), &store);
  if (!result) binding->store = store;
  return result;
}

DWORD CloseJobCredentialStore(PrinterContext* context) {
  JobCredentialBinding* binding = BindingOf(context);
  if (!binding || !binding->store) return 0;
  DWORD result = binding->interfaceTable ? binding->interfaceTable->close(binding->store) : 0;
  // The handle is dropped even if the DLL reports a failed close; a second call then returns 0
  // without touching the DLL.
  binding->store = nullptr;
  return result;
}

// Copies one stored value into its item in three steps: ask whether it is held, ask its size,
// fetch it. A return of 0 does not prove the item changed, since it also covers no open store, a
// value not held and a failed text allocation.
DWORD ReadJobCredentialValue(PrinterContext* context, DWORD valueId) {
  JobCredentialBinding* binding = OpenBinding(context);
  if (!binding) return 0;
  const JobCredentialRow* row = FindJobCredentialRow(valueId);
  // Readable rows have a nonzero bufferBytes, which the terminator index below depends on; the
  // language row has 0 and is turned away here.
  if (!row || !row->readable) return kJobCredentialBufferTooSmall;
  const JobCredentialInterface* table = binding->interfaceTable;
  HANDLE store = binding->store;
  DWORD flags = 0;
  DWORD result = table->queryValue(store, valueId, &flags);
  if (result) return result;
  if (!(flags & kJobCredentialHeld)) return 0;
  DWORD needed = 0;
  result = table->getValue(store, valueId, kJobCredentialKindText, nullptr, 0, &needed);
  // The size query passes no buffer, so "too small" is its expected answer and not an error. Other
  // errors, and a size of 0, end the read.
  if ((result && result != kJobCredentialBufferTooSmall) || needed == 0) return result;
  if (needed > kLargestCredentialBytes) return ERROR_INVALID_DATA;
  auto* text = static_cast<WCHAR*>(AllocMem(row->bufferBytes));
  if (!text) return 0;
  DWORD fetched = 0;
  // The DLL is given room for the whole value and the excess is cut afterwards. For an 18-byte row
  // and a needed size of 40, a 40-byte block is fetched, 18 bytes are copied and 8 characters
  // remain.
  if (needed > row->bufferBytes) {
    void* block = AllocMem(needed);
    if (!block) {
      FreeMem(text);
      return ERROR_NOT_ENOUGH_MEMORY;
    }
    result = table->getValue(store, valueId, kJobCredentialKindText, block, needed, &fetched);
    std::memcpy(text, block, row->bufferBytes);
    FreeMem(block);
  } else {
    result = table->getValue(store, valueId, kJobCredentialKindText, text, needed, &fetched);
  }
  // Whatever the DLL sent, the text ends inside the buffer.
  text[row->bufferBytes / sizeof(WCHAR) - 1] = 0;
  // A failed fetch is no value: the item keeps its own.
  if (!result) StoreText(context, *row, text);
  FreeMem(text);
  return result;
}

// Sends one item's value to the store, as text or, for a row without a buffer, as a number.
// Returns 0 both on success and when nothing was sent because no store is open, the text buffer
// could not be allocated or the value is locked.
DWORD WriteJobCredentialValue(PrinterContext* context, DWORD valueId, DWORD operation) {
  JobCredentialBinding* binding = OpenBinding(context);
  if (!binding) return 0;
  const JobCredentialRow* row = FindJobCredentialRow(valueId);
  if (!row) return kJobCredentialBufferTooSmall;
  WCHAR* text = nullptr;
  if (row->bufferBytes) {
    text = static_cast<WCHAR*>(AllocMem(row->bufferBytes));
    if (!text) return 0;
  }
  // Emptying comes before the lock check, so a locked value's item is emptied although the store
  // keeps its value.
  if (operation == kJcEmptyAndWrite) EmptyItem(context, *row);
  const JobCredentialInterface* table = binding->interfaceTable;
  HANDLE store = binding->store;
  // The lock covers the user name and password but not the network key. It is queried just for
  // interface versions from kJobCredentialLockFlagsVersion on.
  if ((valueId == kJcAuthenticationUserName || valueId == kJcAuthenticationPassword) &&
      binding->version >= kJobCredentialLockFlagsVersion &&
      (GetJobCredentialLockFlags(table, store) & kJobCredentialLockAuthentication)) {
    FreeMem(text);
    return 0;
  }
  DWORD result;
  if (text) {
    FillText(context, *row, text);
    // The size passed is the full buffer, not the text's length: a three-character user code still
    // goes out as 18 bytes.
    result = table->setValue(store, valueId, kJobCredentialKindText, text, row->bufferBytes);
  } else {
    DWORD language = LanguageValue(context);
    result = table->setValue(store, valueId, kJobCredentialKindNumber, &language, sizeof language);
  }
  FreeMem(text);
  return result;
}

DWORD SetJobCredentialMode(const JobCredentialInterface* table, HANDLE store, DWORD setBits,
                           DWORD clearBits) {
  return table ? table->setMode(store, setBits, clearBits) : ERROR_INVALID_HANDLE;
}

DWORD GetJobCredentialProperty(const JobCredentialInterface* table, HANDLE store, DWORD propertyId,
                               DWORD* value) {
  if (!table || !value) return ERROR_INVALID_PARAMETER;
  DWORD needed = 0;
  return table->getProperty(store, propertyId, 1, sizeof(DWORD), value, sizeof(DWORD), &needed);
}

// The property is read with kJobCredentialPropertyMode switched on, and the mode is switched off
// again whether or not the read worked. A failed read counts as no lock flags.
DWORD GetJobCredentialLockFlags(const JobCredentialInterface* table, HANDLE store) {
  if (!table) return 0;
  SetJobCredentialMode(table, store, kJobCredentialPropertyMode, 0);
  DWORD flags = 0;
  if (GetJobCredentialProperty(table, store, kJobCredentialLockProperty, &flags)) flags = 0;
  SetJobCredentialMode(table, store, 0, kJobCredentialPropertyMode);
  return flags;
}

// The "Open" operations for reading and writing expect an earlier kJcLoadOpen and leave the store
// open; the cycles load, open, transfer, close and unload by themselves. Errors returned come from
// loading, opening or closing, not from single values.
DWORD RunJobCredentialOperation(PrinterContext* context, DWORD operation, DWORD mask) {
  JobCredentialBinding* binding = BindingOf(context);
  if (!binding) return 0;
  DWORD result;
  switch (operation) {
    case kJcReadOpen:
      ForEachMasked(context, mask, operation, true);
      return 0;
    case kJcWriteOpen:
    case kJcEmptyAndWrite:
      ForEachMasked(context, mask, operation, false);
      return 0;
    case kJcLoadOpen:
    case kJcLoadOpenReadAll:
      result = LoadJobCredentialPlugin(binding, context);
      if (!result) result = OpenJobCredentialStore(context);
      // If the open fails, the DLL stays loaded, so the caller must still run kJcCloseUnload.
      if (result || operation == kJcLoadOpen) return result;
      // With every mask bit set, rows that are not readable are visited too, and
      // ReadJobCredentialValue rejects them without touching their items.
      ForEachMasked(context, ~DWORD{0}, operation, true);
      ClearUserCodeFlags(context);
      return 0;
    case kJcCloseUnload:
    case kJcCloseUnloadAlt:
      result = CloseJobCredentialStore(context);
      UnloadJobCredentialPlugin(binding, context);
      return result;
    case kJcClearUserCodeFlags:
      ClearUserCodeFlags(context);
      return 0;
    case kJcReadCycle:
    case kJcWriteCycle:
      // A load failure returns before anything was touched; an open failure still ends the cycle.
      result = LoadJobCredentialPlugin(binding, context);
      if (result) return result;
      result = OpenJobCredentialStore(context);
      if (!result) ForEachMasked(context, mask, operation, operation == kJcReadCycle);
      CloseJobCredentialStore(context);
      UnloadJobCredentialPlugin(binding, context);
      // After a read cycle the flags are cleared even if the store did not open, but not after a
      // failed load, which has already returned.
      if (operation == kJcReadCycle) ClearUserCodeFlags(context);
      return result;
    default:
      return 0;
  }
}

DWORD ReadJobCredentials(PrinterContext* context, DWORD mask) {
  return RunJobCredentialOperation(context, kJcReadCycle, mask);
}

DWORD WriteJobCredentials(PrinterContext* context, DWORD mask) {
  return RunJobCredentialOperation(context, kJcWriteCycle, mask);
}

// A disabled feature returns 0, which a caller cannot tell from a completed read.
DWORD ReadJobCredentialsIfEnabled(PrinterContext* context, DWORD mask) {
  return IsJobCredentialEnabled() ? ReadJobCredentials(context, mask) : 0;
}

DWORD WriteJobCredentialsIfEnabled(PrinterContext* context, DWORD mask) {
  return IsJobCredentialEnabled() ? WriteJobCredentials(context, mask) : 0;
}

void RunFullLoadCredentialStep(PrinterContext* context) {
  // In hex 0x389E: owner name, job password, user id, document name, stored password and the three
  // authentication values. The user code's bit 0x1 is absent because that value is read from the
  // store instead.
  constexpr DWORD kFullLoadWriteMask = 14494;
  if (RunJobCredentialOperation(context, kJcLoadOpen, 0) == 0) {
    ReadJobCredentialValue(context, kJcUserCode);
    RunJobCredentialOperation(context, kJcWriteOpen, kFullLoadWriteMask);
  }
  // Runs after a failed kJcLoadOpen too, since the DLL may be loaded although its store did not
  // open.
  RunJobCredentialOperation(context, kJcCloseUnload, 0);
}
