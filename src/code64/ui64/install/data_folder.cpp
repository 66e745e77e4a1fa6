/*
 * Creates, secures, re-secures and empties the folder a printer's users share, and supplies the
 * path, INI and copy helpers used around it. For security, a builder makes an absolute descriptor,
 * ApplyDescriptor puts it on the path and, if the walk flags allow, on its children, and the
 * matching release function frees it. Directory walks list one folder at a time and build each
 * child's path in a reused buffer, skipping names that do not fit. Most path buffers come from
 * AllocPath, hold MAX_PATH characters and belong to the function that allocated them. Copies go
 * through a temporary neighbour so that the target changes in one step.
 */
#include "ui64/install/data_folder.h"

#include <cstring>

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "ui64/session/context_services.h"
#include "winsub/objbase.h"
#include "winsub/shlobj.h"

namespace {
const WCHAR kDefaultFolderName[] = u"_kolt";
const WCHAR kAllEntries[] = u"\\*.*";
constexpr DWORD kEveryoneAccess = FILE_ALL_ACCESS;  // 0x1F01FF: the folder is shared by design
constexpr BYTE kEveryoneAceFlags = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
constexpr DWORD kAceHeaderBytes = 8;  // header and mask before the SID
const GUID kLocalAppDataLow = {0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};

using KnownFolderPathProc = HRESULT (*)(REFKNOWNFOLDERID folder, DWORD flags, HANDLE token, LPWSTR* path);
using TaskMemFreeProc = void (*)(LPVOID block);

WCHAR* AllocPath() { return static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR))); }

// A directory listing contains the folder itself and its parent under these names; a walk that
// followed them would leave the folder or never end.
bool IsDotEntry(const WCHAR* name) { return WideEqual(name, u".") || WideEqual(name, u".."); }

// folder + "\" + name into path (MAX_PATH); false when it does not fit.
bool ChildPath(WCHAR* path, const WCHAR* folder, const WCHAR* name) {
  path[0] = 0;
  return WideCopy(path, MAX_PATH, folder) && WideAppend(path, MAX_PATH, u"\\") &&
         WideAppend(path, MAX_PATH, name);
}

// The path in a form two spellings of one folder share: full, single backslashes, no
// trailing one. Compared without case.
bool NormalisedPath(const WCHAR* path, WCHAR* out) {
  WCHAR* full = AllocPath();
  if (!full) return false;
  // When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
  // more is a failure just like 0.
  DWORD length = GetFullPathNameW(path, MAX_PATH, full, nullptr);
  bool ok = length > 0 && length < MAX_PATH;
  size_t at = 0;
  for (size_t i = 0; ok && full[i]; ++i) {
    // A backslash that follows one already written is dropped, so "C:\a\\b" becomes "C:\a\b". The
    // leading pair of a network path shrinks to one as well, which does no harm because the result
    // is only compared with another path treated the same way.
    if (full[i] == u'\\' && at > 0 && out[at - 1] == u'\\') continue;
    out[at++] = full[i];
  }
  while (ok && at > 3 && out[at - 1] == u'\\') --at;
  // The trimming stops at three characters: "C:\a\" ends as "C:\a", but "C:\" keeps its backslash.
  // The output never grows beyond the full path, so a MAX_PATH buffer is enough.
  if (ok) out[at] = 0;
  FreeMem(full);
  return ok;
}

// The comparison is purely textual, so links and short names are not resolved. A failed allocation
// or a path that cannot be normalised gives false.
bool SameFolder(const WCHAR* a, const WCHAR* b) {
  WCHAR* left = AllocPath();
  WCHAR* right = AllocPath();
  bool same =
      left && right && NormalisedPath(a, left) && NormalisedPath(b, right) && WideEqualNoCase(left, right);
  FreeMem(left);
  FreeMem(right);
  return same;
}

