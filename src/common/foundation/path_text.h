// File-name and extension parts of wide paths. A path's file-name part is the text after
// its last backslash; its extension is the text after the last '.' of that part.
#pragma once
#include "winsub/types.h"

// 1 for "X:\..." or a path beginning with two backslashes; 0 for anything else or null.
int IsAbsolutePath(const WCHAR* path);
const WCHAR* FileNamePart(const WCHAR* path);
const WCHAR* FileExtensionPart(const WCHAR* path, int* length);
const WCHAR* FileBaseNamePart(const WCHAR* path, int* length);
int HasShortExtension(const WCHAR* path);
int HasShortExtensionFlag(const WCHAR* path);
// Copies source to target with its extension replaced (appended when the file name has
// no '.'). 0 for a null pointer, an empty source, or a result that does not fit in
// capacity characters (the target is then empty). Target and source may be one buffer.
int ReplaceExtension(WCHAR* target, const WCHAR* source, const WCHAR* extension, int capacity);
int MakeRsqFileName(WCHAR* target, const WCHAR* source, int capacity);
// Replaces every '[' and ']' of a section name by ',' in place, so that a printer name
// holding brackets still names one INI section.
WCHAR* SanitizeIniSectionName(WCHAR* name);
