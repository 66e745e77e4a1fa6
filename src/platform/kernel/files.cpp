/*
 * Implements the Win32 file calls on POSIX descriptors and paths. CreateFileW resolves a name,
 * checks disposition, attributes and sharing, and wraps the descriptor in a FileObject behind a
 * handle; the calls that take a handle look that object up again. Share modes are kept in a
 * process-wide list of open objects under gOpenLock, which the deleting and copying calls consult
 * before they touch a file. Attributes and security are stored apart from the file, so they are
 * updated after the host call has succeeded. The 16-bit calls at the end pass through the same
 * functions.
 */
#include "winsub/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "kernel/files_internal.h"
#include "kernel/handle_table.h"
#include "kernel/machine_db.h"
#include "kernel/pipes_internal.h"
#include "kernel/write_faults.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"
#include "winsub/faults.h"

namespace {
// One per successful CreateFileW, filled in there and not changed afterwards. The handle and the
// open-files list both point to it; CloseFile takes it off the list and frees it.
struct FileObject {
  int fd = -1;
  bool canRead = false, canWrite = false, canDelete = false;
  bool canSetTimes = false;  // write access, or FILE_WRITE_ATTRIBUTES alone (allowed on read-only files)
  // What this opener lets others do with the file; SharingConflict weighs it against later
  // requests.
  DWORD share = 0;
  // Device and inode identify the file itself, so sharing holds across different names for it and
  // after a rename.
  dev_t device = 0;
  ino_t inode = 0;
};

// Guards the list and keeps its objects alive while SharingConflict reads them, because CloseFile
// must take it before it can delete one.
std::mutex gOpenLock;
std::vector<FileObject*>& OpenFiles() {
  static std::vector<FileObject*> files;
  return files;
}

// Counts the WriteFile calls that reach the disk write; pipe writes and refused calls are not
// counted.
std::atomic<unsigned long long> gWriteCalls{0};
// The absolute count at which a write is to fail, not a number of calls still to go; 0 when no
// failure is set.
std::atomic<unsigned long long> gFailWriteAt{0};

// Takes the object off the list before closing and deleting it; in the other order SharingConflict
// could read freed memory.
void CloseFile(void* object) {
  auto* file = static_cast<FileObject*>(object);
  {
    std::lock_guard<std::mutex> guard(gOpenLock);
    auto& files = OpenFiles();
    for (size_t i = 0; i < files.size(); ++i)
      if (files[i] == file) {
        files.erase(files.begin() + static_cast<long>(i));
        break;
      }
  }
  ::close(file->fd);
  delete file;
}

// Its address is the tag that tells file handles from other kinds: CreateFileW registers with it
// and the lookups pass it again.
const winsub::internal::HandleKind kFileKind = {"file", CloseFile, nullptr, true};

// Sets the last error itself, so callers just return their own failure value on null.
FileObject* FileOf(HANDLE handle) {
  auto* file = static_cast<FileObject*>(winsub::internal::LookupHandle(handle, &kFileKind));
  if (file == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// Access of just DELETE or FILE_WRITE_ATTRIBUTES counts as neither reading nor writing: it opens a
// read-only descriptor, yet ReadFile and WriteFile refuse the handle.
bool WantsRead(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0; }
bool WantsWrite(DWORD access) {
  return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

bool IsReadOnly(const std::string& host) {
  return (winsub::internal::StoredAttributes(host) & FILE_ATTRIBUTE_READONLY) != 0;
}

// Copies the whole of source into a new file at target with mode; false on any failure, with
// errno telling why.
bool CopyContents(int source, const std::string& target, mode_t mode) {
  // The mask drops the file-type bits that a caller's st_mode carries and keeps the permission
  // bits.
  int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 07777);
  if (out < 0) return false;
  char buffer[65536];
  int error = 0;
  for (;;) {
    ssize_t n = ::read(source, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    // Saved at once, because the close below may change errno.
    if (n < 0) error = errno;
    if (n <= 0) break;
    if (!winsub::internal::WriteAll(out, buffer, static_cast<size_t>(n))) {
      error = errno;
      break;
    }
  }
  // close can report a write that failed late, so its result counts too, but an earlier error
  // takes precedence.
  if (::close(out) != 0 && error == 0) error = errno;
  // Success leaves errno at 0; CopyFileW relies on this to tell a failed copy from a later step
  // that failed.
  errno = error;
  return error == 0;
}
}  // namespace

namespace winsub::internal {
// Repeats after short writes and interrupted calls until the whole size is written. On failure
// errno tells why, and part of the data may already be in the file. An injected error is reported
// before a single byte is written.
bool WriteAll(int fd, const char* data, size_t size) {
  if (int injected = InjectedWriteErrno()) {
    errno = injected;
    return false;
  }
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // a write that makes no progress has met the end of the disk
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A write past the process's file-size limit raises SIGXFSZ, whose default action ends the
// process. Once ignored, the write fails with EFBIG instead, which WriteErrorOf reports as a full
// disk. A handler the program has set itself is left in place.
void IgnoreFileSizeSignal() {
  struct sigaction current {};
  if (sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  sigaction(SIGXFSZ, &ignored, nullptr);
}

// The caller picks what an unlisted errno means: WriteFile passes ERROR_WRITE_FAULT, while
// CreateFileW and CopyFileW pass ERROR_ACCESS_DENIED.
DWORD WriteErrorOf(int error, DWORD otherwise) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // the process's file-size limit: to the person, a disk without room
      return ERROR_DISK_FULL;
    default:
      return otherwise;
  }
}

// Checks a request against the open handles on the same file, in both directions. If a file is
// open for reading with FILE_SHARE_READ, a request to write conflicts because the opener did not
// share writing, and a request to read with share 0 conflicts because the opener is already
// reading.
bool SharingConflict(const struct stat& st, DWORD access, DWORD share) {
  bool read = WantsRead(access), write = WantsWrite(access), remove = (access & DELETE) != 0;
  std::lock_guard<std::mutex> guard(gOpenLock);
  for (const FileObject* open : OpenFiles()) {
    if (open->device != st.st_dev || open->inode != st.st_ino) continue;
    // What is asked for now against what earlier openers allow.
    if ((read && !(open->share & FILE_SHARE_READ)) || (write && !(open->share & FILE_SHARE_WRITE)) ||
        (remove && !(open->share & FILE_SHARE_DELETE)))
      return true;
    // What earlier openers already hold against what the new one allows.
    if ((open->canRead && !(share & FILE_SHARE_READ)) || (open->canWrite && !(share & FILE_SHARE_WRITE)) ||
        (open->canDelete && !(share & FILE_SHARE_DELETE)))
      return true;
  }
  return false;
}
}  // namespace winsub::internal

namespace winsub::faults {
// Counts from now: after 5 writes, n = 2 marks the 7th. Zero switches the failure off.
WINSUB_CXX_API void FailWriteAt(unsigned long long n) { gFailWriteAt = n == 0 ? 0 : gWriteCalls.load() + n; }
}  // namespace winsub::faults

using namespace winsub::internal;

// Refusals come before the open, so a rejected call neither creates nor truncates anything. The
// handle comes back with a last error even on success, which tells whether the file was there
// before.
WINSUB_API HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                              DWORD disposition, DWORD flagsAndAttributes, HANDLE) {
  std::string host;
  struct stat st {};
  bool exists = false;
  if (!ResolvePath(fileName, host, &st, &exists)) return INVALID_HANDLE_VALUE;
  // The range test works because the five dispositions are consecutive numbers, from CREATE_NEW =
  // 1 to TRUNCATE_EXISTING = 5.
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
      (disposition == TRUNCATE_EXISTING && !WantsWrite(access))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (exists && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);  // folders are not opened as files
    return INVALID_HANDLE_VALUE;
  }
  if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)) {
    SetLastError(MissingPathError(host));
    return INVALID_HANDLE_VALUE;
  }
  if (exists && disposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  bool truncate = exists && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
  if (exists) {
    DWORD stored = StoredAttributes(host);
    bool writes = WantsWrite(access) || truncate;
    // Windows refuses to overwrite a hidden or system file unless the caller says it is one.
    DWORD keep = stored & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // For a stored hidden file (0x2), CREATE_ALWAYS with just FILE_ATTRIBUTE_NORMAL gives 0 != 2
    // and is refused; passing the hidden bit lets it through.
    if ((writes && (stored & FILE_ATTRIBUTE_READONLY)) ||
        (disposition == CREATE_ALWAYS && (flagsAndAttributes & keep) != keep)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    // Truncating changes the contents, so it needs the others' consent to write even when the
    // caller asked just to read.
    if (SharingConflict(st, access | (truncate ? GENERIC_WRITE : 0), shareMode)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return INVALID_HANDLE_VALUE;
    }
  }
  int flags = O_CLOEXEC | (WantsWrite(access) ? (WantsRead(access) ? O_RDWR : O_WRONLY) : O_RDONLY);
  // O_EXCL makes the open fail if the file has appeared since ResolvePath looked, as the checks
  // above were skipped for it.
  if (!exists) flags |= O_CREAT | O_EXCL;
  if (truncate) flags |= O_TRUNC;
  // Truncation needs a writable descriptor even when the caller asked only to read.
  if (truncate && !WantsWrite(access)) flags = (flags & ~O_RDONLY) | O_RDWR;
  int fd = ::open(host.c_str(), flags, 0666);
  if (fd < 0) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? MissingPathError(host)
                                                     : WriteErrorOf(errno, ERROR_ACCESS_DENIED));
    return INVALID_HANDLE_VALUE;
  }
  if (!exists) {
    // The low 16 bits are attributes and the bits above them are open flags, which are not stored.
    // An existing file keeps its stored attributes, even under CREATE_ALWAYS.
    StoreAttributes(host, (flagsAndAttributes & 0xFFFF) | FILE_ATTRIBUTE_ARCHIVE);
    InheritSecurity(host, false);
  }
  ::fstat(fd, &st);
  // Device and inode come from the fstat on the open descriptor, since a file just created had no
  // stat result from ResolvePath.
  auto* file = new FileObject{fd,
                              WantsRead(access),
                              WantsWrite(access),
                              (access & DELETE) != 0,
                              WantsWrite(access) || (access & FILE_WRITE_ATTRIBUTES) != 0,
                              shareMode,
                              st.st_dev,
                              st.st_ino};
  HANDLE handle = AddHandle(&kFileKind, file);
  // The object is not on the open-files list yet, so it is freed here directly instead of through
  // CloseFile.
  if (handle == nullptr) {
    ::close(fd);
    delete file;
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  {
    std::lock_guard<std::mutex> guard(gOpenLock);
    OpenFiles().push_back(file);
  }
  bool existed = exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  // CREATE_ALWAYS and OPEN_ALWAYS succeed either way; the last error is how the caller learns that
  // the file already existed.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Offers the handle to the pipe code first and returns its result if it took the call. For a file
// it reads until the count is met or the file ends, so the end of the file is TRUE with fewer
// bytes, or 0, in *bytesRead.
WINSUB_API BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                         LPOVERLAPPED overlapped) {
  if (bytesRead != nullptr) *bytesRead = 0;
  BOOL piped = FALSE;
  if (overlapped == nullptr && buffer != nullptr &&
      winsub::internal::ReadPipe(handle, buffer, bytesToRead, bytesRead, &piped))
    return piped;
  FileObject* file = FileOf(handle);
  if (file == nullptr) return FALSE;
  if (overlapped != nullptr || (buffer == nullptr && bytesToRead > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!file->canRead) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD total = 0;
  while (total < bytesToRead) {
    ssize_t n = ::read(file->fd, static_cast<char*>(buffer) + total, bytesToRead - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastError(ERROR_READ_FAULT);
      return FALSE;
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (bytesRead != nullptr) *bytesRead = total;
  return TRUE;
}

// Tries the pipe code first, as ReadFile does, then writes the whole count or fails.
WINSUB_API BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                          LPOVERLAPPED overlapped) {
  if (bytesWritten != nullptr) *bytesWritten = 0;
  BOOL piped = FALSE;
  if (overlapped == nullptr && buffer != nullptr &&
      winsub::internal::WritePipe(handle, buffer, bytesToWrite, bytesWritten, &piped))
    return piped;
  FileObject* file = FileOf(handle);
  if (file == nullptr) return FALSE;
  if (overlapped != nullptr || (buffer == nullptr && bytesToWrite > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!file->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD count = bytesToWrite;
  unsigned long long call = ++gWriteCalls;
  bool failHere = winsub::internal::FailsAt(call, gFailWriteAt.load());
  // For a 10-byte request 5 bytes are really written and reported in *bytesWritten, and the call
  // then fails with ERROR_DISK_FULL.
  if (failHere) count /= 2;  // a disk that fills up half-way
  if (!WriteAll(file->fd, static_cast<const char*>(buffer), count)) {
    SetLastError(WriteErrorOf(errno, ERROR_WRITE_FAULT));
    return FALSE;
  }
  if (bytesWritten != nullptr) *bytesWritten = count;
  if (failHere) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return TRUE;
}

WINSUB_API DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
  FileObject* file = FileOf(handle);
  if (file == nullptr) return INVALID_SET_FILE_POINTER;
  // Without distanceHigh the distance is a signed 32-bit number. With it, the two halves form one
  // 64-bit number and the low half must be taken as unsigned, or its sign would overwrite the high
  // half: high -1 and low -10 make -10, and high 1 and low 0 make 4294967296.
  long long offset = distanceHigh != nullptr
                         ? static_cast<long long>(
                               (static_cast<unsigned long long>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                               static_cast<uint32_t>(distance))
                         : static_cast<long long>(distance);
  int whence = method == FILE_BEGIN     ? SEEK_SET
               : method == FILE_CURRENT ? SEEK_CUR
               : method == FILE_END     ? SEEK_END
                                        : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // The start is turned into an absolute position first, so that a result below zero can be given
  // its own error before the final seek.
  off_t base = whence == SEEK_SET   ? 0
               : whence == SEEK_CUR ? ::lseek(file->fd, 0, SEEK_CUR)
                                    : ::lseek(file->fd, 0, SEEK_END);
  if (base + offset < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  off_t position = ::lseek(file->fd, base + offset, SEEK_SET);
  if (distanceHigh != nullptr)
    *distanceHigh = static_cast<LONG>(static_cast<unsigned long long>(position) >> 32);
  SetLastError(ERROR_SUCCESS);  // callers tell a position of 0xFFFFFFFF from a failure by this
  return static_cast<DWORD>(position);
}

WINSUB_API DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  FileObject* file = FileOf(handle);
  struct stat st {};
  if (file == nullptr || ::fstat(file->fd, &st) != 0) return INVALID_FILE_SIZE;
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(static_cast<unsigned long long>(st.st_size) >> 32);
  // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE, so the cleared last error marks it as a
  // real size.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(st.st_size);
}

WINSUB_API BOOL GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  FileObject* file = FileOf(handle);
  struct stat st {};
  if (file == nullptr || ::fstat(file->fd, &st) != 0) return FALSE;
  if (creation != nullptr) *creation = BirthTime(file->fd, st);
  if (lastAccess != nullptr) *lastAccess = ToFileTime(st.st_atim);
  if (lastWrite != nullptr) *lastWrite = ToFileTime(st.st_mtim);
  return TRUE;
}

WINSUB_API BOOL SetFileTime(HANDLE handle, const FILETIME*, const FILETIME* lastAccess,
                            const FILETIME* lastWrite) {
  FileObject* file = FileOf(handle);
  if (file == nullptr) return FALSE;
  if (!file->canSetTimes) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct timespec times[2];
  // UTIME_OMIT tells futimens to leave that time alone, so a null argument changes nothing.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (lastAccess != nullptr) times[0] = FromFileTime(*lastAccess);
  if (lastWrite != nullptr) times[1] = FromFileTime(*lastWrite);
  if (::futimens(file->fd, times) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

WINSUB_API LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  // The halves are joined and compared as unsigned numbers; a difference of two such times might
  // not fit in a LONG.
  unsigned long long x = (static_cast<unsigned long long>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
  unsigned long long y = (static_cast<unsigned long long>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Works on the name itself: lstat and unlink do not follow a link in the last place. The stored
// attributes and security go after the unlink, so a failed delete keeps them and a later file of
// the same name does not pick them up.
WINSUB_API BOOL DeleteFileW(LPCWSTR fileName) {
  std::string host;
  if (!ResolvePath(fileName, host)) return FALSE;
  struct stat st {};
  if (::lstat(host.c_str(), &st) != 0) {
    SetLastError(MissingPathError(host));
    return FALSE;
  }
  if (S_ISDIR(st.st_mode) || IsReadOnly(host)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Asks for DELETE while sharing everything, so it is refused just when an open handle withheld
  // FILE_SHARE_DELETE.
  if (SharingConflict(st, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (::unlink(host.c_str()) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  ForgetAttributes(host);
  ForgetSecurity(host);
  return TRUE;
}

// Copies into a temporary file and renames it over the target, so a failure on the way leaves the
// old target whole.
WINSUB_API BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  std::string source, target;
  if (!ResolvePath(existingFileName, source) || !ResolvePath(newFileName, target)) return FALSE;
  struct stat from {
  }, to{};
  if (::stat(source.c_str(), &from) != 0) {
    SetLastError(MissingPathError(source));
    return FALSE;
  }
  bool targetExists = ::stat(target.c_str(), &to) == 0;
  if (targetExists && failIfExists) {
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  if (S_ISDIR(from.st_mode) || (targetExists && (S_ISDIR(to.st_mode) || IsReadOnly(target)))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // FILE_SHARE_DELETE is left out, so a handle opened with DELETE access on either file blocks the
  // copy.
  if ((targetExists && SharingConflict(to, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE)) ||
      SharingConflict(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  // Finds a missing target folder before any data is copied, rather than at the rename.
  if (!targetExists && MissingPathError(target) == ERROR_PATH_NOT_FOUND) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::string temp = TemporaryPath("copy");
  bool ok = CopyContents(in, temp, from.st_mode);
  // Taken before the close can change it; it is 0 when the contents were copied.
  int error = errno;
  ::close(in);
  // The times are set before the rename, so the target does not appear with the time of the copy.
  struct timespec times[2] = {from.st_atim, from.st_mtim};
  ok = ok && ::utimensat(AT_FDCWD, temp.c_str(), times, 0) == 0;
  // rename cannot cross file systems, so the temporary path has to be on the same one as the
  // target.
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    // A zero here means that setting the times or renaming failed, so errno is read now, before
    // the unlink can replace it.
    if (error == 0) error = errno;
    ::unlink(temp.c_str());
    SetLastError(WriteErrorOf(error, ERROR_ACCESS_DENIED));
    return FALSE;
  }
  StoreAttributes(target, StoredAttributes(source) | FILE_ATTRIBUTE_ARCHIVE);
  // A replaced target keeps the security record it had; just a new one inherits from its folder.
  if (!targetExists) InheritSecurity(target, false);
  return TRUE;
}

WINSUB_API DWORD GetFileAttributesW(LPCWSTR fileName) {
  std::string host;
  if (!ResolvePath(fileName, host)) return INVALID_FILE_ATTRIBUTES;
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) {
    SetLastError(MissingPathError(host));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(host, st);
}

WINSUB_API BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  std::string host;
  if (!ResolvePath(fileName, host)) return FALSE;
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) {
    SetLastError(MissingPathError(host));
    return FALSE;
  }
  // FILE_ATTRIBUTE_NORMAL alone clears everything; with other bits it is ignored.
  DWORD stored = attributes == FILE_ATTRIBUTE_NORMAL ? 0 : attributes & ~FILE_ATTRIBUTE_NORMAL;
  if (!StoreAttributes(host, stored)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

WINSUB_API BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
  std::string host;
  if (!ResolvePath(pathName, host)) return FALSE;
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  // mkdir itself tells whether the name is taken, so there is no gap between a check and the
  // creation.
  if (::mkdir(host.c_str(), 0777) == 0) {
    ForgetResolvedFolders();
    // Needs the trailing slashes gone: ParentKey would turn "/drives/c/a/" into "/drives/c/a", the
    // new folder itself.
    InheritSecurity(host, true);
    return TRUE;
  }
  SetLastError(errno == EEXIST   ? ERROR_ALREADY_EXISTS
               : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                 : ERROR_ACCESS_DENIED);
  return FALSE;
}

// Leaves it to rmdir to refuse a folder that still has entries, and drops the stored attributes
// and security once the folder is gone.
WINSUB_API BOOL RemoveDirectoryW(LPCWSTR pathName) {
  std::string host;
  if (!ResolvePath(pathName, host)) return FALSE;
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) {
    SetLastError(MissingPathError(host));
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  if (StoredAttributes(host) & FILE_ATTRIBUTE_READONLY) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::rmdir(host.c_str()) != 0) {
    // POSIX lets rmdir report a folder with entries by either of these two errors.
    SetLastError(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  ForgetResolvedFolders();
  ForgetAttributes(host);
  ForgetSecurity(host);
  return TRUE;
}

namespace winsub::internal {
// The caller owns the returned descriptor and must close it. It shares its file position with the
// handle, so reading through one moves the other. For a handle that is not a file it returns -1
// and leaves readable untouched.
int DuplicateFileDescriptor(HANDLE handle, bool& readable) {
  auto* file = static_cast<FileObject*>(LookupHandle(handle, &kFileKind));
  if (file == nullptr) return -1;
  readable = file->canRead;
  return ::fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
}
}  // namespace winsub::internal

// The 16-bit file functions: handles are small numbers, so they fit an HFILE.
WINSUB_API HFILE _lopen(LPCSTR pathName, int mode) {
  if (pathName == nullptr) return HFILE_ERROR;
  static const DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  // The low two bits choose the access: 0 reads, 1 writes, 2 does both, and 3, which has no entry
  // in the table, falls back to reading.
  DWORD access = kAccess[(mode & 3) < 3 ? (mode & 3) : 0];
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  // Other values of these bits keep the default, which shares both reading and writing.
  switch (mode & 0x70) {
    case OF_SHARE_EXCLUSIVE:
      share = 0;
      break;
    case OF_SHARE_DENY_WRITE:
      share = FILE_SHARE_READ;
      break;
    case OF_SHARE_DENY_READ:
      share = FILE_SHARE_WRITE;
      break;
    default:
      break;
  }
  std::u16string path = winsub::AnsiToUtf16(pathName);
  HANDLE handle =
      CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return HFILE_ERROR;
  return static_cast<HFILE>(reinterpret_cast<intptr_t>(handle));
}

WINSUB_API UINT _lread(HFILE file, LPVOID buffer, UINT bytes) {
  DWORD read = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)), buffer, bytes, &read, nullptr))
    return static_cast<UINT>(HFILE_ERROR);
  return read;
}

WINSUB_API LONG _llseek(HFILE file, LONG offset, int origin) {
  // The origins 0, 1 and 2 have the same values as FILE_BEGIN, FILE_CURRENT and FILE_END, so they
  // pass unchanged. With a null high half the offset is signed, so a negative one moves back.
  DWORD moved = SetFilePointer(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)), offset, nullptr,
                               static_cast<DWORD>(origin));
  return moved == INVALID_SET_FILE_POINTER ? HFILE_ERROR : static_cast<LONG>(moved);
}

WINSUB_API HFILE _lclose(HFILE file) {
  return CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file))) ? 0 : HFILE_ERROR;
}
