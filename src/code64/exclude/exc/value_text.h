// Values of commands as text and back: by a setting's description item (option keywords,
// Boolean words, numbers scaled by the item's factors, quoted strings) and by a Numeric row's
// range header.
#pragma once
#include <cstdint>

#include "exc/text_buffer.h"
#include "kolt/description.h"
#include "kolt/pjl_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// The range record of a Numeric description item as the engine reads it.
struct DescNumericRange {
  uint16_t defaultValue;
  uint16_t textFactor;
  uint16_t settingFactor;
  uint32_t minimum;
  uint32_t maximum;
};
// False when the item is missing, not Numeric or has no range record.
bool ReadDescNumericRange(const DescItem* item, DescNumericRange* range);

// The signed decimal number at the start of text; 0 when there is none.
int32_t LeadingDecimal(const char* text);

// Text to value by the item and the row's value type. A String stores the text into the
// setting and gives 0.
INT_PTR DescTextToValue(PrinterContext* context, const DescItem* item, DWORD settingId, uint64_t type,
                        const char* text);
// Appends the value's text: 1 when text was written, 0 when there is none, -1 when the buffer
// cannot grow. A String writes the setting's own text in double quotes (value is not read).
int AppendDescValueText(TextBuffer* buffer, PrinterContext* context, const DescItem* item, DWORD settingId,
                        uint64_t type, INT_PTR value);
// The same conversions by a range header (none: the decimal number as it stands).
int32_t RangeTextToValue(const PjlRangeHeader* range, const char* text);
int AppendRangeValueText(TextBuffer* buffer, const PjlRangeHeader* range, int32_t value);
// Appends a decimal number. 0 or -1.
int AppendDecimal(TextBuffer* buffer, int32_t value);
