// The device settings store: stored settings in printer data and INI files, as context
// creation and destruction and the language lookups call it.
//
// Device items (storage class 2, storage kind 1) live in the printer's data, one value per
// item; items of storage kind 2 are keys of the per-user INI. Every load and save pass holds
// the global mutex; the single-item functions take no lock, their callers hold it.
#pragma once
#include "kolt/option_item.h"
#include "kolt/relay_records.h"
#include "persistence/settings_files/ini_codec.h"
#include "winsub/windows.h"

struct PrinterContext;
struct FontSubstitutionRow;

// ---- Entry points ----------------------------------------------------------------------------

// The load of stored settings at context creation: every stored item and the font lists, then
// the per-user device results carried over into printer data where it may be written; 1.
int LoadPrinterSettings(PrinterContext* context);

// Selectors of LoadStoredSettings.
constexpr int kLoadAllStored = -1;  // every class and the three font lists
constexpr int kLoadWorkAndDocument = 1;
constexpr int kLoadDeviceAndFonts = 2;
// Loads the stored items the selector names (any other selector loads nothing); 1.
int LoadStoredSettings(HANDLE printer, int selector, PrinterContext* context);

// Storage classes of LoadDeviceItems and SaveDeviceItems (the descriptor's block), and the
// class that stands for all of them.
constexpr int kStorageClassAll = -1;
constexpr int kStorageClassDocument = 1;
constexpr int kStorageClassDevice = 2;
constexpr int kStorageClassWork = 3;
// Modes of the load pass and flags of the save pass.
constexpr DWORD kStoreModeModules = 2;       // the module-filtered INI pass (exactly 2)
constexpr DWORD kLoadThroughRelay = 0x10;    // printer data read through the server relay
constexpr DWORD kSaveExtendedDevice = 1;     // only the extended device items
constexpr DWORD kSaveCustomFunctions = 4;    // only wdmCustomFunc0 .. 31
constexpr DWORD kSaveAllItems = 0x80000000;  // changed or not
// The id group of the device items.
constexpr int kDeviceIdGroup = 5;

// The load pass over the item table for one storage class (or all); 1.
int LoadDeviceItems(HANDLE printer, PrinterContext* context, int storageClass, DWORD mode,
                    RelayBlock* relayBlock);
// LoadDeviceItems (mode 0, no relay block) of one class on the context's own printer.
void LoadItemsOfClass(PrinterContext* context, int itemClass);
// The save pass; a class-3 save with flags 0 then runs the module-filtered pass. 1 when every
// write succeeded; 0 with the first failed write's last error when any did not (the other
// items are still written).
int SaveDeviceItems(HANDLE printer, PrinterContext* context, int storageClass, DWORD flags);
// SaveDeviceItems (3, 0) then (1, 0); 1 when both stored everything, else 0.
int SaveWorkAndDocumentItems(HANDLE printer, PrinterContext* context);
// SaveDeviceItems (3, 2) on the context's own printer: its answer.
int SaveWorkItems(PrinterContext* context);

// 1 for an item of the device ids 10001..10434 that the device walks save (not in id group 5:
// the logging, font-list and authentication items); 0 for any other item or null.
int IsExtendedDeviceItem(const OptionItem* item);
// wdmCustomMediaDataNum := wdmCustomMediaMaxNum, and every custom media slot reset to
// quotation 1, an empty name and character set 0 (mapped values); 1.
int ResetCustomMediaSlots(PrinterContext* context);

// ---- One item --------------------------------------------------------------------------------

// Writes one item to the store its class and kind name; iniPath null means the per-user INI.
// Items no store keeps succeed without a write. 1 on success.
int WriteItemToStore(HANDLE printer, PrinterContext* context, OptionItem* item, const WCHAR* iniPath);
// One item from or to printer data, under its value name. 1 on success, and 1 without access
// for an item without a value name; a failed read leaves the item as it was.
int ReadItemFromPrinterData(HANDLE printer, PrinterContext* context, OptionItem* item, DWORD mode,
                            RelayBlock* relayBlock);
int WriteItemToPrinterData(HANDLE printer, PrinterContext* context, OptionItem* item);
// One item from or to an INI file, or, with a running position (reads: the lookup starts at
// the section position) or an output buffer (writes, with its fill offset), from or to an
// in-memory INI image. The
// path must begin with a drive letter and a colon; otherwise, or without a value name, 1
// without access. Reads answer 1 when a value was taken; writes 1 on success.
int ReadItemFromIni(PrinterContext* context, OptionItem* item, const WCHAR* iniPath,
                    const CHAR* sectionPosition, DWORD* position);
int WriteItemToIni(HANDLE printer, PrinterContext* context, OptionItem* item, const WCHAR* iniPath,
                   IniOutputBuffer* buffer, DWORD* fillOffset);

// Items kept together as one stored value: the lock word "rdmLockInfo" (10386..10417), the
// lock bytes "rdmLock000InfoBit" (10418..10425) and "rdmLock001InfoBit" (10426..10433), in
// printer data. 1 on success. A load whose group value is missing reads the members' old
// per-bit values and writes the group value once.
int LoadLockGroup(HANDLE printer, PrinterContext* context, OptionItem* head, DWORD mode,
                  RelayBlock* relayBlock);
