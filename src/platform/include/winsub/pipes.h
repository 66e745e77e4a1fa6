// Anonymous pipes: a read end and a write end, used with ReadFile, WriteFile and CloseHandle,
// and given to a child process as its standard streams (winsub/process.h).
#pragma once
#include "winsub/handles.h"
#include "winsub/types.h"

#define ERROR_BROKEN_PIPE 109L
#define ERROR_NO_DATA 232L
// A STARTUPINFOW flag of CreateProcessW (winsub/process.h): each of hStdInput, hStdOutput and
// hStdError that is a pipe end becomes the child's stream; a null one leaves the stream this
// process's, any other handle fails with ERROR_INVALID_HANDLE.
#define STARTF_USESTDHANDLES 0x00000100u

// A new pipe. The size hint is ignored (the host's pipe buffer is used). ReadFile on the read end
// waits for at least one byte and answers what has arrived; with every write end closed and the
// pipe empty it fails with ERROR_BROKEN_PIPE. WriteFile on the write end writes every byte; with
// the read end closed it fails with ERROR_NO_DATA. Reading the write end or writing the read end
// fails with ERROR_ACCESS_DENIED.
WINSUB_API BOOL CreatePipe(PHANDLE readPipe, PHANDLE writePipe, LPSECURITY_ATTRIBUTES attributes, DWORD size);
