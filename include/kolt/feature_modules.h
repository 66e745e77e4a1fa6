// The feature-module table's row and the records its hooks exchange, shared by the common
// library and the deliverables' own module halves: a row of the table, the command codes the
// modules answer and the events they receive, each event with the parameter record its raiser
// passes. A module answers by writing the record's answer fields; the raiser reads them
// afterwards. Every field of a record is 8 bytes wide unless its type says otherwise. The
// record of event 29 belongs to the interface side's drawing code and comes with it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kolt/option_item.h"
#include "kolt/page_records.h"
#include "winsub/geometry.h"
#include "winsub/types.h"

struct PrinterContext;
typedef struct _devicemodeW DEVMODEW;

// ---- The table's row ----------------------------------------------------------------------

// Each hook answers 0 when a command, message or event is not its own; a non-zero answer ends
// the dispatch (for a control message: consumes it).
using ModuleCommandHook = int (*)(PrinterContext* context, WORD command, void* privateData);
using ModuleControlHook = int (*)(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                                  DWORD message, uint64_t wParam, uint64_t lParam, void* privateData);
using ModuleEventHook = int (*)(PrinterContext* context, DWORD event, void* params, void* privateData);

struct FeatureModuleEntry {
  int64_t privateSize;  // bytes of private data the module needs; 0 for none
  void* privateData;    // null in a static table; a zero-filled block in a context's copy
  ModuleCommandHook commandHook;
  ModuleControlHook controlHook;
  ModuleEventHook eventHook;
};
static_assert(sizeof(FeatureModuleEntry) == 40);
static_assert(offsetof(FeatureModuleEntry, privateData) == 8 &&
              offsetof(FeatureModuleEntry, commandHook) == 16 &&
              offsetof(FeatureModuleEntry, controlHook) == 24 &&
              offsetof(FeatureModuleEntry, eventHook) == 32);

// Every table has this many rows, in this order (the dispatch order): presets, stamps,
// quality sets and colour profiles, custom paper sizes, chapters and covers, printer
// options, font substitution, settings summary, setting locks, print type.
inline constexpr int kFeatureModuleCount = 10;
enum FeatureModuleRow : int {
  kModuleRowPresets = 0,
  kModuleRowStamps = 1,
  kModuleRowColourProfiles = 2,
  kModuleRowPaperSizes = 3,
  kModuleRowChapters = 4,
  kModuleRowPrinterOptions = 5,
  kModuleRowFontSubstitution = 6,
  kModuleRowSettingsSummary = 7,
  kModuleRowSettingLocks = 8,
  kModuleRowPrintType = 9,
};

// ---- Commands -----------------------------------------------------------------------------

// The codes the modules' data halves answer (the module in brackets); a command no module
// answers is dropped.
enum ModuleCommand : WORD {
  kModuleCommandProfileListFirst = 111,  // (2) colour-profile list editing, 111 to 124
  kModuleCommandProfileListLast = 124,
  kModuleCommandCopyCoverMediaFirst = 303,  // (4) copy one cover or slip-sheet media type, 303 to 307
  kModuleCommandCopyCoverMediaLast = 307,
  kModuleCommandCaptureLockedValues = 312,          // (8) the values administrator locks fix
  kModuleCommandSaveStamp = 327,                    // (1) save the current stamp into the list
  kModuleCommandApplyLockedHeaderFooterFont = 328,  // (8)
  kModuleCommandClampAdjustVertical = 329,          // (9) rdmAjstPosVer
  kModuleCommandClampAdjustHorizontal = 330,        // (9) rdmAjstPosHor
  kModuleCommandClampCutPosition = 331,             // (9) rdmCutPosAdjst
  kModuleCommandCopiesToSeparationCycle = 901,      // (9) dmCopies into rdmSeparationSheetCycle
  kModuleCommandResetSettingFirst = 10000,  // (8) one setting back to its default under the default lock
  kModuleCommandResetSettingLast = 11993,
};

// ---- Events -------------------------------------------------------------------------------

