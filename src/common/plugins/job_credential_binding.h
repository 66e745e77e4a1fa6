// The binding of the job-credential DLL to a printer context, and its batches: each value the
// DLL knows maps to an option item (kolt/job_credential.h has the ids and operation codes).
// A context's binding moves from unloaded to loaded to open; the batch operations act only
// on an open store. No lock of the system is held while the DLL runs.
#pragma once
#include "kolt/job_credential.h"
#include "winsub/types.h"

struct PrinterContext;
struct JobCredentialBinding;

// One table row: the value id, its mask bit, its item (0 for none), its buffer in bytes
// (0 for the number of id 258) and whether it is read as well as written.
struct JobCredentialRow {
  DWORD valueId;
  DWORD maskBit;
  WORD settingId;
  DWORD bufferBytes;
  BYTE readable;
};
constexpr int kJobCredentialRowCount = 14;
// The 14 rows in table order.
const JobCredentialRow* GetJobCredentialRows();
// The row of a value id, or null.
const JobCredentialRow* FindJobCredentialRow(DWORD valueId);

// The operation codes of kolt/job_credential.h; 0 for success, else the failed step's result.
DWORD RunJobCredentialOperation(PrinterContext* context, DWORD operation, DWORD mask);
DWORD ReadJobCredentials(PrinterContext* context, DWORD mask);
DWORD WriteJobCredentials(PrinterContext* context, DWORD mask);
// The same while the job-credential switch is on; else 0.
DWORD ReadJobCredentialsIfEnabled(PrinterContext* context, DWORD mask);
DWORD WriteJobCredentialsIfEnabled(PrinterContext* context, DWORD mask);

// Loads "QEVJC64.DLL" from the driver directory (a loaded module is reused) and asks for the
// interface; a failure leaves the binding unloaded. 0 or the error.
DWORD LoadJobCredentialPlugin(JobCredentialBinding* binding, PrinterContext* context);
// Disposes the interface and frees the DLL; the store handle and version stay. 0.
DWORD UnloadJobCredentialPlugin(JobCredentialBinding* binding, PrinterContext* context);
// 0 when a store is open already, else the result of Open.
DWORD OpenJobCredentialStore(PrinterContext* context);
// 0 when no store is open, else the result of Close.
DWORD CloseJobCredentialStore(PrinterContext* context);
// One value between the open store and its item; 0 without an open store.
DWORD ReadJobCredentialValue(PrinterContext* context, DWORD valueId);
DWORD WriteJobCredentialValue(PrinterContext* context, DWORD valueId, DWORD operation);

// Property 9 read with mode bit 2 set around it; 0 when it cannot be read.
DWORD GetJobCredentialLockFlags(const JobCredentialInterface* table, HANDLE store);
DWORD SetJobCredentialMode(const JobCredentialInterface* table, HANDLE store, DWORD setBits, DWORD clearBits);
DWORD GetJobCredentialProperty(const JobCredentialInterface* table, HANDLE store, DWORD propertyId,
                               DWORD* value);

// The printer's job-credential DLL held without a context: loaded from the driver directory
// with the first interface version it offers, and the store the caller opens on it.
struct JobCredentialCycle {
  HMODULE module = nullptr;
  JobCredentialDisposeInterface dispose = nullptr;
  JobCredentialInterface* table = nullptr;
  WORD version = 0;
  HANDLE store = nullptr;
};
// Loads the DLL and takes its interface; false when the DLL, an export or a version is missing.
// What was taken stays in cycle either way, for EndJobCredentialCycle.
bool LoadJobCredentialCycle(HANDLE printer, JobCredentialCycle& cycle);
// Closes the store, gives the interface back and unloads the DLL, as far as each was taken.
void EndJobCredentialCycle(JobCredentialCycle& cycle);

// A whole cycle without a context: the value into the caller's buffer of capacity bytes
// (text always terminated, never written past capacity). 1 when a value was fetched.
int QueryJobCredentialValue(HANDLE printer, DWORD valueId, DWORD kind, void* buffer, DWORD capacity);
