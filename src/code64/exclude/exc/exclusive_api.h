// The work of each Exc export and the operations on the exclusive handle; the exported names
// forward to these unchanged, so that the code links into tests as well as into the library.
#pragma once
#include <cstdint>

#include "exc/exclusive_handle.h"
#include "kolt/koltexc.h"

// Releases the handle's context (flushing the whole cache) and acquires a new one with the
// stored bidi results or, with acquireNow, a fresh acquisition; the user code the job-credential
// plug-in gives goes into rdmUserCode. 0, or -1 when no context could be acquired.
int createExclusiveContext(ExclusiveHandle* handle, int acquireNow);
// Drops the records, the base and the change list; with recreate, a new context as well.
int resetExclusiveHandle(ExclusiveHandle* handle, int recreate);

// The buffer protocol of every export that fills a caller buffer: needed gets length; a
// buffer smaller than length (or none) gets nothing and the answer is 1; else the answer is
// copied and the result is 0. An empty answer (length 0) is 0.
int CopyAnswer(const void* answer, int32_t length, int32_t bufferSize, void* buffer, int32_t* needed);

// The handle of a value an application holds, when it is live; null for any other value.
ExclusiveHandle* LiveExclusiveHandle(HKOLTEXC value);
int LiveExclusiveHandleCount();

HKOLTEXC ExcApiGetExclusive(const char* printerName);
void ExcApiFreeExclusive(HKOLTEXC handle);
int32_t ExcApiSetCommandBase(HKOLTEXC handle, const char* commandText, int32_t* changeLength);
int32_t ExcApiGetCommandBase(HKOLTEXC handle, int32_t bufferSize, char* buffer, int32_t* needed);
int32_t ExcApiUpdateCommand(HKOLTEXC handle, const char* commandLine, int32_t* changeLength);
int32_t ExcApiGetCommandChange(HKOLTEXC handle, int32_t bufferSize, char* buffer, int32_t* needed);
int32_t ExcApiGetCommandValue(HKOLTEXC handle, const char* commandName, int32_t settableOnly,
                              int32_t bufferSize, char* buffer, int32_t* needed);
int32_t ExcApiGetPrinterOption(HKOLTEXC handle, const char* commandName, int32_t bufferSize, char* buffer,
                               int32_t* needed);
int32_t ExcApiGetPrinterValue(HKOLTEXC handle, const char* commandName, int32_t bufferSize, char* buffer,
                              int32_t* needed);
int32_t ExcApiGetWaterMarkList(HKOLTEXC handle, int32_t kind, int32_t bufferSize, char* buffer,
                               int32_t* needed);
int32_t ExcApiGetIniFileName(const char* printerName, int32_t bufferSize, char* buffer, int32_t* needed);
int32_t ExcApiGetDriverDevmode(const char* printerName, int32_t flags, int32_t bufferSize, void* devmodeA,
                               int32_t* needed);

// The printer of an ANSI name, opened without defaults; null when the name does not convert,
// does not fit 260 UTF-16 characters with its terminator, or the printer cannot be opened.
HANDLE OpenExcPrinter(const char* printerName);
// The DEVMODEA of a 1236-byte DEVMODEW: the public part narrowed, the private part after it,
// the form name converted and the device name cut from the printer name (never inside a
// double-byte character). out holds KOLTEXC_DEVMODEA_SIZE bytes.
void AssembleDevmodeA(const BYTE* devmodeW, const char* printerName, BYTE* out);
