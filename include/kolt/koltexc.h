/* The settings-check API of KOLTEXC.DLL: an application opens an exclusive handle for a printer,
 * loads a command base of PJL set lines ("@PJL SET name = value" and CR LF), changes one command
 * at a time and reads back what the driver changed, the values a command may take, installed
 * options, printer values, the user's watermark blocks, the per-user settings INI and the
 * printer's default DEVMODE in its ANSI form.
 *
 * Texts are NUL-terminated ANSI strings of the system code page. Valid C11 and C++20.
 *
 * Buffer protocol of every export that fills a caller buffer: the needed size, when the pointer
 * is not null, receives the size of the whole answer with every terminator; a buffer smaller
 * than that gets nothing and the answer is KOLTEXC_MORE_DATA; otherwise the answer is copied and
 * the result is KOLTEXC_OK. An empty answer has needed size 0. A handle that is not live (null,
 * freed or never given out) answers KOLTEXC_ERROR.
 *
 * Threads: different exclusive handles may be used from different threads at once. One handle
 * belongs to one thread at a time: calls on it are not serialized, and ExcFreeExclusive must
 * not run while another call on the same handle is in progress. The exports that take a printer
 * name (ExcGetIniFileName, ExcGetDriverDevmode) may run on any thread. */
#ifndef KOLT_KOLTEXC_H
#define KOLT_KOLTEXC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The exclusive handle: its value is only ever passed back to the API. */
typedef struct KoltExcHandle* HKOLTEXC;

/* Results. */
#define KOLTEXC_OK 0
#define KOLTEXC_MORE_DATA 1          /* buffer exports: the buffer is too small */
#define KOLTEXC_CHANGES_PENDING 1    /* ExcSetCommandBase, ExcUpdateCommand: read ExcGetCommandChange */
#define KOLTEXC_ERROR (-1)           /* no live handle, a syntax error, or a failure */
#define KOLTEXC_INCOMPLETE_BASE (-2) /* a base without APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY */

/* ExcGetWaterMarkList kinds. */
#define KOLTEXC_WATERMARK_TEXT 0
#define KOLTEXC_WATERMARK_IMAGE 1

/* ExcGetDriverDevmode: the one flag value (the printer's defaults) and the DEVMODEA it fills,
 * the 1236-byte DEVMODEW of the driver with its two 32-character names in ANSI. */
#define KOLTEXC_DEVMODE_DEFAULTS 1
#define KOLTEXC_DEVMODEA_SIZE 1172
#define KOLTEXC_DEVMODEW_SIZE 1236
#define KOLTEXC_NAME_BYTES 32

HKOLTEXC ExcGetExclusive(const char* printerName);
void ExcFreeExclusive(HKOLTEXC handle);
int32_t ExcSetCommandBase(HKOLTEXC handle, const char* commandText, int32_t* changeLength);
int32_t ExcGetCommandBase(HKOLTEXC handle, int32_t bufferSize, char* buffer, int32_t* needed);
int32_t ExcUpdateCommand(HKOLTEXC handle, const char* commandLine, int32_t* changeLength);
int32_t ExcGetCommandChange(HKOLTEXC handle, int32_t bufferSize, char* buffer, int32_t* needed);
int32_t ExcGetCommandValue(HKOLTEXC handle, const char* commandName, int32_t settableOnly, int32_t bufferSize,
                           char* buffer, int32_t* needed);
int32_t ExcGetPrinterOption(HKOLTEXC handle, const char* commandName, int32_t bufferSize, char* buffer,
                            int32_t* needed);
int32_t ExcGetPrinterValue(HKOLTEXC handle, const char* commandName, int32_t bufferSize, char* buffer,
                           int32_t* needed);
int32_t ExcGetWaterMarkList(HKOLTEXC handle, int32_t kind, int32_t bufferSize, char* buffer, int32_t* needed);
int32_t ExcGetIniFileName(const char* printerName, int32_t bufferSize, char* buffer, int32_t* needed);
int32_t ExcGetDriverDevmode(const char* printerName, int32_t flags, int32_t bufferSize, void* devmodeA,
                            int32_t* needed);

typedef HKOLTEXC (*PFN_ExcGetExclusive)(const char*);
typedef void (*PFN_ExcFreeExclusive)(HKOLTEXC);
typedef int32_t (*PFN_ExcSetCommandBase)(HKOLTEXC, const char*, int32_t*);
typedef int32_t (*PFN_ExcGetCommandBase)(HKOLTEXC, int32_t, char*, int32_t*);
typedef int32_t (*PFN_ExcUpdateCommand)(HKOLTEXC, const char*, int32_t*);
typedef int32_t (*PFN_ExcGetCommandChange)(HKOLTEXC, int32_t, char*, int32_t*);
typedef int32_t (*PFN_ExcGetCommandValue)(HKOLTEXC, const char*, int32_t, int32_t, char*, int32_t*);
typedef int32_t (*PFN_ExcGetPrinterOption)(HKOLTEXC, const char*, int32_t, char*, int32_t*);
typedef int32_t (*PFN_ExcGetPrinterValue)(HKOLTEXC, const char*, int32_t, char*, int32_t*);
typedef int32_t (*PFN_ExcGetWaterMarkList)(HKOLTEXC, int32_t, int32_t, char*, int32_t*);
typedef int32_t (*PFN_ExcGetIniFileName)(const char*, int32_t, char*, int32_t*);
typedef int32_t (*PFN_ExcGetDriverDevmode)(const char*, int32_t, int32_t, void*, int32_t*);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(HKOLTEXC) == sizeof(void*), "the handle is pointer-sized");
static_assert(KOLTEXC_DEVMODEA_SIZE == KOLTEXC_DEVMODEW_SIZE - 2 * KOLTEXC_NAME_BYTES, "two names in ANSI");
#else
_Static_assert(sizeof(HKOLTEXC) == sizeof(void*), "the handle is pointer-sized");
_Static_assert(KOLTEXC_DEVMODEA_SIZE == KOLTEXC_DEVMODEW_SIZE - 2 * KOLTEXC_NAME_BYTES, "two names in ANSI");
#endif

#endif /* KOLT_KOLTEXC_H */
