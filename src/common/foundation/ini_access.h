// Every INI entry of the system is read and written through these three, with the same
// section rule (brackets become commas) and a flush after every write.
#pragma once
#include <cstddef>

#include "winsub/types.h"

// Section names hold at most this many characters; a longer one is refused (reads give
// the default, writes write nothing), never cut into another section's name.
constexpr int kIniSectionChars = 260;

// A default of IniGetInt that none of the keys read with it stores: the answer of a missing key.
constexpr UINT kIniMissing = 32767;

UINT IniGetInt(const WCHAR* section, const WCHAR* key, INT defaultValue, const WCHAR* file);
DWORD IniGetString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultText, WCHAR* target,
                   DWORD capacity, const WCHAR* file);
BOOL IniPutString(const WCHAR* section, const WCHAR* key, const WCHAR* text, const WCHAR* file);

// Whether a read would give the value text (length characters) back changed: reads drop the
// blanks at a value's ends and one pair of quotes (double or single) around it.
bool IniReadDropsEdges(const WCHAR* text, size_t length);
// The value to write for text so that a read gives it back unchanged: such a text is written
// inside one more pair of quotes. False when out (capacity characters with the terminator)
// cannot hold it.
bool IniValueKeepingText(const WCHAR* text, WCHAR* out, DWORD capacity);

// A gather of key writes held in memory for one write per section (the section batch of the
// persistence layer sets it). put answers true when it kept the write; find answers 1 with the
// kept value, -1 for a kept delete, 0 when the key is not kept. Sections come sanitised.
struct IniGather {
  bool (*put)(const WCHAR* section, const WCHAR* key, const WCHAR* text, const WCHAR* file);
  int (*find)(const WCHAR* section, const WCHAR* key, const WCHAR* file, const WCHAR** value);
};
void SetIniGather(const IniGather* gather);