// Codes 19, 20, 31 and 50 are never raised.
enum ModuleEvent : DWORD {
  kModuleEventInstancesCreated = 1,    // no record
  kModuleEventInstancesDestroyed = 2,  // no record
  kModuleEventControlDisabledState = 3,
  kModuleEventBeforeDeviceItemSave = 4,
  kModuleEventBeforeDeviceItemLoad = 5,
  kModuleEventBeforeItemSerialize = 6,
  kModuleEventPictureLayer = 7,
  kModuleEventTrayHasRole = 8,
  kModuleEventDefaultChapterTray = 9,
  kModuleEventResetChapterTrays = 10,  // no record
  kModuleEventSettingsReplaced = 11,   // no record
  kModuleEventEnsureWorkItems = 12,
  kModuleEventAfterMerge = 13,  // no record
  kModuleEventControlSecretClick = 14,
  kModuleEventCopyProfileKeys = 15,
  kModuleEventDecorateString = 16,
  kModuleEventAcquireDeviceConfig = 17,
  kModuleEventAfterDeviceItemsLoad = 18,
  kModuleEventBeforeTrayMapping = 21,
  kModuleEventBidiResultsStored = 22,  // no record
  kModuleEventAfterDeviceItemsSave = 23,
  kModuleEventAfterSettingsFileSection = 24,
  kModuleEventPageButton = 25,
  kModuleEventSnapshotPushed = 26,    // no record
  kModuleEventSnapshotRestored = 27,  // no record
  kModuleEventPageApplied = 28,       // no record
  kModuleEventControlPicture = 29,
  kModuleEventResolutions = 30,
  kModuleEventPrintQualityRejected = 32,
  kModuleEventBins = 33,
  kModuleEventSubDialogCancelled = 34,
  kModuleEventSubDialogAccepted = 35,
  kModuleEventListChanged = 36,  // no record
  kModuleEventGraphicsJob = 37,  // no record
  kModuleEventEditShowValue = 38,
  kModuleEventEditStoreValue = 39,
  kModuleEventEditShowValueAgain = 40,
  kModuleEventEditStoreInternalValue = 41,
  kModuleEventClampInchSize = 42,
  kModuleEventSpinStoreValue = 43,
  kModuleEventDevmodeToInchSize = 44,
  kModuleEventInchSizeToDevmode = 45,
  kModuleEventEditLimits = 46,
  kModuleEventFreeSizeDialogApplied = 47,
  kModuleEventInstalledPrinterData = 48,  // no record
  kModuleEventInstallKind = 49,
  kModuleEventEditComparesText = 51,
  kModuleEventAfterDevmodeMerge = 52,
  kModuleEventSyncDerivedItems = 53,  // no record
  kModuleEventRegionSizeClass = 54,
  kModuleEventEditStoreInternalValueAgain = 55,
  kModuleEventPictureId = 56,
  kModuleEventDriverVersionText = 57,
  kModuleEventControlMessage = 58,
  kModuleEventLocksChanged = 59,          // no record
  kModuleEventBeforeLocksChanged = 60,    // no record
  kModuleEventLockedDefaultsStored = 61,  // no record
  kModuleEventLockedDefaultsKept = 62,    // no record
  kModuleEventBeforeSettingsExport = 63,
  kModuleEventAfterSettingsExport = 64,
  kModuleEventWantsDeviceQuery = 65,
  kModuleEventControlRefresh = 66,
  kModuleEventComboValueApplied = 67,
};

// 3: may a module decide a control's disabled state.
struct ControlStateEventParams {
  ControlRecord* control;  // the module may set its disabled state
  const PageRecord* page;
  uint64_t handled;
};
static_assert(sizeof(ControlStateEventParams) == 24);

// 4 and 5: one device item before it is written or read in mode 2.
struct DeviceItemEventParams {
  uint64_t mode;
  const OptionItem* item;
  uint64_t skip;
};
static_assert(sizeof(DeviceItemEventParams) == 24);

// 6: one item before a settings file loads or saves it.
struct SerializeItemEventParams {
  const OptionItem* item;
  uint64_t skip;
};
static_assert(sizeof(SerializeItemEventParams) == 16);

// 8: does a tray have a role (0 to 3).
struct TrayRoleEventParams {
  uint64_t trayFlags;
  uint64_t role;
  uint64_t answer;
};
static_assert(sizeof(TrayRoleEventParams) == 24);

// 9: record a default chapter tray.
struct ChapterTrayEventParams {
  uint64_t trayFlags;
  uint64_t trayValue;
  BYTE* roleMask;
};
static_assert(sizeof(ChapterTrayEventParams) == 24);

// 12: 1 on entry, the answer on return.
struct EnsureWorkItemsEventParams {
  uint64_t value;
};
static_assert(sizeof(EnsureWorkItemsEventParams) == 8);

// 14 and 66: a control of a page.
struct PageControlEventParams {
  const PageRecord* page;
  const ControlRecord* control;
};
static_assert(sizeof(PageControlEventParams) == 16);

// 15: copy the colour-profile list keys from one INI file to another.
struct CopyProfileKeysEventParams {
  const WCHAR* sourceIniPath;
  const WCHAR* targetIniPath;
  uint64_t keepExistingCount;
};
static_assert(sizeof(CopyProfileKeysEventParams) == 24);

// 16: a module may decorate the string of that id in place, within capacity characters.
struct DecorateStringEventParams {
  uint64_t stringId;
  WCHAR* text;
  uint64_t capacity;
};
static_assert(sizeof(DecorateStringEventParams) == 24);

// 17: acquire the device configuration now.
struct AcquireDeviceConfigEventParams {
  HWND parent;
  uint64_t result;
};
static_assert(sizeof(AcquireDeviceConfigEventParams) == 16);

