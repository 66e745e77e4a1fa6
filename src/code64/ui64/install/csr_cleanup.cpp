#include "ui64/install/csr_cleanup.h"

#include "foundation/alloc.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "ui64/install/deployment.h"
#include "ui64/install/installer_inis.h"
#include "ui64/session/context_services.h"
#include "winsub/codepage.h"
#include "winsub/files.h"
#include "winsub/security.h"

namespace {
// The prefix as the ANSI bytes that INI files and converted value names hold.
constexpr char kCsrPrefix[] = "\\\\CSR|";
constexpr DWORD kCsrPrefixBytes = sizeof kCsrPrefix - 1;
constexpr WCHAR kCommonSection[] = u"COMMON";
constexpr WCHAR kCsrDoneKey[] = u"CSRIniCorrectDone";
constexpr WCHAR kAbsent[] = u"\x01";
// The rsr files beside a settings INI share the first characters of its name.
constexpr size_t kRsrStemChars = 4;

// The job-credential keys whose values are named after printers, in the order they are walked.
const WCHAR* const kUserJobCodeKeys[] = {
    u"SOFTWARE\\MELVO\\JOBCODE\\JCBillingCode", u"SOFTWARE\\MELVO\\JOBCODE\\JCDocBoxPassword",
    u"SOFTWARE\\MELVO\\JOBCODE\\JCInfo1",       u"SOFTWARE\\MELVO\\JOBCODE\\JCJobID",
    u"SOFTWARE\\MELVO\\JOBCODE\\JCOwnerID",     u"SOFTWARE\\MELVO\\JOBCODE\\JCPrintPassword",
    u"SOFTWARE\\MELVO\\JOBCODE\\JCUserID",      u"SOFTWARE\\MELVO\\JOBCODE\\JCUserName",
};
const WCHAR* const kMachineJobCodeKeys[] = {
    u"SOFTWARE\\MELVO\\JOBCODE\\JCDriverLanguage",
    u"SOFTWARE\\MELVO\\JOBCODE\\JCDriverPDL",
    u"SOFTWARE\\MELVO\\JOBCODE\\JCDriverVersion",
};

bool IsBlank(BYTE c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(BYTE c) { return c == '\n' || c == '\r'; }

bool HasCsrPrefix(const BYTE* at, DWORD left) {
  if (left < kCsrPrefixBytes) return false;
  for (DWORD i = 0; i < kCsrPrefixBytes; ++i)
    if (at[i] != static_cast<BYTE>(kCsrPrefix[i])) return false;
  return true;
}

// Keeps the bytes of text outside "[\\CSR|" sections, in place; answers the kept length.
// A header counts only at the start of a line (after blanks): a "[" inside a value, or the
// second byte of a double-byte character, neither starts nor ends a section. Line ends are
// single-byte in every code page the INIs use, so lines are found without decoding.
DWORD DropCsrSections(BYTE* text, DWORD length) {
  DWORD kept = 0;
  bool dropping = false;
  DWORD at = 0;
  while (at < length) {
    DWORD start = at;
    DWORD first = at;
    while (first < length && IsBlank(text[first])) ++first;
    if (first < length && text[first] == '[') dropping = HasCsrPrefix(text + first + 1, length - first - 1);
    while (at < length && !IsLineEnd(text[at])) ++at;
    while (at < length && IsLineEnd(text[at])) ++at;
    if (dropping) continue;
    for (DWORD i = start; i < at; ++i) text[kept++] = text[i];
  }
  return kept;
}

// The whole file into a zero-filled block one byte longer; null when it cannot be read.
BYTE* ReadWholeFile(const WCHAR* path, DWORD* length) {
  HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  DWORD size = GetFileSize(file, nullptr);
  BYTE* text = size == INVALID_FILE_SIZE ? nullptr : static_cast<BYTE*>(AllocMem(size + 1));
  DWORD done = 0;
  while (text && done < size) {
    DWORD read = 0;
    if (!ReadFile(file, text + done, size - done, &read, nullptr) || read == 0) {
      FreeMem(text);
      text = nullptr;
    }
    done += read;
  }
  CloseHandle(file);
  *length = size;
  return text;
}

// "~" before the file name and ".tmp" after, beside the file.
bool TemporaryPathBeside(const WCHAR* path, WCHAR* temp, DWORD capacity) {
  const WCHAR* name = FileNamePart(path);
  if (!name || name == path) return false;
  size_t folderChars = static_cast<size_t>(name - path);
  if (folderChars >= capacity) return false;
  for (size_t i = 0; i < folderChars; ++i) temp[i] = path[i];
  temp[folderChars] = 0;
  return WideAppend(temp, capacity, u"~") && WideAppend(temp, capacity, name) &&
         WideAppend(temp, capacity, u".tmp");
}

// The replacement carries what the old file had: its attributes and, where it has an access
// list of its own, its owner and access list.
void CarryFileTraits(const WCHAR* from, const WCHAR* to) {
  DWORD attributes = GetFileAttributesW(from);
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(to, attributes & ~FILE_ATTRIBUTE_READONLY);
  const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD needed = 0;
  GetFileSecurityW(from, parts, nullptr, 0, &needed);
  void* descriptor = needed ? AllocMem(needed) : nullptr;
  PACL dacl = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  if (descriptor && GetFileSecurityW(from, parts, descriptor, needed, &needed) &&
      GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present)
    SetFileSecurityW(to, parts, descriptor);
  FreeMem(descriptor);
}

// Writes the bytes to a temporary file beside path and replaces path with it, so a failed
// write leaves the old file whole.
int ReplaceFileBytes(const WCHAR* path, const BYTE* bytes, DWORD length) {
  WCHAR temp[MAX_PATH];
  if (!TemporaryPathBeside(path, temp, MAX_PATH)) return 0;
  HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  bool whole = WriteFile(file, bytes, length, &written, nullptr) && written == length;
  CloseHandle(file);
  if (whole) CarryFileTraits(path, temp);
  // A read-only file is still stripped (what it held must go) and stays read-only: the
  // attribute is lifted for the replacement and set again on the file that replaced it.
  DWORD attributes = GetFileAttributesW(path);
  bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  if (whole && readOnly) SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  bool replaced = whole && MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING);
  if (readOnly) SetFileAttributesW(path, attributes);
  if (replaced) return 1;
  DeleteFileW(temp);
  return 0;
}

// The settings INI of the kind and the folder its rsr files lie in; false when either is
// unknown.
bool SettingsIniAndFolder(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int kind, WCHAR* ini,
                          WCHAR* folder) {
  if (!ExcIniFilePathEx(ini, MAX_PATH, kind, printer, printerInfo) || !ini[0]) return false;
  DWORD length = kind == kCsrIniUser ? GetUserDataDirByHandleEx(folder, MAX_PATH, printer, printerInfo)
                                     : GetDataFolderByHandleEx(folder, MAX_PATH, printer, printerInfo);
  return length != 0 && folder[0];
}

// The pattern of the rsr files beside the INI: its name's first characters and "*.rsr".
bool RsrPattern(const WCHAR* folder, const WCHAR* ini, WCHAR* pattern) {
  WCHAR stem[kRsrStemChars + 1] = {};
  lstrcpynW(stem, FileNamePart(ini), static_cast<int>(kRsrStemChars + 1));
  return WideCopy(pattern, MAX_PATH, folder) && WideAppend(pattern, MAX_PATH, u"\\") &&
         WideAppend(pattern, MAX_PATH, stem) && WideAppend(pattern, MAX_PATH, u"*.rsr");
}

// StripCsrSections over every rsr file of the pattern in listing order; true when there were
// matches and all of them were read.
bool StripRsrFiles(const WCHAR* folder, const WCHAR* pattern) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool all = true;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    WCHAR path[MAX_PATH];
    all = WideCopy(path, MAX_PATH, folder) && WideAppend(path, MAX_PATH, u"\\") &&
          WideAppend(path, MAX_PATH, found.cFileName) && StripCsrSections(path);
  } while (all && FindNextFileW(find, &found));
  FindClose(find);
  return all;
}