// The Everyone entry, built apart and appended with AddAce.
bool AppendEveryoneAce(PACL acl, DWORD aceSize, PSID everyone) {
  auto* ace = static_cast<BYTE*>(LocalAlloc(LPTR, aceSize));
  if (!ace) return false;
  // The size in the header has to cover the whole entry, SID included, because the system steps
  // from entry to entry by it.
  ACE_HEADER header{ACCESS_ALLOWED_ACE_TYPE, kEveryoneAceFlags, static_cast<WORD>(aceSize)};
  DWORD mask = kEveryoneAccess;
  std::memcpy(ace, &header, sizeof header);
  std::memcpy(ace + sizeof header, &mask, sizeof mask);
  // The SID has variable length and follows the 4-byte header and the 4-byte mask directly, which
  // is why the entry is assembled as raw bytes.
  std::memcpy(ace + kAceHeaderBytes, everyone, GetLengthSid(everyone));
  // MAXDWORD appends at the end of the list. AddAce copies the entry into the ACL, so the block
  // can be freed straight afterwards.
  BOOL added = AddAce(acl, ACL_REVISION, MAXDWORD, ace, aceSize);
  LocalFree(ace);
  return added != FALSE;
}

using DescriptorBuilder = PSECURITY_DESCRIPTOR (*)();
using DescriptorRelease = void (*)(PSECURITY_DESCRIPTOR descriptor);

// Build and release must be a matching pair, because the two kinds of descriptor use different
// allocators and own different parts. The result tells only whether the descriptor was built.
int ApplyDescriptor(const WCHAR* path, DWORD walkFlags, SECURITY_INFORMATION information,
                    DescriptorBuilder build, DescriptorRelease release) {
  PSECURITY_DESCRIPTOR descriptor = build();
  if (!descriptor) return 0;
  SetFileSecurityW(path, information, descriptor);
  // The same descriptor serves the path and its children, so it may be released only after the
  // walk.
  if (!(walkFlags & kWalkPathOnly)) ApplySecurityToChildren(path, descriptor, walkFlags, information);
  release(descriptor);
  return 1;
}

// The copy's temporary name beside the target: "~" before the file name, ".tmp" after.
bool TemporaryTargetPath(const WCHAR* target, WCHAR* temp) {
  const WCHAR* slash = nullptr;
  for (const WCHAR* p = target; *p; ++p)
    if (*p == u'\\') slash = p;
  if (!slash) return false;
  // The length includes the backslash: "C:\d\a.ini" gives the folder part "C:\d\" and the result
  // "C:\d\~a.ini.tmp". Staying in the target's folder keeps the later move on one volume, where it
  // is a plain rename.
  size_t folderLength = static_cast<size_t>(slash - target) + 1;
  if (folderLength >= MAX_PATH) return false;
  for (size_t i = 0; i < folderLength; ++i) temp[i] = target[i];
  temp[folderLength] = 0;
  return WideAppend(temp, MAX_PATH, u"~") && WideAppend(temp, MAX_PATH, slash + 1) &&
         WideAppend(temp, MAX_PATH, u".tmp");
}

// Copies to a temporary name, then replaces the target in one step: a failed copy leaves the
// old target in place.
int CopyThroughTemporary(const WCHAR* target, const WCHAR* source) {
  WCHAR* temp = AllocPath();
  if (!temp) return 0;
  int done = 0;
  if (TemporaryTargetPath(target, temp) && CopyFileNormal(source, temp, FALSE)) {
    // MoveFileExW cannot replace a read-only file, so the attribute is cleared first, and only
    // once the copy has succeeded.
    if (FileExists(target)) ClearReadOnly(target);
    done = MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING) ? 1 : 0;
  }
  // Whether the copy or the move failed, the half-finished temporary file is not left lying beside
  // the target.
  if (!done && temp[0]) DeleteFileForced(temp);
  FreeMem(temp);
  return done;
}

// Only the colon is tested, so network paths do not count as absolute here. The path must not be
// null.
bool IsAbsolutePath(const WCHAR* path) { return path[0] && path[1] == u':'; }

constexpr DWORD kQualifiedPathChars = 261;
}  // namespace

int CreateSharedDataFolder(HANDLE printer) {
  WCHAR* path = AllocPath();
  if (!path) return 0;
  int result = 0;
  if (GetDataFolderByHandle(path, MAX_PATH, printer)) {
    result = CreateDirectoryIfMissing(path);
    // Securing is best effort: a folder that exists counts as created.
    SetFileAttributesW(path, FILE_ATTRIBUTE_HIDDEN);
    // Both steps touch the folder alone. Files created in it later inherit the Everyone entry
    // through its inherit flags; files already there are changed only by ResecureDataFolder.
    ApplyAdministratorsOwner(path, kWalkPathOnly);
    ApplyEveryoneDacl(path, kWalkPathOnly);
  }
  FreeMem(path);
  return result;
}

