/* The KOLTDrv settings API of koltexc: an outside application reads what an installed
 * printer's driver supports and reads and writes its settings by number. Valid C11 and C++20;
 * needs only <stdint.h>. Handles and ids are 32-bit; pointers are full width. */
#ifndef KOLT_KOLTDRV_H
#define KOLT_KOLTDRV_H
#include <stdint.h>

#ifdef __cplusplus
#define KOLTDRV_STATIC_ASSERT static_assert
extern "C" {
#else
#define KOLTDRV_STATIC_ASSERT _Static_assert
#endif

/* The record KOLTDrvInit reads: only the level at byte offset 4. */
typedef struct DrvInitRecord {
  uint32_t reserved;
  int32_t level;
} DrvInitRecord;
KOLTDRV_STATIC_ASSERT(sizeof(DrvInitRecord) == 8, "DrvInitRecord is 8 bytes");

/* API levels: 0 to 20; the level a process starts with, and what a model asks when silent. */
#define KOLTDRV_LEVEL_MAX 20
#define KOLTDRV_LEVEL_DEFAULT 3

/* Pseudo capability ids, present at every level, and the two record ids. */
#define KOLTDRV_CAPS_PSEUDO_1 0x30000u
#define KOLTDRV_CAPS_PSEUDO_2 0x40000u
#define KOLTDRV_CAPS_PSEUDO_3 0x50000u
#define KOLTDRV_CAPS_BUILD_RECORD 0x80000001u
#define KOLTDRV_CAPS_FREE_RECORD 0x80000002u

/* Flags of KOLTDrvGetDevmode; KOLTDrvGetDevmodeEx also knows KOLTDRV_DEVMODE_MERGE exactly. */
#define KOLTDRV_DEVMODE_DEFAULTS 0x1u
#define KOLTDRV_DEVMODE_RELOAD 0x2u
#define KOLTDRV_DEVMODE_REFRESH 0x4u
#define KOLTDRV_DEVMODE_MERGE 0x8u
#define KOLTDRV_DEVMODE_FROM_DEVICE 0x10u
#define KOLTDRV_DEVMODE_NOTIFY 0x20u
#define KOLTDRV_DEVMODE_QUALITY_LIST 0x40u
/* Bytes of the DEVMODE copy KOLTDrvGetDevmode hands out. */
#define KOLTDRV_DEVMODE_BYTES 1236

/* Last-error codes (KOLTDrvGetLastError). */
#define KOLTDRV_ERROR_NONE 0
#define KOLTDRV_ERROR_NO_MODE 1
#define KOLTDRV_ERROR_UNSUPPORTED 2
#define KOLTDRV_ERROR_NOT_APPLICABLE 3
#define KOLTDRV_ERROR_NULL_POINTER 5
#define KOLTDRV_ERROR_VERSION 6
#define KOLTDRV_ERROR_NOT_SETTABLE 7
#define KOLTDRV_ERROR_FONT_MISSING 8
#define KOLTDRV_ERROR_STAMP_MISSING 9
#define KOLTDRV_ERROR_BAD_FILE 10
#define KOLTDRV_ERROR_BAD_TEXT 11
#define KOLTDRV_ERROR_READ_ONLY 12
#define KOLTDRV_ERROR_WRITE_ONLY 13
#define KOLTDRV_ERROR_NOT_ADMIN 14
#define KOLTDRV_ERROR_CONFLICT 15
#define KOLTDRV_ERROR_INTERNAL 100
#define KOLTDRV_ERROR_MACRO_STATE 1000
#define KOLTDRV_ERROR_FILE_HEADER 1001
#define KOLTDRV_ERROR_TERMINAL_SERVICES 1002

/* The exports. */
int32_t KOLTDrvCheckAPIVer(const char* printerName);
uint32_t KOLTDrvEnable(const char* printerName);
int32_t KOLTDrvDisable(uint32_t handle);
int32_t KOLTDrvInit(uint32_t handle, const DrvInitRecord* record);
int32_t KOLTDrvGetCaps(uint32_t handle, uint32_t id, void* data);
int32_t KOLTDrvSetStatus(uint32_t handle, uint32_t id, void* item, void* changed, int32_t mode);
int32_t KOLTDrvGetStatus(uint32_t handle, uint32_t id, void* item, uint32_t version);
int32_t KOLTDrvGetDevmode(uint32_t handle, uint32_t flags, void* out);
int32_t KOLTDrvGetDevmodeEx(uint32_t handle, uint32_t flags, void* out, const void* in);
int32_t KOLTDrvSaveQualityData(uint32_t handle);
int32_t KOLTDrvRestoreQualityData(uint32_t handle);
int32_t KOLTDrvGetLastError(uint32_t handle);

/* Their pointer types, for applications that load the library. */
typedef int32_t (*KOLTDrvCheckAPIVerProc)(const char* printerName);
typedef uint32_t (*KOLTDrvEnableProc)(const char* printerName);
typedef int32_t (*KOLTDrvDisableProc)(uint32_t handle);
typedef int32_t (*KOLTDrvInitProc)(uint32_t handle, const DrvInitRecord* record);
typedef int32_t (*KOLTDrvGetCapsProc)(uint32_t handle, uint32_t id, void* data);
typedef int32_t (*KOLTDrvSetStatusProc)(uint32_t handle, uint32_t id, void* item, void* changed,
                                        int32_t mode);
typedef int32_t (*KOLTDrvGetStatusProc)(uint32_t handle, uint32_t id, void* item, uint32_t version);
typedef int32_t (*KOLTDrvGetDevmodeProc)(uint32_t handle, uint32_t flags, void* out);
typedef int32_t (*KOLTDrvGetDevmodeExProc)(uint32_t handle, uint32_t flags, void* out, const void* in);
typedef int32_t (*KOLTDrvSaveQualityDataProc)(uint32_t handle);
typedef int32_t (*KOLTDrvRestoreQualityDataProc)(uint32_t handle);
typedef int32_t (*KOLTDrvGetLastErrorProc)(uint32_t handle);

/* ---- The all-capabilities record layout ------------------------------------------------
 * Reserved: the record's field table {offset, capability, status id, minimum level, kind,
 * entry size} goes here, under static asserts. */
/* ---- End of the record layout --------------------------------------------------------- */

#ifdef __cplusplus
}
#endif
#undef KOLTDRV_STATIC_ASSERT
#endif
