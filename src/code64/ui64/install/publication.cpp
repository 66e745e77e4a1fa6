/*
 * Stores facts about an installed printer as named values in its printer data, reads some of them
 * back, and prepares the registry and file stores that go with them. Most publishers follow one
 * path: take a text from the driver information, the level-2 printer information or the model
 * record, reduce it to what is wanted, and write it through the printer handle. Functions that
 * take a PrinterContext use its handle and often its work area, whose scratch text is one buffer
 * shared by several publishers. The font functions only choose flags and order for the saves in
 * the device store. Failures come back as 0 or a status; nothing is rolled back, so earlier writes
 * of a sequence stay.
 */
#include "ui64/install/publication.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/model_record.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "ui64/install/data_folder.h"
#include "ui64/install/install_data.h"
#include "ui64/install/installer_defaults.h"
#include "ui64/printer/printer_data_writes.h"
#include "ui64/session/context_services.h"
#include "winsub/files.h"
#include "winsub/registry.h"
#include "winsub/security.h"
#include "winsub/sysinfo.h"

namespace {
constexpr DWORD kDriverInfoLevel = 3;
constexpr DWORD kPrinterInfoLevel = 2;
constexpr DWORD kFileNameChars = 260;
// DriverEDFileName is cut to this many characters.
constexpr DWORD kEdFileNameChars = 26;
// KOLTPrinterName is read into at most this many bytes.
constexpr DWORD kPublishedNameBytes = kPrinterNameChars * sizeof(WCHAR);
// The print log's machine key and its defaults.
constexpr const WCHAR* kPrintLogKey = u"Software\\MELVO\\PrintLog";
constexpr const WCHAR* kPrintLogFolder = u"\\temp\\PrintLog";
constexpr DWORD kDefaultMaxLogFileSize = 64;
// The folder default is built in a buffer of this many bytes.
constexpr DWORD kLogFolderBytes = 520;
constexpr const WCHAR* kCustomSetupKey = u"Software\\MELVO\\KoltDrvCustomSetup";
constexpr const WCHAR* kBidiIniName = u"QV71N857.ini";

// The bytes of a text value with its terminating zero.
DWORD TextBytes(const WCHAR* text) { return static_cast<DWORD>((WideLength(text) + 1) * sizeof(WCHAR)); }

// The text after the last backslash of path; null when the path is empty, holds no backslash or
// ends with one.
const WCHAR* FileNamePart(const WCHAR* path) {
  const WCHAR* name = nullptr;
  // The scan runs to the end, so the last backslash wins: "C:\drv\a.dll" gives "a.dll". For
  // "C:\drv\" the result points at the terminator, which the test below turns into null.
  for (const WCHAR* p = path; p && *p; ++p)
    if (*p == u'\\') name = p + 1;
  return name && name[0] ? name : nullptr;
}

// The file-name part of pDriverPath or pHelpFile of the printer's driver into dst: of the
// caller's driver information the context was made with, else of the spooler's.
int DriverInfoFileName(WCHAR* dst, DWORD capacity, PrinterContext* context, bool helpFile) {
  if (!dst || capacity == 0 || !context || !context->workArea) return 0;
  const DRIVER_INFO_3W* given = context->workArea->driverInfo;
  // Only one of the two blocks is in play: read stays null when the context brought its own
  // information, so the FreeMem below never releases the caller's block.
  auto* read = given
                   ? nullptr
                   : static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(context->printerHandle, kDriverInfoLevel));
  const DRIVER_INFO_3W* info = given ? given : read;
  if (!info) return 0;
  const WCHAR* name = FileNamePart(helpFile ? info->pHelpFile : info->pDriverPath);
  // The name points into the information block, so it must be copied out before that block is
  // freed.
  int done = name && WideCopy(dst, capacity, name) ? 1 : 0;
  FreeMem(read);
  return done;
}