int CreateSharedDataFolderForContext(PrinterContext* context) {
  return context ? CreateSharedDataFolder(context->printerHandle) : 0;
}

int ResecureDataFolder(HANDLE printer) {
  WCHAR* path = AllocPath();
  if (!path) return 0;
  int result = 0;
  if (GetDataFolderByHandle(path, MAX_PATH, printer)) {
    // Flags of 0 reach the folder and the files directly in it, but neither change nor enter
    // sub-folders.
    ApplyAdministratorsOwner(path, 0);
    result = ApplyEveryoneDacl(path, 0);
  }
  FreeMem(path);
  return result;
}

DWORD DefaultDataFolderPath(WCHAR* buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return 0;
  WCHAR* system = AllocPath();
  if (!system) return 0;
  DWORD length = 0;
  UINT systemLength = GetSystemDirectoryW(system, MAX_PATH);
  // Three characters are needed for the cut below, and a length of MAX_PATH or more means that the
  // buffer was not filled.
  if (systemLength >= 3 && systemLength < MAX_PATH) {
    // "C:\Windows\system32" is cut to "C:\", and the folder name then makes "C:\_kolt", for which
    // the function returns 8.
    system[3] = 0;  // the drive and its backslash
    if (WideAppend(system, MAX_PATH, kDefaultFolderName) && WideCopy(buffer, capacity, system))
      length = static_cast<DWORD>(WideLength(buffer));
  }
  FreeMem(system);
  return length;
}

int RemoveDefaultDataFolder(HANDLE printer, int) {
  WCHAR* path = AllocPath();
  WCHAR* configured = AllocPath();
  int removed = 0;
  // The configured folder may resolve to the default one (a data folder named at the drive's
  // root): emptying it would wipe every user's settings.
  bool inUse = path && configured && GetDataFolderByHandle(configured, MAX_PATH, printer) &&
               DefaultDataFolderPath(path, MAX_PATH) && SameFolder(path, configured);
  // The path is built again because the chain above may stop before it gets there, for example
  // when the configured folder cannot be determined. RemoveDirectoryW removes only an empty
  // folder, so one read-only file kept by DeleteFolderContents makes the result 0.
  if (path && !inUse && DefaultDataFolderPath(path, MAX_PATH) && DeleteFolderContents(path))
    removed = RemoveDirectoryW(path) ? 1 : 0;
  FreeMem(path);
  FreeMem(configured);
  return removed;
}

