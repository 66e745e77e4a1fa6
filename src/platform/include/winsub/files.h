// The virtual file system: Windows paths in the machine's C: drive, resolved per component
// without regard to case. File attributes are kept by winsub itself, so that read-only
// files refuse writes and deletes even to root.
#pragma once
#include "winsub/handles.h"
#include "winsub/types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define FILE_READ_DATA 0x0001u
#define FILE_WRITE_DATA 0x0002u
#define FILE_APPEND_DATA 0x0004u
#define FILE_READ_ATTRIBUTES 0x0080u
#define FILE_WRITE_ATTRIBUTES 0x0100u
#define DELETE 0x00010000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_ATTRIBUTE_OFFLINE 0x00001000u
#define FILE_ATTRIBUTE_NOT_CONTENT_INDEXED 0x00002000u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

WINSUB_API HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Synchronous only: an OVERLAPPED is refused with error 87. At the end of the file ReadFile
// succeeds with 0 bytes read.
WINSUB_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                         LPOVERLAPPED overlapped);
WINSUB_API BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                          LPOVERLAPPED overlapped);
WINSUB_API DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
WINSUB_API DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
// Creation time is the file's birth time where the host file system keeps one; setting it
// is accepted and ignored, as Linux cannot change it.
WINSUB_API BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
WINSUB_API BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                            const FILETIME* lastWrite);
WINSUB_API LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

WINSUB_API BOOL DeleteFileW(LPCWSTR fileName);
// The copy keeps the source's last-write time and attributes; it replaces the target in
// one step, so a reader sees the old file or the new one.
WINSUB_API BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);
// Renames a file within the drive, keeping its attributes and security; with
// MOVEFILE_REPLACE_EXISTING an existing file is replaced in one step (error 5 when it is
// read-only or a folder), else error 183.
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
WINSUB_API BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);
WINSUB_API DWORD GetFileAttributesW(LPCWSTR fileName);
WINSUB_API BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes);
WINSUB_API BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
WINSUB_API BOOL RemoveDirectoryW(LPCWSTR pathName);
// The machine keeps no 8.3 names, so a path's short form is the path itself, as on a volume
// with short names turned off; the file or folder must exist (errors 2 and 3 otherwise).
// Returns the length written, or the size needed with its terminator when it does not fit.
WINSUB_API DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD capacity);
// The absolute form of a path: "/" read as "\", "." and ".." components resolved, a path
// without a drive taken from the current directory, which is the root of drive C. filePart
// (optional) points at the file-name part in buffer. Returns as GetShortPathNameW does.
WINSUB_API DWORD GetFullPathNameW(LPCWSTR fileName, DWORD capacity, LPWSTR buffer, LPWSTR* filePart);

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
static_assert(sizeof(WIN32_FIND_DATAW) == 592);

// Wildcards * and ? match without regard to case; "*.*" matches every name. Entries come
// in the order of their upper-case names, "." and ".." first below the drive's root.
WINSUB_API HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
WINSUB_API BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData);
WINSUB_API BOOL FindClose(HANDLE find);

// Read-only file mapping. The view stays valid after both handles are closed; an empty
// file cannot be mapped (error 1006).
#define PAGE_READONLY 0x02u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_WRITE 0x0002u
WINSUB_API HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                                     DWORD maxSizeHigh, DWORD maxSizeLow, LPCWSTR name);
WINSUB_API LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                                SIZE_T bytes);
WINSUB_API BOOL UnmapViewOfFile(LPCVOID baseAddress);

// The 16-bit file functions, still used on ANSI paths (active code page).
typedef int HFILE;
#define HFILE_ERROR (static_cast<HFILE>(-1))
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
WINSUB_API HFILE _lopen(LPCSTR pathName, int mode);
WINSUB_API UINT _lread(HFILE file, LPVOID buffer, UINT bytes);
WINSUB_API HFILE _lclose(HFILE file);
// Moves the file position (origin FILE_BEGIN, FILE_CURRENT or FILE_END); the new position, or
// HFILE_ERROR.
WINSUB_API LONG _llseek(HFILE file, LONG offset, int origin);
