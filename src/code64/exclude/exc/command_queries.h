// Queries on the command vocabulary beyond a base's translation: whether a command or a value
// can be set, the values a command may take (all, or those that change nothing else in the
// base), the text of a printer value and the command blocks of the user's watermark stamps.
//
// Every trial puts the handle's records and the whole settings image back as it found them.
#pragma once
#include <cstdint>

#include "exc/command_engine.h"

int IsPjlValueAvailable(PrinterContext* context, const PjlCommandRow* row, const PjlValueRow* value);
int IsPjlCommandSettable(const ExclusiveHandle* handle, const PjlCommandRow* row);
// 1 when choosing the value (setting value, keyword text) leaves every other base line as it
// is; 0 without a base or when the value is not available.
int TrialChangeIsClean(ExclusiveHandle* handle, const PjlCommandRow* row, const PjlValueRow* value,
                       int32_t setting, const char* text);
// The value the row's setting takes when value is chosen (rows with their own or the item's
// values), or value clamped into the range header.
INT_PTR TrialEffectiveValue(PrinterContext* context, const PjlCommandRow* row, INT_PTR value);

// The values of a job command as a word list: each word with its terminator, then one NUL
// when there is any. settableOnly keeps the values that change nothing else in the base.
// 0, or -1 when the buffer cannot grow.
int BuildCommandValueList(TextBuffer* buffer, ExclusiveHandle* handle, const PjlCommandRow* row,
                          const char* name, int settableOnly);
// The keywords of an option-list command's available values as a word list. 0 or -1.
int BuildPrinterOptionList(TextBuffer* buffer, ExclusiveHandle* handle, const PjlCommandRow* row,
                           const char* name);
// The text of a printer value: needed gets its size with terminator (0 when there is none);
// it is copied when it fits. 1 when the capacity is smaller than needed, else 0; -1 when no
// memory was left to build it.
int GetPrinterValueText(PrinterContext* context, const PjlCommandRow* row, int capacity, char* out,
                        int* needed);
// The command lines of the current stamp for a text (0) or image (1) stamp, closed by a NUL
// when any was written. -1 without context (or when the buffer cannot grow), else 0.
int BuildWatermarkLines(TextBuffer* buffer, PrinterContext* context, int kind);
// The blocks of the user's stamps of one kind (0 text stamps, any other value image stamps,
// whose rows are those of kind), then one NUL when there is any block. Every stamp is loaded
// into the settings in turn; the whole settings image is put back after. -1 without context
// (or when the buffer cannot grow), else 0.
int BuildWatermarkList(TextBuffer* buffer, PrinterContext* context, int kind);
