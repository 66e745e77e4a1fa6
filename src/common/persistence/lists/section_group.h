// A group of keys that is stored as one unit in a section holding other keys too (a list and
// its count): the whole section is written by one call, so a process killed at any moment
// leaves the old group or the new one, never a mix.
#pragma once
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
// lines. Under the global mutex nobody else writes in between. 1 when written.
int ReplaceSectionGroup(const WCHAR* file, const WCHAR* section, const SectionLines* lines,
                        SectionGroupKey inGroup);
