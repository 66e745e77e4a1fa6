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

/* Threads. Any export may be called from any thread. Calls on one handle run one after the
 * other (a call waits for the one in progress); calls on different handles run side by side.
 * KOLTDrvDisable waits for the calls in progress on its handle; from then on the handle is
 * refused as not live. Do not disable a handle from inside a call on that handle. The levels
 * and the supported-item maps are shared by every handle of the process: KOLTDrvInit and
 * KOLTDrvEnable on one thread change what the calls on other handles answer.
 *
 * Buffers sized by level. Because the current level is process-wide, give KOLTDrvGetCaps id 0
 * and the changed-item bitmap of KOLTDrvSetStatus 64 bytes whatever level you declared: at
 * levels from 6 on, 64 bytes are written.
 *
 * A name that names no printer (KOLTDrvCheckAPIVer answers 0, KOLTDrvEnable 0) changes no
 * level and no map. */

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
 * KOLTDrvGetCaps with KOLTDRV_CAPS_BUILD_RECORD answers the address of a record of
 * KOLTDRV_RECORD_BYTES bytes (below 2 GB, so the i32 result carries it unchanged); give the same
 * value back through data with KOLTDRV_CAPS_FREE_RECORD to free it. Little-endian; the table
 * below gives every field: a field is gathered when the status bitmap (offset 0) has the bit of
 * its status id (0: always) and the current API level reaches its minimum level (0: any).
 * A list is a count field and a pointer field to count entries of the entry size. */
#define KOLTDRV_RECORD_BYTES 1240

enum {
  KOLTDRV_FIELD_BITMAP = 0,  /* pointer to the status bitmap (capability 0) */
  KOLTDRV_FIELD_VALUE = 1,   /* i32: the capability's answer */
  KOLTDRV_FIELD_COUNT = 2,   /* i32: the number of entries of the list that follows */
  KOLTDRV_FIELD_LIST = 3,    /* pointer to the entries */
  KOLTDRV_FIELD_HALF16 = 4,  /* i16: one half of a 16-bit pair */
  KOLTDRV_FIELD_HALF32 = 5,  /* i32: one half of a 32-bit pair */
  KOLTDRV_FIELD_RESERVED = 6 /* 4 bytes, always 0 */
};

typedef struct KOLTDrvRecordField {
  uint16_t offset;
  uint16_t kind;
  uint32_t capability;
  uint16_t statusId;
  uint16_t minimumLevel;
  uint32_t entrySize; /* bytes per list entry; 2 or 4 for pair halves; 0 otherwise */
} KOLTDrvRecordField;
KOLTDRV_STATIC_ASSERT(sizeof(KOLTDrvRecordField) == 16, "KOLTDrvRecordField is 16 bytes");

#define KOLTDRV_RECORD_FIELD_COUNT 261

