// Checks of the ANSI texts and paths that applications hand to the driver, the one cut of an
// ANSI text to a byte limit, and the probes that try a path on the file system. ANSI texts
// are in the active code page; a double-byte pair is always read, and cut, as one character.
#pragma once
#include <cstddef>

#include "winsub/types.h"

// Copies at most maxBytes bytes of source into destination (which holds maxBytes + 1) and
// terminates it, never leaving the lead byte of a pair without its trail byte. Returns the
// number of bytes copied; a null source copies nothing. Every "at most n bytes" copy of ANSI
// text uses this.
size_t CopyAnsiAtMost(CHAR* destination, const CHAR* source, size_t maxBytes);

// 1 when value may follow a lead byte of the double-byte code page as its trail byte. No
// trail byte of any double-byte code page is a quote, a control character or DEL; a code page
// the table does not know takes any byte from 0x40 but DEL.
int IsDbcsTrailByte(UINT codePage, BYTE value);

// 1 when every character is an ASCII digit or letter; the empty text gives 1, null 0.
int IsAlphanumericText(const CHAR* text);
// 0 for null, or when a single-byte character is one of / : ; , * ? " < > | or (unless
// allowBackslash) a backslash; a trail byte of a pair is never such a character.
int isValidPathChars(const CHAR* text, int allowBackslash);
int isValidFileName(const CHAR* text);
// A leading "X:" is skipped, then the characters are checked with backslashes allowed.
int isValidPath(const CHAR* text);
// The text after the last backslash (the text itself without one); null for null.
const CHAR* fileNamePartA(const CHAR* text);
// The text after the last dot of the file-name part, with its length; the whole text and
// length 0 when the text has no backslash, or the file-name part is empty or has no dot.
const CHAR* extensionPartA(const CHAR* text, int* length);
// A valid path with a folder, a valid file name and the extension "rpo" (any case).
int isValidOverlayPath(const CHAR* text);
// 1 when the single-byte character occurs outside double-byte pairs.
int containsCharDbcs(const CHAR* text, CHAR character);
int isKindOneToThree(int value);

// The short form of path into destination (260 characters). A file that is missing is
// created for the question (with its folder, one level, when that is missing too) and
// removed again, so nothing is left behind. 1 when destination holds the name, else 0
// (destination is then empty).
int getShortPathForFile(const WCHAR* path, WCHAR* destination);
// 1 when path can be written: a missing file is created (with its folder, one level) and
// removed again. output (optional, 260 bytes) receives the full path.
int probeWritableFile(const CHAR* path, CHAR* output);
