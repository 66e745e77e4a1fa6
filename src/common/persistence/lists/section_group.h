// A group of keys that is stored as one unit in a section holding other keys too (a list and
// its count): the whole section is written by one call, so a process killed at any moment
// leaves the old group or the new one, never a mix.
#pragma once
#include "foundation/ini_access.h"
#include "winsub/windows.h"

// "key=value" lines built in memory, NUL-separated as the section write takes them.
struct SectionLines {
  WCHAR* text;
  DWORD fill;
  DWORD capacity;
};

// Appends "key=value"; false when the buffer cannot grow (nothing appended).
bool AppendSectionLine(SectionLines* lines, const WCHAR* key, const WCHAR* value);
void FreeSectionLines(SectionLines* lines);

// Whether a key (length characters, not terminated) belongs to the group being replaced.
using SectionGroupKey = bool (*)(const WCHAR* key, DWORD length);

// Writes the section (brackets turned into commas) of file in one section write: the lines it
// holds now whose key neither belongs to the group nor is among the new lines, then the new
// lines. Under the global mutex nobody else writes in between. 1 when written, or without a
// write when the section already reads as the write would leave it; 0 with the last error set
// (a section too large to be read back whole: ERROR_FILE_TOO_LARGE).
int ReplaceSectionGroup(const WCHAR* file, const WCHAR* section, const SectionLines* lines,
                        SectionGroupKey inGroup);

// Key writes of a save pass gathered per section, so that each section is written once: a
// large INI is then replaced once per section, not once per key.
struct SectionBatchEntry {
  WCHAR name[kIniSectionChars + 1];
  SectionLines lines;
  SectionLines deletes;  // "key=" of each key the write removes
};
struct SectionBatch {
  SectionBatchEntry* sections;
  DWORD count;
  DWORD capacity;
};

// Gathers "key=value" for section, replacing a value gathered before for the same key; a null
// value gathers the key's delete. False when the section name is too long or memory runs out
// (nothing gathered).
bool BatchSectionKey(SectionBatch* batch, const WCHAR* section, const WCHAR* key, const WCHAR* value);
// Writes each gathered section with ReplaceSectionGroup, then empties the batch. 1 when every
// section was written; otherwise 0 with the first failure's error (a section too large to be
// read back whole: ERROR_FILE_TOO_LARGE).
int WriteSectionBatch(SectionBatch* batch, const WCHAR* file);
void FreeSectionBatch(SectionBatch* batch);

// Gathers every key write into file made on this thread through IniPutString or a section
// group write, until EndSectionGather writes each gathered section once; reads through
// IniGetString and IniGetInt see the gathered values meanwhile. A pass that writes many keys
// of a large INI then replaces the file once per section, and a process killed before the end
// leaves the file as it was. A few files may be gathered at once; false (not gathered) for a
// null or empty path or one file too many.
bool BeginSectionGather(const WCHAR* file);
// Writes the gathered sections of every gathered file and closes the gathers: 1 when all were
// written, else 0 with the first failure's error.
int EndSectionGather();
// Whether file's key writes on this thread are being gathered.
bool IsSectionGathered(const WCHAR* file);
