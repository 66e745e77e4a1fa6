// The printer context and its work area as plain records. Every layer reads their fields,
// so they sit at the bottom with the base services; what creates, caches and destroys a
// context lives in context/. Headers that only pass a context need no more than
// `struct PrinterContext;`.
//
// The work area is the zero-filled per-context block of cached names, paths, snapshots,
// change state and module data. Fields are in the order the area holds them; the owned heap
// blocks are the three undo images, the saved and default images, the pending font table,
// the rule stack, the module instances, the two information copies, the job-credential
// and API state and the preset snapshots.
#pragma once
#include <cstddef>

#include "kolt/job_credential.h"
#include "kolt/model_records.h"
#include "kolt/option_item.h"
#include "kolt/page_records.h"
#include "winsub/windows.h"

struct ContextWorkArea;

struct PrinterContext {
  HANDLE printerHandle;        // the spooler handle the context was created for
  HANDLE secondPrinterHandle;  // a second handle of the same printer
  UINT_PTR currentPageId;
  TableVector<OptionItem>* optionItems;  // per-context copy
  TableVector<PageRecord>* pages;        // per-context copy (the static table in koltgr)
  const TableVector<RpdNameRow>* rpdNames;
  const TableVector<ValueSymbol>* valueSymbols1;
  const TableVector<ValueSymbol>* valueSymbols2;
  const TableVector<MessageRow>* messages;
  const ModelSlot* modelRecord;  // per-context copy of the 67 slots
  BYTE* settingsImage;           // kinds 0 to 3 only
  const void* descImage;         // shared with the image cache, never freed here
  ContextWorkArea* workArea;
  HMODULE resourceModule;
  HMODULE secondResourceModule;
};
static_assert(sizeof(PrinterContext) == 15 * sizeof(void*));

// Creation flags.
constexpr WORD kContextKindMask = 0xFF;
constexpr WORD kCreateNoMutex = 0x100;
constexpr WORD kCreateNoAdminCheck = 0x200;
constexpr WORD kCreateLoadDeviceSettings = 0x400;
constexpr WORD kCreateReuseWithFlags = 0x800;
constexpr WORD kCreateAnyHandle = 0x1000;

// Destruction reasons.
constexpr WORD kReleaseReason = 0;
constexpr WORD kReleaseCapabilityReason = 4;
constexpr WORD kDestroyNowReason = 5;

// Kinds 0 to 3 carry the description image, the rule stack and the settings images.
inline bool IsSettingsKind(WORD kind) { return kind <= 3; }

enum : int {
  kLanguageCodeChars = 32,
  kDriverNameChars = 32,
  kModelsEntryChars = 33,
  kScratchTextChars = 1025,
  kPrinterNameChars = 261,
  kUserIniPathChars = 260,
  kDriverIniPathChars = 261,
  kDriverDirectoryChars = 785,
  kSectionBufferChars = 261,
  kItemCacheSlots = 112,  // one per CachedItem of the item-reference cache
  kColourMatchingSelections = 4,
  kFreeSizeCacheSlots = 12,
  kFreeSizeTextBytes = 64,
  kPresetSnapshotSlots = 16,  // one per preset index
  kStoreScratchBytes = 1044,
};

// Mode words of the callers (the cache matches on them; table 1 serves the capability mode).
constexpr DWORD kModeInterface = 0x80000000;
constexpr DWORD kModeDocPropsNoUi = 0x2000000;
constexpr DWORD kModeCapabilities = 0x1000000;
constexpr DWORD kModeExcApi = 0x100000;
constexpr DWORD kModeDrvApi = 0x200000;
constexpr DWORD kModeGraphicsRequest = 0x10000;  // replaced by kModeGraphics before the lookup
constexpr DWORD kModeGraphics = 0x20000000;
// Mode-word bit: per-user paths are built in the data folder instead of the per-user
// directory (set while the interface DLL converts or installs).
constexpr DWORD kModeUserPathsInDataFolder = 0x40000;

// The binding of the job-credential DLL kept per context, zero while nothing is loaded; its
// fields belong to the binder (plugins/).
struct JobCredentialBinding {
  HMODULE module;
  HANDLE store;  // the printer's open store, or null
  JobCredentialGetInterface getInterface;
  JobCredentialDisposeInterface disposeInterface;
  JobCredentialInterface* interfaceTable;
  WORD version;  // the interface version granted
};