// Whether the value name, in the ANSI code page, begins with the prefix.
bool IsCsrValueName(const WCHAR* name, char* ansi, int ansiBytes) {
  int bytes = WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, ansiBytes, nullptr, nullptr);
  return bytes > static_cast<int>(kCsrPrefixBytes) &&
         HasCsrPrefix(reinterpret_cast<const BYTE*>(ansi), static_cast<DWORD>(bytes));
}

// Deletes the prefixed values of an open key, starting again after each deletion as the
// enumeration's indexes move.
void DeleteCsrValuesOfKey(HKEY key, WCHAR* name, DWORD nameChars, char* ansi, int ansiBytes) {
  DWORD index = 0;
  for (;;) {
    DWORD size = nameChars;
    if (RegEnumValueW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return;
    if (!IsCsrValueName(name, ansi, ansiBytes)) {
      ++index;
      continue;
    }
    if (RegDeleteValueW(key, name) != ERROR_SUCCESS) return;
    index = 0;
  }
}

int DeleteRegistryValue(HKEY root, const WCHAR* keyPath, const WCHAR* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  int deleted = RegDeleteValueW(key, valueName) == ERROR_SUCCESS ? 1 : 0;
  RegCloseKey(key);
  return deleted;
}

template <size_t N>
int DeleteCsrValuesOfKeys(HKEY root, const WCHAR* const (&keys)[N]) {
  for (const WCHAR* key : keys)
    if (!DeleteCsrRegistryValues(key, root)) return 0;
  return 1;
}

template <size_t N>
int DeleteNamedValueOfKeys(HKEY root, const WCHAR* const (&keys)[N], const WCHAR* printerName) {
  if (!printerName) return 0;
  for (const WCHAR* key : keys) DeleteRegistryValue(root, key, printerName);
  return 1;
}
}  // namespace