int DeleteFolderContents(const WCHAR* folder) {
  if (!folder) return 0;
  WCHAR* path = AllocPath();
  if (!path) return 0;
  WIN32_FIND_DATAW found;
  HANDLE search = INVALID_HANDLE_VALUE;
  // The buffer holds the search pattern only until the search is open; afterwards it is reused for
  // each child's path.
  if (WideCopy(path, MAX_PATH, folder) && WideAppend(path, MAX_PATH, kAllEntries))
    search = FindFirstFileW(path, &found);
  if (search == INVALID_HANDLE_VALUE) {
    FreeMem(path);
    return 0;
  }
  do {
    // In this loop continue jumps to the FindNextFileW condition, so a skipped entry does not end
    // the walk.
    if (IsDotEntry(found.cFileName) || !ChildPath(path, folder, found.cFileName)) continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // The sub-folder is emptied first because RemoveDirectoryW refuses a folder with content.
      // One that still holds a read-only file therefore stays, and so do its parents.
      DeleteFolderContents(path);
      RemoveDirectoryW(path);
    } else {
      DeleteFileW(path);  // attributes stay: a read-only file is kept
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  FreeMem(path);
  return 1;
}

int ApplyEveryoneDacl(const WCHAR* path, DWORD walkFlags) {
  return ApplyDescriptor(path, walkFlags, DACL_SECURITY_INFORMATION, BuildEveryoneDaclDescriptor,
                         FreeDaclDescriptor);
}

int ApplyAdministratorsOwner(const WCHAR* path, DWORD walkFlags) {
  return ApplyDescriptor(path, walkFlags, OWNER_SECURITY_INFORMATION, BuildAdministratorsOwnerDescriptor,
                         FreeOwnerDescriptor);
}

PSECURITY_DESCRIPTOR BuildEveryoneDaclDescriptor() {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone))
    return nullptr;
  // The SID of Everyone has one sub-authority and takes 12 bytes, so the entry is 12 + 8 = 20
  // bytes and the ACL, with its own 8-byte header, 28. InitializeAcl and AddAce both depend on
  // this size being exact or larger.
  DWORD aceSize = GetLengthSid(everyone) + kAceHeaderBytes;
  DWORD aclSize = aceSize + sizeof(ACL);
  PSECURITY_DESCRIPTOR descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
  auto* acl = static_cast<PACL>(LocalAlloc(LPTR, aclSize));
  // The steps run in this order because each needs the one before it. The descriptor is absolute:
  // it stores a pointer to the ACL, so on success both blocks must live until FreeDaclDescriptor.
  bool built = descriptor && acl && InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION) &&
               InitializeAcl(acl, aclSize, ACL_REVISION) && AppendEveryoneAce(acl, aceSize, everyone) &&
               SetSecurityDescriptorDacl(descriptor, TRUE, acl, FALSE);
  // The entry carries its own copy of the SID, so this one can go whether or not the build
  // succeeded.
  FreeSid(everyone);
  if (built) return descriptor;
  // LocalFree accepts null, so it does not matter which of the two allocations failed.
  LocalFree(acl);
  LocalFree(descriptor);
  return nullptr;
}

PSECURITY_DESCRIPTOR BuildAdministratorsOwnerDescriptor() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  // This block comes from AllocMem, while the DACL descriptor comes from LocalAlloc; the two free
  // functions must not be swapped.
  PSECURITY_DESCRIPTOR descriptor = AllocMem(SECURITY_DESCRIPTOR_MIN_LENGTH);
  if (!descriptor) return nullptr;
  PSID administrators = nullptr;
  // The descriptor keeps only a pointer to the owner SID. Unlike the SID in the DACL builder, this
  // one must therefore stay allocated on success, and FreeOwnerDescriptor releases it.
  if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                               &administrators) &&
      InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION) &&
      SetSecurityDescriptorOwner(descriptor, administrators, FALSE))
    return descriptor;
  if (administrators) FreeSid(administrators);
  FreeMem(descriptor);
  return nullptr;
}

void FreeDaclDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  if (!descriptor) return;
  BOOL present = FALSE, defaulted = FALSE;
  PACL acl = nullptr;
  // The ACL pointer has to be fetched before the descriptor that holds it is freed. The tests
  // match what BuildEveryoneDaclDescriptor sets: a DACL that is present and not defaulted.
  if (GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted) && present && !defaulted && acl)
    LocalFree(acl);
  LocalFree(descriptor);
}

void FreeOwnerDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  if (!descriptor) return;
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  // The SID is read out of the descriptor and released first, since its only pointer is lost with
  // the descriptor.
  if (GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) && !defaulted && owner) FreeSid(owner);
  FreeMem(descriptor);
}

// The folder itself is not set here; ApplyDescriptor has already done that. If the folder cannot
// be listed the function returns without a sign to the caller.
void ApplySecurityToChildren(const WCHAR* folder, PSECURITY_DESCRIPTOR descriptor, DWORD walkFlags,
                             SECURITY_INFORMATION information) {
  WCHAR* path = AllocPath();
  if (!path) return;
  WIN32_FIND_DATAW found;
  HANDLE search = INVALID_HANDLE_VALUE;
  if (WideCopy(path, MAX_PATH, folder) && WideAppend(path, MAX_PATH, kAllEntries))
    search = FindFirstFileW(path, &found);
  if (search == INVALID_HANDLE_VALUE) {
    FreeMem(path);
    return;
  }
  do {
    if (IsDotEntry(found.cFileName) || !ChildPath(path, folder, found.cFileName)) continue;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      SetFileSecurityW(path, information, descriptor);
      continue;
    }
    // The two flags act independently. With 0 a sub-folder is left alone, with kWalkSubFolders it
    // is set but not entered, with kWalkRecursive its files are set but not the sub-folder itself,
    // and with both (6) the whole tree receives the descriptor.
    if (walkFlags & kWalkSubFolders) SetFileSecurityW(path, information, descriptor);
    if (walkFlags & kWalkRecursive) ApplySecurityToChildren(path, descriptor, walkFlags, information);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  FreeMem(path);
}

