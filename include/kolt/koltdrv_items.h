/* The caller structures of the status items that KOLTDrvSetStatus and KOLTDrvGetStatus
 * exchange, for applications written in C or C++.
 *
 * Every structure begins with a u32 struct version: the caller writes it before a set, the
 * driver writes it after a get. All fields are little-endian. Texts are ANSI in the active
 * code page, terminated inside their field; the field sizes include the terminator. Bytes
 * marked reserved are neither read nor written by the driver. A get with a null structure
 * answers the size the structure must have for the requested version.
 *
 * Items with several versions keep one structure per version where the sizes differ
 * (KoltDrvJobTypeV1 to V3 of item 10, KoltDrvStampV1 to V3 of item 16, and so on); the
 * 32-byte structures of versioned items (7, 8, 11, 14, 19, 28) carry every version's fields,
 * and the fields a version does not know are left alone.
 */
#ifndef KOLT_KOLTDRV_ITEMS_H
#define KOLT_KOLTDRV_ITEMS_H

#include <stdint.h>

#ifdef __cplusplus
#define KOLTDRV_ITEMS_ASSERT(condition, message) static_assert(condition, message)
#else
#define KOLTDRV_ITEMS_ASSERT(condition, message) _Static_assert(condition, message)
#endif
/* offsetof without <stddef.h>, usable in constant expressions of both languages. */
#define KOLTDRV_ITEMS_OFFSET(type, field) __builtin_offsetof(type, field)
#define KOLTDRV_ITEMS_AT(type, field, offset) \
  KOLTDRV_ITEMS_ASSERT(KOLTDRV_ITEMS_OFFSET(type, field) == (offset), #type "." #field " lies at " #offset)
#define KOLTDRV_ITEMS_SIZE(type, size) \
  KOLTDRV_ITEMS_ASSERT(sizeof(type) == (size), #type " is " #size " bytes")

/* ---- The 32-byte forms ---------------------------------------------------------------------- */

/* The simple structure: the value at byte 4, five fields whose use depends on the item, and
 * the function switch at byte 28 for the items that have one (0 switches the function off and
 * leaves the other fields unread). Items 2 to 6, 9, 22 to 25, 27, 29 to 33, 38, 45, 48, 49,
 * 52 to 54, 57, 61, 66, 69, 72 to 78, 81, 257, 263, 265, 266 and 268 use the value only;
 * item 62 takes its index mode 0, 1 or 2 there, item 61 its load-share group. */
typedef struct KoltDrvSimpleItem {
  uint32_t version;
  uint32_t value;
  uint32_t field[5];
  uint32_t functionSwitch;
} KoltDrvSimpleItem;
KOLTDRV_ITEMS_SIZE(KoltDrvSimpleItem, 32);
KOLTDRV_ITEMS_AT(KoltDrvSimpleItem, value, 4);
KOLTDRV_ITEMS_AT(KoltDrvSimpleItem, field, 8);
KOLTDRV_ITEMS_AT(KoltDrvSimpleItem, functionSwitch, 28);

/* Item 7, paper size; versions 1 and 2 (version 2 from API level 12). Paper 256 is the custom
 * size, 384 to 393 the stored custom sizes; width and length are in display units. A set of
 * paper 256 whose width is greater than its length writes the two back swapped. */
typedef struct KoltDrvPaperSize {
  uint32_t version;
  uint32_t paper;
  int32_t width;
  int32_t length;
  uint32_t orientation; /* version 2 */
  uint32_t reserved[3];
} KoltDrvPaperSize;
KOLTDRV_ITEMS_SIZE(KoltDrvPaperSize, 32);
KOLTDRV_ITEMS_AT(KoltDrvPaperSize, paper, 4);
KOLTDRV_ITEMS_AT(KoltDrvPaperSize, width, 8);
KOLTDRV_ITEMS_AT(KoltDrvPaperSize, length, 12);
KOLTDRV_ITEMS_AT(KoltDrvPaperSize, orientation, 16);

/* Item 8, output paper size; versions 1 to 3 (2 from level 10, 3 from level 12). Paper 1024
 * is "same as the input paper", 448 the custom output size. */
typedef struct KoltDrvOutputPaperSize {
  uint32_t version;
  uint32_t paper;
  int32_t width;        /* version 2, display units */
  int32_t length;       /* version 2, display units */
  uint32_t orientation; /* version 3 */
  uint32_t reserved[3];
} KoltDrvOutputPaperSize;
KOLTDRV_ITEMS_SIZE(KoltDrvOutputPaperSize, 32);
KOLTDRV_ITEMS_AT(KoltDrvOutputPaperSize, paper, 4);
KOLTDRV_ITEMS_AT(KoltDrvOutputPaperSize, width, 8);
KOLTDRV_ITEMS_AT(KoltDrvOutputPaperSize, length, 12);
KOLTDRV_ITEMS_AT(KoltDrvOutputPaperSize, orientation, 16);

/* Item 11, scaling; version 2 from level 14. Type 1 zoom, 2 fit to paper, 3 independent. */
typedef struct KoltDrvScaling {
  uint32_t version;
  uint32_t scaleType;
  uint32_t scaleH;
  uint32_t scaleV;
  uint32_t centering; /* version 2 */
  uint32_t reserved[2];
  uint32_t functionSwitch;
} KoltDrvScaling;
KOLTDRV_ITEMS_SIZE(KoltDrvScaling, 32);
KOLTDRV_ITEMS_AT(KoltDrvScaling, scaleType, 4);
KOLTDRV_ITEMS_AT(KoltDrvScaling, scaleH, 8);
KOLTDRV_ITEMS_AT(KoltDrvScaling, scaleV, 12);
KOLTDRV_ITEMS_AT(KoltDrvScaling, centering, 16);
KOLTDRV_ITEMS_AT(KoltDrvScaling, functionSwitch, 28);

/* Item 12, front cover, and item 13, mark sheet. */
typedef struct KoltDrvSheetInsert {
  uint32_t version;
  uint32_t type;
  uint32_t tray;
  uint32_t reserved[4];
  uint32_t functionSwitch;
} KoltDrvSheetInsert;
KOLTDRV_ITEMS_SIZE(KoltDrvSheetInsert, 32);
KOLTDRV_ITEMS_AT(KoltDrvSheetInsert, type, 4);
KOLTDRV_ITEMS_AT(KoltDrvSheetInsert, tray, 8);
KOLTDRV_ITEMS_AT(KoltDrvSheetInsert, functionSwitch, 28);

/* Item 14, N-up; version 2 from level 10. */
typedef struct KoltDrvNup {
  uint32_t version;
  uint32_t layout;
  uint32_t line; /* version 2 */
  uint32_t reserved[4];
  uint32_t functionSwitch;
} KoltDrvNup;
KOLTDRV_ITEMS_SIZE(KoltDrvNup, 32);
KOLTDRV_ITEMS_AT(KoltDrvNup, layout, 4);
KOLTDRV_ITEMS_AT(KoltDrvNup, line, 8);
KOLTDRV_ITEMS_AT(KoltDrvNup, functionSwitch, 28);

/* Item 15, duplex; the binding margins in 0.1 mm. */
typedef struct KoltDrvDuplex {
  uint32_t version;
  uint32_t duplexType;
  uint32_t marginOdd;
  uint32_t marginEven;
  uint32_t reserved[3];
  uint32_t functionSwitch;
} KoltDrvDuplex;
KOLTDRV_ITEMS_SIZE(KoltDrvDuplex, 32);
KOLTDRV_ITEMS_AT(KoltDrvDuplex, duplexType, 4);
KOLTDRV_ITEMS_AT(KoltDrvDuplex, marginOdd, 8);
KOLTDRV_ITEMS_AT(KoltDrvDuplex, marginEven, 12);
KOLTDRV_ITEMS_AT(KoltDrvDuplex, functionSwitch, 28);

/* Item 17, watermark selection: the stamp number is 1-based; 256 selects the API's own stamp. */
typedef struct KoltDrvWatermarkSelection {
  uint32_t version;
  uint32_t stampNumber;
  uint32_t reserved[5];
  uint32_t functionSwitch;
} KoltDrvWatermarkSelection;
KOLTDRV_ITEMS_SIZE(KoltDrvWatermarkSelection, 32);
KOLTDRV_ITEMS_AT(KoltDrvWatermarkSelection, stampNumber, 4);
KOLTDRV_ITEMS_AT(KoltDrvWatermarkSelection, functionSwitch, 28);

/* Item 18, shift margin; shifts in 0.1 mm. A set always switches the margin function on; the
 * switch field is read by the verify step only. */
typedef struct KoltDrvShiftMargin {
  uint32_t version;
  uint32_t shiftDirection;
  uint32_t shiftX;
  uint32_t shiftY;
  uint32_t reserved[3];
  uint32_t functionSwitch;
} KoltDrvShiftMargin;
KOLTDRV_ITEMS_SIZE(KoltDrvShiftMargin, 32);
KOLTDRV_ITEMS_AT(KoltDrvShiftMargin, shiftDirection, 4);
KOLTDRV_ITEMS_AT(KoltDrvShiftMargin, shiftX, 8);
KOLTDRV_ITEMS_AT(KoltDrvShiftMargin, shiftY, 12);
KOLTDRV_ITEMS_AT(KoltDrvShiftMargin, functionSwitch, 28);

/* Item 19, sort; version 2 from level 10. */
typedef struct KoltDrvSort {
  uint32_t version;
  uint32_t sortType;
  uint32_t separationSheet;      /* version 2 */
  uint32_t separationSheetCycle; /* version 2 */
  uint32_t reserved[3];
  uint32_t functionSwitch;
} KoltDrvSort;
KOLTDRV_ITEMS_SIZE(KoltDrvSort, 32);
KOLTDRV_ITEMS_AT(KoltDrvSort, sortType, 4);
KOLTDRV_ITEMS_AT(KoltDrvSort, separationSheet, 8);
KOLTDRV_ITEMS_AT(KoltDrvSort, separationSheetCycle, 12);
KOLTDRV_ITEMS_AT(KoltDrvSort, functionSwitch, 28);

/* Items 20 and 21, staple and punch; item 51, fold. */
typedef struct KoltDrvFinishingType {
  uint32_t version;
  uint32_t type;
  uint32_t reserved[5];
  uint32_t functionSwitch;
} KoltDrvFinishingType;
KOLTDRV_ITEMS_SIZE(KoltDrvFinishingType, 32);
KOLTDRV_ITEMS_AT(KoltDrvFinishingType, type, 4);
KOLTDRV_ITEMS_AT(KoltDrvFinishingType, functionSwitch, 28);

/* Item 28, paper rotation; version 2 from level 12, version 3 from level 14. */
typedef struct KoltDrvPaperRotation {
  uint32_t version;
  uint32_t rotation;
  uint32_t rotationMode; /* version 2 */
  uint32_t nupLayout;    /* version 3 */
  uint32_t bookLayout;   /* version 3 */
  uint32_t reserved[3];
} KoltDrvPaperRotation;
KOLTDRV_ITEMS_SIZE(KoltDrvPaperRotation, 32);
KOLTDRV_ITEMS_AT(KoltDrvPaperRotation, rotation, 4);
KOLTDRV_ITEMS_AT(KoltDrvPaperRotation, rotationMode, 8);
KOLTDRV_ITEMS_AT(KoltDrvPaperRotation, nupLayout, 12);
KOLTDRV_ITEMS_AT(KoltDrvPaperRotation, bookLayout, 16);

/* Item 34, resolution: a resolution id when the model offers a list of resolutions, else the
 * resolution value itself. */
typedef struct KoltDrvResolution {
  uint32_t version;
  uint32_t value;
  uint32_t reserved[6];
} KoltDrvResolution;
KOLTDRV_ITEMS_SIZE(KoltDrvResolution, 32);
KOLTDRV_ITEMS_AT(KoltDrvResolution, value, 4);

/* Item 35, CMYK planes; a set with all four 0 is refused. */
typedef struct KoltDrvCmykPlanes {
  uint32_t version;
  uint32_t cyan;
  uint32_t magenta;
  uint32_t yellow;
  uint32_t black;
  uint32_t reserved[3];
} KoltDrvCmykPlanes;
KOLTDRV_ITEMS_SIZE(KoltDrvCmykPlanes, 32);
KOLTDRV_ITEMS_AT(KoltDrvCmykPlanes, cyan, 4);
KOLTDRV_ITEMS_AT(KoltDrvCmykPlanes, magenta, 8);
KOLTDRV_ITEMS_AT(KoltDrvCmykPlanes, yellow, 12);
KOLTDRV_ITEMS_AT(KoltDrvCmykPlanes, black, 16);

/* Items 39 to 42 and 46 (colour adjustment), 267 (ICM intent) and 269 (colour-matching
 * mode): one value and, on a get, its Text, Line and Image variants. A set uses the value only. */
typedef struct KoltDrvColorAdjust {
  uint32_t version;
  uint32_t reserved0;
  int16_t value;
  int16_t textVariant;
  int16_t lineVariant;
  int16_t imageVariant;
  uint32_t reserved[4];
} KoltDrvColorAdjust;
KOLTDRV_ITEMS_SIZE(KoltDrvColorAdjust, 32);
KOLTDRV_ITEMS_AT(KoltDrvColorAdjust, value, 8);
KOLTDRV_ITEMS_AT(KoltDrvColorAdjust, textVariant, 10);
KOLTDRV_ITEMS_AT(KoltDrvColorAdjust, lineVariant, 12);
KOLTDRV_ITEMS_AT(KoltDrvColorAdjust, imageVariant, 14);

/* Item 43, colour balance: red, green and blue, then the three again for the Text, Line and
 * Image variants. A set uses the first three. */
typedef struct KoltDrvColorBalance {
  uint32_t version;
  uint32_t reserved0;
  int16_t red;
  int16_t green;
  int16_t blue;
  int16_t variants[9]; /* Text RGB, Line RGB, Image RGB */
} KoltDrvColorBalance;
KOLTDRV_ITEMS_SIZE(KoltDrvColorBalance, 32);
KOLTDRV_ITEMS_AT(KoltDrvColorBalance, red, 8);
KOLTDRV_ITEMS_AT(KoltDrvColorBalance, green, 10);
KOLTDRV_ITEMS_AT(KoltDrvColorBalance, blue, 12);
KOLTDRV_ITEMS_AT(KoltDrvColorBalance, variants, 14);

/* Item 58, manual-tray orientation. */
typedef struct KoltDrvManualTrayOrientation {
  uint32_t version;
  uint32_t switchValue;
  uint32_t orientation;
  uint32_t reserved[5];
} KoltDrvManualTrayOrientation;
KOLTDRV_ITEMS_SIZE(KoltDrvManualTrayOrientation, 32);
KOLTDRV_ITEMS_AT(KoltDrvManualTrayOrientation, switchValue, 4);
KOLTDRV_ITEMS_AT(KoltDrvManualTrayOrientation, orientation, 8);

/* Item 64, back cover (mode 0 to 3), and item 65, reverse cover (mode 0 to 2). */
typedef struct KoltDrvCover {
  uint32_t version;
  uint32_t mode;
  uint32_t tray;
  uint32_t outsidePrinting;
  uint32_t reserved[4];
} KoltDrvCover;
KOLTDRV_ITEMS_SIZE(KoltDrvCover, 32);
KOLTDRV_ITEMS_AT(KoltDrvCover, mode, 4);
KOLTDRV_ITEMS_AT(KoltDrvCover, tray, 8);
KOLTDRV_ITEMS_AT(KoltDrvCover, outsidePrinting, 12);

/* Item 68, edge corner. */
typedef struct KoltDrvEdgeCorner {
  uint32_t version;
  uint32_t cornerPosition;
  uint32_t reserved[5];
  uint32_t functionSwitch;
} KoltDrvEdgeCorner;
KOLTDRV_ITEMS_SIZE(KoltDrvEdgeCorner, 32);
KOLTDRV_ITEMS_AT(KoltDrvEdgeCorner, cornerPosition, 4);
KOLTDRV_ITEMS_AT(KoltDrvEdgeCorner, functionSwitch, 28);

/* Item 70, crop marks. */
typedef struct KoltDrvCrops {
  uint32_t version;
  uint32_t crops;
  uint32_t cropsFirst;
  uint32_t reserved[5];
} KoltDrvCrops;
KOLTDRV_ITEMS_SIZE(KoltDrvCrops, 32);
KOLTDRV_ITEMS_AT(KoltDrvCrops, crops, 4);
KOLTDRV_ITEMS_AT(KoltDrvCrops, cropsFirst, 8);

/* Item 71, creep margins in 0.1 mm. */
typedef struct KoltDrvCreepMargins {
  uint32_t version;
  uint32_t inside;
  uint32_t outside;
  uint32_t reserved[5];
} KoltDrvCreepMargins;
KOLTDRV_ITEMS_SIZE(KoltDrvCreepMargins, 32);
KOLTDRV_ITEMS_AT(KoltDrvCreepMargins, inside, 4);
KOLTDRV_ITEMS_AT(KoltDrvCreepMargins, outside, 8);

/* Item 79, folding: type 255 is off; flag bits 0x1 punch, 0x2 corner, 0x4 stamp. */
typedef struct KoltDrvFolding {
  uint32_t version;
  uint32_t foldingType;
  uint32_t subType;
  uint32_t flags;
  uint32_t reserved[4];
} KoltDrvFolding;
KOLTDRV_ITEMS_SIZE(KoltDrvFolding, 32);
KOLTDRV_ITEMS_AT(KoltDrvFolding, foldingType, 4);
KOLTDRV_ITEMS_AT(KoltDrvFolding, subType, 8);
KOLTDRV_ITEMS_AT(KoltDrvFolding, flags, 12);

/* Item 262, quality macros. */
typedef struct KoltDrvQualityMacros {
  uint32_t version;
  uint32_t printMacro;
  uint32_t balanceMacro;
  uint32_t userPrintMacro;
  uint32_t reserved[3];
  uint32_t useUserMacro;
} KoltDrvQualityMacros;
KOLTDRV_ITEMS_SIZE(KoltDrvQualityMacros, 32);
KOLTDRV_ITEMS_AT(KoltDrvQualityMacros, printMacro, 4);
KOLTDRV_ITEMS_AT(KoltDrvQualityMacros, balanceMacro, 8);
KOLTDRV_ITEMS_AT(KoltDrvQualityMacros, userPrintMacro, 12);
KOLTDRV_ITEMS_AT(KoltDrvQualityMacros, useUserMacro, 28);

/* Item 264, toner save. */
typedef struct KoltDrvTonerSave {
  uint32_t version;
  uint32_t tonerSave;
  uint32_t reserved[5];
  uint32_t functionSwitch;
} KoltDrvTonerSave;
KOLTDRV_ITEMS_SIZE(KoltDrvTonerSave, 32);
KOLTDRV_ITEMS_AT(KoltDrvTonerSave, tonerSave, 4);
KOLTDRV_ITEMS_AT(KoltDrvTonerSave, functionSwitch, 28);

/* ---- Larger structures ---------------------------------------------------------------------- */

/* Item 1, settings file (824 bytes): the full path of a settings file; a get also reports the
 * preset name and comment the file holds. */
typedef struct KoltDrvSettingsFile {
  uint32_t version;
  char path[260];
  char presetName[37];
  char presetComment[513];
  uint8_t reserved[10];
} KoltDrvSettingsFile;
KOLTDRV_ITEMS_SIZE(KoltDrvSettingsFile, 824);
KOLTDRV_ITEMS_AT(KoltDrvSettingsFile, path, 4);
KOLTDRV_ITEMS_AT(KoltDrvSettingsFile, presetName, 264);
KOLTDRV_ITEMS_AT(KoltDrvSettingsFile, presetComment, 301);
KOLTDRV_ITEMS_AT(KoltDrvSettingsFile, reserved, 814);

/* Item 10, job type: version 1 (392 bytes, level 1), version 2 (408 bytes, level 10) and
 * version 3 (484 bytes, level 14). The flags word says which texts a set gives and a get
 * fills: 0x1 user id, 0x2 and 0x80 job password, 0x4 and 0x100 stored password, 0x8 owner
 * name, 0x10 document name, 0x20 merge file name, 0x40 overlay file; from version 2 the
 * passwords of up to 8 digits (0x80, 0x100); version 3 adds the hold, save and print-and-save
 * fields (0x200 to 0x2000) and the shared printer data (0x4000). Item 26 (user id) uses the
 * version-1 structure. */
typedef struct KoltDrvJobTypeV1 {
  uint32_t version;
  uint32_t jobKind;
  uint32_t flags;
  char userId[9];
  char jobPassword4[5];
  char storedPassword4[5];
  char ownerName[17];
  char documentName[17];
  char mergeFileName[65];
  char overlayFile[260];
  uint8_t reserved[2];
} KoltDrvJobTypeV1;

typedef struct KoltDrvJobTypeV2 {
  uint32_t version;
  uint32_t jobKind;
  uint32_t flags;
  char userId[9];
  char jobPassword4[5];
  char storedPassword4[5];
  char ownerName[17];
  char documentName[17];
  char mergeFileName[65];
  char overlayFile[260];
  char jobPassword8[9];
  char storedPassword8[9];
} KoltDrvJobTypeV2;

typedef struct KoltDrvJobTypeV3 {
  uint32_t version;
  uint32_t jobKind;
  uint32_t flags;
  char userId[9];
  char jobPassword4[5];
  char storedPassword4[5];
  char ownerName[17];
  char documentName[17];
  char mergeFileName[65];
  char overlayFile[260];
  char jobPassword8[9];
  char storedPassword8[9];
  char holdDocumentName[17];
  char saveDocumentName[17];
  char saveStoredPassword[9];
  char printAndSaveDocumentName[17];
  char printAndSaveStoredPassword[9];
  uint8_t reserved[3];
  uint32_t sharedPrinterData;
} KoltDrvJobTypeV3;

KOLTDRV_ITEMS_SIZE(KoltDrvJobTypeV1, 392);
KOLTDRV_ITEMS_SIZE(KoltDrvJobTypeV2, 408);
KOLTDRV_ITEMS_SIZE(KoltDrvJobTypeV3, 484);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV1, jobKind, 4);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV1, flags, 8);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV1, userId, 12);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV1, jobPassword4, 21);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV1, storedPassword4, 26);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV1, ownerName, 31);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV1, documentName, 48);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV1, mergeFileName, 65);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV1, overlayFile, 130);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV2, overlayFile, 130);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV2, jobPassword8, 390);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV2, storedPassword8, 399);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV3, userId, 12);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV3, overlayFile, 130);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV3, jobPassword8, 390);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV3, storedPassword8, 399);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV3, holdDocumentName, 408);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV3, saveDocumentName, 425);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV3, saveStoredPassword, 442);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV3, printAndSaveDocumentName, 451);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV3, printAndSaveStoredPassword, 468);
KOLTDRV_ITEMS_AT(KoltDrvJobTypeV3, sharedPrinterData, 480);

