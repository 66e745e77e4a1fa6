// winsub-internal pieces shared by the file, search, mapping and profile functions.
#pragma once
#include <sys/stat.h>

#include <string>

#include "winsub/types.h"

namespace winsub::internal {
// Windows path -> host path; false (error 3) when it lies outside the machine's drive.
bool ResolvePath(LPCWSTR path, std::string& host);
// The same, telling whether the host path exists (following links) and its stat when it does.
bool ResolvePath(LPCWSTR path, std::string& host, struct stat* st, bool* exists);
// The error Windows gives for a missing host path: 3 when its folder is missing too, else 2.
DWORD MissingPathError(const std::string& host);

// Attributes that winsub keeps for files and folders (without the directory bit).
DWORD StoredAttributes(const std::string& host);
bool StoreAttributes(const std::string& host, DWORD attributes);
void ForgetAttributes(const std::string& host);
// Security records (file_security.cpp): a path just made inherits from its folder's record;
// a deleted path loses its record; a moved path takes its record along.
void InheritSecurity(const std::string& host, bool folder);
void ForgetSecurity(const std::string& host);
void MoveSecurity(const std::string& fromHost, const std::string& toHost);
// GetFileAttributesW's answer for an existing path.
DWORD AttributesOf(const std::string& host, const struct stat& st);

// Writes all of data to fd, retrying after interruptions; false on a failed write, with errno
// telling why.
bool WriteAll(int fd, const char* data, size_t size);
// A write past the process's file-size limit (ulimit -f) must fail as a full disk does, as it
// does on Windows, not end the process without a word: the host's signal for it is ignored
// unless the program installed its own handling. Called when a machine is attached, before
// any write.
void IgnoreFileSizeSignal();
// The Windows code of a host error met while writing: 5 for a folder, file or file system the
// process may not write, 112 for a full disk, a quota or the file-size limit, otherwise the
// caller's code.
DWORD WriteErrorOf(int error, DWORD otherwise);

// Whether an open of the same file as st with this access and sharing collides with a
// handle open in this process (error 32).
bool SharingConflict(const struct stat& st, DWORD access, DWORD share);

FILETIME ToFileTime(const struct timespec& time);
struct timespec FromFileTime(const FILETIME& time);
FILETIME BirthTime(int fd, const struct stat& st);

// A temporary file name in the root's ipc/ folder, on the same file system as the drive,
// for writes that replace a file in one rename.
std::string TemporaryPath(const char* purpose);

// A descriptor of its own for a file handle, for a mapping to keep; -1 when the handle is
// not a file or the descriptor cannot be duplicated.
int DuplicateFileDescriptor(HANDLE file, bool& readable);
}  // namespace winsub::internal
