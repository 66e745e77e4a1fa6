// The relay DLL bound for one relay call, the relay switch without a context, the folder-name
// rule of the client folders and the relay's printer-data flags.
#include "ui64/install/relay_session.h"

#include <cstring>

#include "device/bidi_state.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/os_env.h"
#include "persistence/device_store.h"
#include "ui64/install/publication.h"
#include "winsub/modules.h"

namespace {
constexpr WCHAR kDuveloConnection[] = u"DuveloConnection";
constexpr WCHAR kDuveloIni[] = u"DuveloIni";
// What ZTGetServerType is told of its two output buffers.
constexpr DWORD kServerNameBytes = kRelayNameChars * sizeof(WCHAR);

// The exports in the order of RelayEntryPoints; the light relay leaves the ones marked out.
struct RelayExport {
  const char* name;
  bool light;
};
constexpr RelayExport kRelayExports[kRelayEntryPointCount] = {
    {"ZTRegFileGetSize", true},
    {"ZTRegFileGetData", true},
    {"ZTGetPrinterData", true},
    {"ZTGetPrinterDataSize", true},
    {"ZTDevmode", true},
    {"ZTDevmodeSize", true},
    {"ZTSetDevmode", false},
    {"ZTSaveDevmodeClear", false},
    {"ZTGetDataFile", true},
    {"ZTPrintConfigDisConnect", true},
    {"ZTPrintConfigConnect", true},
    {"ZTPrintConfigConnectEx", false},
    {"ZTSaveInformationClear", true},
    {"ZTClientOSType", true},
    {"ZTGetServerType", true},
};

int BindRelayHelper(RelaySession* session, bool light) {
  if (!session) return 0;
  std::memset(session, 0, sizeof(*session));
  WCHAR path[MAX_PATH];
  if (!RelayHelperPathNoContext(path, MAX_PATH)) return 0;
  session->module = LoadLibraryW(path);
  if (!session->module) return 0;
  void* slots[kRelayEntryPointCount] = {};
  for (int i = 0; i < kRelayEntryPointCount; ++i) {
    if (light && !kRelayExports[i].light) continue;
    FARPROC proc = GetProcAddress(session->module, kRelayExports[i].name);
    if (!proc) return 0;
    slots[i] = winsub::ProcAs<void*>(proc);
  }
  static_assert(sizeof(slots) == sizeof(session->entry));
  std::memcpy(&session->entry, slots, sizeof(slots));
  return 1;
}

int ReadFlag(HANDLE printer, const WCHAR* name, DWORD* value) {
  DWORD read = 0;
  if (ReadPrinterDataSized(printer, &read, sizeof(read), name, nullptr) != ERROR_SUCCESS) return 0;
  if (value) *value = read;
  return 1;
}

// An application's document sheet holds a handle that may only use the queue, even when an
// administrator runs it; the relay's markers still belong to the queue, so a refused write is
// made again through a handle of the same printer with full access. A user whose rights
// allow no such handle leaves the marker as it was, and the caller hears so.
int WriteFlag(HANDLE printer, const WCHAR* name, DWORD value) {
  if (WritePrinterDataBinary(printer, &value, sizeof(value), name)) return 1;
  HANDLE full = OpenPrinterFullAccess(printer);
  if (!full) return 0;
  int written = WritePrinterDataBinary(full, &value, sizeof(value), name) ? 1 : 0;
  ClosePrinter(full);
  return written;
}

bool IsFolderNameBreaker(WCHAR c) {
  return c == u'"' || c == u'*' || c == u'/' || c == u'<' || c == u'>' || c == u'?' || c == u'\\' ||
         c == u'|';
}
}  // namespace

int LoadRelayHelper(RelaySession* session, PrinterContext*) { return BindRelayHelper(session, false); }

int LoadRelayHelperNoContext(RelaySession* session) { return BindRelayHelper(session, false); }

int LoadRelayHelperLight(RelaySession* session, PrinterContext*) { return BindRelayHelper(session, true); }

void UnloadRelayHelper(RelaySession* session) {
  if (!session || !session->module) return;
  FreeLibrary(session->module);
  session->module = nullptr;
}

int RelayHelperPathNoContext(WCHAR* path, DWORD capacity) { return RelayHelperPath(nullptr, path, capacity); }

int IsRelayEnabledNoContext() { return IsRelayHelperEnabled(nullptr); }

int IsRelayAvailable(PrinterContext* context) {
  return context && IsTerminalServices(context->printerHandle) && IsRelayHelperEnabled(context) ? 1 : 0;
}

int IsRelayAvailableNoContext(HANDLE printer) {
  return IsTerminalServices(printer) && IsRelayEnabledNoContext() ? 1 : 0;
}

int QueryServerKindByName(HANDLE printer, const WCHAR* name, DWORD* kind) {
  if (!name || !kind || !IsRelayAvailableNoContext(printer)) return 0;
  auto* session = static_cast<RelaySession*>(AllocMem(sizeof(RelaySession)));
  if (!session) return 0;
  int written = 0;
  if (LoadRelayHelperNoContext(session)) {
    *kind = session->entry.getServerType(name, kServerNameBytes, kRelayInfoBytes, session->serverPrinter,
                                         session->serverInfo);
    written = 1;
  }
  UnloadRelayHelper(session);
  FreeMem(session);
  return written;
}

int SanitizeFolderName(WCHAR* name, DWORD capacity) {
  if (!name || capacity == 0) return 0;
  DWORD length = 0;
  while (length < capacity && name[length]) ++length;
  if (length == capacity) return 0;
  DWORD kept = 0;
  for (DWORD i = 0; i < length; ++i)
    if (!IsFolderNameBreaker(name[i])) name[kept++] = name[i];
  name[kept] = 0;
  return 1;
}

int WriteDuveloConnection(HANDLE printer, DWORD value) {
  return WriteFlag(printer, kDuveloConnection, value);
}

int ReadDuveloIni(HANDLE printer, DWORD* value) { return ReadFlag(printer, kDuveloIni, value); }

int WriteDuveloIni(HANDLE printer, DWORD value) { return WriteFlag(printer, kDuveloIni, value); }