/* Item 16, the API's own stamp: version 1 (372 bytes, level 1), version 2 (412 bytes, level
 * 3: the pattern fields) and version 3 (420 bytes, level 10: two-plane print and order).
 * Kind 0 off, 1 text, 2 image, 3 overlay, 128 security pattern. */
typedef struct KoltDrvStampV1 {
  uint32_t version;
  uint32_t kind;
  uint32_t position;
  uint32_t opaque;
  uint32_t page;
  uint32_t fontStyle;
  uint32_t effect;
  uint32_t color;
  uint32_t density;
  uint32_t size;
  uint32_t angle;
  char text[33];
  char fontName[32];
  char file[260];
  uint8_t reserved[3];
} KoltDrvStampV1;

typedef struct KoltDrvStampV2 {
  uint32_t version;
  uint32_t kind;
  uint32_t position;
  uint32_t opaque;
  uint32_t page;
  uint32_t fontStyle;
  uint32_t effect;
  uint32_t color;
  uint32_t density;
  uint32_t size;
  uint32_t angle;
  char text[33];
  char fontName[32];
  char file[260];
  uint8_t reserved[3];
  uint32_t linePitch;
  uint32_t textPattern;
  uint32_t tilePattern;
  uint32_t tileColor;
  uint32_t tileDensity;
  uint32_t tileMask;
  uint32_t tileRotate;
  uint32_t secretPattern;
  uint8_t reserved2[8];
} KoltDrvStampV2;

