// The data folder every user of a printer shares (hidden, owned by the Administrators
// group, Everyone with full access inherited below it), and the small file, INI and DACL
// helpers the installation code shares: the lowest module of install/, which includes no
// other. SecureSharedDataFolder, which
// writes the device-result INI where the folder cannot be secured, is declared in
// install_data.h and lives with the publications.
#pragma once
#include "winsub/security.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// Walk flags of the security walks: without kWalkPathOnly every file directly in the
// folder receives the descriptor too.
enum : DWORD {
  kWalkPathOnly = 1,    // the path itself, no child
  kWalkSubFolders = 2,  // sub-folders directly in the folder receive it as well
  kWalkRecursive = 4,   // sub-folders are entered with the same flags
};

// Creates the printer's data folder and secures it (hidden, owner, DACL): 1 when created or
// already there, 0 when its path cannot be determined.
int CreateSharedDataFolder(HANDLE printer);
int CreateSharedDataFolderForContext(PrinterContext* context);
// Re-applies owner and DACL to the data folder and the files directly in it; the result of
// the DACL step.
int ResecureDataFolder(HANDLE printer);
// The drive of the system directory followed by "_kolt"; its length, 0 when the system
// directory cannot be read or the path does not fit.
DWORD DefaultDataFolderPath(WCHAR* buffer, DWORD capacity);
// Empties and removes the default data folder; never the printer's configured data folder,
// even when the two are the same folder. The result of the removal, 0 otherwise.
int RemoveDefaultDataFolder(HANDLE printer, int unused);
// Deletes everything below the folder (read-only files stay); 1 when it could be listed.
int DeleteFolderContents(const WCHAR* folder);

// 1 when the descriptor could be built (a failing SetFileSecurityW is not reported).
int ApplyEveryoneDacl(const WCHAR* path, DWORD walkFlags);
int ApplyAdministratorsOwner(const WCHAR* path, DWORD walkFlags);
// The absolute descriptors applied; null when they cannot be built. The frees accept null.
PSECURITY_DESCRIPTOR BuildEveryoneDaclDescriptor();
PSECURITY_DESCRIPTOR BuildAdministratorsOwnerDescriptor();
void FreeDaclDescriptor(PSECURITY_DESCRIPTOR descriptor);
void FreeOwnerDescriptor(PSECURITY_DESCRIPTOR descriptor);
void ApplySecurityToChildren(const WCHAR* folder, PSECURITY_DESCRIPTOR descriptor, DWORD walkFlags,
                             SECURITY_INFORMATION information);

// Mode 0 writes (creating the file); mode 1 writes only into a file that exists. The
// file's last-write time is put back. The result of the write, 0 when nothing was written.
int IniPutStringKeepTime(const WCHAR* section, const WCHAR* key, const WCHAR* text, const WCHAR* iniPath,
                         int mode);
// The pattern's last component holds the wildcard; 1 when at least one match was deleted.
int DeleteFilesByPattern(const WCHAR* pattern);
// Always 1.
int ClearReadOnly(const WCHAR* path);
// 1 when the directory was created or already exists; 0 for null.
int CreateDirectoryIfMissing(const WCHAR* path);
// Mode 1 copies only when the target is missing; other modes copy unless both files have
// the same last-write time. Both paths absolute. The copy goes to a temporary name in the
// target's folder and then replaces the target, so a failed copy leaves the old target.
// 1 when copied (or the paths are the same file), 0 when not copied.
int CopyFileIfChanged(const WCHAR* target, const WCHAR* source, int mode);
// The LocalAppDataLow known folder of the caller; 1 when it was copied (it must be shorter
// than capacity; otherwise the buffer is left as it was).
int GetLocalAppDataLowDir(WCHAR* buffer, DWORD capacity);

// ---- INI helpers ----
// Characters of the paths and values the deployment and default-file steps read (259 and a
// terminator).
constexpr DWORD kDeploymentPathChars = 260;
// A path without a drive becomes the file of that name in the printer's driver directory.
WCHAR* QualifyDriverDirPath(WCHAR* path, DWORD capacity, PrinterContext* context);
WCHAR* QualifyDriverDirPathEx(WCHAR* path, DWORD capacity, PrinterContext* context,
                              const DRIVER_INFO_3W* driverInfo);
// The key of a deployment section that names its default settings file.
inline constexpr const WCHAR* kDefaultRstKey = u"DefaultRst";
// 1 when the key reads as a number other than 0.
int IsIniKeyNonZero(const WCHAR* path, const WCHAR* section, const WCHAR* key);
// "DefaultRst" of the section of the INI into dst (kDeploymentPathChars); 1 when a non-empty
// value was read, 0 when the INI path has no drive letter.
int ReadDefaultRstFrom(WCHAR* dst, const WCHAR* ini, const WCHAR* section);
// The same from the language section of the driver-directory INI.
int ReadDriverIniDefaultRst(WCHAR* dst, PrinterContext* context);
int ReadDriverIniDefaultRstEx(WCHAR* dst, PrinterContext* context, const DRIVER_INFO_3W* driverInfo);