// A model-record text slot as a REG_SZ value without its terminator. -1 when the slot is
// empty (nothing attempted), else the write's answer.
int PublishModelText(PrinterContext* context, int slot, const WCHAR* valueName) {
  // The three-way answer lets PublishDriverFiles tell an empty slot (-1) from a refused write (0).
  WCHAR text[kFileNameChars];
  if (!ModelRecordWide(context, slot, text, kFileNameChars) || !text[0]) return -1;
  // "ab.dll" is sent as 12 bytes here, where TextBytes would give 14.
  auto bytes = static_cast<DWORD>(WideLength(text) * sizeof(WCHAR));
  return WritePrinterDataTyped(context->printerHandle, text, bytes, REG_SZ, valueName);
}

// A name of the printer's level-2 information, the given one or one read for the call.
int PublishInfoName(HANDLE printer, const PRINTER_INFO_2W* given, bool driverName, const WCHAR* valueName) {
  auto* read = given ? nullptr : static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, kPrinterInfoLevel));
  const PRINTER_INFO_2W* info = given ? given : read;
  const WCHAR* name = info ? (driverName ? info->pDriverName : info->pPrinterName) : nullptr;
  // The write comes before the free because name points into the block that may have been read
  // here.
  int done = name ? WritePrinterDataText(printer, name, TextBytes(name), valueName) : 0;
  FreeMem(read);
  return done;
}

// Each print-log default is written only when the value is missing (the folder also when
// empty); failures are silent.
void WritePrintLogDefaults(HKEY key, WCHAR* folder) {
  DWORD type = 0, bytes = kLogFolderBytes;
  LONG read =
      RegQueryValueExW(key, u"LogFileDirectory", nullptr, &type, reinterpret_cast<BYTE*>(folder), &bytes);
  // The size is tested before the first character because a zero-length value puts nothing into
  // the buffer, whose content would then be meaningless.
  if (read != ERROR_SUCCESS || bytes < sizeof(WCHAR) || folder[0] == 0) {
    UINT length = GetWindowsDirectoryW(folder, kLogFolderBytes / sizeof(WCHAR));
    // With "C:\Windows" the value becomes "C:\Windows\temp\PrintLog", 24 characters, stored as 50
    // bytes with its terminator.
    if (length && WideAppend(folder, kLogFolderBytes / sizeof(WCHAR), kPrintLogFolder))
      RegSetValueExW(key, u"LogFileDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                     TextBytes(folder));
  }
  DWORD size = 0;
  // The query above left the folder value's size in bytes, so it has to be set again to the room
  // of the DWORD.
  bytes = sizeof size;
  if (RegQueryValueExW(key, u"MaxLogFileSize", nullptr, &type, reinterpret_cast<BYTE*>(&size), &bytes) !=
      ERROR_SUCCESS) {
    size = kDefaultMaxLogFileSize;
    RegSetValueExW(key, u"MaxLogFileSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size), sizeof size);
  }
}
}  // namespace

// ---- Driver files -------------------------------------------------------------------------

int DriverFileBaseName(WCHAR* dst, DWORD capacity, PrinterContext* context) {
  return DriverInfoFileName(dst, capacity, context, false);
}

int PublishDriverGRFileName(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  // The scratch text is shared with the other publishers, so whatever it held is lost; the text is
  // needed only until the write below returns.
  WCHAR* text = context->workArea->scratchText;
  if (!DriverInfoFileName(text, kScratchTextChars, context, false)) return 0;
  return WritePrinterDataText(context->printerHandle, text, TextBytes(text), u"DriverGRFileName");
}

int PublishHelpFileName(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  WCHAR* text = context->workArea->scratchText;
  if (!DriverInfoFileName(text, kScratchTextChars, context, true)) return 0;
  return WritePrinterDataText(context->printerHandle, text, TextBytes(text), u"HelpFileName");
}

int PublishDriverEDFileName(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  WCHAR iniName[kFileNameChars];
  WCHAR iniPath[kFileNameChars];
  WCHAR* text = context->workArea->scratchText;
  // Clearing first makes a missing slot or INI path end as an empty text rather than as leftovers
  // of an earlier use of the scratch buffer.
  text[0] = 0;
  if (ModelRecordWide(context, kModelSlotDriverIniName, iniName, kFileNameChars) &&
      PathInDriverDirByHandle(iniPath, kFileNameChars, iniName, context->printerHandle) && iniPath[0])
    IniGetString(u"DriversFileName", u"DriverEDFileName", u"", text, kEdFileNameChars, iniPath);
  // Written in every case, so a name from an earlier installation is replaced by an empty one when
  // none is found now. The empty text still takes 2 bytes.
  return WritePrinterDataText(context->printerHandle, text, TextBytes(text), u"DriverEDFileName");
}

int PublishDriverFiles(PrinterContext* context) {
  if (!context) return 0;
  // Both results are collected before they are judged, so a failure of the first does not keep the
  // second from being written. -1 and 1 give 1; 0 and 1 give 0.
  int spoolDll = PublishModelText(context, kModelSlotSpoolDll, u"SPLUserModePrinterDriver");
  int iniName = PublishModelText(context, kModelSlotUserIniName, u"DriverIniFileName");
  PublishDriverGRFileName(context);
  PublishDriverEDFileName(context);
  return spoolDll != 0 && iniName != 0 ? 1 : 0;
}

// ---- Print log ------------------------------------------------------------------------------

int PreparePrintLogSettings(PrinterContext*) {
  auto* folder = static_cast<WCHAR*>(AllocMem(kLogFolderBytes));
  if (!folder) return 0;
  HKEY key = nullptr;
  // An existing key is opened and a missing one created. An account that may not have full access
  // to this machine key skips the defaults and still gets 1; only a failed allocation gives 0.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPrintLogKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    WritePrintLogDefaults(key, folder);
    RegCloseKey(key);
  }
  FreeMem(folder);
  return 1;
}