typedef struct KoltDrvStampV3 {
  uint32_t version;
  uint32_t kind;
  uint32_t position;
  uint32_t opaque;
  uint32_t page;
  uint32_t fontStyle;
  uint32_t effect;
  uint32_t color;
  uint32_t density;
  uint32_t size;
  uint32_t angle;
  char text[33];
  char fontName[32];
  char file[260];
  uint8_t reserved[3];
  uint32_t linePitch;
  uint32_t textPattern;
  uint32_t tilePattern;
  uint32_t tileColor;
  uint32_t tileDensity;
  uint32_t tileMask;
  uint32_t tileRotate;
  uint32_t secretPattern;
  uint8_t reserved2[8];
  uint32_t twoPlanePrint;
  uint32_t order;
} KoltDrvStampV3;

KOLTDRV_ITEMS_SIZE(KoltDrvStampV1, 372);
KOLTDRV_ITEMS_SIZE(KoltDrvStampV2, 412);
KOLTDRV_ITEMS_SIZE(KoltDrvStampV3, 420);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, kind, 4);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, position, 8);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, opaque, 12);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, page, 16);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, fontStyle, 20);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, effect, 24);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, color, 28);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, density, 32);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, size, 36);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, angle, 40);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, text, 44);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, fontName, 77);
KOLTDRV_ITEMS_AT(KoltDrvStampV1, file, 109);
KOLTDRV_ITEMS_AT(KoltDrvStampV2, file, 109);
KOLTDRV_ITEMS_AT(KoltDrvStampV2, linePitch, 372);
KOLTDRV_ITEMS_AT(KoltDrvStampV2, textPattern, 376);
KOLTDRV_ITEMS_AT(KoltDrvStampV2, tilePattern, 380);
KOLTDRV_ITEMS_AT(KoltDrvStampV2, tileColor, 384);
KOLTDRV_ITEMS_AT(KoltDrvStampV2, tileDensity, 388);
KOLTDRV_ITEMS_AT(KoltDrvStampV2, tileMask, 392);
KOLTDRV_ITEMS_AT(KoltDrvStampV2, tileRotate, 396);
KOLTDRV_ITEMS_AT(KoltDrvStampV2, secretPattern, 400);
KOLTDRV_ITEMS_AT(KoltDrvStampV2, reserved2, 404);
KOLTDRV_ITEMS_AT(KoltDrvStampV3, linePitch, 372);
KOLTDRV_ITEMS_AT(KoltDrvStampV3, secretPattern, 400);
KOLTDRV_ITEMS_AT(KoltDrvStampV3, twoPlanePrint, 412);
KOLTDRV_ITEMS_AT(KoltDrvStampV3, order, 416);