int GetCsrCorrectionState(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int kind) {
  if (!printerInfo) return kCsrStateClean;
  WCHAR ini[MAX_PATH];
  if (!ExcIniFilePathEx(ini, MAX_PATH, kind, printer, printerInfo) || !ini[0]) return kCsrStateFailed;
  if (!FileExists(ini)) return kCsrStateClean;
  WCHAR done[4];
  IniGetString(kCommonSection, kCsrDoneKey, kAbsent, done, 4, ini);
  return WideEqual(done, kAbsent) ? kCsrStateDue : kCsrStateClean;
}

int StripCsrFromSettingsFiles(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int kind, int mark) {
  WCHAR ini[MAX_PATH];
  WCHAR folder[MAX_PATH];
  if (!SettingsIniAndFolder(printer, printerInfo, kind, ini, folder)) return 1;
  if (!StripCsrSections(ini)) return 0;
  WCHAR pattern[MAX_PATH];
  if (!RsrPattern(folder, ini, pattern) || !StripRsrFiles(folder, pattern)) return 0;
  IniPutString(kCommonSection, kCsrDoneKey, mark ? u"1" : nullptr, ini);
  return 0;
}

int StripCsrSections(const WCHAR* path) {
  if (!path || !path[0]) return 0;
  DWORD length = 0;
  BYTE* text = ReadWholeFile(path, &length);
  if (!text) return 0;
  DWORD kept = DropCsrSections(text, length);
  int result = kept == length ? 1 : ReplaceFileBytes(path, text, kept);
  FreeMem(text);
  return result;
}

int StripCsrFromInstallerIni(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int which) {
  WCHAR path[MAX_PATH] = {};
  if (which == kCsrDeploymentIni) return StripCsrSections(DeploymentIniPathTo(path));
  if (!printer || !printerInfo) return 0;
  DWORD length = GetDataFolderByHandleEx(path, MAX_PATH, printer, printerInfo);
  return StripCsrSections(AppendToDirectory(path, MAX_PATH, length, kInstallerIniName));
}

int DeleteCsrRegistryValues(const WCHAR* keyPath, HKEY root) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  DWORD longest = 0;
  int result = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest, nullptr,
                       nullptr, nullptr) == ERROR_SUCCESS) {
    // Room for a double-byte code page's two bytes per character, so a long name converts whole.
    DWORD nameChars = longest + 1;
    int ansiBytes = static_cast<int>(2 * nameChars);
    auto* name = static_cast<WCHAR*>(AllocMem(nameChars * sizeof(WCHAR)));
    auto* ansi = static_cast<char*>(AllocMem(static_cast<DWORD>(ansiBytes)));
    if (name && ansi) {
      DeleteCsrValuesOfKey(key, name, nameChars, ansi, ansiBytes);
      result = 1;
    }
    FreeMem(name);
    FreeMem(ansi);
  }
  RegCloseKey(key);
  return result;
}

int DeleteCsrUserValues() { return DeleteCsrValuesOfKeys(HKEY_CURRENT_USER, kUserJobCodeKeys); }

int DeleteCsrMachineValues() { return DeleteCsrValuesOfKeys(HKEY_LOCAL_MACHINE, kMachineJobCodeKeys); }

int DeletePrinterUserValues(const WCHAR* printerName) {
  return DeleteNamedValueOfKeys(HKEY_CURRENT_USER, kUserJobCodeKeys, printerName);
}

int DeletePrinterMachineValues(const WCHAR* printerName) {
  return DeleteNamedValueOfKeys(HKEY_LOCAL_MACHINE, kMachineJobCodeKeys, printerName);
}