int IniPutStringKeepTime(const WCHAR* section, const WCHAR* key, const WCHAR* text, const WCHAR* iniPath,
                         int mode) {
  if (!iniPath) return 0;
  FILETIME lastWrite{};
  bool timeRead = false;
  HANDLE file = CreateFileW(iniPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    // The time must be read before the write changes it. Keeping it matters to CopyFileIfChanged,
    // which decides by last-write times.
    timeRead = GetFileTime(file, nullptr, nullptr, &lastWrite) != FALSE;
    // This handle shares reading only, so it has to be closed before IniPutString can open the
    // file for writing.
    CloseHandle(file);
  }
  if (file == INVALID_HANDLE_VALUE && mode == 1) return 0;
  int written = 0;
  if (mode == 0 || timeRead) written = IniPutString(section, key, text, iniPath) ? 1 : 0;
  if (!timeRead) return written;
  file = CreateFileW(iniPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
  // If the file cannot be reopened the new time stays, and the result still reports the write.
  if (file != INVALID_HANDLE_VALUE) {
    SetFileTime(file, nullptr, nullptr, &lastWrite);
    CloseHandle(file);
  }
  return written;
}

int DeleteFilesByPattern(const WCHAR* pattern) {
  if (!pattern) return 0;
  const WCHAR* slash = nullptr;
  for (const WCHAR* p = pattern; *p; ++p)
    if (*p == u'\\') slash = p;
  // Without a backslash there is no folder to build the matches' paths from, so nothing is
  // searched.
  if (!slash) return 0;
  WCHAR* folder = AllocPath();
  WCHAR* path = AllocPath();
  int deleted = 0;
  size_t folderLength = static_cast<size_t>(slash - pattern);
  WIN32_FIND_DATAW found;
  HANDLE search = INVALID_HANDLE_VALUE;
  if (folder && path && folderLength < MAX_PATH) {
    // The folder is copied without its last backslash, because ChildPath puts one in: "C:\d\*.tmp"
    // gives "C:\d".
    for (size_t i = 0; i < folderLength; ++i) folder[i] = pattern[i];
    folder[folderLength] = 0;
    search = FindFirstFileW(pattern, &found);
  }
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (IsDotEntry(found.cFileName) || !ChildPath(path, folder, found.cFileName)) continue;
      // Resetting the attributes lets read-only files be deleted too, unlike in
      // DeleteFolderContents. An entry whose attributes cannot be changed is passed over.
      if (!SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL)) continue;
      DeleteFileW(path);
      deleted = 1;
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  FreeMem(folder);
  FreeMem(path);
  return deleted;
}

int ClearReadOnly(const WCHAR* path) {
  DWORD attributes = path ? GetFileAttributesW(path) : INVALID_FILE_ATTRIBUTES;
  // Only the one bit is removed: attributes 0x23 become 0x22, so a hidden file stays hidden. A
  // null or missing path is left alone.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  return 1;
}