// 18 and 23: after a load or save pass of device items.
// A module whose own writes of a save pass failed sets writeFailed to 1.
struct DeviceItemsPassEventParams {
  uint64_t storageClass;
  uint64_t mode;
  uint64_t writeFailed;
};
static_assert(sizeof(DeviceItemsPassEventParams) == 24);

// 21, 30, 33 and 65: a yes-or-no question; 0 until a module answers.
struct AnswerEventParams {
  uint64_t answer;
};
static_assert(sizeof(AnswerEventParams) == 8);

// 24: after a settings-file section was loaded or written.
struct SettingsFileSectionEventParams {
  uint64_t mask;
  const WCHAR* path;
};
static_assert(sizeof(SettingsFileSectionEventParams) == 16);

// 25: a button command of a page that the framework does not handle.
struct PageButtonEventParams {
  const PageRecord* page;
  const ControlRecord* control;
  uint64_t wParam;
};
static_assert(sizeof(PageButtonEventParams) == 24);

// 32: a print-quality candidate the public-field merge rejected; the value is in and out.
struct PrintQualityEventParams {
  DEVMODEW* devmode;
  const OptionItem* item;
  DWORD candidate;
};
static_assert(sizeof(PrintQualityEventParams) == 24);

// 34 and 35: a sub-dialog closed.
struct SubDialogEventParams {
  const PageRecord* page;
};
static_assert(sizeof(SubDialogEventParams) == 8);

// 49: an installation kind the worker does not handle itself.
struct InstallKindEventParams {
  uint64_t kind;
  uint64_t answer;
};
static_assert(sizeof(InstallKindEventParams) == 16);

// 52: after a DEVMODE merge.
struct MergeEventParams {
  uint64_t mergeFlags;
};
static_assert(sizeof(MergeEventParams) == 8);

// 54: the region's size class; it starts at 1 (the small size) and a module may raise it.
struct RegionSizeClassEventParams {
  uint64_t sizeClass;
};
static_assert(sizeof(RegionSizeClassEventParams) == 8);

// 7: the page picture of a layout control was drawn into the open picture cache; the stamp
// module lays its previews over it.
struct PageOverlayEventParams {
  const ControlRecord* control;
  int64_t paperWidth;  // 50 portrait, 68 landscape
  int64_t paperHeight;
  struct HDC__* target;  // the DC (HDC); null when the picture goes to the control's own window
  const RECT* rect;
  int64_t layoutRow;  // index of the page picture's layout row, 0 without one
};
static_assert(sizeof(PageOverlayEventParams) == 48);

// 56: the picture of a control; the answer stays 0xFFFF when no module picks one.
struct PictureIdEventParams {
  const ControlRecord* control;
  WORD pictureId;
  uint64_t answer;
};
static_assert(sizeof(PictureIdEventParams) == 24);

// 57: the driver version text (capacity 16 characters), offered for decoration.
struct DriverVersionTextEventParams {
  WCHAR* text;
  uint64_t capacity;
};
static_assert(sizeof(DriverVersionTextEventParams) == 16);

// 51 and 58: a question about a control (51: is the edit's text compared before it is
// rewritten; 58: a control message); 0 until a module answers.
struct ControlAnswerEventParams {
  const ControlRecord* control;
  uint64_t answer;
};
static_assert(sizeof(ControlAnswerEventParams) == 16);

// 63 and 64: before and after the settings files are exported to a path.
struct SettingsExportEventParams {
  const WCHAR* path;
};
static_assert(sizeof(SettingsExportEventParams) == 8);

// 42 and 67: a control (42: clamp the inch custom size; 67: a combo box now shows another
// value than the one applied).
struct ControlEventParams {
  const ControlRecord* control;
};
static_assert(sizeof(ControlEventParams) == 8);

// 38 to 41, 43 and 55: the value of a custom-size edit or spin, in or out (41 and 55 in
// 1/1200 inch).
struct ControlValueEventParams {
  const ControlRecord* control;
  uint64_t value;
};
static_assert(sizeof(ControlValueEventParams) == 16);

// 44 and 45: the public paper size of a DEVMODE and the inch custom size, one from the other.
struct DevmodeSizeEventParams {
  DEVMODEW* devmode;
  uint64_t handled;  // 45 only
};
static_assert(sizeof(DevmodeSizeEventParams) == 16);

// 46: the limits of a custom-size edit; valid is 1 when a module gave them.
struct EditLimitsEventParams {
  const ControlRecord* control;
  uint64_t maximum;
  uint64_t minimum;
  uint64_t valid;
};
static_assert(sizeof(EditLimitsEventParams) == 32);

// 47: a custom-size dialog page was accepted for a description node.
struct FreeSizeDialogEventParams {
  const PageRecord* page;
  const void* descItem;
};
static_assert(sizeof(FreeSizeDialogEventParams) == 16);