#if defined(__cplusplus)
#define KOLTDRV_TABLE_STORAGE inline constexpr
#define KOLTDRV_TABLE_ATTRIBUTE
#elif defined(__GNUC__)
#define KOLTDRV_TABLE_STORAGE static const
#define KOLTDRV_TABLE_ATTRIBUTE __attribute__((unused))
#else
#define KOLTDRV_TABLE_STORAGE static const
#define KOLTDRV_TABLE_ATTRIBUTE
#endif
/* clang-format off */
KOLTDRV_TABLE_STORAGE KOLTDrvRecordField kKoltDrvRecordFields[KOLTDRV_RECORD_FIELD_COUNT] KOLTDRV_TABLE_ATTRIBUTE = {
    {0, KOLTDRV_FIELD_BITMAP, 0, 0, 0, 1},
    {8, KOLTDRV_FIELD_VALUE, 1, 1, 0, 0},
    {12, KOLTDRV_FIELD_COUNT, 2, 2, 0, 4},
    {16, KOLTDRV_FIELD_LIST, 2, 2, 0, 4},
    {24, KOLTDRV_FIELD_COUNT, 3, 2, 0, 24},
    {28, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {32, KOLTDRV_FIELD_LIST, 3, 2, 0, 24},
    {40, KOLTDRV_FIELD_COUNT, 4, 3, 0, 4},
    {44, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {48, KOLTDRV_FIELD_LIST, 4, 3, 0, 4},
    {56, KOLTDRV_FIELD_COUNT, 5, 3, 0, 64},
    {60, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {64, KOLTDRV_FIELD_LIST, 5, 3, 0, 64},
    {72, KOLTDRV_FIELD_COUNT, 6, 4, 0, 4},
    {76, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {80, KOLTDRV_FIELD_LIST, 6, 4, 0, 4},
    {88, KOLTDRV_FIELD_COUNT, 7, 4, 0, 64},
    {92, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {96, KOLTDRV_FIELD_LIST, 7, 4, 0, 64},
    {104, KOLTDRV_FIELD_VALUE, 8, 5, 0, 0},
    {108, KOLTDRV_FIELD_VALUE, 9, 6, 0, 0},
    {112, KOLTDRV_FIELD_COUNT, 10, 7, 0, 4},
    {116, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {120, KOLTDRV_FIELD_LIST, 10, 7, 0, 4},
    {128, KOLTDRV_FIELD_COUNT, 11, 7, 0, 64},
    {132, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {136, KOLTDRV_FIELD_LIST, 11, 7, 0, 64},
    {144, KOLTDRV_FIELD_COUNT, 12, 7, 0, 8},
    {148, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {152, KOLTDRV_FIELD_LIST, 12, 7, 0, 8},
    {160, KOLTDRV_FIELD_HALF16, 13, 7, 0, 2},
    {162, KOLTDRV_FIELD_HALF16, 13, 7, 0, 2},
    {164, KOLTDRV_FIELD_HALF16, 14, 7, 0, 2},
    {166, KOLTDRV_FIELD_HALF16, 14, 7, 0, 2},
    {168, KOLTDRV_FIELD_COUNT, 15, 8, 0, 4},
    {172, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {176, KOLTDRV_FIELD_LIST, 15, 8, 0, 4},
    {184, KOLTDRV_FIELD_COUNT, 16, 8, 0, 64},
    {188, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {192, KOLTDRV_FIELD_LIST, 16, 8, 0, 64},
    {200, KOLTDRV_FIELD_VALUE, 17, 9, 0, 0},
    {204, KOLTDRV_FIELD_COUNT, 18, 10, 0, 4},
    {208, KOLTDRV_FIELD_LIST, 18, 10, 0, 4},
    {216, KOLTDRV_FIELD_VALUE, 19, 11, 0, 0},
    {220, KOLTDRV_FIELD_HALF16, 20, 11, 0, 2},
    {222, KOLTDRV_FIELD_HALF16, 20, 11, 0, 2},
    {224, KOLTDRV_FIELD_HALF16, 21, 11, 0, 2},
    {226, KOLTDRV_FIELD_HALF16, 21, 11, 0, 2},
    {228, KOLTDRV_FIELD_VALUE, 22, 12, 0, 0},
    {232, KOLTDRV_FIELD_VALUE, 23, 13, 0, 0},
    {236, KOLTDRV_FIELD_VALUE, 24, 14, 0, 0},
    {240, KOLTDRV_FIELD_VALUE, 25, 15, 0, 0},
    {244, KOLTDRV_FIELD_VALUE, 26, 15, 0, 0},
    {248, KOLTDRV_FIELD_VALUE, 27, 15, 0, 0},
    {252, KOLTDRV_FIELD_VALUE, 28, 15, 0, 0},
    {256, KOLTDRV_FIELD_VALUE, 29, 15, 0, 0},
    {260, KOLTDRV_FIELD_COUNT, 30, 16, 0, 4},
    {264, KOLTDRV_FIELD_LIST, 30, 16, 0, 4},
    {272, KOLTDRV_FIELD_VALUE, 31, 17, 0, 0},
    {276, KOLTDRV_FIELD_COUNT, 32, 17, 0, 4},
    {280, KOLTDRV_FIELD_LIST, 32, 17, 0, 4},
    {288, KOLTDRV_FIELD_COUNT, 33, 17, 0, 64},
    {292, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {296, KOLTDRV_FIELD_LIST, 33, 17, 0, 64},
    {304, KOLTDRV_FIELD_VALUE, 34, 18, 0, 0},
    {308, KOLTDRV_FIELD_VALUE, 35, 18, 0, 0},
    {312, KOLTDRV_FIELD_VALUE, 36, 18, 0, 0},
    {316, KOLTDRV_FIELD_VALUE, 37, 18, 0, 0},
    {320, KOLTDRV_FIELD_VALUE, 38, 18, 0, 0},
    {324, KOLTDRV_FIELD_COUNT, 39, 19, 0, 4},
    {328, KOLTDRV_FIELD_LIST, 39, 19, 0, 4},
    {336, KOLTDRV_FIELD_COUNT, 40, 20, 0, 4},
    {340, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {344, KOLTDRV_FIELD_LIST, 40, 20, 0, 4},
    {352, KOLTDRV_FIELD_COUNT, 41, 21, 0, 4},
    {356, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {360, KOLTDRV_FIELD_LIST, 41, 21, 0, 4},
    {368, KOLTDRV_FIELD_VALUE, 42, 22, 0, 0},
    {372, KOLTDRV_FIELD_VALUE, 43, 23, 0, 0},
    {376, KOLTDRV_FIELD_VALUE, 44, 24, 0, 0},
    {380, KOLTDRV_FIELD_COUNT, 45, 25, 0, 4},
    {384, KOLTDRV_FIELD_LIST, 45, 25, 0, 4},
    {392, KOLTDRV_FIELD_VALUE, 46, 26, 0, 0},
    {396, KOLTDRV_FIELD_COUNT, 47, 27, 0, 4},
    {400, KOLTDRV_FIELD_LIST, 47, 27, 0, 4},
    {408, KOLTDRV_FIELD_VALUE, 48, 28, 0, 0},
    {412, KOLTDRV_FIELD_VALUE, 49, 29, 0, 0},
    {416, KOLTDRV_FIELD_VALUE, 50, 30, 0, 0},
    {420, KOLTDRV_FIELD_VALUE, 51, 31, 0, 0},
    {424, KOLTDRV_FIELD_VALUE, 52, 32, 0, 0},
    {428, KOLTDRV_FIELD_VALUE, 53, 33, 0, 0},
    {432, KOLTDRV_FIELD_COUNT, 54, 34, 0, 4},
    {436, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {440, KOLTDRV_FIELD_LIST, 54, 34, 0, 4},
    {448, KOLTDRV_FIELD_VALUE, 55, 35, 0, 0},
    {452, KOLTDRV_FIELD_COUNT, 56, 13, 0, 4},
    {456, KOLTDRV_FIELD_LIST, 56, 13, 0, 4},
    {464, KOLTDRV_FIELD_VALUE, 57, 36, 0, 0},
    {468, KOLTDRV_FIELD_COUNT, 66, 20, 6, 4},
    {472, KOLTDRV_FIELD_LIST, 66, 20, 6, 4},
    {480, KOLTDRV_FIELD_COUNT, 67, 21, 6, 4},
    {484, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {488, KOLTDRV_FIELD_LIST, 67, 21, 6, 4},
    {496, KOLTDRV_FIELD_VALUE, 60, 38, 6, 0},
    {500, KOLTDRV_FIELD_VALUE, 257, 257, 6, 0},
    {504, KOLTDRV_FIELD_COUNT, 61, 39, 6, 4},
    {508, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {512, KOLTDRV_FIELD_LIST, 61, 39, 6, 4},
    {520, KOLTDRV_FIELD_VALUE, 62, 40, 6, 0},
    {524, KOLTDRV_FIELD_VALUE, 258, 40, 6, 0},
    {528, KOLTDRV_FIELD_VALUE, 259, 40, 6, 0},
    {532, KOLTDRV_FIELD_VALUE, 63, 41, 6, 0},
    {536, KOLTDRV_FIELD_VALUE, 260, 41, 6, 0},
    {540, KOLTDRV_FIELD_VALUE, 261, 41, 6, 0},
    {544, KOLTDRV_FIELD_VALUE, 64, 42, 6, 0},
    {548, KOLTDRV_FIELD_VALUE, 262, 42, 6, 0},
    {552, KOLTDRV_FIELD_VALUE, 263, 42, 6, 0},
    {556, KOLTDRV_FIELD_VALUE, 65, 43, 6, 0},
    {560, KOLTDRV_FIELD_VALUE, 264, 43, 6, 0},
    {564, KOLTDRV_FIELD_VALUE, 265, 43, 6, 0},
    {568, KOLTDRV_FIELD_COUNT, 266, 259, 6, 4},
    {572, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {576, KOLTDRV_FIELD_LIST, 266, 259, 6, 4},
    {584, KOLTDRV_FIELD_COUNT, 267, 259, 6, 64},
    {588, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {592, KOLTDRV_FIELD_LIST, 267, 259, 6, 64},
    {600, KOLTDRV_FIELD_COUNT, 268, 260, 6, 4},
    {604, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {608, KOLTDRV_FIELD_LIST, 268, 260, 6, 4},
    {616, KOLTDRV_FIELD_COUNT, 269, 260, 6, 64},
    {620, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {624, KOLTDRV_FIELD_LIST, 269, 260, 6, 64},
    {632, KOLTDRV_FIELD_VALUE, 270, 258, 6, 0},
    {636, KOLTDRV_FIELD_COUNT, 271, 261, 6, 4},
    {640, KOLTDRV_FIELD_LIST, 271, 261, 6, 4},
    {648, KOLTDRV_FIELD_COUNT, 272, 261, 6, 64},
    {652, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {656, KOLTDRV_FIELD_LIST, 272, 261, 6, 64},
    {664, KOLTDRV_FIELD_VALUE, 69, 45, 6, 0},
    {668, KOLTDRV_FIELD_VALUE, 273, 263, 6, 0},
    {672, KOLTDRV_FIELD_VALUE, 274, 264, 6, 0},
    {676, KOLTDRV_FIELD_COUNT, 275, 264, 6, 4},
    {680, KOLTDRV_FIELD_LIST, 275, 264, 6, 4},
    {688, KOLTDRV_FIELD_VALUE, 70, 46, 6, 0},
    {692, KOLTDRV_FIELD_VALUE, 71, 47, 6, 0},
    {696, KOLTDRV_FIELD_VALUE, 72, 48, 6, 0},
    {700, KOLTDRV_FIELD_VALUE, 73, 49, 6, 0},
    {704, KOLTDRV_FIELD_VALUE, 74, 50, 6, 0},
    {708, KOLTDRV_FIELD_COUNT, 75, 51, 6, 4},
    {712, KOLTDRV_FIELD_LIST, 75, 51, 6, 4},
    {720, KOLTDRV_FIELD_VALUE, 76, 19, 6, 0},
    {724, KOLTDRV_FIELD_COUNT, 77, 16, 6, 4},
    {728, KOLTDRV_FIELD_LIST, 77, 16, 6, 4},
    {736, KOLTDRV_FIELD_VALUE, 78, 16, 6, 0},
    {740, KOLTDRV_FIELD_VALUE, 79, 47, 6, 0},
    {744, KOLTDRV_FIELD_VALUE, 80, 52, 6, 0},
    {748, KOLTDRV_FIELD_VALUE, 81, 53, 6, 0},
    {752, KOLTDRV_FIELD_VALUE, 82, 54, 6, 0},
    {756, KOLTDRV_FIELD_VALUE, 83, 10, 6, 0},
    {760, KOLTDRV_FIELD_VALUE, 276, 265, 6, 0},
    {764, KOLTDRV_FIELD_COUNT, 277, 266, 6, 4},
    {768, KOLTDRV_FIELD_LIST, 277, 266, 6, 4},
    {776, KOLTDRV_FIELD_COUNT, 278, 267, 6, 4},
    {780, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {784, KOLTDRV_FIELD_LIST, 278, 267, 6, 4},
    {792, KOLTDRV_FIELD_COUNT, 279, 267, 6, 64},
    {796, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {800, KOLTDRV_FIELD_LIST, 279, 267, 6, 64},
    {808, KOLTDRV_FIELD_VALUE, 280, 268, 6, 0},
    {812, KOLTDRV_FIELD_COUNT, 281, 269, 6, 4},
    {816, KOLTDRV_FIELD_LIST, 281, 269, 6, 4},
    {824, KOLTDRV_FIELD_COUNT, 282, 269, 6, 64},
    {828, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {832, KOLTDRV_FIELD_LIST, 282, 269, 6, 64},
    {840, KOLTDRV_FIELD_COUNT, 85, 56, 6, 4},
    {844, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {848, KOLTDRV_FIELD_LIST, 85, 56, 6, 4},
    {856, KOLTDRV_FIELD_COUNT, 86, 56, 6, 64},
    {860, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {864, KOLTDRV_FIELD_LIST, 86, 56, 6, 64},
    {872, KOLTDRV_FIELD_VALUE, 84, 55, 6, 0},
    {876, KOLTDRV_FIELD_VALUE, 87, 57, 6, 0},
    {880, KOLTDRV_FIELD_VALUE, 88, 58, 6, 0},
    {884, KOLTDRV_FIELD_VALUE, 89, 59, 6, 0},
    {888, KOLTDRV_FIELD_VALUE, 90, 59, 6, 0},
    {892, KOLTDRV_FIELD_VALUE, 91, 59, 6, 0},
    {896, KOLTDRV_FIELD_COUNT, 92, 60, 6, 4},
    {900, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {904, KOLTDRV_FIELD_LIST, 92, 60, 6, 4},
    {912, KOLTDRV_FIELD_COUNT, 93, 61, 6, 4},
    {916, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {920, KOLTDRV_FIELD_LIST, 93, 61, 6, 4},
    {928, KOLTDRV_FIELD_VALUE, 94, 62, 6, 0},
    {932, KOLTDRV_FIELD_VALUE, 95, 63, 6, 0},
    {936, KOLTDRV_FIELD_VALUE, 96, 64, 6, 0},
    {940, KOLTDRV_FIELD_VALUE, 97, 65, 6, 0},
    {944, KOLTDRV_FIELD_VALUE, 98, 66, 6, 0},
    {948, KOLTDRV_FIELD_VALUE, 99, 67, 6, 0},
    {952, KOLTDRV_FIELD_VALUE, 100, 67, 6, 0},
    {956, KOLTDRV_FIELD_VALUE, 101, 28, 14, 0},
    {960, KOLTDRV_FIELD_VALUE, 102, 28, 14, 0},
    {964, KOLTDRV_FIELD_COUNT, 103, 15, 14, 4},
    {968, KOLTDRV_FIELD_LIST, 103, 15, 14, 4},
    {976, KOLTDRV_FIELD_COUNT, 104, 15, 14, 4},
    {980, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {984, KOLTDRV_FIELD_LIST, 104, 15, 14, 4},
    {992, KOLTDRV_FIELD_COUNT, 105, 14, 14, 4},
    {996, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {1000, KOLTDRV_FIELD_LIST, 105, 14, 14, 4},
    {1008, KOLTDRV_FIELD_COUNT, 106, 14, 14, 4},
    {1012, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {1016, KOLTDRV_FIELD_LIST, 106, 14, 14, 4},
    {1024, KOLTDRV_FIELD_COUNT, 107, 5, 14, 4},
    {1028, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {1032, KOLTDRV_FIELD_LIST, 107, 5, 14, 4},
    {1040, KOLTDRV_FIELD_VALUE, 108, 68, 6, 0},
    {1044, KOLTDRV_FIELD_COUNT, 109, 68, 6, 4},
    {1048, KOLTDRV_FIELD_LIST, 109, 68, 6, 4},
    {1056, KOLTDRV_FIELD_VALUE, 110, 69, 6, 0},
    {1060, KOLTDRV_FIELD_VALUE, 111, 70, 6, 0},
    {1064, KOLTDRV_FIELD_VALUE, 112, 71, 6, 0},
    {1068, KOLTDRV_FIELD_VALUE, 113, 71, 6, 0},
    {1072, KOLTDRV_FIELD_VALUE, 114, 71, 6, 0},
    {1076, KOLTDRV_FIELD_VALUE, 115, 71, 6, 0},
    {1080, KOLTDRV_FIELD_VALUE, 116, 71, 6, 0},
    {1084, KOLTDRV_FIELD_VALUE, 117, 72, 6, 0},
    {1088, KOLTDRV_FIELD_VALUE, 118, 73, 6, 0},
    {1092, KOLTDRV_FIELD_VALUE, 119, 74, 6, 0},
    {1096, KOLTDRV_FIELD_VALUE, 120, 75, 6, 0},
    {1100, KOLTDRV_FIELD_VALUE, 121, 76, 6, 0},
    {1104, KOLTDRV_FIELD_VALUE, 122, 77, 6, 0},
    {1108, KOLTDRV_FIELD_VALUE, 123, 78, 6, 0},
    {1112, KOLTDRV_FIELD_HALF32, 124, 7, 16, 4},
    {1116, KOLTDRV_FIELD_HALF32, 124, 7, 16, 4},
    {1120, KOLTDRV_FIELD_HALF32, 125, 7, 16, 4},
    {1124, KOLTDRV_FIELD_HALF32, 125, 7, 16, 4},
    {1128, KOLTDRV_FIELD_VALUE, 126, 79, 6, 0},
    {1132, KOLTDRV_FIELD_COUNT, 127, 3, 16, 260},
    {1136, KOLTDRV_FIELD_LIST, 127, 3, 16, 260},
    {1144, KOLTDRV_FIELD_VALUE, 128, 80, 19, 0},
    {1148, KOLTDRV_FIELD_COUNT, 129, 80, 19, 4},
    {1152, KOLTDRV_FIELD_LIST, 129, 80, 19, 4},
    {1160, KOLTDRV_FIELD_COUNT, 130, 80, 19, 4},
    {1164, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
    {1168, KOLTDRV_FIELD_LIST, 130, 80, 19, 4},
    {1176, KOLTDRV_FIELD_VALUE, 131, 80, 19, 0},
    {1180, KOLTDRV_FIELD_VALUE, 132, 80, 19, 0},
    {1184, KOLTDRV_FIELD_VALUE, 133, 80, 19, 0},
    {1188, KOLTDRV_FIELD_VALUE, 134, 80, 19, 0},
    {1192, KOLTDRV_FIELD_VALUE, 135, 80, 19, 0},
    {1196, KOLTDRV_FIELD_VALUE, 136, 80, 19, 0},
    {1200, KOLTDRV_FIELD_VALUE, 137, 80, 19, 0},
    {1204, KOLTDRV_FIELD_VALUE, 138, 80, 19, 0},
    {1208, KOLTDRV_FIELD_VALUE, 139, 80, 19, 0},
    {1212, KOLTDRV_FIELD_VALUE, 140, 80, 19, 0},
    {1216, KOLTDRV_FIELD_VALUE, 141, 80, 19, 0},
    {1220, KOLTDRV_FIELD_VALUE, 142, 80, 19, 0},
    {1224, KOLTDRV_FIELD_VALUE, 143, 80, 19, 0},
    {1228, KOLTDRV_FIELD_VALUE, 144, 80, 19, 0},
    {1232, KOLTDRV_FIELD_VALUE, 145, 81, 20, 0},
    {1236, KOLTDRV_FIELD_RESERVED, 0, 0, 0, 0},
};
/* clang-format on */
KOLTDRV_STATIC_ASSERT(sizeof(kKoltDrvRecordFields) / sizeof(kKoltDrvRecordFields[0]) ==
                          KOLTDRV_RECORD_FIELD_COUNT,
                      "one row per field of the record");
/* ---- End of the record layout --------------------------------------------------------- */

#ifdef __cplusplus
}
#endif
#undef KOLTDRV_STATIC_ASSERT
#endif