int SaveLockGroup(HANDLE printer, PrinterContext* context, OptionItem* head);
// The group an item heads, or leads into: 1 when the item is the first of a lock group, 2 when
// it is another member, 0 otherwise.
int LockGroupRole(WORD settingId);
// The name an item's value is stored under: the group's name for the first item of a lock
// group and "rdmAction" for the first job action, null for the other members of a group or
// of the job actions, else the item's value name (null without one).
const WCHAR* StoredValueName(const OptionItem* item);
// The job actions 211..226 as the one decimal word "rdmAction" of the per-user INI. 1 when
// the value was read or written.
int LoadJobActions(PrinterContext* context, const WCHAR* iniPath);
int SaveJobActions(HANDLE printer, PrinterContext* context, const WCHAR* iniPath);

// ---- Printer data ----------------------------------------------------------------------------

// 1 when the call succeeds; 0 when any argument is null or zero.
int ReadPrinterData(HANDLE printer, void* buffer, DWORD bytes, const WCHAR* valueName);
int WritePrinterDataBinary(HANDLE printer, const void* data, DWORD bytes, const WCHAR* valueName);
int WritePrinterDataTyped(HANDLE printer, const void* data, DWORD bytes, DWORD type, const WCHAR* valueName);
// Reads at most bytes of a value into buffer, which is zero-filled first, so that a shorter
// value leaves zeros after its end. The spooler's result code; *stored (may be null) the
// value's size when it is known (also for ERROR_MORE_DATA), else 0.
DWORD ReadPrinterDataSized(HANDLE printer, void* buffer, DWORD bytes, const WCHAR* valueName, DWORD* stored);
// Printer data "HelpFileName" into buffer; 0 for a null buffer, a zero size or a failed read.
int GetHelpFileName(WCHAR* buffer, DWORD bytes, PrinterContext* context);

// ---- Font lists ------------------------------------------------------------------------------

// The device font list (10006/10007), the option font list (10008/10009) and the font
// substitution table (10004/10005) from printer data, seeded from the description image when
// the count value is absent. LoadFontLists answers 1 when all three loaded.
int LoadFontLists(HANDLE printer, PrinterContext* context);
int LoadDeviceFontList(HANDLE printer, PrinterContext* context);
int LoadOptionFontList(HANDLE printer, PrinterContext* context);
int LoadFontSubstitutionTable(HANDLE printer, PrinterContext* context);
// Pairs 1..count ("TTFontTable%d", "DevFontTable%d", or with kFontTableDefault the default
// pairs "TTFontDefTable%d", "DevFontDefTable%d") into 128-byte rows. 0 when any half is missing
// or not exactly 64 bytes; such a pair's halves are left empty and the walk goes on.
int ReadFontTable(HANDLE printer, FontSubstitutionRow* pairs, WORD count, DWORD flags);
// Empties the current image's substitution table: its count 0 and its block freed unless an
// undo image or the pending table still holds it.
void ReleaseFontSubstitutionTable(PrinterContext* context);

// Flags of the font-list saves.
constexpr DWORD kFontListFromImage = 1;        // the description image's list, not the items
constexpr DWORD kFontListUnlessUnchanged = 2;  // no write when the saved image holds the same
constexpr DWORD kFontTableDefault = 0x100;     // the default substitution table
// Records are written before the count that names them, so a count never names records that
// are not stored. 1 on success; 0 without a list or when a write failed.
int SaveDeviceFontList(HANDLE printer, PrinterContext* context, DWORD flags);
int SaveOptionFontList(HANDLE printer, PrinterContext* context, DWORD flags);
int SaveFontSubstitutionTable(HANDLE printer, PrinterContext* context, DWORD flags);
// Writes count pairs and then the count ("LastFontTableNum", or with kFontTableDefault the
// default table and "DefFontTableNum"); a current table then runs the variant's
// afterFontTableWrite. 1 when every write succeeded.
int SaveFontTable(HANDLE printer, const FontSubstitutionRow* pairs, WORD count, DWORD flags);
// Frees the heap font lists of the current settings image (the counts are left); 1, also
// without a settings image.
int FreeFontTables(PrinterContext* context);

// ---- Other stored values ---------------------------------------------------------------------

// Fills the work area's custom-size cache from the per-user file once per context.
void LoadAllFreeSizes(PrinterContext* context);
// Loads custom-size slot n (0-9) of the per-user file into wdmFreeSizeName .. Orient and the
// slot's own settings.
void LoadFreeSize(PrinterContext* context, int slot);

// ---- Per-user quality sets and settings files -------------------------------------------------

// Characters a per-user list key needs ("QualityList" and a number).
constexpr DWORD kUserListKeyChars = 32;
// "QualityList%d" for quality set n into buffer (capacity characters); the buffer, or null when
// the key does not fit.
WCHAR* QualityKeyName(WCHAR* buffer, DWORD capacity, int index);
// The user-list section of the per-user INI: the server-qualified printer name.
WCHAR* GetUserIniSection(PrinterContext* context);
// wdmUserSetName := the name kept for the quality set under key (key + "Name").
void ReadQualityEntryName(PrinterContext* context, const WCHAR* key);
// Loads the settings of mask from the settings file at path for printer; 1 when it loaded.
int LoadSettingsFile(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context);

// Test seam: a function told of every settings-file load before it runs, for the whole process;
// null removes it.
using SettingsFileLoadObserver = void (*)(HANDLE printer, const WCHAR* path, DWORD mask,
                                          PrinterContext* context);
void ObserveSettingsFileLoads(SettingsFileLoadObserver observer);
// Applies user quality set n (0-7, or 128) of the per-user file to the settings.
void LoadQualityEntry(PrinterContext* context, int entry);
// Reads the current stamp of the per-user file into the stamp settings.
void ReloadCurrentStamp(PrinterContext* context);
// The user-code defaults of the installer INI, when their switch is on; 1.
int LoadUserCodeIfEnabled(PrinterContext* context);
