// The device settings store: stored settings in printer data and INI files, as context
// creation and destruction and the language lookups call it.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The load of stored settings at context creation; 1.
int LoadPrinterSettings(PrinterContext* context);
// Frees the heap font lists of the current settings image (the counts are left); 1, also
// without a settings image.
int FreeFontTables(PrinterContext* context);
// Printer data "HelpFileName" into buffer; 0 for a null buffer, a zero size or a failed read.
int GetHelpFileName(WCHAR* buffer, DWORD bytes, PrinterContext* context);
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
// Saves the settings of mask into the settings file at path for printer; 1 when saved.
int SaveSettingsFile(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context);
