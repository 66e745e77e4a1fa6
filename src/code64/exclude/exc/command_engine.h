// The command-base engine of the settings-check API: set lines read and written, commands
// looked up in the command table, values recorded into the handle and its settings, and the
// command text whose comparison with the caller's base gives the change list.
//
// Texts are ANSI and terminated. Every function takes null arguments as "nothing there".
#pragma once
#include <cstdint>

#include "exc/exclusive_handle.h"
#include "exc/text_buffer.h"
#include "kolt/description.h"
#include "kolt/model_records.h"
#include "kolt/pjl_records.h"

// Name and value buffers of a set line: tokens of at most 271 bytes and their terminator.
inline constexpr int kPjlTokenBytes = 272;

// Command-row flags of the finishing rows (none in the built-in table).
inline constexpr uint64_t kPjlSpecialRow = 0x10000;
inline constexpr uint64_t kPjlFinishingMask = 0x1FF00;
inline constexpr uint64_t kPjlFeedDirectionRow = 0x10100;
inline constexpr uint64_t kPjlPunchKindRow = 0x10200;
inline constexpr uint64_t kPjlPunchTypeRow = 0x10400;
inline constexpr uint64_t kPjlDuplexKindRow = 0x10800;
inline constexpr uint64_t kPjlDuplexTypeRow = 0x11000;

// Kind codes of ApplyPjlCommand, passed on to ComputeCommandChanges.
enum : int { kApplyPlain = 0, kApplyPunchType = 2, kApplyPunchKind = 3 };

// One further set line written after a value's line.
struct PjlExtraLine {
  const PjlExtraLine* next;
  const char* valueText;
  const char* name;
};

// ---- Set lines ---------------------------------------------------------------------------

// Reads one "@PJL SET name = value" line ending in CR LF into name and value (kPjlTokenBytes
// each). Bytes consumed with the CR LF; 0 at the end of the text; -1 for a syntax error,
// including a token longer than 271 bytes.
int ParseSetLine(const char* text, char* name, char* value);
// The value of the first line named name ("" when none; a line that does not parse ends the
// search). Answers the offset of that line (of the end when there is none).
int FindLineValue(const char* text, const char* name, char* value);
// As FindLineValue, answering whether a line named name was found.
bool FindNamedLine(const char* text, const char* name, char* value);
// Appends "@PJL SET name = value \r\n". 0, or -1 when the buffer cannot grow.
int AppendSetLine(TextBuffer* buffer, const char* name, const char* value);

// ---- Command table -----------------------------------------------------------------------

const TableVector<PjlCommandRow>* GetExcCommandTable();
// Test seam: the command rows the engine reads in place of the built-in table, for the
// whole process; null restores the built-in table.
void OverrideExcCommandTable(const TableVector<PjlCommandRow>* table);
// The value list of a PickOne or Boolean row, the range header of a Numeric row; else null.
const PjlValueList* PjlValuesOf(const PjlCommandRow* row);
const PjlRangeHeader* PjlRangeOf(const PjlCommandRow* row);
// The first row named name (a nameless row by its value rows' command names), when its class
// shares a bit with mask and an option-list row's installed-option chain holds.
const PjlCommandRow* FindPjlCommand(ExclusiveHandle* handle, const char* name, uint64_t mask);
const PjlCommandRow* FindPjlCommandById(DWORD settingId, uint64_t mask, PrinterContext* context);
// The setting whose command writes a recorded settingId that has none of its own; 0 when none.
DWORD GetCarrierSetting(DWORD settingId);
// The description item of the setting with that sub-key (an image address), or null.
const DescItem* FindDescItemBySubKey(PrinterContext* context, DWORD settingId, int subKey);

// ---- Records -----------------------------------------------------------------------------

