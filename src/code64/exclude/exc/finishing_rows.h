// The finishing rows of the command table: punch and duplex kinds joined to their type
// settings, and the feed direction that stapling and punching ask for. The built-in table has
// none of these rows; a model's table may.
#pragma once
#include <cstdint>

#include "exc/command_engine.h"

inline constexpr char kFeedDirectionCommand[] = "FORCEFEED";

// A type under a kind: the kind's base plus the type's offset; type 0 or kind <= 0 keeps it.
int32_t MapPunchType(int32_t kind, int32_t type);
// The kind a type belongs to; recordedKind when none does.
int32_t PunchKindOfType(int32_t type, int32_t recordedKind);
int32_t MapDuplexType(int32_t kind, int32_t type);
int32_t DuplexKindOfType(int32_t type, int32_t recordedKind);

bool IsFinishingRow(const PjlCommandRow* row, uint64_t which);
// Records a finishing row's value with its joined type; the kind code of ApplyPjlCommand.
int ApplyFinishingValue(ExclusiveHandle* handle, const PjlCommandRow* row, const PjlValueRow* value,
                        int live);

// The recorded kinds follow the recorded type settings (when both are recorded).
void RefreshPunchKind(ExclusiveHandle* handle);
void RefreshDuplexKind(ExclusiveHandle* handle);
// After a new punch kind: a punch type of another kind moves to the recorded kind and the
// punch is switched off.
void RemapPunchTypeToKind(ExclusiveHandle* handle);

// "SEF", "LEF" or "ALL" for what the selected finishing needs.
const char* FeedDirectionWord(PrinterContext* context);
// With stapling or punching recorded and a base that sets the feed direction, the new text
// states the direction finishing needs. 0, or -1 when the buffer cannot grow.
int AppendFeedDirectionLine(TextBuffer* buffer, const ExclusiveHandle* handle, const char* base);
// An update of the feed direction keeps the base as it is; when it asked for another value
// than the base's, the base's line is reported. 1 when the base is kept, -1 when the buffer
// cannot grow, else 0.
int ApplyFeedDirectionUpdate(TextBuffer* changes, const char* base, const char* update);