/* Item 47, header and footer: version 1 (104 bytes, level 8) and version 2 (108 bytes, level
 * 10). Flag bits 0 date, 1 page number, 2 text; text form 2 uses the text field. */
typedef struct KoltDrvHeaderFooterV1 {
  uint32_t version;
  uint32_t flags;
  char fontName[32];
  uint32_t fontSize;
  uint32_t datePosition;
  uint32_t dateForm;
  uint32_t pagePosition;
  uint32_t pageForm;
  uint32_t textPosition;
  uint32_t textForm;
  char text[33];
  uint8_t reserved[3];
} KoltDrvHeaderFooterV1;

typedef struct KoltDrvHeaderFooterV2 {
  uint32_t version;
  uint32_t flags;
  char fontName[32];
  uint32_t fontSize;
  uint32_t datePosition;
  uint32_t dateForm;
  uint32_t pagePosition;
  uint32_t pageForm;
  uint32_t textPosition;
  uint32_t textForm;
  char text[33];
  uint8_t reserved[3];
  uint32_t order;
} KoltDrvHeaderFooterV2;

KOLTDRV_ITEMS_SIZE(KoltDrvHeaderFooterV1, 104);
KOLTDRV_ITEMS_SIZE(KoltDrvHeaderFooterV2, 108);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV1, flags, 4);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV1, fontName, 8);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV1, fontSize, 40);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV1, datePosition, 44);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV1, dateForm, 48);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV1, pagePosition, 52);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV1, pageForm, 56);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV1, textPosition, 60);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV1, textForm, 64);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV1, text, 68);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV2, text, 68);
KOLTDRV_ITEMS_AT(KoltDrvHeaderFooterV2, order, 104);