int PublishLogFileName(int flag, PrinterContext* context) {
  // The answer is ignored: the log name is published even if the defaults could not be prepared.
  PreparePrintLogSettings(context);
  if (!flag) return 1;
  WCHAR name[kFileNameChars];
  // This call also rejects a null context, which the write at the end relies on.
  if (!DriverFileBaseName(name, kFileNameChars, context)) return 0;
  // The extension goes; without a dot the whole name does.
  WCHAR* dot = nullptr;
  // dot ends one past the last dot, so the dot itself is kept: "DRV.X64.DLL" becomes
  // "DRV.X64.log", while "DRIVER" is emptied and becomes "log".
  for (WCHAR* p = name; *p; ++p)
    if (*p == u'.') dot = p + 1;
  WCHAR* stem = dot ? dot : name;
  *stem = 0;
  if (!WideAppend(name, kFileNameChars, u"log")) return 0;
  return WritePrinterDataText(context->printerHandle, name, TextBytes(name), u"LogFileName");
}

// ---- Names ----------------------------------------------------------------------------------

int PublishPrinterName(PrinterContext* context, const PRINTER_INFO_2W* printerInfo) {
  if (!context) return 0;
  return PublishInfoName(context->printerHandle, printerInfo, false, u"KOLTPrinterName");
}

int PublishDriverNameValue(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  return PublishInfoName(printer, printerInfo, true, u"DriverName");
}

int ReadPublishedPrinterName(HANDLE printer, WCHAR* dst, PrinterContext* context) {
  // With neither a dst nor a work area, dst stays null; the status function turns that into
  // ERROR_INVALID_PARAMETER and the caller gets 0.
  if (!dst) dst = context && context->workArea ? context->workArea->printerName : nullptr;
  return ReadPublishedPrinterNameTo(printer, dst);
}

int ReadPublishedPrinterNameTo(HANDLE printer, WCHAR* dst) {
  return ReadPublishedPrinterNameStatus(printer, dst) == ERROR_SUCCESS ? 1 : 0;
}

DWORD ReadPublishedPrinterNameStatus(HANDLE printer, WCHAR* dst) {
  if (!dst) return ERROR_INVALID_PARAMETER;
  // The value is read into a zeroed buffer one character short, so the text always ends.
  WCHAR name[kPrinterNameChars + 1] = {};
  DWORD read = ReadPrinterDataSized(printer, name, kPublishedNameBytes, u"KOLTPrinterName", nullptr);
  // dst must hold kPrinterNameChars characters. It is touched only after a successful read, so a
  // caller's earlier text survives a failure.
  if (read == ERROR_SUCCESS) WideCopyCut(dst, kPrinterNameChars, name);
  return read;
}

