// Anonymous pipes over host pipes. Both descriptors are close-on-exec, so that a child gets only
// the ends handed to it as standard streams.
#include "winsub/pipes.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "kernel/handle_table.h"
#include "kernel/pipes_internal.h"
#include "winsub/errors.h"

namespace {
// One end of a pipe. Once AddHandle has accepted it, the handle owns both this object and its
// descriptor.
struct PipeEnd {
  int fd;
  bool reads;
};

// Runs when the handle table lets go of an end, and is called directly for an end that never got a
// handle. The object is gone afterwards.
void ClosePipeEnd(void* object) {
  auto* end = static_cast<PipeEnd*>(object);
  ::close(end->fd);
  delete end;
}

const winsub::internal::HandleKind kPipeKind = {"pipe", ClosePipeEnd, nullptr, true};

PipeEnd* PipeOf(HANDLE handle) {
  return static_cast<PipeEnd*>(winsub::internal::LookupHandle(handle, &kPipeKind));
}

// A write to a pipe whose reader is gone must fail, not end the process: SIGPIPE is held for
// the write and a signal it raised is taken back.
ssize_t WriteHoldingBrokenPipe(int fd, const char* data, size_t size) {
  sigset_t brokenPipe, previous;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  // Blocks SIGPIPE for this thread only, and keeps the old mask so that a caller who had it
  // blocked already finds it so afterwards.
  pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  // Saved because the signal calls below may change errno, while WritePipe still needs the write's
  // own error to choose its code.
  int error = errno;
  if (n < 0 && error == EPIPE) {
    // The zero timeout makes this a poll. It has to come before the mask is restored, since a
    // SIGPIPE still pending would be delivered the moment it is unblocked.
    timespec none{};
    sigtimedwait(&brokenPipe, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return n;
}
}  // namespace

WINSUB_API BOOL CreatePipe(PHANDLE readPipe, PHANDLE writePipe, LPSECURITY_ATTRIBUTES, DWORD) {
  if (readPipe == nullptr || writePipe == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int fds[2];
  // pipe2 sets close-on-exec as the descriptors are made, so a child started by another thread at
  // that moment cannot inherit them.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  auto* reader = new PipeEnd{fds[0], true};
  auto* writer = new PipeEnd{fds[1], false};
  HANDLE readHandle = winsub::internal::AddHandle(&kPipeKind, reader);
  HANDLE writeHandle = readHandle ? winsub::internal::AddHandle(&kPipeKind, writer) : nullptr;
  if (writeHandle == nullptr) {
    // With a handle, the reader is released through CloseHandle; without one it is still owned
    // here. The writer has no handle in either case.
    if (readHandle)
      CloseHandle(readHandle);
    else
      ClosePipeEnd(reader);
    ClosePipeEnd(writer);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *readPipe = readHandle;
  *writePipe = writeHandle;
  return TRUE;
}

namespace winsub::internal {
// The descriptor still belongs to the pipe end, so callers may duplicate it but must not close it.
int PipeDescriptor(HANDLE handle) {
  PipeEnd* end = PipeOf(handle);
  return end ? end->fd : -1;
}

bool ReadPipe(HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesRead, BOOL* result) {
  PipeEnd* end = PipeOf(handle);
  if (end == nullptr) return false;
  *result = FALSE;
  if (!end->reads) {
    SetLastError(ERROR_ACCESS_DENIED);
    return true;
  }
  // Answered without touching the host: read() would return 0 for an empty request, which below
  // means that the writers are gone.
  if (bytesToRead == 0) {
    *result = TRUE;
    return true;
  }
  ssize_t n;
  do {
    // A single successful read is enough, even a short one: with 5 bytes waiting, a request for
    // 4096 returns 5.
    n = ::read(end->fd, buffer, bytesToRead);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    SetLastError(n == 0 ? ERROR_BROKEN_PIPE : ERROR_READ_FAULT);
    return true;
  }
  if (bytesRead != nullptr) *bytesRead = static_cast<DWORD>(n);
  *result = TRUE;
  return true;
}

bool WritePipe(HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, BOOL* result) {
  PipeEnd* end = PipeOf(handle);
  if (end == nullptr) return false;
  *result = FALSE;
  if (end->reads) {
    SetLastError(ERROR_ACCESS_DENIED);
    return true;
  }
  DWORD done = 0;
  // The host may take only part of the data. If 60 of 100 bytes go through, the next round starts
  // at offset 60 with 40 left. A request for 0 bytes skips the loop and succeeds.
  while (done < bytesToWrite) {
    ssize_t n = WriteHoldingBrokenPipe(end->fd, static_cast<const char*>(buffer) + done, bytesToWrite - done);
    if (n < 0) {
      // The bytes that went through before the failure are still reported.
      if (bytesWritten != nullptr) *bytesWritten = done;
      SetLastError(errno == EPIPE ? ERROR_NO_DATA : ERROR_WRITE_FAULT);
      return true;
    }
    done += static_cast<DWORD>(n);
  }
  if (bytesWritten != nullptr) *bytesWritten = done;
  *result = TRUE;
  return true;
}
}  // namespace winsub::internal