/* Item 50, driver information (300 bytes): a sub-command and the fields it uses.
 *   0    get: the model's expected description-file version in versionText, the core version
 *        in text.
 *   246  the user code in text; get: value = whether the user-code control is offered.
 *   247  set: the stamp number in value is copied into the API's own stamp.
 *   248  get: the names of the usable punch values. value is the mode: 0 puts the size in
 *        bytes (the names with their terminators and a final 0) into bufferBytes; 1 writes
 *        the names into the caller's buffer of bufferBytes bytes, whose full 64-bit address
 *        is bufferLow (low 32 bits) and bufferHigh (high 32 bits). Mode 1 with address 0, or
 *        with a buffer smaller than the names, is refused with code 7 and writes nothing; a
 *        32-bit address at byte 28, as older callers passed it, is read as the size and never
 *        written through.
 *   249 to 253  get: value = the value of one setting when it is selectable, else 0.
 *   254  value = the sheafer setting.
 *   256  text = the tracking id, at most 20 characters. */
typedef struct KoltDrvDriverInfo {
  uint32_t version;
  uint32_t subCommand;
  union {
    char versionText[32];
    struct {
      uint8_t reserved[16];
      uint32_t value;
      uint32_t bufferBytes;
      uint32_t bufferLow;
      uint32_t bufferHigh;
    } fields;
  } u;
  char text[260];
} KoltDrvDriverInfo;
KOLTDRV_ITEMS_SIZE(KoltDrvDriverInfo, 300);
KOLTDRV_ITEMS_AT(KoltDrvDriverInfo, subCommand, 4);
KOLTDRV_ITEMS_AT(KoltDrvDriverInfo, u.versionText, 8);
KOLTDRV_ITEMS_AT(KoltDrvDriverInfo, u.fields.value, 24);
KOLTDRV_ITEMS_AT(KoltDrvDriverInfo, u.fields.bufferBytes, 28);
KOLTDRV_ITEMS_AT(KoltDrvDriverInfo, u.fields.bufferLow, 32);
KOLTDRV_ITEMS_AT(KoltDrvDriverInfo, u.fields.bufferHigh, 36);
KOLTDRV_ITEMS_AT(KoltDrvDriverInfo, text, 40);

