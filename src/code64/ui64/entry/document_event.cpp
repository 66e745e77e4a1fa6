/*
 * Answers the document events around a print job and does the work tied to the start of a
 * document. A start-document event runs inside a printer bracket: it fills a table of strings from
 * a DLL in the driver directory, sends the table to the device context through ExtEscape, and then
 * exchanges job credentials if the stored settings ask for it. Those settings come from an INI
 * file whose path and section are worked out per printer. A start-page event only runs the
 * bracket.
 */
#include "ui64/entry/document_event.h"

#include <cstring>

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/ini_access.h"
#include "foundation/os_env.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "kolt/job_stream.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/entry/printer_bracket.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/printer/printer_services.h"
#include "ui64/session/context_services.h"
#include "winsub/resources.h"

namespace {
constexpr WORD kEventMask = 0xFFFF;
// Holds no dot, because the name it is appended to keeps its own.
constexpr WCHAR kStringDllExtension[] = u"dll";

struct DriverStringRow {
  uint16_t key;
  uint16_t stringId;
};
constexpr DriverStringRow kDriverStringRows[] = {{731, 15000}, {733, 15001}, {735, 15002}};
constexpr size_t kDriverStringRowCount = sizeof kDriverStringRows / sizeof kDriverStringRows[0];

// The INI path and section of the printer's stored print settings; false when either is
// missing. The section is the connection's rebuilt name on Vista or later, else the name.
bool PrintSettingsSection(HANDLE printer, WCHAR* iniPath, WCHAR* section) {
  auto* info = static_cast<PRINTER_INFO_2W*>(AllocPrinterInfo(printer, 2));
  bool found = false;
  // The order of the tests matters: the name is read only once info is known to be non-null.
  if (info && info->pPrinterName && ExcIniFilePath(iniPath, nullptr, 0, printer)) {
    section[0] = 0;
    if (IsVistaOrLater() && IsConnectionQueueInfo(info))
      PrinterNameFromInfo(printer, section, MAX_PATH, info);
    // Covers both a printer that is no connection and a rebuilt name that came back empty. The
    // copy must come before info is freed, since the name belongs to it.
    if (!section[0]) WideCopy(section, MAX_PATH, info->pPrinterName);
    found = true;
  }
  FreeMem(info);
  return found;
}

void StartDocument(HANDLE printer, HDC dc) {
  // Built first and destroyed last, so the strings and the credential exchange both run inside the
  // bracket.
  PrinterEntryBracket bracket(printer, 1);
  SendDriverStrings(printer, dc);
  if (ShouldExchangeJobCredentials(printer)) CallJobCredentialAtStartDoc(printer);
}
}  // namespace

HMODULE LoadDriverStringDll(HANDLE printer, HMODULE* module) {
  // A caller that loops over strings loads the DLL at most once. After a failure *module stays
  // null, so the next call tries again.
  if (*module) return *module;
  auto* path = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  auto* help = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  if (path && help && DriverDirectoryByHandle(printer, path, MAX_PATH) && path[0]) {
    GetHelpFileNameOfPrinter(help, MAX_PATH * sizeof(WCHAR), printer);
    // Only the file-name part of the stored value counts, so that a value with folders
    // never reaches a DLL outside the driver directory.
    const WCHAR* name = FileNamePart(help);
    if (WideAppend(path, MAX_PATH, name)) {
      WCHAR* fileName = const_cast<WCHAR*>(FileNamePart(path));
      int length = 0;
      // For abc.chm the extension starts at chm; ending the string there leaves "abc." and the
      // append below makes it abc.dll.
      const WCHAR* extension = FileExtensionPart(fileName, &length);
      // After the last dot, or the whole name when it has none.
      WCHAR* replaceAt = *fileName ? const_cast<WCHAR*>(extension) : fileName;
      *replaceAt = 0;
      if (WideAppend(path, MAX_PATH, kStringDllExtension)) *module = LoadLibraryW(path);
    }
  }
  FreeMem(path);
  FreeMem(help);
  return *module;
}

void SendDriverStrings(HANDLE printer, HDC dc) {
  // One entry more than there are rows; it stays all zero and is sent with the others, as sizeof
  // table includes it.
  DriverStringRecord table[kDriverStringRowCount + 1] = {};
  HMODULE module = nullptr;
  for (size_t i = 0; i < kDriverStringRowCount; ++i) {
    table[i].key = kDriverStringRows[i].key;
    table[i].stringId = kDriverStringRows[i].stringId;
    // Without the DLL the texts stay empty, but the keys and ids are still filled in and the table
    // is still sent.
    if (LoadDriverStringDll(printer, &module))
      LoadStringW(module, table[i].stringId, reinterpret_cast<LPWSTR>(table[i].text), kDriverStringChars + 1);
  }
  ExtEscape(dc, static_cast<INT>(kEscapeDriverStrings), static_cast<INT>(sizeof table),
            reinterpret_cast<LPCSTR>(table), 0, nullptr);
  // The strings were copied into the table, so the module is no longer needed here.
  if (module) FreeLibrary(module);
}

int IsMergeOrOverlayPrintMethod(HANDLE printer) {
  auto* iniPath = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  auto* section = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  auto* value = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  int answer = 0;
  const OptionItem* item = FindItemById(GetTemplateContext(), kSetting_rdmPrnMethod);
  if (iniPath && section && value && item && item->valueName &&
      PrintSettingsSection(printer, iniPath, section)) {
    // The empty default makes a missing entry compare unequal to both methods, which gives 0.
    IniGetString(section, item->valueName, u"", value, MAX_PATH, iniPath);
    // Merge print is method 5, overlay print method 7.
    answer = value[0] == u'5' || value[0] == u'7' ? 1 : 0;
  }
  FreeMem(iniPath);
  FreeMem(section);
  FreeMem(value);
  return answer;
}

int IsApiUseFlagSet(HANDLE printer) {
  auto* iniPath = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  auto* section = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  int answer = 0;
  if (iniPath && section && PrintSettingsSection(printer, iniPath, section))
    answer = static_cast<int>(IniGetInt(section, u"APIUseFlag", 0, iniPath));
  FreeMem(iniPath);
  FreeMem(section);
  return answer;
}

int ShouldExchangeJobCredentials(HANDLE printer) {
  // Either condition settles the answer before the authentication mode is read.
  if (IsMergeOrOverlayPrintMethod(printer) || IsApiUseFlagSet(printer)) return 0;
  DWORD mode = 0;
  return ReadAuthenticationMode(printer, &mode) && mode != 0 ? 1 : 0;
}

INT DocumentEventWorker(HANDLE printer, HDC dc, INT escape, ULONG, PVOID, ULONG, PVOID) {
  // An escape of 0x10005 is masked to 5 and handled as the start of a document.
  switch (escape & kEventMask) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_STARTDOCPOST:
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOC:
      StartDocument(printer, dc);
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTPAGE: {
      // Never used by name: its constructor and destructor are all the work of this event.
      PrinterEntryBracket bracket(printer, 1);
      return DOCUMENTEVENT_SUCCESS;
    }
    default:
      return DOCUMENTEVENT_UNSUPPORTED;
  }
}
