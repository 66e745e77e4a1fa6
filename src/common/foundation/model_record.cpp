/*
 * Bounds-checked reads of a context's model record copy, whose valid slots are 0 to 66. The wide
 * reader goes through the text reader and so inherits its null results.
 */
#include "foundation/model_record.h"

#include <cstring>

#include "foundation/context_records.h"
#include "foundation/text_convert.h"

const char* ModelRecordText(const PrinterContext* context, int slot) {
  if (!context || !context->modelRecord || slot < 0 || slot >= 67) return nullptr;
  return context->modelRecord[slot].text;
}

uint64_t ModelRecordNumber(const PrinterContext* context, int slot) {
  if (!context || !context->modelRecord || slot < 0 || slot >= 67) return 0;
  return context->modelRecord[slot].value;
}

const WCHAR* ModelRecordWide(const PrinterContext* context, int slot, WCHAR* buffer, int chars) {
  const char* text = ModelRecordText(context, slot);
  // Equal length is refused too, since the terminator needs a place: 9 bytes of text need chars of
  // at least 10.
  if (!text || !buffer || chars <= 0 || std::strlen(text) >= static_cast<size_t>(chars)) return nullptr;
  return AnsiToWide(buffer, text, chars);
}
