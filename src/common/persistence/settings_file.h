// Settings files: the item walk and the device-item ranges that write the printer's settings
// into an INI section and read them back, the header and lock checks of a load, the whole
// load and save, and the conditions, paths and copies of delivered files. The settings core
// reaches the walks for the default section of the per-user INI.
#pragma once
#include "kolt/settings_file.h"
#include "persistence/settings_files/ini_codec.h"
#include "winsub/windows.h"

struct PrinterContext;
struct OptionItem;

// Settings-file mask bits the default section uses.
constexpr DWORD kSettingsFileLoad = 0x1;
constexpr DWORD kSettingsFileSave = 0x2;
// Flags of an item range: read, write, and the log-code items left out.
constexpr DWORD kItemRangeRead = 0x1;
constexpr DWORD kItemRangeWrite = 0x2;
constexpr DWORD kItemRangeSkipLogCode = 0x8;

// ---- Walks -------------------------------------------------------------------------------------

// The item walk over the section the context's printer name names in the INI at path; the
// mask says load or save and which items. 0 when the walk could not run or a write failed.
int SerializeItems(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context);
// The device-item walk over settings first..last; 0 for a path that is not a drive path or
// when a read or write failed.
int SerializeDeviceItems(const WCHAR* path, DWORD mask, PrinterContext* context, DWORD first, DWORD last);
// Reads (or, with kItemRangeWrite, writes) the items first..last under their setting names in
// section of the INI at path; keyBuffer holds 261 characters. 0 when a read or write failed.
// A write merges its keys into the section in one section write, the section's other keys kept.
int WriteItemRange(const WCHAR* path, DWORD flags, PrinterContext* context, const WCHAR* section,
                   WCHAR* keyBuffer, DWORD first, DWORD last);
// The device items 10004..10434 and 1495..1585 in "KOLTPrnSection" of path, or with
// kDeviceListInDataFolder of "QV71N855.txt" in the data folder. 1 when every item was done.
int SaveDeviceItemsList(const WCHAR* path, DWORD flags, PrinterContext* context);
int WriteDeviceItemSections(const WCHAR* path, DWORD flags, PrinterContext* context, const WCHAR* section);
// 1 for a setting a plain load may take from a file.
int IsLoadableItem(DWORD settingId);

// ---- Header and locks --------------------------------------------------------------------------

// Appends the header keys ("RstVersion" only with versionOnly) to the output buffer at
// *position; 0 when a line cannot be appended.
int WriteSettingsHeader(const WCHAR* path, IniOutputBuffer* buffer, PrinterContext* context,
                        const WCHAR* section, DWORD* position, int versionOnly);
// Checks the header of the section at sectionImage on a load (loose: hundreds of the version,
// else the whole version) and writes it into outBuffer on a save. 0 when the file does not match.
int CheckSettingsHeader(const WCHAR* path, const WCHAR* section, DWORD mask, int warn,
                        PrinterContext* context, const CHAR* sectionImage, IniOutputBuffer* outBuffer,
                        DWORD* position, int loose);
int IsSameVersionHundreds(DWORD a, DWORD b);
// "RstOSKind" of the printer section, 0xFFFF when missing.
DWORD ReadRstOSKind(const WCHAR* path, PrinterContext* context);
// 1 when every locked setting's value in the section equals the current one.
int CheckLockedSettings(PrinterContext* context, const WCHAR* path, const WCHAR* section, DWORD mask);

// ---- Load and save -----------------------------------------------------------------------------

// LoadSettingsFile is declared in persistence/device_store.h.
// Saves the settings of mask into the file at path; the device-item walk's result, and 0 when
// the item walk failed.
int SaveSettingsFile(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context);

// ---- Conditions, paths and copies --------------------------------------------------------------

// 1 when the file's condition groups hold (also without any, or without the description node).
int EvalConditionOptions(const WCHAR* path, PrinterContext* context);
// Reads one term of a condition and the operator after it; the characters consumed. nameOut
// holds nameChars characters; a longer name is cut.
int ScanConditionToken(const WCHAR* text, WCHAR* nameOut, DWORD nameChars, int* negatedOut, int* andOut);
int IsSettingsFileEnabledForDriver(const WCHAR* path, PrinterContext* context);
int IsSettingsFileAllowedByKey(const WCHAR* path, PrinterContext* context);
int AcceptSettingsFile(const WCHAR* path, PrinterContext* context);
// Flag of AddPresetIfAllowed: the file must pass the driver, condition and key tests.
constexpr DWORD kPresetAddChecked = 0x40;
int AddPresetIfAllowed(const WCHAR* iniPath, const WCHAR* file, const WCHAR* name, const WCHAR* comment,
                       DWORD flags, PrinterContext* context);
// 1 when the printer section of the file holds "RstVersion".
int HasSettingsHeader(const WCHAR* path, PrinterContext* context);
int ResolveConfigFilePath(WCHAR* path, DWORD capacity, int mode, PrinterContext* context);
int ResolveExistingConfigFile(WCHAR* path, DWORD capacity, PrinterContext* context);
int MakeRsdFileName(WCHAR* dst, const WCHAR* src, DWORD capacity);
int MakeDataFolderCopyName(WCHAR* dst, const WCHAR* src, DWORD capacity, DWORD flags,
                           PrinterContext* context);
int MakeRsqCopyName(WCHAR* dst, const WCHAR* src, DWORD capacity, PrinterContext* context);
// Copies the source file's conditions, items and "Readonly" into target; 0 for a missing source.
int CopySettingFileConditions(const WCHAR* target, const WCHAR* source, DWORD mask, PrinterContext* context);
