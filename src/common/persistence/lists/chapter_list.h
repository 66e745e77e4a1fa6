// The chapter list as the work area and the INI files keep it: the document's chapter list
// as an array of ChapterEntry records in the work area, kept in INI files as numbered keys.
// The chapter module (modules/chapter_module.h) edits the list; settings-file saves carry it.
//
// The array holds wdmChapterMax + 1 entries (the last stays empty); it is made on first use,
// grows when wdmChapterMax rises, never shrinks, and every walk over it is bounded by what it
// holds. A negative wdmChapterMax counts as 0.
#pragma once
#include "kolt/chapter_entry.h"
#include "winsub/windows.h"

struct IniOutputBuffer;
struct PrinterContext;

// The last page an entry may name.
constexpr LONG kLastChapterPage = 32767;
// The passes of a settings file (its mask): load, save, presets, language section.
constexpr uint64_t kFileLoad = 1, kFileSave = 2, kFilePresets = 4, kFileLanguage = 8;

// ---- The array ----------------------------------------------------------------------------

// Entry index of the array, or null when index < 0, index >= wdmChapterNum or there is no
// memory for the array.
ChapterEntry* GetChapterEntry(PrinterContext* context, int index);
// Entries the array holds now (0 before its first use); a copy of this many entries is a
// whole chapter array.
DWORD GetChapterCapacity(PrinterContext* context);

// ---- Keys of the INI files ------------------------------------------------------------------

enum : int {
  kChapterKeyPage = 1,
  kChapterKeyTray = 2,
  kChapterKeyKind = 3,
  kChapterKeyPrint = 4,  // also any other kind
  kChapterKeyRange = 5,
};
// Characters a chapter key needs.
constexpr DWORD kChapterKeyChars = 32;
// Read flag: the language section instead of the printer's.
constexpr DWORD kChapterReadLanguageSection = 8;

// "wdmChapterPage%d" and the others for entry index (the number is index + 1) into buffer of
// capacity characters; the buffer, or null when the key does not fit.
WCHAR* ChapterKeyName(WCHAR* buffer, DWORD capacity, int index, int keyKind);
// The key of entry index in the printer's section (the language section with flag 8) of
// iniPath, or of the per-user INI when iniPath is null. A number is decimal text with an
// optional sign; a key that is missing, not a number or beyond 32 bits reads 0.
LONG ReadChapterInt(PrinterContext* context, int index, int keyKind, const WCHAR* iniPath, DWORD flags);
// The text of the key into text (kChapterRangeChars, always terminated; empty when missing).
WCHAR* ReadChapterText(PrinterContext* context, int index, int keyKind, const WCHAR* iniPath, DWORD flags,
                       WCHAR* text);
// Writes always go to the printer's section. 1 when written.
int WriteChapterInt(PrinterContext* context, int index, int keyKind, LONG value, const WCHAR* iniPath);
int WriteChapterText(PrinterContext* context, int index, int keyKind, const WCHAR* text,
                     const WCHAR* iniPath);

// Reads entries 0 .. wdmChapterNum - 1 and empties the rest up to wdmChapterMax; nothing
// when wdmChapterNum is 0. A page outside 1 .. 32767 reads as 0 (the end of the list).
// Answers wdmChapterNum.
int LoadChapterEntries(PrinterContext* context, const WCHAR* iniPath, DWORD flags);
// Writes the entries in use and wdmChapterNum (under its setting name) as one unit, in one
// section write that also drops the keys of entries beyond the count; an empty entry among
// them ends the list there (wdmChapterNum is lowered to its index). 1 when written, 0 when
// the write failed (or the count has no setting name).
int SaveChapterEntries(PrinterContext* context, const WCHAR* iniPath);

// ---- Helpers of the list's editors ----------------------------------------------------------

// wdmChapterMax as the list's capacity; a negative maximum counts as 0.
int ChapterMax(PrinterContext* context);
// wdmChapterNum, the entries in use, and its write.
int ChapterCount(PrinterContext* context);
void SetChapterCount(PrinterContext* context, int count);
void CopyChapterEntry(ChapterEntry* to, const ChapterEntry* from);
void EmptyChapterEntry(ChapterEntry* entry);
void CopyChapterEntries(ChapterEntry* to, const ChapterEntry* from, int count);
// A zero-filled block of count entries, or null.
ChapterEntry* AllocChapterEntries(int count);
// The array with room for wdmChapterMax + 1 entries, made or grown (by copying) as needed;
// null without memory. *max := the entries in use may reach (wdmChapterMax).
ChapterEntry* ChapterArray(PrinterContext* context, int* max);
// A run of decimal digits from *text, saturated at the largest LONG; false when there is no
// digit. *text moves past the digits.
bool ParseChapterDigits(const WCHAR** text, LONG* value);
// The text of a caller's range field, which need not be terminated within its 16 characters.
void CopyChapterRange(WCHAR* to, const WCHAR* from);

// ---- The list in a settings-file save -----------------------------------------------------

// 1 when wdmChapterNum is a preset item.
int ChapterCountIsPresetItem(PrinterContext* context);
// The chapter list in a settings-file save: 1 when a save of mask carries it (a plain save,
// or a preset save when wdmChapterNum is a preset item), else 0.
int ChapterListGoesWithFile(PrinterContext* context, DWORD mask);
// Lowers wdmChapterNum to the first empty entry in use, before the walk writes the count;
// the number of entries a save stores.
int EndChapterListAtEmptyEntry(PrinterContext* context);
// Appends the stored entries' keys to the section a settings-file save builds, so that the
// list is written with the count in the file's one section write. 0 when the buffer cannot
// grow.
int AppendChapterFileKeys(PrinterContext* context, IniOutputBuffer* buffer, DWORD* fill);
