// The command text of the records, its comparison with the caller's base, the rewritten base
// and the pending change list.
#include <cstring>

#include "description/desc_image.h"
#include "exc/command_engine.h"
#include "exc/finishing_rows.h"
#include "exc/value_text.h"
#include "foundation/alloc.h"
#include "settings/derived_settings.h"

namespace {
bool IsChoiceType(uint64_t type) { return type == kPjlPickOne || type == kPjlBoolean; }

// True as soon as one pair's setting is recorded with a different value. Settings that are not
// recorded do not count, and an empty chain gives false.
bool ImpliedRecordedOtherwise(const ExclusiveHandle* handle, const PjlConditionChain* pairs) {
  for (const PjlConditionChain* pair = pairs; pair; pair = pair->next) {
    if (IsRecorded(handle, pair->settingId) && RecordedValue(handle, pair->settingId) != pair->value)
      return true;
  }
  return false;
}

// 1 written, 0 nothing to write, -1 the buffer could not grow.
int WriteDescLine(TextBuffer* buffer, ExclusiveHandle* handle, const PjlCommandRow* row, int32_t value) {
  auto id = static_cast<DWORD>(row->settingId);
  const DescItem* item = FindDescItemBySubKey(handle->context, id, static_cast<int>(row->subKey));
  if (!item) return 0;
  CommandPair pair{};
  DescItem node = ImgRead(item);
  if (node.commandPair) pair = ImgRead(node.commandPair);
  // Earlier rows may already stand in the buffer, so the check at the end looks only at the bytes
  // from here on. An offset stays right when the buffer grows; a pointer into data might not.
  int32_t start = buffer->length;
  if (AppendText(buffer, pair.prefix) != 0) return -1;
  if (AppendDescValueText(buffer, handle->context, item, id, row->valueType, value) < 0) return -1;
  if (AppendText(buffer, pair.suffix) != 0) return -1;
  // The description's command strings give the line its form; one that is not a set line would
  // end every later reading of the text, so it is left out.
  char name[kPjlTokenBytes];
  char text[kPjlTokenBytes];
  // The parser must use up exactly the bytes just written. Any other result answers 0, and
  // WriteRowLine then takes the text back.
  return ParseSetLine(buffer->data + start, name, text) == buffer->length - start ? 1 : 0;
}

// The row's own name goes before the value's commandName, which serves only rows without a name.
// The chosen value may bring further lines, so one record can give several SET lines. A failure
// among them is undone as a whole by WriteRowLine.
int WriteChoiceLine(TextBuffer* buffer, ExclusiveHandle* handle, const PjlCommandRow* row, int32_t value) {
  const PjlValueRow* chosen = PickValueRowByValue(handle, row, value);
  const char* lineName = row->name ? row->name : chosen ? chosen->commandName : nullptr;
  if (!chosen || !lineName || !chosen->keyword) return 0;
  if (AppendSetLine(buffer, lineName, chosen->keyword) != 0) return -1;
  for (auto* extra = static_cast<const PjlExtraLine*>(chosen->extraLines); extra; extra = extra->next) {
    if (extra->name && extra->valueText && AppendSetLine(buffer, extra->name, extra->valueText) != 0)
      return -1;
  }
  return 1;
}

// The line is left out when a setting the row implies is recorded with another value, since the
// two would contradict each other in one text.
int WriteNumberLine(TextBuffer* buffer, ExclusiveHandle* handle, const PjlCommandRow* row, int32_t value) {
  if (!row->name || ImpliedRecordedOtherwise(handle, row->implied)) return 0;
  if (AppendText(buffer, "@PJL SET ") != 0 || AppendText(buffer, row->name) != 0 ||
      AppendText(buffer, " = ") != 0 || AppendRangeValueText(buffer, PjlRangeOf(row), value) != 0 ||
      AppendText(buffer, " \r\n") != 0)
    return -1;
  return 1;
}

// Writes one row's line; what was written for a line that cannot be completed is taken back.
int WriteRowLine(TextBuffer* buffer, ExclusiveHandle* handle, const PjlCommandRow* row, int32_t value) {
  int32_t mark = buffer->length;
  int written = 0;
  if (row->flags & kPjlDescItem)
    written = WriteDescLine(buffer, handle, row, value);
  else if (IsChoiceType(row->valueType))
    written = WriteChoiceLine(buffer, handle, row, value);
  else
    written = WriteNumberLine(buffer, handle, row, value);
  // Both "nothing to write" and failure cut back to the mark, so no half line is left for the
  // parser to stop at. Only failure is passed on; a row without a line does not end the walk over
  // the records.
  if (written <= 0) TruncateTextBuffer(buffer, mark);
  return written < 0 ? -1 : 0;
}

// Every recorded command's line, in ascending setting id, without the closing NUL.
int WriteCommandLines(TextBuffer* buffer, ExclusiveHandle* handle) {
  if (!handle || !handle->recordFlags) return -1;
  // Indexed by setting id itself, so entry 0 stays unused.
  bool written[kExcRecordCount + 1] = {};
  for (DWORD id = 1; id <= static_cast<DWORD>(kExcRecordCount); ++id) {
    if (!IsRecorded(handle, id)) continue;
    DWORD lineSetting = id;
    const PjlCommandRow* row = FindPjlCommandById(id, kPjlJobCommand, handle->context);
    if (!row) {
      // A setting without a job command of its own is written through the row of its carrier. If
      // ids 5 and 90 are recorded and 90 carries 5, the line for 90 is written at the turn of 5
      // and skipped when 90 comes up.
      lineSetting = GetCarrierSetting(id);
      row = FindPjlCommandById(lineSetting, kPjlJobCommand, handle->context);
    }
    // The range test must stand before the lookup in written, because the carrier id comes from
    // outside this loop.
    if (!row || lineSetting > static_cast<DWORD>(kExcRecordCount) || written[lineSetting]) continue;
    written[lineSetting] = true;
    // The value is the carrier's record, not that of the id which led here.
    if (WriteRowLine(buffer, handle, row, RecordedValue(handle, lineSetting)) != 0) return -1;
  }
  return 0;
}

// Copies a buffer's text with its terminator into a new block; null when it cannot be allocated.
char* CopyText(const TextBuffer* buffer, int32_t* length) {
  // The copy below fills all but the last byte, so the terminator rests on AllocMem handing out
  // zeroed memory.
  auto* copy = static_cast<char*>(AllocMem(static_cast<DWORD>(buffer->length) + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, buffer->data, static_cast<size_t>(buffer->length));
  *length = buffer->length + 1;
  return copy;
}

// Replaces the base with the rebuilt text; an empty or unstorable text leaves no base.
void ReplaceBase(ExclusiveHandle* handle, const TextBuffer* rebuilt) {
  // The copy is made before the old base is freed. Text and length are set together: no text means
  // length 0, which CopyAnswer treats as an empty answer.
  int32_t length = 0;
  char* text = rebuilt->data && rebuilt->length > 0 ? CopyText(rebuilt, &length) : nullptr;
  FreeCommandBase(handle);
  handle->baseText = text;
  handle->baseLength = text ? length : 0;
}
}  // namespace

// Gives the lines of the records alone, without the feed direction line that ComputeCommandChanges
// adds. On -1 the buffer may hold part of the text.
int BuildCommandText(TextBuffer* buffer, ExclusiveHandle* handle) {
  if (WriteCommandLines(buffer, handle) != 0) return -1;
  return AppendByte(buffer, '\0');
}

// Lists what the caller could not expect. With A=1 in the base and an update asking A=2, a new
// value 2 is not listed, 3 is listed as A=3, and an unchanged 1 is listed as A=1 because the
// request did not take. Without an update for A, any difference from the base is listed.
int DiffCommandText(TextBuffer* buffer, const char* base, const char* newText, const char* update) {
  char name[kPjlTokenBytes];
  char value[kPjlTokenBytes];
  char baseValue[kPjlTokenBytes];
  char asked[kPjlTokenBytes];
  int offset = 0;
  for (int used; newText && (used = ParseSetLine(newText + offset, name, value)) > 0; offset += used) {
    FindLineValue(base, name, baseValue);
    // Only commands the base gives a value are compared; a line new to the text is passed over.
    if (baseValue[0] == '\0') continue;
    bool updateNames = update && FindNamedLine(update, name, asked);
    bool report = std::strcmp(value, baseValue) != 0 ? !(updateNames && std::strcmp(asked, value) == 0)
                                                     : (updateNames && std::strcmp(asked, value) != 0);
    if (report && AppendSetLine(buffer, name, value) != 0) return -1;
  }
  return 0;
}

// Walks the old base, so its line order is kept and no command is added that it lacked. A line
// takes its value from newText first. A known job command missing there survives only with an
// update, using the asked value or else its old one; other lines drop out.
int RebuildCommandBase(TextBuffer* buffer, ExclusiveHandle* handle, const char* base, const char* newText,
                       const char* update) {
  char name[kPjlTokenBytes];
  char value[kPjlTokenBytes];
  char written[kPjlTokenBytes];
  int offset = 0;
  for (int used; base && (used = ParseSetLine(base + offset, name, value)) > 0; offset += used) {
    const char* kept = nullptr;
    if (FindNamedLine(newText, name, written)) {
      kept = written;
    } else if (update && FindPjlCommand(handle, name, kPjlJobCommand)) {
      kept = FindNamedLine(update, name, written) ? written : value;
    }
    if (kept && AppendSetLine(buffer, name, kept) != 0) return -1;
  }
  return 0;
}

// Answers 1 with a new pending list, 0 when nothing is to be reported and -1 on failure.
int ComputeCommandChanges(ExclusiveHandle* handle, const char* update, int kind) {
  if (!handle) return -1;
  // After a punch type choice the records are written as they stand. In the other cases the
  // settings are brought in line first, and a new punch kind moves the type under it before the
  // records are refreshed.
  if (kind != kApplyPunchType) {
    ResyncDerivedSettings(handle->context);
    if (kind == kApplyPunchKind) RemapPunchTypeToKind(handle);
    RefreshRecordedValues(handle, 1);
  }
  TextBuffer newText{};
  TextBuffer changes{};
  int answer = -1;
  // The chain stops at the first failure with answer still -1. The feed direction line must come
  // before the NUL, or the comparison would not reach it.
  if (InitTextBuffer(&newText) == 0 && InitTextBuffer(&changes) == 0 &&
      WriteCommandLines(&newText, handle) == 0 &&
      AppendFeedDirectionLine(&newText, handle, handle->baseText) == 0 && AppendByte(&newText, '\0') == 0 &&
      DiffCommandText(&changes, handle->baseText, newText.data, update) == 0) {
    // 1 means the update names the feed direction, and the base is then left as it is; 0 lets it
    // be rebuilt below.
    int keepBase = ApplyFeedDirectionUpdate(&changes, handle->baseText, update);
    answer = keepBase < 0 ? -1 : 0;
    // With no changes an earlier pending list is not touched here.
    if (answer == 0 && changes.length > 0) {
      int32_t length = 0;
      char* list = CopyText(&changes, &length);
      clearCommandChange(handle);
      handle->changeText = list;
      handle->changeLength = list ? length : 0;
      answer = list ? 1 : -1;
    }
    // The rebuild waits until the comparison is done, because both read the old base. If it fails,
    // the base is dropped instead of staying out of date, and the answer does not change.
    if (answer >= 0 && keepBase == 0) {
      TextBuffer rebuilt{};
      if (InitTextBuffer(&rebuilt) == 0 &&
          RebuildCommandBase(&rebuilt, handle, handle->baseText, newText.data, update) == 0)
        ReplaceBase(handle, &rebuilt);
      else
        FreeCommandBase(handle);
      FreeTextBuffer(&rebuilt);
    }
  }
  FreeTextBuffer(&newText);
  FreeTextBuffer(&changes);
  return answer;
}