bool IsRecorded(const ExclusiveHandle* handle, DWORD settingId);
// The recorded value; 0 for a setting that is not recorded.
int32_t RecordedValue(const ExclusiveHandle* handle, DWORD settingId);
// 0, or -1 for an id outside 1 to 744 or a handle without records.
int RecordSetting(ExclusiveHandle* handle, DWORD settingId, int32_t value);
// Records the value and writes it into the settings (ids up to 742); live also runs the
// setting's forcing rules and refreshes every record, and does nothing for an unchanged value.
void SetRecordedSetting(ExclusiveHandle* handle, DWORD settingId, int32_t value, int live);
int IsRecordedDifferent(const ExclusiveHandle* handle, DWORD settingId, int32_t value);
// Every recorded real setting takes its current value. -1 without records, else 0.
int RefreshRecordedValues(ExclusiveHandle* handle, int withPunchKind);
void RunSettingTransacts(PrinterContext* context, DWORD settingId);
// 0 when the four settings every base must set are recorded, else -1.
int HasRequiredCommands(const ExclusiveHandle* handle);
// The value a record keeps of a setting: text settings keep 0, as their text lives in the
// settings themselves.
int32_t RecordableValue(PrinterContext* context, DWORD settingId);

// ---- Applying commands -------------------------------------------------------------------

// Records the command's value (and its implied settings) and writes it into the settings;
// live 1 propagates each change through the rules. The kind code (kApply...).
int ApplyPjlCommand(ExclusiveHandle* handle, const PjlCommandRow* row, const char* name, const char* text,
                    int live);
const PjlValueRow* SelectValueRowByText(PrinterContext* context, const PjlCommandRow* row, const char* name,
                                        const char* text);
// Whether the printer's model takes the media command's value (every other row, and fallback
// rows, always): a media word whose medium the model lacks is taken as an unknown word, so no
// medium the sheets could not show is ever stored.
bool IsPjlValueOffered(PrinterContext* context, const PjlCommandRow* row, const PjlValueRow* value);
// The first value row that writes value: its own value or a fallback, with no implied setting
// that the records contradict (with a handle); null when none.
const PjlValueRow* PickValueRowByValue(const ExclusiveHandle* handle, const PjlCommandRow* row,
                                       int64_t value);
// The keyword (or, with wantName, the command name) of the value row that writes value:
// its size with terminator, copied to out when it fits capacity; 0 when none.
int SelectValueRowByValue(const ExclusiveHandle* handle, const PjlCommandRow* row, int64_t value,
                          int wantName, int capacity, char* out);

// ---- Command text and changes -------------------------------------------------------------

// The set lines of every recorded command in ascending setting id, then one counted NUL.
// -1 without records (or when the buffer cannot grow), else 0.
int BuildCommandText(TextBuffer* buffer, ExclusiveHandle* handle);
// The set lines of the new text that report a change against the base. 0, or -1 when the
// buffer could not take them all.
int DiffCommandText(TextBuffer* buffer, const char* base, const char* newText, const char* update);
// The base's lines rewritten with the new text's values. 0, or -1 when the buffer cannot grow.
int RebuildCommandBase(TextBuffer* buffer, ExclusiveHandle* handle, const char* base, const char* newText,
                       const char* update);
// Derives, rebuilds the command text, stores the change list and rewrites the base.
// 0 no changes, 1 change list pending, -1 allocation failure.
int ComputeCommandChanges(ExclusiveHandle* handle, const char* update, int kind);

// ---- Base loading (the steps of a new command base) ---------------------------------------

// Applies every line of text whose command has a row of class mask 3, without rules.
// 0, or -1 at a syntax error (the lines before it stay applied).
int ApplyCommandBaseLines(ExclusiveHandle* handle, const char* text);
// Stores text with its terminator as the base. 0, or -1 when it cannot be allocated.
int StoreCommandBase(ExclusiveHandle* handle, const char* text);
void FreeCommandBase(ExclusiveHandle* handle);
// A new base on a handle without records: -1 at a syntax error (the lines before it stay
// recorded) or when the base cannot be stored, -2 for a null or empty text or one that lacks a
// required command, else the result of ComputeCommandChanges. Nothing is stored but a base
// that is accepted.
int LoadCommandBase(ExclusiveHandle* handle, const char* text);
// One update line, applied live: -1 for a syntax error, 0 when the command is unknown or not
// settable (nothing changes; a null line too), else the result of ComputeCommandChanges. The
// pending change list is dropped first.
int ApplyCommandUpdate(ExclusiveHandle* handle, const char* line);
void clearCommandChange(ExclusiveHandle* handle);
