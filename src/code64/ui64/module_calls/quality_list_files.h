// The interface side of the per-user list of quality sets: entries appended, their files saved
// with or without the name, the installed companion's name read, and the whole list rewritten.
// Loading and saving one entry by key or index is the common library's (persistence/lists).
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// What QualityEntryKeyName builds.
enum : int { kQualityKeyPath = 0, kQualityKeyName = 1 };
// Characters of a quality set's name as the lists read it.
constexpr DWORD kQualityNameChars = 260;

// Appends an entry: "QualityList<QualityCount>" = path and its "Name" = name, then the count
// raised; 1 when all three were written.
int AppendQualityEntry(PrinterContext* context, const WCHAR* path, const WCHAR* name);
// AppendQualityEntry with name, or "NoName" for a null name (an empty name stays empty). The
// per-user INI and the index are the caller's record of where the entry goes; 1.
int AddDefaultQualityEntry(const WCHAR* userIni, const WCHAR* path, const WCHAR* name, int index,
                           PrinterContext* context);
// "qualityname" of section of the quality file into name (kQualityNameChars); 1 when not empty.
int ReadQualityFileName(const WCHAR* qualityFile, const WCHAR* section, WCHAR* name);
// "QualityList%d" for index, followed by "Name" for kind kQualityKeyName, into key (capacity
// characters); key, or null when it does not fit.
WCHAR* QualityEntryKeyName(WCHAR* key, DWORD capacity, int index, int kind);
// "QualityCount" = "0"; 1 when written.
int ResetQualityCount(PrinterContext* context);
// The quality items saved into the file under key, then the key's "Name" from wdmUserSetName;
// the save's answer.
int SaveQualityFileWithName(PrinterContext* context, const WCHAR* key);
// wdmUserSetName from the "qualityname" of the language section of the entry's installed
// companion (the "rsq" of its per-user copy); 1 when a name was read.
int ReadQualityCompanionName(PrinterContext* context, const WCHAR* key);
int ReadQualityCompanionNameByIndex(PrinterContext* context, int index);
// Every entry's file rewritten from its companion and itself, the settings unchanged
// afterwards; 1 when the settings could be kept aside.
int ResaveQualityEntries(PrinterContext* context);
// The quality items saved as set slot, with wdmUserSetName as its name. A slot without a listed
// file, or whose file is not in the user settings folder, gets a new file of the user's, listed
// with the name, and the count raised to cover it. The save's answer, 0 when nothing was
// written.
int SaveQualityIntoSlot(PrinterContext* context, int slot);