/* Item 55, copy protection (172 bytes). Mode 0 off, 1 copy guard only, 2 text pattern, 3 copy
 * guard with text pattern; position 64 repeats the pattern over the page; background 0 none,
 * 3 outline, 255 white background. */
typedef struct KoltDrvCopyProtect {
  uint32_t version;
  uint32_t mode;
  uint32_t color;
  uint32_t density;
  uint32_t maskPattern;
  uint32_t switchPattern;
  char text[65];
  char fontName[35];
  uint32_t fontSize;
  uint32_t fontStyle;
  uint32_t angle;
  uint32_t position;
  uint32_t linePitch;
  uint32_t reverse;
  uint32_t background;
  uint8_t reserved[20];
} KoltDrvCopyProtect;
KOLTDRV_ITEMS_SIZE(KoltDrvCopyProtect, 172);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, mode, 4);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, color, 8);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, density, 12);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, maskPattern, 16);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, switchPattern, 20);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, text, 24);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, fontName, 89);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, fontSize, 124);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, fontStyle, 128);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, angle, 132);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, position, 136);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, linePitch, 140);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, reverse, 144);
KOLTDRV_ITEMS_AT(KoltDrvCopyProtect, background, 148);

/* Item 56, presets (version 2 only, 824 bytes, level 11). The preset number is 1-based; 0
 * asks for the current preset. */
