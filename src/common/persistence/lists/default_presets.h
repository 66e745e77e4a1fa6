// The default configuration presets delivered with the driver: an installer list names
// settings files ("rsd") that become presets, each user gets an installed copy ("rsr") in the
// per-user data folder, and a rebuild brings a user's preset list in line with the list.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Flags of InstallDefaultConfigPresets.
enum : DWORD {
  kPresetInstallAdd = 0x1,          // add the listed files to the preset list
  kPresetInstallCopy = 0x2,         // put each installed copy in place
  kPresetInstallRefresh = 0x10,     // refresh each installed copy from its file
  kPresetInstallDelete = 0x20,      // delete each installed copy
  kPresetInstallChecked = 0x40,     // add only files that pass the driver, condition and key tests
  kPresetInstallRebuild = 0x80,     // keep the list; add only files it lacks, never the first
  kPresetInstallFirst = 0x100,      // first installation: no duplicate test, mark the list done
  kPresetInstallKeepCopy = 0x1000,  // with 2: an existing installed copy stays as it is
};

// Characters of the texts the installer list and its files hold (259 and a terminator).
constexpr DWORD kPresetTextChars = 260;
// Characters of a preset's name and comment in a rebuild record.
constexpr DWORD kPresetRecordTextChars = 513;

// One listed preset while the list is rebuilt: 1547 UTF-16 characters.
struct PresetRecord {
  WCHAR rsdName[kPresetTextChars];  // the listed file's name with the extension "rsd"
  WCHAR path[kPresetTextChars];     // the listed file
  WCHAR name[kPresetRecordTextChars];
  WCHAR comment[kPresetRecordTextChars];
  WORD drop;  // 1: the rebuild leaves the preset out
};
static_assert(sizeof(PresetRecord) == 1547 * sizeof(WCHAR));

// The most "Deficonfiles%u" entries an installer section lists.
constexpr UINT kMaxDefaultFiles = 0xFFFE;

// Installs the files "Deficonfiles%u" of section in the installer list installerIni names, as
// flags say; records (count of them) are the presets a rebuild keeps, for the duplicate test.
// 1 when there was nothing to do or the last copy succeeded; 0 when the per-user INI is not
// a drive path.
int InstallDefaultConfigPresets(const WCHAR* installerIni, const WCHAR* section, DWORD flags,
                                PrinterContext* context, DWORD recordCount, const PresetRecord* records);
// Drops the presets that are no longer valid, keeps the others in their order and adds the
// default files the list lacks. With ask (koltui) a drop is confirmed first. The
// installation's answer; 0 when the installer list is missing or incomplete, or the drop was
// cancelled, with the list unchanged.
int RebuildPresetList(PrinterContext* context, int ask);
// 1 when the settings file loaded as a preset raises no alert of the preset control; the
// settings are as before afterwards.
int IsPresetFileUsable(const WCHAR* path, PrinterContext* context);
// 1 and the record's index when one of records names the same file (the first 8 characters
// of the file names, case ignored) or, under build feature bit 16, the same name (its first
// 36 characters).
int FindPresetRecord(const WCHAR* rsrPath, const WCHAR* name, DWORD count, const PresetRecord* records,
                     DWORD* outIndex);
// "setname" and "setcomment" of the file's section into name and comment (kPresetTextChars
// each); 1 when the name is not empty.
int ReadPresetNameAndComment(const WCHAR* file, const WCHAR* section, WCHAR* name, WCHAR* comment);
// One value of at most 259 characters into dst (kPresetTextChars); 0 for a null argument or
// an empty value.
int ReadIniText(const WCHAR* file, const WCHAR* section, const WCHAR* key, WCHAR* dst);
// The value as decimal text; 1 when written.
int WriteIniInt(const WCHAR* file, const WCHAR* section, int value, const WCHAR* key);
// "DefaultRst" of the user-list section of the per-user INI into dst (kPresetTextChars); 1 when
// not empty, 0 when the per-user INI is not a drive path.
int GetDefaultRstPath(WCHAR* dst, PrinterContext* context);
// 1 when the printer section of the per-user INI's copy in the data folder holds a non-empty
// "BatchInstRst".
int HasBatchInstRst(PrinterContext* context);