// One custom paper size of the work-area cache: the ten per-user slots, then the paper size's
// user size and the user output size.
struct FreeSizeSlot {
  BYTE caption[kFreeSizeTextBytes];      // ANSI for slots 0-9, UTF-16 for slots 10 and 11
  BYTE captionCopy[kFreeSizeTextBytes];  // ANSI, slots 0-9
  char name[kFreeSizeTextBytes];         // ANSI, terminated
  LONG width;                            // units of wdmFreeSizeWidth (1/1200 inch)
  LONG length;
  SHORT tray;
  SHORT orientation;
};
static_assert(sizeof(FreeSizeSlot) == 204);
static_assert(offsetof(FreeSizeSlot, name) == 128 && offsetof(FreeSizeSlot, width) == 192 &&
              offsetof(FreeSizeSlot, tray) == 200 && offsetof(FreeSizeSlot, orientation) == 202);

// The preset snapshots: per preset index a heap copy of the preset and stamp items with its
// size in bytes, made on the first take and kept until the preset list changes.
struct PresetSnapshotTable {
  BYTE* buffers[kPresetSnapshotSlots];
  DWORD bytes[kPresetSnapshotSlots];
};

// One of the two page-layout snapshots a print job takes before it fits the output paper to
// the region or reduces a large paper: the three settings as the user chose them.
struct PageLayoutSlot {
  DWORD taken;
  LONG outPaperSize;
  LONG funcSelectScale;
  LONG scaleType;
};
constexpr int kPageLayoutSlots = 2;  // 0: region fit, 1: large paper

// Bits of the work area's once-per-context state word, cleared when the modules are created.
constexpr DWORD kStateWorkItemsLoaded = 0x1;  // the INI-kept work items were loaded

struct ContextWorkArea {
  BYTE* undoImages[3];
  DWORD docPropsMode;  // fMode of the last document-properties call
  SHORT ruleStackTop;
  void* ruleStack;
  DWORD modifiedFlag;
  WORD contextKind;  // creation flags & 0xFF
  WCHAR languageCode[kLanguageCodeChars];
  WCHAR driverName[kDriverNameChars];
  WCHAR modelsEntry[kModelsEntryChars];
  WCHAR scratchText[kScratchTextChars];  // also the help-file name while its language is found
  WCHAR userIniPath[kUserIniPathChars];
  WCHAR printerName[kPrinterNameChars];  // with server; connection names rewritten; cache key
  WCHAR sectionBuffer[kSectionBufferChars];
  DWORD changeState[4];  // current image, then the three undo images
  void* pendingFontTable;
  DWORD settingsFileStatus;
  WCHAR driverIniPath[kDriverIniPathChars];
  WCHAR driverDirectory[kDriverDirectoryChars];
  DWORD mergeState;
  const void* itemCache[kItemCacheSlots];
  HANDLE interfaceGdiObjects[2];
  SHORT defaultPaperSize;  // 1 Letter, 9 A4
  SHORT defaultUnitInch;   // 1 inch, 0 metric
  SHORT localeCode;        // 1, 2, 5 or 0
  BYTE* savedImage;
  JobCredentialBinding jobCredential;
  void* apiState;          // the KOLTDrv API's ApiStateBlock
  void* interfaceSession;  // the interface DLL's sheet and dialog state, opaque here
  void* chapterEntries;
  DWORD contextStateFlags;
  DWORD mutexUseFlag;
  DWORD adminCheckFlag;
  DWORD modeWord;
  void* moduleInstances;
  BYTE colourMatchingValues[kColourMatchingSelections];
  BYTE colourMatchingFlags;
  BYTE* defaultImage;
  DWORD modelFlags;
  LONG connectionState;  // 0 unknown, 1 client connection, 2 not
  LONG attributesCached;
  DWORD attributes;
  DRIVER_INFO_3W* driverInfo;    // the caller's block copied at creation, or null
  PRINTER_INFO_2W* printerInfo;  // the caller's block copied at creation, or null
  WCHAR plainPrinterName[kPrinterNameChars];
  WCHAR csrPrinterName[kPrinterNameChars];
  FreeSizeSlot freeSizes[kFreeSizeCacheSlots];
  WORD signedEditItem;  // the signed position setting whose text is being edited, or 0
  PresetSnapshotTable presetSnapshots;
  // Printer-data values up to this size are read here by the device store, without allocation.
  BYTE storeScratch[kStoreScratchBytes];
  DWORD dialogAcceptedFlag;  // the interface's custom-size dialog was closed with OK
  // Entries the chapter array holds (it grows when wdmChapterMax rises and never shrinks; 0
  // while there is no array), and wdmChapterNum as it was before the last delete or clear.
  DWORD chapterCapacity;
  DWORD previousChapterCount;
  PageLayoutSlot pageLayoutSlots[kPageLayoutSlots];
  // Condition 855 re-derives the paper settings, whose checks may run a rule that reads 855
  // again. While one read of it is under way (busy), another answers the value the first one
  // started from instead of re-deriving, so the reads cannot nest without end.
  DWORD resolutionCheckBusy;
  LONG resolutionCheckAtStart;
};