typedef struct KoltDrvPreset {
  uint32_t version;
  uint8_t reserved[260];
  char name[37];
  char comment[513];
  uint8_t reserved2[2];
  int32_t number;
  uint8_t reserved3[4];
} KoltDrvPreset;
KOLTDRV_ITEMS_SIZE(KoltDrvPreset, 824);
KOLTDRV_ITEMS_AT(KoltDrvPreset, name, 264);
KOLTDRV_ITEMS_AT(KoltDrvPreset, comment, 301);
KOLTDRV_ITEMS_AT(KoltDrvPreset, number, 816);

/* Item 59, authentication user name and password (524 bytes); the mode is reported on a get
 * only, the texts never. */
typedef struct KoltDrvAuthentication {
  uint32_t version;
  uint32_t mode;
  char userName[257];
  char password[259];
} KoltDrvAuthentication;
KOLTDRV_ITEMS_SIZE(KoltDrvAuthentication, 524);
KOLTDRV_ITEMS_AT(KoltDrvAuthentication, mode, 4);
KOLTDRV_ITEMS_AT(KoltDrvAuthentication, userName, 8);
KOLTDRV_ITEMS_AT(KoltDrvAuthentication, password, 265);

/* Item 60, authentication mode (0, 1 or 2) and network key (44 bytes). */
typedef struct KoltDrvNetworkKey {
  uint32_t version;
  uint32_t mode;
  char networkKey[33];
  uint8_t reserved[3];
} KoltDrvNetworkKey;
KOLTDRV_ITEMS_SIZE(KoltDrvNetworkKey, 44);
KOLTDRV_ITEMS_AT(KoltDrvNetworkKey, mode, 4);
KOLTDRV_ITEMS_AT(KoltDrvNetworkKey, networkKey, 8);