int CreateDirectoryIfMissing(const WCHAR* path) {
  if (!path) return 0;
  if (CreateDirectoryW(path, nullptr)) return 1;
  // CreateDirectoryW also fails when the name is taken, so the attributes decide: an existing
  // directory gives 1, a file of that name or a missing parent 0.
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int CopyFileIfChanged(const WCHAR* target, const WCHAR* source, int mode) {
  if (!target || !source || !IsAbsolutePath(target) || !IsAbsolutePath(source)) return 0;
  // This comes before the existence test, so a path compared with itself gives 1 even when there
  // is no such file.
  if (WideEqualNoCase(target, source)) return 1;
  if (!FileExists(source)) return 0;
  bool targetExists = FileExists(target) != 0;
  // In mode 1 an existing target is already the wanted state, so the answer is 1 although nothing
  // is copied.
  if (mode == 1 && targetExists) return 1;
  // Here 0 means that the target is up to date; callers cannot tell it from a failed copy by the
  // result.
  if (mode != 1 && targetExists && CompareFileTimes(source, target, 0)) return 0;
  return CopyThroughTemporary(target, source);
}

int GetLocalAppDataLowDir(WCHAR* buffer, DWORD capacity) {
  if (!buffer) return 0;
  HMODULE shell = LoadLibraryW(u"shell32.dll");
  HMODULE ole = LoadLibraryW(u"ole32.dll");
  int copied = 0;
  auto knownFolderPath =
      shell ? winsub::ProcAs<KnownFolderPathProc>(GetProcAddress(shell, "SHGetKnownFolderPath")) : nullptr;
  auto taskMemFree = ole ? winsub::ProcAs<TaskMemFreeProc>(GetProcAddress(ole, "CoTaskMemFree")) : nullptr;
  // Both functions are needed before the folder is asked for, since the returned string could not
  // be freed without the second.
  if (knownFolderPath && taskMemFree) {
    LPWSTR path = nullptr;
    if (SUCCEEDED(knownFolderPath(kLocalAppDataLow, 0, nullptr, &path)) && path &&
        WideLength(path) < capacity) {
      // The length was tested to be strictly below the capacity, which leaves room for the
      // terminator.
      WideCopy(buffer, capacity, path);
      copied = 1;
    }
    // The string is released on failure as well; CoTaskMemFree accepts null.
    taskMemFree(path);
  }
  if (shell) FreeLibrary(shell);
  if (ole) FreeLibrary(ole);
  return copied;
}

// ---- INI helpers ----

WCHAR* QualifyDriverDirPath(WCHAR* path, DWORD capacity, PrinterContext* context) {
  // The path is changed in place and the same pointer returned. Testing for an empty path first
  // keeps path[1] from being read behind the terminator.
  if (!path || !path[0] || path[1] == u':' || !context) return path;
  WCHAR qualified[kQualifiedPathChars] = {};
  PathInDriverDirByHandle(qualified, kQualifiedPathChars, path, context->printerHandle);
  // An empty lookup result leaves the caller's path as it was. The copy is bounded by the smaller
  // of the two buffers.
  if (qualified[0])
    WideCopyCut(path, capacity < kQualifiedPathChars ? capacity : kQualifiedPathChars, qualified);
  return path;
}

WCHAR* QualifyDriverDirPathEx(WCHAR* path, DWORD capacity, PrinterContext* context,
                              const DRIVER_INFO_3W* driverInfo) {
  if (!path || !path[0] || path[1] == u':' || !context) return path;
  WCHAR qualified[kQualifiedPathChars] = {};
  PathInDriverDirEx(qualified, kQualifiedPathChars, path, context->printerHandle, driverInfo);
  if (qualified[0])
    WideCopyCut(path, capacity < kQualifiedPathChars ? capacity : kQualifiedPathChars, qualified);
  return path;
}

int IsIniKeyNonZero(const WCHAR* path, const WCHAR* section, const WCHAR* key) {
  if (!section) return 0;
  // The default stands for a missing key, so a key that is absent and one that reads 0 both give
  // 0.
  UINT value = IniGetInt(section, key, kIniMissing, path);
  return value != kIniMissing && value != 0 ? 1 : 0;
}

int ReadDefaultRstFrom(WCHAR* dst, const WCHAR* ini, const WCHAR* section) {
  if (!dst) return 0;
  // Cleared before the other checks, so that a 0 answer never leaves an older value in the buffer.
  dst[0] = 0;
  if (!IsAbsolutePath(ini ? ini : u"") || !section) return 0;
  IniGetString(section, kDefaultRstKey, u"", dst, kDeploymentPathChars, ini);
  return dst[0] ? 1 : 0;
}

int ReadDriverIniDefaultRst(WCHAR* dst, PrinterContext* context) {
  // A null section needs no check here, because ReadDefaultRstFrom answers it with 0.
  return ReadDefaultRstFrom(dst, DriverIniPath(context), GetLanguageSectionCached(context));
}

int ReadDriverIniDefaultRstEx(WCHAR* dst, PrinterContext* context, const DRIVER_INFO_3W* driverInfo) {
  return ReadDefaultRstFrom(dst, DriverIniPathEx(context, driverInfo), GetLanguageSectionCached(context));
}
