// The in-memory INI codec of the settings files: a whole INI file read once and its keys
// looked up from memory, and a section's lines built in memory to be written in one call.
//
// An image is the file's bytes followed by one zero byte, read as ANSI text in the active
// code page; lines end with LF (a CR before it ends the value). A zero byte ends the text,
// so nothing after a stray NUL is ever read. A file that begins with a UTF-16LE byte-order
// mark (as the profile functions keep such files) is converted to ANSI when it is read.
#pragma once
#include "winsub/types.h"

// The image of a file named by a drive path ("X:..."); null for any other path or when
// ReadIniImage fails. Freed with FreeIniImage.
CHAR* IniImageFromPath(const WCHAR* path);
// Opens the file for reading (others may read), creating it empty when it is missing,
// and answers a heap block of its bytes and one zero byte; null when the open, the
// allocation or the read fails, or fewer bytes than the file's length were read.
CHAR* ReadIniImage(const WCHAR* path);
// Frees an image (null allowed); 1.
int FreeIniImage(CHAR* image);

// The first byte after the line "[section]" (name compared without regard to ASCII case,
// double-byte characters exactly), or null when the image has no such section.
const CHAR* SeekIniSection(const WCHAR* section, const CHAR* image);

// Looks key up in the section that begins at sectionPosition, starting at *position (an
// offset from sectionPosition that the caller keeps between lookups, starting with 0) and
// wrapping once to the section's start, so that keys read in file order cost one pass.
// A key matches only at the start of a line, without regard to case, directly followed by
// '='. Found: dst gets the value (cut to dstChars - 1 whole characters) and *position the
// start of the line after it. Not found: dst gets defaultText cut to dstChars - 1
// characters, and *position is kept, or set to 0 when the lookup began at the section's
// end. A null sectionPosition sets *position to 0 and answers the default. Answers the
// length of dst in characters; 0 without writing anything for a null dst or position or
// a dstChars of 0.
DWORD FindIniKey(const WCHAR* key, const WCHAR* defaultText, WCHAR* dst, DWORD dstChars,
                 const CHAR* sectionPosition, DWORD* position);
// FindIniKey into 11 characters with an empty default: a non-empty value as a decimal
// number, else defaultValue.
int FindIniInt(const WCHAR* key, int defaultValue, const CHAR* sectionPosition, DWORD* position);

// The growing ANSI buffer that a section's lines are built in. Starts as {} and is given
// its first 32 KiB by the first line; the bytes after the fill offset are always zero.
struct IniOutputBuffer {
  CHAR* bytes;
  DWORD capacity;
};

// Appends "key=value\r\n" in the active code page at buffer->bytes + *fillOffset and
// advances *fillOffset past it, growing the buffer when the line does not fit. A value
// holding a line end is cut there, so that it cannot add lines of its own. An empty key
// appends nothing and answers 1. 0 when any argument is null or the buffer cannot grow
// (nothing appended); 1 otherwise.
int AppendIniKey(DWORD* fillOffset, const WCHAR* key, const WCHAR* value, IniOutputBuffer* buffer);
// Frees the buffer's bytes and empties it.
void FreeIniOutputBuffer(IniOutputBuffer* buffer);

// Turns length characters of text, lines ended by CR, LF or CRLF, in place into the
// NUL-separated strings WritePrivateProfileSectionW takes: each run of line ends becomes
// one NUL, and line ends before the first line are dropped, so that an empty line cannot
// end the block early. Answers the characters written; the caller adds the final NUL.
DWORD ToProfileSectionBlock(WCHAR* text, DWORD length);