/* Item 63, tray information (get only, 56 bytes): the caller names the tray code; the limits
 * are in display units, first for orientation 1, then for the other orientation. */
typedef struct KoltDrvTrayLimits {
  uint32_t lengthMaximum;
  uint32_t lengthMinimum;
  uint32_t widthMaximum;
  uint32_t widthMinimum;
} KoltDrvTrayLimits;

typedef struct KoltDrvTrayInfo {
  uint32_t version;
  uint32_t trayCode;
  uint32_t paper;
  uint32_t orientation;
  uint32_t media;
  uint32_t lockState;
  KoltDrvTrayLimits limits[2];
} KoltDrvTrayInfo;
KOLTDRV_ITEMS_SIZE(KoltDrvTrayInfo, 56);
KOLTDRV_ITEMS_AT(KoltDrvTrayInfo, trayCode, 4);
KOLTDRV_ITEMS_AT(KoltDrvTrayInfo, paper, 8);
KOLTDRV_ITEMS_AT(KoltDrvTrayInfo, orientation, 12);
KOLTDRV_ITEMS_AT(KoltDrvTrayInfo, media, 16);
KOLTDRV_ITEMS_AT(KoltDrvTrayInfo, lockState, 20);
KOLTDRV_ITEMS_AT(KoltDrvTrayInfo, limits, 24);
KOLTDRV_ITEMS_AT(KoltDrvTrayInfo, limits[1], 40);

/* Item 67, chapters: version 1 (36 bytes, level 13) and version 2 (40 bytes, level 15: the end
 * page). Commands of a set: 0 switch only, 1 add a chapter, 2 delete one, 3 delete all. */
typedef struct KoltDrvChaptersV1 {
  uint32_t version;
  uint32_t functionOn;
  uint32_t command;
  uint32_t chapterCount;
  uint32_t chapterNumber;
  uint32_t startPage;
  uint32_t kind;
  uint32_t tray;
  uint32_t printSide;
} KoltDrvChaptersV1;

typedef struct KoltDrvChaptersV2 {
  uint32_t version;
  uint32_t functionOn;
  uint32_t command;
  uint32_t chapterCount;
  uint32_t chapterNumber;
  uint32_t startPage;
  uint32_t kind;
  uint32_t tray;
  uint32_t printSide;
  uint32_t endPage;
} KoltDrvChaptersV2;

KOLTDRV_ITEMS_SIZE(KoltDrvChaptersV1, 36);
KOLTDRV_ITEMS_SIZE(KoltDrvChaptersV2, 40);
KOLTDRV_ITEMS_AT(KoltDrvChaptersV1, functionOn, 4);
KOLTDRV_ITEMS_AT(KoltDrvChaptersV1, command, 8);
KOLTDRV_ITEMS_AT(KoltDrvChaptersV1, chapterCount, 12);
KOLTDRV_ITEMS_AT(KoltDrvChaptersV1, chapterNumber, 16);
KOLTDRV_ITEMS_AT(KoltDrvChaptersV1, startPage, 20);
KOLTDRV_ITEMS_AT(KoltDrvChaptersV1, kind, 24);
KOLTDRV_ITEMS_AT(KoltDrvChaptersV1, tray, 28);
KOLTDRV_ITEMS_AT(KoltDrvChaptersV1, printSide, 32);
KOLTDRV_ITEMS_AT(KoltDrvChaptersV2, printSide, 32);
KOLTDRV_ITEMS_AT(KoltDrvChaptersV2, endPage, 36);

/* Item 80, perfect binding (56 bytes); lengths in display units. Cut kinds 1 to 4. */
typedef struct KoltDrvPerfectBinding {
  uint32_t version;
  uint32_t on;
  uint32_t bodyPrinting;
  uint32_t bindingPosition;
  uint32_t cutKind;
  uint32_t finishedSize;
  uint32_t coverTray;
  int32_t verticalAdjustment;
  int32_t horizontalAdjustment;
  int32_t headCut;
  int32_t tailCut;
  int32_t foreEdgeCut;
  int32_t cutWidth;
  int32_t cutAdjustment;
} KoltDrvPerfectBinding;
KOLTDRV_ITEMS_SIZE(KoltDrvPerfectBinding, 56);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, on, 4);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, bodyPrinting, 8);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, bindingPosition, 12);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, cutKind, 16);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, finishedSize, 20);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, coverTray, 24);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, verticalAdjustment, 28);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, horizontalAdjustment, 32);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, headCut, 36);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, tailCut, 40);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, foreEdgeCut, 44);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, cutWidth, 48);
KOLTDRV_ITEMS_AT(KoltDrvPerfectBinding, cutAdjustment, 52);

#undef KOLTDRV_ITEMS_SIZE
#undef KOLTDRV_ITEMS_AT
#undef KOLTDRV_ITEMS_OFFSET
#undef KOLTDRV_ITEMS_ASSERT

#endif /* KOLT_KOLTDRV_ITEMS_H */