int IsSaveDeviceSetupEnabled(PrinterContext*) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCustomSetupKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  // Here the constant counts bytes, not characters. A value longer than 260 bytes makes the query
  // fail and counts as not enabled.
  BYTE data[kFileNameChars] = {};
  DWORD type = 0, bytes = sizeof data;
  LONG read = RegQueryValueExW(key, u"SaveDeviceSetup", nullptr, &type, data, &bytes);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || bytes < sizeof(WORD)) return 0;
  // The type is not looked at, only the first two bytes as a little-endian word equal to 1. A
  // REG_DWORD of 1 (01 00 00 00) enables it; the text "1" (31 00) does not, nor does a value of a
  // single byte.
  return data[0] == 1 && data[1] == 0 ? 1 : 0;
}

// ---- Font lists at installation -------------------------------------------------------------

int PublishDefaultFontTable(HANDLE printer, PrinterContext* context) {
  WORD count = 0;
  // Only whether the count can be read matters, not its value: a stored count of 0 also keeps the
  // table from being written.
  if (ReadPrinterData(printer, &count, sizeof count, u"DefFontTableNum")) return 1;
  return SaveFontSubstitutionTable(printer, context, kFontListFromImage | kFontTableDefault);
}

int SaveFontListsFromImage(HANDLE printer, PrinterContext* context) {
  // Each list is saved whatever became of the one before; combining the calls with && would skip
  // the later ones after a failure.
  int device = SaveDeviceFontList(printer, context, kFontListFromImage);
  int option = SaveOptionFontList(printer, context, kFontListFromImage);
  int table = SaveFontSubstitutionTable(printer, context, kFontListFromImage);
  return device && option && table ? 1 : 0;
}

int SaveDeviceSettingsImageFonts(HANDLE printer, PrinterContext* context) {
  int saved = SaveDeviceItems(printer, context, kStorageClassDevice, 0);
  // The answer is dropped on purpose of the contract: the result speaks for the device items
  // alone, and the font lists are attempted even when those failed.
  SaveFontListsFromImage(printer, context);
  return saved;
}

// ---- Bidi stores ----------------------------------------------------------------------------

int WritePrinterBidiExFlag(HANDLE printer, DWORD value) {
  return WritePrinterDataBinary(printer, &value, sizeof value, u"BidiExFlag");
}

int CreateBidiIni(PrinterContext* context) {
  WCHAR path[kFileNameChars];
  if (!PathInDataFolder(path, kFileNameChars, kBidiIniName, context) || !path[0]) return 0;
  PSECURITY_DESCRIPTOR descriptor = BuildEveryoneDaclDescriptor();
  if (!descriptor) return 0;
  int done = 0;
  // Existence is tested first because CREATE_ALWAYS below would empty a file that already has
  // content.
  if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
    done = SetFileSecurityW(path, DACL_SECURITY_INFORMATION, descriptor) ? 1 : 0;
  } else {
    // The descriptor takes effect as the file is created, so no separate call to set the list is
    // needed; FALSE keeps the handle from being inherited by child processes.
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      done = WriteFile(file, "\r\n", 2, &written, nullptr) && written == 2 ? 1 : 0;
      CloseHandle(file);
    }
  }
  // Both branches use the descriptor, so it is released only here, after the last use.
  FreeDaclDescriptor(descriptor);
  return done;
}

int SecureSharedDataFolder(PrinterContext* context) {
  if (!context) return 0;
  // The two ways exclude each other: where the folder itself is secured again, no bidi INI is made
  // by this call.
  if (IsNt5OrLater()) return ResecureDataFolder(context->printerHandle);
  return CreateBidiIni(context);
}

// A printer handle keeps the rights it was opened with, so more rights need a new handle, opened
// by the printer's name. The caller owns the result and must close it with ClosePrinter; the
// handle passed in stays open and unchanged.
HANDLE OpenPrinterFullAccess(HANDLE printer) {
  WCHAR name[kPrinterNameChars] = {};
  if (!printer || !PrinterNameByHandle(printer, name, kPrinterNameChars) || !name[0]) return nullptr;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE full = nullptr;
  return OpenPrinterW(name, &full, &defaults) ? full : nullptr;
}
